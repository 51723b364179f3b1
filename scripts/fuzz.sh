#!/usr/bin/env bash
# Fuzzes the planner's inputs with AFL++ under AddressSanitizer and UBSan.
#
#   scripts/fuzz.sh TARGET MINUTES [OUT]     run one target
#   scripts/fuzz.sh --list                   name the targets
#   scripts/fuzz.sh oracle MINUTES [OUT]     the world-by-world oracle
#                                            (scripts/oracle.py)
#   scripts/fuzz.sh interrupts MINUTES [OUT] signals at random moments
#                                            (scripts/interrupts.py)
#
# The instrumented build goes to build-fuzz/ (or $FUZZ_BUILD), findings to OUT (default
# /tmp/conformist-fuzz/TARGET).  Each target fixes every input but one and
# lets AFL++ mutate that one, starting from the bundled examples.  Needs
# Debian's afl++ (apt-get install afl++).  The instrumented build has the
# sanitizers in, so a sanitizer report is a crash AFL++ keeps.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

targets=(al al-sample al-optimal al-anytime al-auto al-auto-jobs al-nondet al-limits al-quiet-optimal pddl-problem pddl-domain pddl-nondet pddl-oneof pddl-limits al-json validate replay)

if [ "${1:-}" = "--list" ] || [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES [OUT]"
  echo "targets: ${targets[*]} oracle interrupts"
  [ "${1:-}" = "--list" ] && exit 0 || exit 1
fi
target=$1
minutes=$2
out=${3:-/tmp/conformist-fuzz/$target}

# The two campaigns of our own run the normal build (the oracle) and the
# sanitizer build (the interrupts), not AFL++.
case $target in
  oracle)
    mkdir -p "$out"
    exec python3 scripts/oracle.py --bin build/conformist --minutes "$minutes" \
      --jobs 2 --out "$out"
    ;;
  interrupts)
    pddl=()
    [ -d ../shared/bench/pddl ] && pddl=(--pddl ../shared/bench/pddl)
    mkdir -p "$out"
    exec python3 scripts/interrupts.py --bin build-sanitize/conformist \
      --check build/conformist --minutes "$minutes" --jobs 2 "${pddl[@]}" \
      --out "$out"
    ;;
esac

command -v afl-fuzz > /dev/null || {
  echo "afl-fuzz not found: apt-get install afl++" >&2
  exit 1
}

# FUZZ_BUILD names another build folder, for a second build beside one
# that running campaigns use.
build=${FUZZ_BUILD:-build-fuzz}
if [ ! -x "$build/conformist" ]; then
  CC=afl-clang-fast CXX=afl-clang-fast++ AFL_USE_ASAN=1 AFL_USE_UBSAN=1 \
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  AFL_USE_ASAN=1 AFL_USE_UBSAN=1 \
    cmake --build "$build" --target conformist -j "${JOBS:-4}" > /dev/null
