#!/usr/bin/env bash
# Instructions of one start to the login window: starts a command in a folder on an X server of its
# own (Xvfb) once to store what a first start stores, then again under callgrind, and dumps the
# profile once a window titled as the login window is mapped (as scripts/make-start-order does it
# for the program). The command is the program of a folder laid out by `startup_bench --prepare`
# or one of the bare programs (startup_bare) on a database of their own.
#
#   benchmarks/startup_profile.sh <profile out> <folder> <command> [arguments...]
#
# Read the profile with `callgrind_annotate --inclusive=yes <profile out>`. Needs Xvfb, valgrind,
# xwininfo.
set -eu
out=$(realpath -m "$1")
folder=$2
shift 2
# A command named from here (not from the folder) is started by its full path.
if [ ! -e "$folder/$1" ] && [ -e "$1" ]; then
    set -- "$(realpath "$1")" "${@:2}"
fi
for tool in Xvfb valgrind callgrind_control xwininfo; do
    command -v "$tool" > /dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/startprofile.XXXX")
xserver=
program=
cleanup() {
    [ -n "$program" ] && kill -KILL "$program" 2> /dev/null || true
    [ -n "$xserver" ] && kill "$xserver" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2> /dev/null &
xserver=$!
exec 3>&-
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.2; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb

# The login window's title in Hungarian (a new installation) or in the built-in English texts.
mapped() {
    local windows
    windows=$(xwininfo -root -tree)
    grep -qF -e "Felhasználó azonosítása" -e "User identification" <<< "$windows"
}
# The Firebird engine of the bare programs keeps running on TERM: every start ends with KILL.
(cd "$folder" && exec "$@" > /dev/null 2>&1) &
program=$!
for _ in $(seq 1 600); do mapped && break; sleep 0.2; done
kill -KILL "$program" 2> /dev/null || true
wait "$program" 2> /dev/null || true
program=
for _ in $(seq 1 50); do mapped || break; sleep 0.2; done

(cd "$folder" && exec valgrind --tool=callgrind --dump-instr=no \
    --callgrind-out-file="$work/start.%p" "$@" > /dev/null 2>&1) &
program=$!
for _ in $(seq 1 1800); do mapped && break; sleep 0.2; done
callgrind_control -d "$program" > /dev/null
profile="$work/start.$program.1"
for _ in $(seq 1 100); do [ -e "$profile" ] && break; sleep 0.2; done
sleep 1
kill -KILL "$program" 2> /dev/null || true
wait "$program" 2> /dev/null || true
program=
cp "$profile" "$out"
grep -m1 "^totals" "$out"
