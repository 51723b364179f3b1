// The emitted file is the same task as the planner numbers it: the default
// search on it is the same search as on its source, with the same plan (up
// to the renaming of names) and the same statistics counts.  Run on every
// example and on a sample of the competition instances when they are there.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "lang/emit.hpp"
#include "pddl/pddl.hpp"
#include "support/run_binary.hpp"

namespace {

using testing_support::example;
using testing_support::run_binary;
using testing_support::TempFile;

// The output without its time figures, and with the plan's names renamed.
std::string comparable(const std::string& out,
                       const std::map<std::string, std::string>* names) {
  std::istringstream in(out);
  std::string line, kept;
  bool plan_next = false;
  while (std::getline(in, line)) {
    if (line.find("(sec)") != std::string::npos) continue;
    if (plan_next && names != nullptr) {
      std::string renamed;
      std::size_t at = 0;
      for (;;) {
        const std::size_t open = line.find('"', at);
        if (open == std::string::npos) break;
        const std::size_t close = line.find('"', open + 1);
        renamed +=
            "\"" + names->at(line.substr(open + 1, close - open - 1)) + "\" ";
        at = close + 1;
      }
      line = renamed;
    }
    plan_next = line.rfind("Found a plan of length ", 0) == 0;
    kept += line + "\n";
  }
  return kept;
}

// Runs the default search on the source and on its emitted file; names
// renames the source's plan (null: the names are legal already).
void expect_same_search(const std::vector<std::string>& source,
                        const std::map<std::string, std::string>* names) {
  TempFile emitted("", ".al");
  std::vector<std::string> emit_args = source;
  emit_args.insert(emit_args.end(), {"--emit-al", emitted.path()});
  ASSERT_EQ(run_binary(emit_args).status, 0);
  const auto original = run_binary(source);
  const auto again = run_binary({emitted.path()});
  EXPECT_EQ(again.status, original.status);
  EXPECT_EQ(again.err, original.err);
  EXPECT_EQ(comparable(again.out, nullptr), comparable(original.out, names));
}

void expect_same_pddl_search(const std::string& domain,
                             const std::string& problem) {
  Reader r;
  pddl::read_into(r, domain, problem);
  const std::map<std::string, std::string> names = legal_names(r);
  expect_same_search({domain, problem}, &names);
}

TEST(EmitSearch, TheExamplesSearchTheirEmittedFilesAlike) {
  for (const char* al :
       {"blw.al", "bomb.al", "coin.al", "grid.al", "ring-lock.al", "ring.al"}) {
    SCOPED_TRACE(al);
    expect_same_search({example(al)}, nullptr);
  }
  for (const char* stem : {"bomb-clog", "grid-walk"}) {
    SCOPED_TRACE(stem);
    expect_same_pddl_search(example(std::string(stem) + ".pddl"),
                            example(std::string(stem) + "-problem.pddl"));
  }
}

// A ring of rooms with a key whose place, like the agent's, is unknown: the
// joint "oneof" takes selector fluents ("_choice0_0"), which the renaming
// would sort after the task's own fluents, and room names with "-" and
// digits ("ra-1", "r10") that it would sort the other way round.
TEST(EmitSearch, ATaskWhoseRenamingChangesTheFluentOrderSearchesAlike) {
  const std::vector<std::string> rooms = {"ra-1", "r10", "ra-2", "ra0", "ra-3"};
  const std::string domain = R"(
(define (domain ring-key)
  (:types room)
  (:predicates (at ?r - room) (next ?a ?b - room) (closed ?r - room)
               (locked ?r - room) (key-at ?r - room) (has-key))
  (:action fwd :parameters (?a ?b - room) :precondition (next ?a ?b)
    :effect (when (at ?a) (and (at ?b) (not (at ?a))
                (when (has-key) (key-at ?b))
                (when (has-key) (not (key-at ?a))))))
  (:action pick :parameters (?r - room)
    :effect (when (and (at ?r) (key-at ?r)) (has-key)))
  (:action close :parameters (?r - room)
    :effect (when (at ?r) (closed ?r)))
  (:action lock :parameters (?r - room)
    :effect (when (and (at ?r) (closed ?r) (has-key)) (locked ?r))))
)";
  std::string objects, init, goal;
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    objects += " " + rooms[i];
    init += " (next " + rooms[i] + " " + rooms[(i + 1) % rooms.size()] +
            ") (unknown (closed " + rooms[i] + "))";
    goal += " (locked " + rooms[i] + ")";
  }
  init += " (oneof";
  for (const std::string& at : rooms)
    for (const std::string& key : rooms)
      init += " (and (at " + at + ") (key-at " + key + "))";
  TempFile d(domain, ".pddl");
  TempFile p("(define (problem rk) (:domain ring-key) (:objects" + objects +
                 " - room) (:init" + init + ")) (:goal (and" + goal + ")))",
             ".pddl");
  expect_same_pddl_search(d.path(), p.path());
}

// Instances of every shipped family that plan within a second or two, one
// test each so that ctest runs them side by side.
const char* const COMPETITION_INSTANCES[] = {
    "blocks-RIGHT/blocks-right-2",
    "cff/bomb_b10-t5",
    "cff/grid_small_rnd_k2_s1",
    "cff/logistics_p-p2-2-2",
    "cff/ring2_r4",
    "cff/safe_safe-10",
    "cube/cube-d11-g5",
    "ipc5/blocksnormal_p01",
    "ipc5/coins_p-01",
    "ipc5/comm_c-01",
    "ipc5/sortnet_03",
    "ipc5/uts_k-01",
    "ipc5/uts_l-01",
    "ipc5/uts_r-03",
    "sqr-center/emptyroom_d8-g4",
};

class CompetitionInstance : public testing::TestWithParam<const char*> {};

TEST_P(CompetitionInstance, SearchesItsEmittedFileAlike) {
  const std::filesystem::path dir =
      std::filesystem::path(CONFORMIST_SOURCE_DIR) / ".." / "shared" / "bench" /
      "pddl" / GetParam();
  if (!std::filesystem::is_directory(dir))
    GTEST_SKIP() << "no competition instance at " << dir;
  std::string domain, problem;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    (name == "d.pddl" || name == "domain.pddl" ? domain : problem) =
        entry.path().string();
  }
  expect_same_pddl_search(domain, problem);
}

INSTANTIATE_TEST_SUITE_P(EmitSearch, CompetitionInstance,
                         testing::ValuesIn(COMPETITION_INSTANCES),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c != '\0'; ++c)
                             name +=
                                 std::isalnum(static_cast<unsigned char>(*c))
                                     ? *c
                                     : '_';
                           return name;
                         });

}  // namespace
