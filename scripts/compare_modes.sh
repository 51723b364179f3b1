#!/usr/bin/env bash
# Runs two builds of the planner on every example in examples/ in each mode
# (--search default/ehc/gbfs/alt/sample/auto, auto with --jobs 1, --optimal,
# --anytime, a validation and a replay of the plan found), with and without
# --quiet and --plan-file, and reports every run whose standard output,
# standard error, plan file or exit status differ.  Lines holding "(sec)"
# are left out, and the times of the portfolio's modes.  With --jobs 2 or
# more the portfolio's modes race, and which one wins differs from run to
# run of the same build, so those runs are not compared.
#
#   scripts/compare_modes.sh REF_BINARY [NEW_BINARY]   (default build/conformist)
#
# Exit status 0 when every run agrees, 1 otherwise.
set -u
ref=${1:?usage: scripts/compare_modes.sh REF_BINARY [NEW_BINARY]}
new=${2:-build/conformist}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limits=(--time-limit 60 --memory-limit 4000)
differ=0 runs=0

# run BINARY TAG OPTIONS...: the run on the domain files of $files, its
# output, plan file and status under TAG.  -e, which takes the arguments
# after it, comes last in OPTIONS.
run() {
  local bin=$1 tag=$2
  shift 2
  local plan="$work/$tag.plan"
  rm -f "$plan"
  local args=()
  for a in "$@"; do args+=("${a//@PLAN@/$plan}"); done
  "$bin" "${files[@]}" "${limits[@]}" "${args[@]}" >"$work/$tag.out" \
    2>"$work/$tag.err"
  echo $? >"$work/$tag.status"
  grep -v '(sec)' "$work/$tag.out" |
    sed -E '/^Portfolio modes run:/ s/[0-9]+\.[0-9]+ s/T s/g' >"$work/$tag.cmp"
  cat "$work/$tag.err" "$work/$tag.status" >>"$work/$tag.cmp"
  [ -f "$plan" ] && cat "$plan" >>"$work/$tag.cmp"
  return 0
}

compare() {
  runs=$((runs + 1))
  run "$ref" ref "$@"
  run "$new" new "$@"
  if ! cmp -s "$work/ref.cmp" "$work/new.cmp"; then
    differ=$((differ + 1))
    echo "DIFFERS: $*"
    diff "$work/ref.cmp" "$work/new.cmp" | head -10
  fi
}

for domain in "$root"/examples/*.al "$root"/examples/*-problem.pddl; do
  case $domain in
    *-problem.pddl) files=("${domain%-problem.pddl}.pddl" "$domain") ;;
    *) files=("$domain") ;;
  esac
  # A plan to validate and replay: the new build's own, from the default
  # mode when it finds one, else from the sampled search.
  good="$work/good.plan"
  rm -f "$good"
  "$new" "${files[@]}" --plan-file "$good" "${limits[@]}" >/dev/null 2>&1 ||
    "$new" "${files[@]}" --search sample --plan-file "$good" "${limits[@]}" \
      >/dev/null 2>&1
  bad="$work/bad.plan"
  [ -f "$good" ] && head -n 1 "$good" >"$bad" || : >"$bad"
  for quiet in "" --quiet; do
    for mode in "--search default" "--search ehc" "--search gbfs" \
        "--search alt" "--search sample" "--search auto" \
        "--search auto --jobs 1" --optimal \
        "--anytime --search sample" "--anytime --search ehc" --anytime; do
      # shellcheck disable=SC2086
      compare $mode $quiet
      # shellcheck disable=SC2086
      compare $mode $quiet --plan-file @PLAN@
    done
    if [ -f "$good" ]; then
      compare --validate "$good" $quiet
      compare --replay "$good" $quiet
      # shellcheck disable=SC2046
      compare $quiet -e $(sed -E 's/^\((.*)\)$/\1/; s/^([^ ]+) (.*)$/\1(\2)/; s/ /,/g' "$good")
    fi
    compare --validate "$bad" $quiet
    compare --validate "$work/missing.plan" $quiet
    compare $quiet -e not-an-action
    compare --plan-file "$work/no/such/dir/plan" $quiet
  done
done
echo "$runs runs, $differ differ"
[ "$differ" -eq 0 ]
