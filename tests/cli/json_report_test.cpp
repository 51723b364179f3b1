// --json FILE against the real binary: the file is one JSON object that
// Python's own parser reads and a small checker finds complete, its result
// agrees with what the run printed, and without the option nothing changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/parity_domain.hpp"
#include "support/run_binary.hpp"

using testing_support::example;
using testing_support::run_binary;
using testing_support::slurp;
using testing_support::TempFile;

namespace {

const char* const PYTHON = "/usr/bin/python3";

// Reads the report strictly (no NaN, no duplicate members), checks the type
// of every member the schema lists and prints the members a case compares,
// one line: result, proof, plan_length, status, the modes' outcomes; and
// the plan's actions on a second line.
const char* const CHECKER = R"py(
import json, sys
def pairs(items):
    keys = [k for k, _ in items]
    assert len(keys) == len(set(keys)), "duplicate member"
    return dict(items)
def no_constant(name):
    raise ValueError(name)
text = open(sys.argv[1], encoding="utf-8").read()
d = json.loads(text, object_pairs_hook=pairs, parse_constant=no_constant)
expected = {"planner": str, "inputs": dict, "arguments": list, "task": str,
            "mode": str, "status": int, "result": str,
            "proof": (bool, type(None)), "plan": (list, type(None)),
            "plan_length": (int, type(None)),
            "statistics": (dict, type(None)), "wall_time_s": float,
            "peak_memory_kb": int,
            "peak_memory_children_kb": (int, type(None)),
            "modes": (list, type(None))}
assert set(d) == set(expected), sorted(set(d) ^ set(expected))
for k, t in expected.items():
    assert isinstance(d[k], t), k
assert d["task"] in ("search", "replay", "validate", "emit-al")
assert d["result"] in ("plan", "no plan", "time limit", "interrupted",
                       "out of memory",
                       "error", "valid", "invalid", "replayed", "written",
                       "inconsistent initial state", "internal error")
assert (d["proof"] is not None) == (d["result"] == "no plan")
assert (d["plan"] is None) == (d["plan_length"] is None)
if d["plan"] is not None:
    assert len(d["plan"]) == d["plan_length"]
    assert all(a.startswith("(") and a.endswith(")") for a in d["plan"])
assert d["wall_time_s"] >= 0 and d["peak_memory_kb"] > 0
for v in (d["statistics"] or {}).values():
    assert isinstance(v, (int, float))
modes = []
for m in d["modes"] or []:
    assert set(m) == {"mode", "seconds", "outcome", "run"}, m
    if m["run"] is not None:
        assert m["run"]["mode"] == m["mode"] and m["run"]["modes"] is None
    modes.append(m["mode"] + ":" + m["outcome"])
print(d["result"], d["proof"], d["plan_length"], d["status"],
      ",".join(modes) if d["modes"] is not None else "-")
print(" ".join(d["plan"] or []))
)py";

struct Checked {
  testing_support::RunResult run;
  std::string summary;  // the checker's first line, or its complaint
  std::string plan;     // its second line
};

Checked run_with_report(std::vector<std::string> args) {
  TempFile report("", ".json");
  args.insert(args.end(), {"--json", report.path()});
  Checked c;
  c.run = run_binary(args);
  const auto check = run_binary({"-c", CHECKER, report.path()}, PYTHON);
  if (check.status != 0) {
    c.summary = "checker failed: " + check.err;
    return c;
  }
  const std::size_t eol = check.out.find('\n');
  c.summary = check.out.substr(0, eol);
  c.plan = check.out.substr(eol + 1);
  if (!c.plan.empty() && c.plan.back() == '\n') c.plan.pop_back();
  return c;
}

bool have_python() { return access(PYTHON, X_OK) == 0; }

// The printed plan line in the competition's form: "dunk(p1)" is
// "(dunk p1)".
std::string printed_plan(const std::string& out) {
  const std::size_t at = out.rfind("Found a plan of length ");
  if (at == std::string::npos) return "";
  const std::size_t line = out.find('\n', at) + 1;
  const std::string names = out.substr(line, out.find('\n', line) - line);
  std::string plan;
  for (std::size_t i = 0; (i = names.find('"', i)) != std::string::npos;) {
    const std::size_t close = names.find('"', i + 1);
    std::string action = "(";
    for (char ch : names.substr(i + 1, close - i - 1))
      action += ch == '(' || ch == ',' ? std::string(" ")
                : ch == ')'            ? std::string()
                                       : std::string(1, ch);
    plan += (plan.empty() ? "" : " ") + action + ")";
    i = close + 1;
  }
  return plan;
}

