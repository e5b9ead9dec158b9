#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang 14, the compiler their build is documented with, in a
# build folder of their own, so that a source clang 14 does not take is seen in every test run,
# not only when someone sets out to fuzz. Only the fuzz targets and what they link are built.
#
#   scripts/build-fuzzers.sh [build folder]     (default: build-fuzz)
#
# Exits 77 (a skipped test for CTest) when clang++-14 is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-fuzz}

compiler=$(command -v clang++-14 || true)
if [ -z "$compiler" ]; then
    echo "clang++-14 is not installed: the fuzz targets were not built"
    exit 77
fi
settings=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
    "-DCMAKE_CXX_COMPILER=$compiler" -DLEDGORA_BUILD_FUZZERS=ON -DLEDGORA_BUILD_TESTS=OFF)
stamp="$BUILD_DIR/ledgora-settings.txt"
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${settings[*]}" ]; then
    cmake -S . -B "$BUILD_DIR" "${settings[@]}"
    printf '%s' "${settings[*]}" > "$stamp"
fi
# Beside the test programs: two compilations at a time, fewer when LEDGORA_JOBS says so.
jobs=2
if [ -n "${LEDGORA_JOBS:-}" ] && [ "$LEDGORA_JOBS" -lt "$jobs" ]; then
    jobs=$LEDGORA_JOBS
fi
cmake --build "$BUILD_DIR" --parallel "$jobs" --target ledgora_fuzzers
