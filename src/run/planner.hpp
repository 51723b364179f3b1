// The planner: options of the run, the compiled domain, the goal, the
// initial belief state, the interning and visited tables, the default
// search's queue and the run's search mode.  Declared once here; its
// operations are defined in the folder of the subsystem they belong to
// (run, domain, belief, search).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "belief/cstate.hpp"
#include "belief/state.hpp"
#include "define.hpp"
#include "domain/action.hpp"
#include "lang/reader.hpp"
#include "base/timer.hpp"
#include "search/queue.hpp"
#include "search/modes.hpp"
#include "search/search_algorithm.hpp"
#include "search/shorten.hpp"
#include "search/visited.hpp"

class GroundTask;

enum Semantics { PC = 0, PH = 1 };
enum Task { SEARCH = 0, DOPLAN = 1, VALIDATE = 2 };
// The ranking of belief states (--heuristic).  HEURISTIC_AUTO picks the
// strategy's own: goal counts for the default search, the relaxed plan for
// the others.
enum HeuristicKind {
  HEURISTIC_AUTO = 0,
  HEURISTIC_GOALS = 1,
  HEURISTIC_RP = 2
};

// How successor belief states are simplified (--simplify): by vivification,
// or by unit propagation only.  SIMPLIFY_AUTO picks vivification for the
// default search and plain propagation for the heuristic searches.
enum SimplifyKind {
  SIMPLIFY_AUTO = 0,
  SIMPLIFY_VIVIFY = 1,
  SIMPLIFY_UNITS = 2
};

// A formula clause: one bit per literal code (the size of m_literals).
// Clause lists are sorted by Bitset's operator< and hold no duplicates.
using ClauseList = std::vector<Bitset>;

// The cases of one successor computation, in split order.
using CaseList = std::list<CState*>;

constexpr std::size_t TABLE_BUCKETS = 32768;

// The largest negated goal that is vivified.
constexpr std::size_t NEGATION_SIMPLIFY_LIMIT = 20000;

// The work one vivification of a belief state may do, in propagation steps
// (watches visited and literals scanned).  The largest one of the
// benchmarks needs 29 million; clause forms that share literals across many
// long clauses can need a hundred times as much, and past this budget
// (about a second) the state is kept as it was.
constexpr std::uint64_t SIMPLIFY_BUDGET = 200000000;

class Planner {
 public:
  Semantics m_semantics;
  Task m_task;
  RawPlan m_plan;
  bool m_detect_essential;
  bool m_output_decisive;
  int THRESHOLD;  // clause count at which a belief state indexes its clauses
  const Reader* m_reader;
  Timer* m_timer;
  // m_action_map, m_actions, m_statics, m_map and m_fluent_names are
  // complete once build_domain has run and do not change after:
  // m_ground_task refers to them.
  std::map<std::string, int> m_action_map;
  Literals m_literals;
  ActionList m_actions;
  StaticLaws m_statics;
  CState m_init_cstate;
  Literals m_goal;
  ClauseSet m_gd;
  ClauseSet m_ngd;
  Literals m_gd_units;
  ClauseSet m_gd_neg_clauses;
  Literals m_bd;
  std::map<std::string, Literal> m_map;
  std::vector<std::string> m_fluent_names;  // fluent i's name, with m_map
  std::vector<std::set<State*, StateComp>> m_states;
  std::vector<std::set<CSClause*, ClauseComp>> m_clauses;
  VisitedTable m_cstates;
  PriorityCStateQueue m_queue;
  std::uint64_t m_size;
  int m_isize;
  int m_max_h;  // the best goal count the default search has reported

  // Options beyond the action language's own (long options); each keeps
  // its default unless its option is given, and a default run reads none.
  std::string m_problem_file;   // a PDDL problem: argument 2 when no option
  std::string m_plan_file;      // --plan-file: the plan, one action a line
  std::string m_emit_al_file;   // --emit-al: the grounded domain as text
  std::string m_validate_file;  // --validate: the plan to check
  const SearchModeEntry* m_search_mode;  // --search: a declared mode
  HeuristicKind m_heuristic;             // --heuristic
  SimplifyKind m_simplify;               // --simplify
  double m_time_limit;                   // --time-limit, seconds; 0 for none
  std::uint64_t m_memory_limit;   // --memory-limit, megabytes; 0 for none
  std::uint64_t m_clause_limit;   // --max-clauses
  std::uint64_t m_literal_limit;  // --max-literals
  std::uint64_t m_action_limit;   // --max-actions
  bool m_names;                   // --names: literals written by name
  std::string m_replay_file;      // --replay: the plan to replay, as -e
  std::string m_json_file;        // --json: the report of the run
  bool m_quiet = false;           // --quiet: only results and errors
  bool m_anytime = false;         // --anytime: search on for shorter plans
  ShortenKind m_shorten = SHORTEN_AUTO;  // --shorten
  // --search auto: the run hands the search to the portfolio of modes
  // (cli/portfolio.hpp); m_search_mode stays the default's for the replay
  // and the validation, which do not search.
  bool m_portfolio = false;
  std::uint64_t m_jobs = 0;  // --jobs: modes at once; 0 when not given

  // The search mode of the run, made from the mode table when the run
  // starts; null before that.
  std::unique_ptr<SearchAlgorithm> m_search;
  // The read-only view of the task for the world-based code, made by main
  // once the domain, the goal and the initial state are built; null before.
  // It refers to m_actions, m_action_map, m_statics, m_fluent_names, m_map
  // and the reader's goal and initial formula, none of which changes after.
  std::unique_ptr<GroundTask> m_ground_task;

