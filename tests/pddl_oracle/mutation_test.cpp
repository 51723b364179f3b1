// Random damage to valid PDDL text: whatever the reader makes of it, the
// run ends with a verdict (status 0) or one clear error line (status 1),
// never a crash or a message without its file and line.
#include <gtest/gtest.h>

#include <random>

#include "e2e/checker.hpp"
#include "pddl_oracle/generator.hpp"
#include "support/run_binary.hpp"

namespace {

using testing_support::RunResult;
using testing_support::TempFile;

// The positions of the tokens of text: "(", ")" and runs of other bytes.
std::vector<std::pair<std::size_t, std::size_t>> tokens(
    const std::string& text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '(' || c == ')') {
      out.emplace_back(i, 1);
      ++i;
    } else {
      std::size_t j = i;
      while (j < text.size() && text[j] != '(' && text[j] != ')' &&
             !std::isspace(static_cast<unsigned char>(text[j])))
        ++j;
      out.emplace_back(i, j - i);
      i = j;
    }
  }
  return out;
}

// One damage: a token dropped, replaced by a word from outside or inside
// the subset, or the text cut short.
std::string damaged(const std::string& text, std::mt19937& rng) {
  static const std::vector<std::string> words = {"oneof",
                                                 "or",
                                                 "when",
                                                 "forall",
                                                 "-",
                                                 ":observe",
                                                 "either",
                                                 "?nobody",
                                                 "unknown",
                                                 "not",
                                                 "and",
                                                 "=",
                                                 "increase",
                                                 ":functions",
                                                 "(",
                                                 ")",
                                                 "()",
                                                 "(either a b)",
                                                 ":derived",
                                                 "\x01",
                                                 "caf\xc3\xa9",
                                                 "9lives",
                                                 ":durative-action",
                                                 "(oneof (a) (b))"};
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  const auto toks = tokens(text);
  const auto [at, length] = toks[pick(toks.size())];
  switch (pick(3)) {
    case 0:
      return text.substr(0, at) + text.substr(at + length);
    case 1:
      return text.substr(0, at) + words[pick(words.size())] +
             text.substr(at + length);
    default:
      return text.substr(0, at);
  }
}

// Whether the first token of text, after blanks and ";" comments, is "(".
bool looks_like_pddl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ';') {
      i = text.find('\n', i);
      if (i == std::string::npos) return false;
    } else if (!std::isspace(static_cast<unsigned char>(text[i]))) {
      return text[i] == '(';
    }
  }
  return false;
}

// A domain that is not PDDL is read as the action language, where a second
// file is a usage error; an empty one is refused as empty.
testing::AssertionResult clean_outcome(const RunResult& r, bool pddl,
                                       bool empty) {
  if (empty)
    return r.status == 1 && r.out.empty() &&
                   r.err.find(" is empty.\n") != std::string::npos
               ? testing::AssertionSuccess()
               : testing::AssertionFailure()
                     << "empty file, yet status " << r.status << "\n"
                     << r.out << r.err;
  if (!pddl)
    return r.status == 1 && r.out.find("USAGE:") != std::string::npos
               ? testing::AssertionSuccess()
               : testing::AssertionFailure()
                     << "not PDDL, yet status " << r.status << "\n"
                     << r.out << r.err;
  if (r.status == 0) {
    if (check::plan_in(r.out) ||
        r.out.find("No plan was found.") != std::string::npos ||
        r.out.find("Inconsistent Initial Information!") != std::string::npos)
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "status 0 without a verdict\n"
                                       << r.out;
  }
  if (r.status == 1 && r.err.rfind("ERROR: ", 0) == 0 &&
      r.err.find('\n') + 1 == r.err.size())
    return testing::AssertionSuccess();
  if (r.status == 1 &&
      r.out.find("Initial information is inconsistent!") != std::string::npos)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "status " << r.status << "\n"
                                     << r.out << r.err;
}

// Runs of the planner are slow under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned SEEDS = 60;
#else
constexpr unsigned SEEDS = 150;
#endif

TEST(DamagedText, EndsWithAVerdictOrOneErrorLine) {
  int failures = 0, refused = 0;
  for (unsigned seed = 1; seed <= SEEDS && failures < 3; ++seed) {
    const oracle::Generated g = oracle::generate(seed);
    std::mt19937 rng(seed);
    const bool in_domain = seed % 2 == 0;
    const std::string domain =
        in_domain ? damaged(g.domain_text, rng) : g.domain_text;
    const std::string problem =
        in_domain ? g.problem_text : damaged(g.problem_text, rng);
    TempFile d(domain, ".pddl"), p(problem, ".pddl");
    const RunResult r = testing_support::run_binary({d.path(), p.path()});
    refused += r.status == 1 ? 1 : 0;
    const testing::AssertionResult outcome =
        clean_outcome(r, looks_like_pddl(domain),
                      domain.empty() || problem.empty());
    if (!outcome) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << outcome.message()
                    << "\n--- domain ---\n"
                    << domain << "--- problem ---\n"
                    << problem;
    }
  }
  // Most damage must be seen, or the reader accepts too much.
  EXPECT_GT(refused, static_cast<int>(SEEDS) / 2);
}

}  // namespace
