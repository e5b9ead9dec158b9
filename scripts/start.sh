#!/usr/bin/env bash
# Installs what Ledgora needs, builds it and starts it on the embedded default database.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh -DLEDGORA_BUILD_TESTS=OFF
./build/data/schema/ledgora-dbinit ./build/shell
exec ./build/shell/ledgora "$@"
