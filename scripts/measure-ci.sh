#!/usr/bin/env bash
# Times a CI run the way CI makes it: `.ci/run` in a fresh clone of this checkout's commit,
# pinned to two cores, and prints the whole run, the build (install, configure, compile and
# link) and the tests, plus the compile-seconds that Ninja logged.
#
#   scripts/measure-ci.sh [cold|warm] [cores]
#
# cold (the default): an empty compiler cache; warm: the usual one (after a build of the same
# commit elsewhere most compilations are hits). cores: taskset's list, 0,1 unless given.
# The clone and its cache go to a temporary folder that is removed at the end; the log of the
# run is kept in a new private folder ${TMPDIR:-/tmp}/ledgora-ci-<mode>.XXXXXX (its name is
# printed), as run.log, with Ninja's log of the build beside it (ninja_log: start and end of each
# step, for where the time went). A fresh folder of this user's alone: nothing another user put
# in a shared /tmp is written through or read as this run's.
set -euo pipefail
mode=${1:-cold}
cores=${2:-0,1}
case "$mode" in cold | warm) ;; *) echo "usage: $0 [cold|warm] [cores]" >&2; exit 2 ;; esac

source_dir=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$source_dir" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/ledgora-ci.XXXXXX")
trap 'rm -rf "$work"' EXIT
results=$(mktemp -d "${TMPDIR:-/tmp}/ledgora-ci-$mode.XXXXXX")
log="$results/run.log"

git clone --quiet --no-checkout "$source_dir" "$work/clone"
git -C "$work/clone" checkout --quiet --detach "$commit"
if [ "$mode" = cold ]; then
    export CCACHE_DIR="$work/ccache"
    mkdir -p "$CCACHE_DIR"
fi

echo "Commit $commit, $mode, cores $cores; log in $log"
start=$(date +%s)
status=0
(cd "$work/clone" && taskset -c "$cores" env CI=true bash .ci/run) > "$log" 2>&1 || status=$?
whole=$(( $(date +%s) - start ))

tests=$(awk '/Total Test time \(real\)/ { printf "%d", $(NF - 1) }' "$log")
tests=${tests:-0}
minutes() { printf '%d min %02d s' $(( $1 / 60 )) $(( $1 % 60 )); }
echo "whole run: $(minutes "$whole")"
echo "build (install, configure, compile, link): $(minutes $(( whole - tests )))"
echo "tests: $(minutes "$tests")"
# .ninja_log: start and end in milliseconds of each step; compilations end in .o.
awk -F '\t' 'NR > 1 && $4 ~ /\.o$/ { ms += $2 - $1; n++ } NR > 1 { steps++ }
    END { printf "ninja: %d steps, %d compilations, %.0f compile-seconds\n", steps, n, ms / 1000 }' \
    "$work/clone/build/.ninja_log"
cp "$work/clone/build/.ninja_log" "$results/ninja_log"
[ "$status" -eq 0 ] || echo "the run failed (exit $status), see $log"
exit "$status"
