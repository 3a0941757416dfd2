#!/bin/sh
# lyrovia-help from the outside: --list prints every page written for the help with its title; --context
# and --page print the address they open (--print) or open the help window and keep it up; places that do
# not exist and bad arguments fail with a message and a non-zero status, without a window.
# Usage: lyrovia_help_test.sh PROGRAM_DIR SOURCE_DIR
set -u
bin=$1/lyrovia-help
pages=$2/docs/help
scratch=$(mktemp -d)
pid=
trap 'kill -KILL "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen LC_ALL=C
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; exit 1; }

# Every page of the help project is listed, once, with the title the page carries.
"$bin" --list >"$scratch/list" || fail "--list failed"
(cd "$pages" && ls *.html) >"$scratch/written"
cut -f1 "$scratch/list" >"$scratch/listed"
cmp -s "$scratch/written" "$scratch/listed" || fail "--list does not list the pages written: $(diff "$scratch/written" "$scratch/listed")"
grep -q "^burn.html	Burning CDs$" "$scratch/list" || fail "--list lacks a page's title: $(cat "$scratch/list")"
awk -F'\t' '$2 == "" { exit 1 }' "$scratch/list" || fail "a page without a title"

# The places a context or a page name opens.
while IFS='|' read -r args expected; do
    # shellcheck disable=SC2086
    out=$("$bin" $args --print) || fail "$args --print failed"
    [ "$out" = "$expected" ] || fail "$args opens '$out', not '$expected'"
done <<LIST
--context 11|qthelp://org.tolvane.lyrovia/help/processing_mode.html
--context 12|qthelp://org.tolvane.lyrovia/help/processing_mode.html#buffer-test
--page midi_device.html|qthelp://org.tolvane.lyrovia/help/midi_device.html
LIST

# Places that do not exist, and arguments that make no sense: a message, a non-zero status, no window.
while IFS='|' read -r args message; do
    # shellcheck disable=SC2086
    timeout 20 "$bin" $args >"$scratch/out" 2>"$scratch/err"
    status=$?
    [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "$args: status $status"
    grep -q "$message" "$scratch/err" || fail "$args: '$(cat "$scratch/err")' does not say '$message'"
done <<LIST
--context 99|no help page has the context 99
--context 99 --print|no help page has the context 99
--page nowhere.html|there is no help page nowhere.html
--context eleven|usage:
--list --print|usage:
--frobnicate|usage:
LIST

# Opening the window: it stays up until it is closed.
"$bin" --context 11 >"$scratch/out" 2>"$scratch/err" &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the help window did not stay open: $(cat "$scratch/err")"
kill "$pid"
wait "$pid" 2>/dev/null
pid=
echo "lyrovia-help: all checks passed"
