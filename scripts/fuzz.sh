#!/usr/bin/env bash
# Fuzzes the planner's inputs with AFL++ under AddressSanitizer and UBSan.
#
#   scripts/fuzz.sh TARGET MINUTES [OUT]     run one target
#   scripts/fuzz.sh --list                   name the targets
#
# The instrumented build goes to build-fuzz/ (or $FUZZ_BUILD), findings to OUT (default
# /tmp/conformist-fuzz/TARGET).  Each target fixes every input but one and
# lets AFL++ mutate that one, starting from the bundled examples.  Needs
# Debian's afl++ (apt-get install afl++).  The instrumented build has the
# sanitizers in, so a sanitizer report is a crash AFL++ keeps.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

targets=(al al-sample al-optimal pddl-problem pddl-domain validate replay)

if [ "${1:-}" = "--list" ] || [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES [OUT]"
  echo "targets: ${targets[*]}"
  [ "${1:-}" = "--list" ] && exit 0 || exit 1
fi
target=$1
minutes=$2
out=${3:-/tmp/conformist-fuzz/$target}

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
    cmake --build "$build" --target conformist -j "$(nproc)" > /dev/null
fi
bin=$ROOT/$build/conformist

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
case $target in
  al | al-sample | al-optimal)
    cp examples/*.al "$seeds"/
    args=(@@ --time-limit 2)
    [ "$target" = al-sample ] && args+=(--search sample)
    [ "$target" = al-optimal ] && args+=(--optimal)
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
export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
afl-fuzz -i "$seeds" -o "$out" -t 5000 -m none -V $((minutes * 60)) \
  -- "$bin" "${args[@]}" > "$out/afl.log" 2>&1 || true
stats=$out/default/fuzzer_stats
if [ -f "$stats" ]; then
  grep -E '^(execs_done|corpus_count|saved_crashes|saved_hangs) ' "$stats"
fi
