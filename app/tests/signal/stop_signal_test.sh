#!/bin/sh
# The program as a desktop ends it at logout: SIGTERM (and Ctrl+C's SIGINT) end it as Quit does, without
# a question, leaving no temporary file; at start it removes the temporary files that a killed run left.
# Usage: stop_signal_test.sh PROGRAM_DIR SOURCE_DIR
set -eu
program_dir=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'kill -KILL "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
pid=

. "$source_dir/tests/shell/processes.sh"
temp_files() { find "$scratch/tmp" -name '*.tmp' | sort; }

for signal in TERM INT; do
    rm -rf "$scratch/tmp" "$scratch/run" "$scratch/config"
    mkdir -p "$scratch/tmp" "$scratch/run" "$scratch/config"
    chmod 700 "$scratch/run"
    # Left by a run that was killed; and a file of someone else's, which stays.
    : >"$scratch/tmp/ZL1A2B.tmp"
    : >"$scratch/tmp/WW7.tmp"
    : >"$scratch/tmp/notours.tmp"
    env TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/config" \
        QT_QPA_PLATFORM=offscreen LYROVIA_AUDIO=virtual \
        LYROVIA_MIXER="virtual:$source_dir/mixer/tests/cards/mux_card.ini" \
        "$program_dir/lyrovia" "$source_dir/samples/twinkle_twinkle.kar" >"$scratch/log" 2>&1 &
    pid=$!
    # Running with the song open: the left files are gone and the song's working copy is there.
    if ! wait_for '[ "$(temp_files | wc -l)" = 2 ] && ! [ -e "$scratch/tmp/ZL1A2B.tmp" ]' 300; then
        echo "SIG$signal: the program did not start with the song as expected:"
        temp_files
        cat "$scratch/log"
        exit 1
    fi
    sleep 0.5
    expected=143
    [ "$signal" = TERM ] || expected=130
    kill -"$signal" "$pid"
    expect_end 100 "$expected" "the program after SIG$signal"
    if [ "$(temp_files)" != "$scratch/tmp/notours.tmp" ]; then
        echo "SIG$signal: temporary files left behind:"
        temp_files
        exit 1
    fi
done
