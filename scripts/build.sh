#!/usr/bin/env bash
# Configures and builds Ledgora into build/ (Ninja, ccache when present). One configuration
# serves the program and the tests: Release at -O2 without debug information, tests included,
# so that starting the program after a test run (or the other way round) rebuilds nothing.
# CMake is run again only when the build folder is new or its settings changed; otherwise the
# build itself re-runs it when a CMakeLists.txt changed.
#
#   scripts/build.sh [cmake -D settings...]        builds everything
#   LEDGORA_TARGETS="a b" scripts/build.sh         builds only those targets
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

settings=(-G Ninja "-DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release}" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
    -DLEDGORA_BUILD_TESTS=ON -DLEDGORA_TESTS_PER_PROGRAM=ON "$@")
stamp="$BUILD_DIR/ledgora-settings.txt"
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${settings[*]}" ]; then
    cmake -S . -B "$BUILD_DIR" "${settings[@]}"
    printf '%s' "${settings[*]}" > "$stamp"
fi

# One compilation of a batch of sources takes up to about 1.5 GB: on a machine with little
# memory fewer run side by side.
jobs=$(nproc)
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0)
if [ "${available_kb:-0}" -gt 0 ]; then
    by_memory=$(( available_kb / 1500000 ))
    [ "$by_memory" -lt 1 ] && by_memory=1
    [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
# LEDGORA_JOBS caps the compilations run side by side (several checkouts built at once).
if [ -n "${LEDGORA_JOBS:-}" ] && [ "$LEDGORA_JOBS" -lt "$jobs" ]; then
    jobs=$LEDGORA_JOBS
fi
targets=()
for target in ${LEDGORA_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$BUILD_DIR" --parallel "$jobs" "${targets[@]}"
