#!/usr/bin/env bash
# Installs what Ledgora needs, builds it and starts it on the embedded default database.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
LEDGORA_TARGETS="ledgora ledgora-dbinit halvrid parvane" ./scripts/build.sh
./build/data/schema/ledgora-dbinit ./build/shell
exec ./build/shell/ledgora "$@"