  Planner(const Reader* reader, Timer* timer);
  virtual ~Planner();

  // --- run control (run/) ------------------------------------------------
  bool main();
  bool timeout() const;
  // Ends the run when the time limit has passed: "Time limit reached.",
  // the statistics block, status 4.  Cheap: it reads a flag that an alarm
  // sets, so loops may call it on every step.
  void check_time_limit() const;
  [[noreturn]] void stop_at_time_limit() const;
  // Ends the phase timers that are running, so that a run stopped early
  // still reports its times.
  void stop_timers() const;
  void print_statistics() const;
  // The statistics block, written with --quiet too.
  void write_statistics() const;

  // --- literals (domain/literals.cpp) ------------------------------------
  Literal ground(const std::string& x) const;
  Literals ground(const StringList* x) const;
  Literals negate(const Literals& x) const;
  void print(const Literal& l) const;
  void print(const Literals& x) const;
  // A literal as the planner writes it: its fluent's number, or with
  // --names its fluent's name; "-" before a negative literal.
  std::string literal_text(Literal l) const;
  std::string convert(const Literal& l) const;
  StringList convert(const Literals& x) const;

  // --- domain building (domain/) -----------------------------------------
  Action* add_action(std::string name);
  bool build_domain();
  void print_interal_domain() const;
  void print_summary() const;

  // --- formula normalisation (domain/normalise.cpp) ----------------------
  bool CNF(const Node* node, ClauseList& f);
  void merge(ClauseList& lf, ClauseList& rf, ClauseList& f);
  bool annul(const ClauseList& lf, const ClauseList& rf) const;
  bool is_consistent(const Bitset& s) const;
  void insert(Literals& L, const Bitset& S) const;
  std::uint64_t CNF_cost(const Node* node) const;
  std::uint64_t DNF_cost(const Node* node) const;
  // The two counts as printed: exact up to 2^64 - 2, beyond that a bound
  // no smaller than the count in six significant digits ("1.84468e+19").
  std::string CNF_cost_text(const Node* node) const;
  std::string DNF_cost_text(const Node* node) const;
  // Literal occurrences (clause sizes summed) of CNF_cost's clause form.
  std::uint64_t CNF_literal_cost(const Node* node) const;

  // --- goal and initial state (domain/goal_init.cpp) ---------------------
  bool build_goal();
  // Fills m_ngd with the negation of the goal; ends the run (status 1) when
  // its clause form would pass m_clause_limit.
  void negate_goal();
  bool build_init();

  // --- interning (belief/) -----------------------------------------------
  State* add_state(State* s);
  CSClause* add_clause(CSClause* s);

  // --- successor computation (search/successor.cpp) ----------------------
  // The frozen successor of csin, which is csin itself when no effect
  // changes any world.  Callers test first that act is executable in csin,
  // so no world of csin makes two of its effects clash: a known head then
  // changes nothing whether its effect fires or not, and no case of the
  // split fires complementary heads.
  CState* next_cstate(CState* csin, const Action* act);
  void split_effect(CState* cs, const Effect& ef, CaseList* SF1);
  void split_choice(CState* cs, const Choice& ch, CaseList* SF1);
  CState* apply_apart(CState* cs, const Choice& ch);
  int sat_value(CState* cs, const Effect& ef);
  void action_execute(CaseList* SF);
  CState* or_merge(CaseList* SF);
  void simplify_successor(CState* cs);

  // --- search and plan execution (search/) -------------------------------
  // Searches from the initial belief state; true when a plan was found,
  // which is then in m_found_plan.
  bool search();
  // Takes the plan that leads to the goal state cs as m_found_plan.
  void report_plan(const CState* cs);
  std::vector<const Action*> m_found_plan;
  bool explore_once();
  bool execute();

  // --- results (run/plan_output.cpp) -------------------------------------
  // Prints a search's result: the plan, shortened when the mode shortens
  // its plans (unless AnytimeSearch has shortened and improved it), on
  // standard output and in the plan file; or "No plan was found.".  True
  // when it is a plan.
  bool print_result(const SearchResult& result) const;

  // --- plan validation (run/run.cpp, validate/) --------------------------
  // Checks the plan of m_validate_file from every initial world
  // (validate_plan) and prints the verdict; true when the plan is valid.
  bool validate();
};

// The view of planner's built task (see GroundTask::Parts for what it refers
// to); the planner must have built its domain.
GroundTask ground_task(const Planner& planner);
// The shortening --shorten asks for, its default resolved: fast, and full
// with --anytime.
ShortenKind shorten_kind(const Planner& planner);
// Reads the command line into the planner's option fields: argument 1 is
// the domain file, options follow.  Bad arguments print the usage text and
// end the process (status 1); --help, -h and --version, also as argument
// 1, print their text and end it (status 0).
void scan_options(Planner& planner, int argc, char** argv);
// Sets the limits given on the command line before the domain is read: the
// clause bound of the reader (--max-clauses), the memory limit
// (--memory-limit, with the out-of-memory handler) and the time limit's
// clock (--time-limit).
void arm_limits(const Planner& planner);
// Writes the usage text to standard output.
void write_usage(const char* prog_name);
// A usage error: the usage text, then "ERROR: " and the fault on standard
// error; ends the process (status 1).
[[noreturn]] void print_usage(const char* prog_name, const std::string& fault);
