#!/usr/bin/env bash
# Installs what Ledgora needs, builds it and starts it on the embedded default database.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Building ledgora builds the chart window's module beside it (build/shell/libledgora_charts.so).
LEDGORA_TARGETS="ledgora ledgora-dbinit halvrid parvane" ./scripts/build.sh
./build/data/schema/ledgora-dbinit ./build/shell
# Ledgora is a window program: without a window system (and no platform of Qt's own named in
# QT_QPA_PLATFORM) there is nothing to start it on.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Ledgora is built (build/shell/ledgora), but it needs a graphical session (X11 or" \
        "Wayland) and none was found: neither DISPLAY nor WAYLAND_DISPLAY is set. Run" \
        "./scripts/start.sh or ./build/shell/ledgora from a desktop session, or through" \
        "remote desktop or X forwarding (ssh -X)." >&2
    exit 1
fi
exec ./build/shell/ledgora "$@"
