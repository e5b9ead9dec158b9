#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests or CI).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=build-bench BUILD_TYPE=Release ./scripts/build.sh -DLEDGORA_BUILD_TESTS=OFF -DLEDGORA_BUILD_BENCHMARKS=ON
for b in build-bench/benchmarks/*_bench; do
    "$b" "$@"
done
