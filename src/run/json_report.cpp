// The JSON report of a run.  What the run found is noted as it happens; the
// object is put together at the end, where the statistics block is rendered
// once more into a temporary file (the same figures the text shows, with or
// without --quiet) and read back line by line.
#include "run/json_report.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>

#include "base/output.hpp"
#include "base/version.hpp"
#include "run/planner.hpp"

namespace {

// The notes of one run, filled by the note_ functions and read only when the run ends. The
// optional members tell "nothing noted" from an empty value: a plan of no actions is still a plan.
struct Report {
  const Planner* planner = nullptr;
  std::string path;
  std::vector<std::string> arguments;
  std::chrono::steady_clock::time_point start;
  std::optional<std::vector<std::string>> plan;
  bool inconsistent = false;
  // Stays true unless note_no_plan_proves says otherwise. A noted portfolio brings its own proof
  // flag, which replaces this one in report_text.
  bool no_plan_proves = true;
  std::optional<PortfolioOutcome> portfolio;
  bool written = false;
};

// Null until a report or a record is started, and each note function does nothing while it is
// null, so callers need not know whether one was asked for.
Report* report = nullptr;
// The descriptor of the result record, or -1; and whether it was written.
int record_fd = -1;
bool record_written = false;

void put_code_point(std::string& out, unsigned cp) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", cp);
  out += buf;
}

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t utf8_length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(text[k]);
  };
  const unsigned c = byte(i);
  std::size_t n = c >= 0xF0 && c <= 0xF4   ? 4
                  : c >= 0xE0              ? 3
                  : c >= 0xC2 && c <= 0xDF ? 2
                                           : 0;
  // A lead byte of 0xF5 or more fell into the three-byte case above, so it is turned down here.
  if (c >= 0xF5) n = 0;
  // A sequence cut off by the end of the text counts as invalid, which also keeps the reads below
  // inside the string.
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (c == 0xE0 && byte(i + 1) < 0xA0) return 0;
  // ED A0 80 would encode the surrogate U+D800 and is refused; ED 9F BF, which is U+D7FF, still
  // passes.
  if (c == 0xED && byte(i + 1) >= 0xA0) return 0;
  if (c == 0xF0 && byte(i + 1) < 0x90) return 0;
  if (c == 0xF4 && byte(i + 1) >= 0x90) return 0;
  return n;
}

std::string json_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i)
    out += (i == 0 ? "" : ", ") + json_string(items[i]);
  return out + "]";
}

// Fixed notation with three decimals, so 1.23456 becomes 1.235 and no exponent appears.
std::string json_number(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", value);
  return buf;
}

// The statistics block as the planner prints it, rendered into a temporary
// file through standard output's descriptor.
std::string rendered_statistics(const Planner& planner) {
  // Whatever is still buffered has to reach the real standard output before the descriptor is
  // switched, or it would end up in the temporary file and be taken for part of the block.
  std::cout << std::flush;
  std::fflush(stdout);
  std::FILE* tmp = std::tmpfile();
  if (tmp == nullptr) return "";
  // The duplicate keeps the real standard output reachable while descriptor 1 points at the
  // temporary file. If either step fails, the empty text returned makes the report's statistics an
  // empty object.
  const int saved = dup(STDOUT_FILENO);
  if (saved < 0 || dup2(fileno(tmp), STDOUT_FILENO) < 0) {
    std::fclose(tmp);
    if (saved >= 0) close(saved);
    return "";
  }
  planner.write_statistics();
  // Flushed before the descriptor is switched back; buffered lines would otherwise be printed to
  // the user instead of landing in the file.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string text;
  std::rewind(tmp);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, tmp)) > 0;)
    text.append(buf, n);
  std::fclose(tmp);
  return text;
}

// The m_emit_al_file test comes first because it overrides m_task, and any task other than the two
// cases is reported as a search.
const char* task_name(const Planner& p) {
  if (!p.m_emit_al_file.empty()) return "emit-al";
  switch (p.m_task) {
    case DOPLAN:
      return "replay";
    case VALIDATE:
      return "validate";
    default:
      return "search";
  }
}

// The result in one word or two, from what was noted and the status.
std::string result_of(const Report& r, Status status, bool has_plan) {
  const Planner& p = *r.planner;
  switch (status) {
    case Status::TimeLimit:
      return "time limit";
    case Status::OutOfMemory:
      return "out of memory";
    case Status::UsageOrInput:
      return "error";
    case Status::PlanInvalid:
      return "invalid";
    case Status::Internal:
      return "internal error";
    case Status::Interrupted:
    case Status::Terminated:
      return "interrupted";
    case Status::Ok:
      break;
  }
  if (r.inconsistent) return "inconsistent initial state";
  if (!p.m_emit_al_file.empty()) return "written";
  if (p.m_task == VALIDATE) return "valid";
  if (p.m_task == DOPLAN) return "replayed";
  if (has_plan) return "plan";
  if (r.portfolio && r.portfolio->winner.empty()) return "error";
  return "no plan";
}

