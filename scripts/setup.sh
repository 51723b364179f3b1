#!/usr/bin/env bash
# Installs the Debian packages the planner needs when they are missing:
# with apt-get when run as root, otherwise prints the command and stops.
# With --bench, also what the benchmark scripts of bench/ need; with --slurm,
# a one-node Slurm for the test of bench/planners.py --slurm.
set -euo pipefail

packages=(g++ cmake make libboost-dev minisat flex bison libgtest-dev)
for flag in "$@"; do
  case "$flag" in
    --bench) packages+=(python3 python3-matplotlib time) ;;
    --slurm) packages+=(slurmctld slurmd slurm-client munge python3 python3-matplotlib time) ;;
    *)
      echo "usage: scripts/setup.sh [--bench] [--slurm]" >&2
      exit 1
      ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "conformist needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