fi
bin=$ROOT/$build/conformist
nondet=../shared/bench/pddl/non-deterministic
export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
case $target in
  al | al-sample | al-optimal | al-anytime)
    cp examples/*.al "$seeds"/
    args=(@@ --time-limit 2)
    [ "$target" = al-sample ] && args+=(--search sample)
    [ "$target" = al-optimal ] && args+=(--optimal)
    # The time limit ends many runs in the search for shorter plans, whose
    # end and plan file this target is for.
    [ "$target" = al-anytime ] &&
      args+=(--search sample --anytime --plan-file "$out/anytime.plan")
    ;;
  al-limits)
    # Runs that end at the time limit in the search for shorter plans (the
    # best plan so far is the result), with the plan file on standard
    # output.  (AddressSanitizer cannot run under --memory-limit, which
    # bounds the address space it reserves.)
    cp examples/*.al "$seeds"/
    args=(@@ --search sample --anytime --time-limit 1
      --plan-file /dev/stdout)
    ;;
  al-quiet-optimal)
    # What quiet output keeps of every result of --optimal.
    cp examples/*.al "$seeds"/
    args=(@@ --optimal --quiet --time-limit 2 --plan-file /dev/stdout)
    ;;
  al-auto | al-auto-jobs)
    # The portfolio: every mode in its own process on the same input, the
    # result read from their outputs and statuses.
    cp examples/*.al "$seeds"/
    args=(@@ --search auto --time-limit 2)
    [ "$target" = al-auto-jobs ] && args+=(--jobs 2)
    ;;
  al-nondet)
    # Laws with outcome options, searched by the sampled search, whose
    # progression and check differ most from the deterministic case.
    cp examples/clog.al "$seeds"/
    "$bin" "$ROOT/$nondet/btuc-25/d.pddl" \
      "$ROOT/$nondet/btuc-25/p.pddl" --emit-al "$seeds/btuc.al" > /dev/null 2>&1
    "$bin" "$ROOT/$nondet/nondet-ring-5/d.pddl" \
      "$ROOT/$nondet/nondet-ring-5/p.pddl" --emit-al "$seeds/ring.al" > /dev/null 2>&1
    args=(@@ --search sample --time-limit 2)
    ;;
  pddl-nondet)
    # The domain of a published family whose effects have outcome options,
    # on a problem small enough for many runs a second.
    cp "$nondet/bmtuc-10-10/d.pddl" "$seeds/bmtuc.pddl"
    # and one whose deterministic deletes meet the options' adds
    cat > "$seeds/undo.pddl" << 'END'
(define (domain bmtuc) (:requirements :typing) (:types pos toilet)
  (:predicates (pos ?x - pos) (defused) (nclogged ?t - toilet))
  (:action dunk :parameters (?x - pos ?t - toilet)
   :precondition (nclogged ?t)
   :effect (and (not (nclogged ?t))
                (when (pos ?x) (oneof (and (defused) (nclogged ?t)) (and)))))
  (:action flush :parameters (?t - toilet)
   :effect (and (when (defused) (not (defused)))
                (oneof (nclogged ?t) (forall (?y - toilet) (nclogged ?y))))))
END
    problem=$(mktemp --suffix=.pddl)
    trap 'rm -rf "$seeds" "$problem"' EXIT
    cat > "$problem" << 'END'
(define (problem bmtuc-3-2) (:domain bmtuc)
  (:objects p1 p2 p3 - pos t1 t2 - toilet)
  (:init (and (oneof (not (nclogged t1)) (nclogged t1))
              (oneof (not (nclogged t2)) (nclogged t2))
              (oneof (pos p1) (pos p2) (pos p3))))
  (:goal (defused)))
END
    args=(@@ "$problem" --time-limit 2)
    ;;
  pddl-oneof)
    # One conditional oneof per cell, as the published families with
    # outcomes write them: the grounder's groups of atoms that hold one at
    # a time and its oneofs that meet.  The problem is the trail's own.
    python3 bench/gen_pddl.py trail 9 --out "$seeds/trail" > /dev/null
    python3 bench/gen_pddl.py slipgrid 4 2 --out "$seeds/grid" > /dev/null
    problem=$(mktemp --suffix=.pddl)
    trap 'rm -rf "$seeds" "$problem"' EXIT
    cp "$seeds/trail/p.pddl" "$problem"
    mv "$seeds/trail/d.pddl" "$seeds/trail.pddl"
    mv "$seeds/grid/d.pddl" "$seeds/grid.pddl"
    rm -rf "$seeds/trail" "$seeds/grid"
    args=(@@ "$problem" --search sample --time-limit 2)
    ;;
  al-json)
    # The JSON record and the fast shortening of every run, whatever the
    # input does.
    cp examples/*.al "$seeds"/
    args=(@@ --search sample --shorten fast --time-limit 2
      --json "$out/run.json")
    ;;
  pddl-limits)
    # The grounder's output under the time limit of al-limits, in the
    # heuristic search whose plan the shortening works on.
    cp examples/bomb-clog.pddl examples/grid-walk.pddl "$seeds"/
    cp "$nondet/bmtuc-10-10/d.pddl" "$seeds/bmtuc.pddl"
    args=(@@ "$ROOT/examples/bomb-clog-problem.pddl" --search ehc
      --time-limit 1 --plan-file /dev/stdout)
    ;;
  pddl-problem)
    cp examples/bomb-clog-problem.pddl examples/grid-walk-problem.pddl "$seeds"/
    args=("$ROOT/examples/bomb-clog.pddl" @@ --time-limit 2)
    ;;
  pddl-domain)
    cp examples/bomb-clog.pddl "$seeds"/
    args=(@@ "$ROOT/examples/bomb-clog-problem.pddl" --time-limit 2)
    ;;
  validate | replay)
    printf 'dunk(p1)\nflush\ndunk(p2)\nflush\ndunk(p3)\n' > "$seeds/names.txt"
    printf '(dunk p1)\n(flush)\n(dunk p2)\n' > "$seeds/competition.txt"
    flag=--validate
    [ "$target" = replay ] && flag=--replay
    args=("$ROOT/examples/bomb.al" "$flag" @@ --time-limit 2)
    ;;
  *)
    echo "unknown target $target; targets: ${targets[*]}" >&2
    exit 1
    ;;
esac

mkdir -p "$out"
afl-fuzz -i "$seeds" -o "$out" -t 5000 -m none -V $((minutes * 60)) \
  -- "$bin" "${args[@]}" > "$out/afl.log" 2>&1 || true
stats=$out/default/fuzzer_stats
if [ -f "$stats" ]; then
  grep -E '^(execs_done|corpus_count|saved_crashes|saved_hangs) ' "$stats"
fi
