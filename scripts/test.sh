#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every test.
# CTest runs each test program as a whole (large ones in a few parts side by side) rather than
# each case on its own, so the embedded database engine starts once per program; see
# LEDGORA_TESTS_PER_PROGRAM in cmake/Ledgora.cmake. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd build

# The tests' databases and files go to memory when there is a tmpfs with room to spare (over
# 1 GB free): the engine's synchronous writes then cost no disk time. LEDGORA_TEST_TMPDIR names
# another folder.
if [ -z "${LEDGORA_TEST_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 1000000 ]; then
    LEDGORA_TEST_TMPDIR=$(mktemp -d /dev/shm/ledgora-tests.XXXXXX)
    trap 'rm -rf "$LEDGORA_TEST_TMPDIR"' EXIT
fi
if [ -n "${LEDGORA_TEST_TMPDIR:-}" ]; then
    export TMPDIR=$LEDGORA_TEST_TMPDIR
fi

# LEDGORA_JOBS caps the test programs run side by side as it caps the compilations.
jobs=$(nproc)
if [ -n "${LEDGORA_JOBS:-}" ] && [ "$LEDGORA_JOBS" -lt "$jobs" ]; then
    jobs=$LEDGORA_JOBS
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error --parallel "$jobs" \
    --timeout 600