// Needs at least one entry in r.arguments, since the first is reported as the domain. A noted
// portfolio takes precedence over a plan noted by this process: its plan is parsed back out of the
// output that was shown.
std::string report_text(const Report& r, Status status) {
  const Planner& p = *r.planner;
  std::vector<std::string> plan_actions;
  bool has_plan = false;
  bool proof = r.no_plan_proves;
  if (r.portfolio) {
    has_plan = printed_plan(r.portfolio->shown_output, plan_actions);
    proof = r.portfolio->proof;
  } else if (r.plan) {
    has_plan = true;
    plan_actions = *r.plan;
  }
  const std::string result = result_of(r, status, has_plan);
  // m_portfolio is tested as well, so a run that ends before its portfolio outcome is noted still
  // reports the portfolio's mode.
  std::string mode = r.portfolio || p.m_portfolio
                         ? portfolio_search_mode().name
                         : p.m_search_mode->name;

  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  const double wall = std::chrono::duration<double>(
                          std::chrono::steady_clock::now() - r.start)
                          .count();

  std::ostringstream o;
  o << "{\n";
  o << "  \"planner\": " << json_string(version_line()) << ",\n";
  o << "  \"inputs\": {\"domain\": " << json_string(r.arguments.at(0))
    << ", \"problem\": "
    << (p.m_problem_file.empty() ? "null" : json_string(p.m_problem_file))
    << "},\n";
  o << "  \"arguments\": "
    << json_list({r.arguments.begin() + 1, r.arguments.end()}) << ",\n";
  o << "  \"task\": \"" << task_name(p) << "\",\n";
  o << "  \"mode\": " << json_string(mode) << ",\n";
  o << "  \"status\": " << static_cast<int>(status) << ",\n";
  o << "  \"result\": " << json_string(result) << ",\n";
  // The proof flag means something only for the exact result "no plan"; with any other result, a
  // time limit for instance, it is null.
  o << "  \"proof\": "
    << (result == "no plan" ? (proof ? "true" : "false") : "null") << ",\n";
  o << "  \"plan\": " << (has_plan ? json_list(plan_actions) : "null")
    << ",\n";
  o << "  \"plan_length\": "
    << (has_plan ? std::to_string(plan_actions.size()) : "null") << ",\n";
  // A run that ended before the planner set up its search has no block.
  std::string stats = "null";
  if (!r.portfolio && p.m_search != nullptr && status != Status::OutOfMemory)
    stats = "{" + statistics_members(rendered_statistics(p)) + "}";
  o << "  \"statistics\": " << stats << ",\n";
  o << "  \"wall_time_s\": " << json_number(wall) << ",\n";
  o << "  \"peak_memory_kb\": " << self.ru_maxrss << ",\n";
  // For children, getrusage gives the peak of the largest one waited for, not the sum over all of
  // them.
  o << "  \"peak_memory_children_kb\": "
    << (r.portfolio ? std::to_string(children.ru_maxrss) : "null") << ",\n";
  o << "  \"modes\": ";
  if (!r.portfolio) {
    o << "null\n";
  } else {
    o << "[";
    const auto& modes = r.portfolio->modes;
    for (std::size_t i = 0; i < modes.size(); ++i) {
      const ModeOutcome& m = modes[i];
      // m.run goes in unquoted as a nested object, so it must already be valid JSON.
      o << (i == 0 ? "\n" : ",\n") << "    {\"mode\": " << json_string(m.mode)
        << ", \"seconds\": " << json_number(m.seconds)
        << ", \"outcome\": " << json_string(m.outcome)
        << ", \"run\": " << (m.run.empty() ? "null" : m.run) << "}";
    }
    o << (modes.empty() ? "]\n" : "\n  ]\n");
  }
  o << "}\n";
  return o.str();
}

// The result record's line; an exit handler writes it, so it only writes.
void write_record(Status status) {
  // Both an explicit write_json_report_now and the exit handler can get here; the flag keeps the
  // record to one line.
  if (record_fd < 0 || record_written || report == nullptr) return;
  record_written = true;
  const std::string line =
      (report->plan ? std::string("plan")
                    : result_of(*report, status, false)) +
      "\n";
  [[maybe_unused]] ssize_t n = write(record_fd, line.data(), line.size());
}

void write_report(Status status) {
  write_record(status);
  if (report == nullptr || report->written || report->path.empty()) return;
  // Set before the text is built, so a later call neither writes the file again nor retries after
  // a failure.
  report->written = true;
  std::string error;
  if (!write_file_atomically(report->path, report_text(*report, status),
                             error)) {
    std::cout << std::flush;
    std::cerr << "ERROR: The JSON file " << shown(report->path)
              << " cannot be written: " << error << "." << std::endl;
  }
}

// Exit handlers take no arguments, so the status is read from ending_status at the moment the run
// ends.
void write_at_exit() { write_report(ending_status); }

}  // namespace

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      put_code_point(out, c);
    } else if (c >= 0x80) {
      const std::size_t n = utf8_length(text, i);
      if (n == 0) {
        put_code_point(out, 0xFFFD);
        ++i;
      } else {
        out.append(text, i, n);
        i += n;
      }
      // i has already moved past the whole sequence; the shared increment below would skip a byte.
      continue;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out + "\"";
}