TEST(JsonReport, EachKindOfRunWritesOneCompleteObject) {
  if (!have_python()) GTEST_SKIP() << "no python3 to parse the report";
  // An action that no world can take: no plan at all; the sampled search
  // proves it, a belief-state search does not on a domain with such a law.
  TempFile blocked(
      "fluent p;\na causes p;\nimpossible a if -p;\ninitially -p;\ngoal p;\n");
  // No world, which takes the solver to see.
  TempFile inconsistent(
      "fluent p, q;\ninitially p | q;\ninitially -p | q;\n"
      "initially p | -q;\ninitially -p | -q;\ngoal p;\n");
  TempFile bad("fluent p;\ninitially p\n");
  TempFile wrong_plan("\"flush\"\n", ".plan");
  TempFile emitted("");
  TempFile right_plan(
      "\"dunk(p1)\" \"flush\" \"dunk(p2)\" \"flush\" \"dunk(p3)\"\n", ".plan");
  const std::string bomb = example("bomb.al");
  const std::string pddl = example("bomb-clog.pddl");
  const std::string problem = example("bomb-clog-problem.pddl");
  std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{bomb}, "plan None 5 0 -"},
      {{bomb, "--quiet", "--search", "sample"}, "plan None 5 0 -"},
      {{pddl, problem, "--search", "ehc"}, "plan None 3 0 -"},
      {{blocked.path(), "--search", "sample"}, "no plan True None 0 -"},
      {{blocked.path(), "--search", "ehc"}, "no plan False None 0 -"},
      {{blocked.path()}, "no plan False None 0 -"},
      {{bomb, "--validate", wrong_plan.path()}, "invalid None None 2 -"},
      {{bomb, "--validate", right_plan.path()}, "valid None None 0 -"},
      {{bomb, "-e", "flush"}, "replayed None None 0 -"},
      {{pddl, problem, "--emit-al", emitted.path()}, "written None None 0 -"},
      {{inconsistent.path()}, "inconsistent initial state None None 0 -"},
      {{bad.path()}, "error None None 1 -"},
      {{bomb, "--search", "auto"}, "plan None 5 0 sample:plan"},
      {{blocked.path(), "--search", "auto", "--quiet"},
       "no plan True None 0 sample:no plan"},
  };
  // The sanitizer's shadow memory does not fit a small limit.
#if !defined(__SANITIZE_ADDRESS__)
  cases.push_back({{example("grid.al"), "--memory-limit", "20"},
                   "out of memory None None 3 -"});
#endif
  for (const auto& [args, summary] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Checked c = run_with_report(args);
    EXPECT_EQ(c.summary, summary) << c.run.err;
    EXPECT_EQ(c.plan, printed_plan(c.run.out));
  }
}

// A time limit ends the run inside the search; the report is still
// written, by the quick exit, with the statistics of the search so far.
TEST(JsonReport, ARunEndedByItsTimeLimitIsReported) {
  if (!have_python()) GTEST_SKIP() << "no python3 to parse the report";
  TempFile domain(testing_support::parity_domain());
  for (const char* mode : {"default", "sample"}) {
    SCOPED_TRACE(mode);
    const Checked c = run_with_report(
        {domain.path(), "--search", mode, "--time-limit", "1", "--quiet"});
    EXPECT_EQ(c.run.status, 4);
    EXPECT_EQ(c.summary, "time limit None None 4 -");
  }
}

// File names and arguments reach the report as valid JSON whatever bytes
// they hold.
TEST(JsonReport, ArgumentsWithAnyBytesStayValidJson) {
  if (!have_python()) GTEST_SKIP() << "no python3 to parse the report";
  const Checked c = run_with_report(
      {example("bomb.al"), "--plan-file", "/no/such/dir/\x01\"\\\xff\xc3.plan"});
  EXPECT_EQ(c.run.status, 1);
  EXPECT_EQ(c.summary, "error None None 1 -");
}

TEST(JsonReport, AFileThatCannotBeWrittenIsRefusedBeforeTheRun) {
  const auto r =
      run_binary({example("bomb.al"), "--json", "/no/such/dir/r.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "ERROR: The JSON file /no/such/dir/r.json cannot be written: No "
            "such file or directory.\n");
}

// The printed output is that of the same run without the option.
TEST(JsonReport, LeavesTheOutputAsItIs) {
  TempFile report("", ".json");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {example("bomb.al")},
           {example("bomb.al"), "--search", "sample", "--quiet"},
           {example("ring.al"), "--search", "auto", "--quiet"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    std::vector<std::string> with = args;
    with.insert(with.end(), {"--json", report.path()});
    const auto a = run_binary(args);
    const auto b = run_binary(with);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.err, b.err);
    EXPECT_EQ(a.out.substr(0, a.out.find("STATISTICS")),
              b.out.substr(0, b.out.find("STATISTICS")));
    EXPECT_NE(slurp(report.path()).find("\"result\": \"plan\""),
              std::string::npos);
  }
}

}  // namespace
