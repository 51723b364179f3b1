#!/usr/bin/env bash
# Starts a one-node Slurm cluster on this machine (munged, slurmctld and
# slurmd, on loopback, everything in a temporary folder), runs a sweep of
# bench/planners.py --slurm over the shipped examples and checks that it
# gives the records and the table a local sweep gives; then stops it all.
#   bench/test_slurm.sh PLANNER_BINARY
#   bench/test_slurm.sh PLANNER_BINARY -- PLANNERS_OPTIONS ...
# The second form runs only bench/planners.py --slurm PLANNERS_OPTIONS on
# the one-node cluster, to try a sweep there; its --out is where the
# results stay.
# Exit status 77 (a skip for CTest), with the reason, where Slurm cannot be
# started here: not installed (Debian's slurm-wlm and munge), or not root.
set -euo pipefail
bin=$(realpath "$1")
shift
sweep_only=()
if [ "${1:-}" = "--" ]; then
  shift
  sweep_only=("$@")
  [ ${#sweep_only[@]} -gt 0 ] || { echo "no options after --" >&2; exit 2; }
fi
root=$(cd "$(dirname "$0")/.." && pwd)

skip() {
  echo "SKIP: $*"
  exit 77
}
for p in munged slurmctld slurmd sbatch sinfo; do
  command -v "$p" >/dev/null ||
    skip "$p is not installed (Debian's slurm-wlm and munge; scripts/setup.sh --slurm)"
done
[ "$(id -u)" -eq 0 ] || skip "slurmd must run as root"
# The Python of Debian's python3-matplotlib, which the sweep's plot needs.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
"$python" -c "import matplotlib" 2>/dev/null ||
  skip "no matplotlib for the sweep's plot (scripts/setup.sh --bench)"

work=$(mktemp -d /tmp/conformist-slurm-XXXXXX)
chmod 700 "$work"
daemons=()
stop_all() {
  local status=$?
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in "$work"/*.log; do
      echo "--- $log"
      tail -n 20 "$log" || true
    done
  fi
  rm -rf "$work"
}
trap stop_all EXIT

# Daemons that give no sign within this long did not start.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 60); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.5
  done
  echo "FAIL: $what did not come up" >&2
  exit 1
}

# Ports of their own, so that runs on one machine do not meet.
port=$((20000 + RANDOM % 20000))
host=$(hostname -s)

dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge.key"
munged --foreground --force --key-file="$work/munge.key" \
  --socket="$work/munge.socket" --pid-file="$work/munged.pid" \
  --log-file="$work/munged.log" --seed-file="$work/munged.seed" \
  >>"$work/munged.log" 2>&1 &
daemons+=($!)
wait_for munged test -S "$work/munge.socket"

mkdir -p "$work/state" "$work/spool"
cat >"$work/slurm.conf" <<EOF
ClusterName=conformist
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
ReturnToService=2
MpiDefault=none
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm.conf

slurmctld -D -f "$SLURM_CONF" >>"$work/slurmctld.log" 2>&1 &
daemons+=($!)
wait_for slurmctld scontrol ping
slurmd -D -f "$SLURM_CONF" -N "$host" >>"$work/slurmd.log" 2>&1 &
daemons+=($!)
wait_for slurmd sh -c "sinfo -h -N -o %T | grep -qx idle"
echo "slurm: one node up ($host, ports $port and $((port + 1)))"

if [ ${#sweep_only[@]} -gt 0 ]; then
  "$python" "$root/bench/planners.py" --bin "$bin" --slurm \
    --slurm-dir "$work/sweep" "${sweep_only[@]}"
  exit 0
fi

sweep=(--bin "$bin" --folder "$root/examples" --time-limit 30 --jobs 2
  --config default= --config "sample=--search sample")
"$python" "$root/bench/planners.py" "${sweep[@]}" --slurm \
  --slurm-dir "$work/sweep" --out "$work/slurm"
"$python" "$root/bench/planners.py" "${sweep[@]}" --out "$work/local"

# The same runs, verdicts, plan lengths and counts; the times differ.
"$python" - "$work/slurm" "$work/local" "$work/sweep" <<'EOF'
import json, os, re, sys
slurm, local, sweep = sys.argv[1:]
def runs(folder):
    with open(os.path.join(folder, "runs.json")) as f:
        return [{k: r[k] for k in ("instance", "config", "status", "verdict",
                                   "length", "solved", "expanded")}
                for r in json.load(f)]
a, b = runs(slurm), runs(local)
assert a == b, (a, b)
# Every shipped example is decided: a checked plan, or (coin.al) none.
assert len(a) == 2 * 7, a
assert all(r["verdict"] in ("solved", "no plan") for r in a), a
# Each run was a task of the array, with a record and a log of its own.
tasks = json.load(open(os.path.join(sweep, "tasks.json")))["tasks"]
assert len(os.listdir(os.path.join(sweep, "records"))) == len(tasks) == len(a)
def counts(folder):
    text = open(os.path.join(folder, "results.md")).read()
    return re.search(r"^\| \*\*all\*\* .*$", text, re.M).group(0)
assert counts(slurm) == counts(local), (counts(slurm), counts(local))
assert os.path.exists(os.path.join(slurm, "cactus.png"))
print("slurm sweep: %d runs, as the local sweep: %s" % (len(a), counts(slurm)))
EOF