std::string statistics_members(const std::string& block) {
  // Group 1 is the name up to the first colon, group 2 the number and group 5 the "(sec)" mark.
  // Lines without a number right after the colon do not match and are skipped.
  static const std::regex line(
      R"(^\s*([A-Za-z][A-Za-z0-9 ()*/-]*?):\s+(-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)(\s+\(sec\))?.*$)");
  std::istringstream in(block);
  std::string members;
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    std::string key;
    for (char c : m[1].str()) {
      // Each run of other characters becomes one underscore, with none at the start or the end:
      // "States (max)" gives "states_max".
      const bool word = std::isalnum(static_cast<unsigned char>(c));
      if (word)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      else if (!key.empty() && key.back() != '_')
        key += '_';
    }
    while (!key.empty() && key.back() == '_') key.pop_back();
    if (m[5].matched) key += "_s";
    // The number is copied as printed, not converted, so it keeps its digits.
    members += (members.empty() ? "" : ", ") + json_string(key) + ": " +
               m[2].str();
  }
  return members;
}

bool printed_plan(const std::string& output, std::vector<std::string>& plan) {
  const std::string heading = "Found a plan of length ";
  // Searched from the end, so a later plan wins over earlier ones. Without a heading, plan is left
  // as it was.
  const std::size_t at = output.rfind(heading);
  if (at == std::string::npos) return false;
  const std::size_t line = output.find('\n', at);
  plan.clear();
  // A heading with no line after it still counts as a plan, with no actions.
  if (line == std::string::npos) return true;
  const std::size_t end = output.find('\n', line + 1);
  const std::string names =
      output.substr(line + 1, end == std::string::npos ? std::string::npos
                                                       : end - line - 1);
  // Names hold no quotes or blanks: each quoted word is one action.
  std::size_t i = 0;
  while ((i = names.find('"', i)) != std::string::npos) {
    const std::size_t close = names.find('"', i + 1);
    // A quote without its partner ends the reading; the actions found so far are kept.
    if (close == std::string::npos) break;
    plan.push_back(competition_form(names.substr(i + 1, close - i - 1)));
    i = close + 1;
  }
  return true;
}

// "move(a,b)" becomes "(move a b)": the opening parenthesis and the commas turn into blanks, and
// closing ones are dropped.
std::string competition_form(const std::string& name) {
  std::string out = "(";
  for (char c : name) {
    if (c == '(' || c == ',')
      out += ' ';
    else if (c != ')')
      out += c;
  }
  return out + ")";
}

void start_json_report(const Planner& planner, int argc, char** argv) {
  if (planner.m_json_file.empty()) return;
  std::string error;
  if (!can_write_file(planner.m_json_file, error)) {
    std::cerr << "ERROR: The JSON file " << shown(planner.m_json_file)
              << " cannot be written: " << error << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
  // Never freed, because the exit handlers still read it. They also follow the planner pointer, so
  // the planner must live until then.
  report = new Report;
  report->planner = &planner;
  report->path = planner.m_json_file;
  // The reported wall time counts from here.
  report->start = std::chrono::steady_clock::now();
  for (int i = 1; i < argc; ++i) report->arguments.push_back(argv[i]);
  std::atexit(write_at_exit);
  // std::quick_exit does not run the std::atexit handlers, so the writer is registered for both
  // ways of ending.
  std::at_quick_exit(write_at_exit);
}

// Call this after start_json_report, which makes a new Report without looking for an existing one.
void start_result_record(const Planner& planner) {
  const char* value = std::getenv(RESULT_FD_VARIABLE);
  if (value == nullptr || std::string(value) != std::to_string(RESULT_FD))
    return;
  struct stat info {};
  // The variable alone is not enough: descriptor 3 must really be a pipe, so that an unrelated
  // file open there is not written to.
  if (fstat(RESULT_FD, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
  record_fd = RESULT_FD;
  // The notes the record is made from are those of the JSON report, which
  // is kept without a file when --json was not given.
  if (report == nullptr) {
    // path and arguments stay empty here. write_report stops at the empty path, so report_text,
    // which needs the arguments, is not reached.
    report = new Report;
    report->planner = &planner;
    report->start = std::chrono::steady_clock::now();
    std::atexit(write_at_exit);
    std::at_quick_exit(write_at_exit);
  }
}

void note_plan(const std::vector<std::string>& actions) {
  if (report != nullptr) report->plan = actions;
}

void note_inconsistent_initial_state() {
  if (report != nullptr) report->inconsistent = true;
}

void note_no_plan_proves(bool proves) {
  if (report != nullptr) report->no_plan_proves = proves;
}

void note_portfolio(const PortfolioOutcome& outcome) {
  if (report != nullptr) report->portfolio = outcome;
}

void write_json_report_now(Status status) { write_report(status); }
