#!/bin/sh
# The tools that run for a while stop cleanly on Ctrl+C (SIGINT) and SIGTERM, leaving what they write
# complete: lyrovia-play's capture, lyrovia-wave's recording and its mix are whole wave files with what they
# took.
# With a sound server (PULSE_SERVER), lyrovia-play on SDL stops too. Usage: stop_signal_test.sh
# PROGRAM_DIR SOURCE_DIR
set -eu
program_dir=$1
source_dir=$2
song="$source_dir/samples/twinkle_twinkle.kar"
scratch=$(mktemp -d)
trap 'kill -KILL "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
pid=
export XDG_CONFIG_HOME="$scratch/config" TMPDIR="$scratch"

. "$source_dir/tests/shell/processes.sh"
# Sends signal $1 to the tool, which must end within five seconds with status $2.
stop_with() {
    kill -"$1" "$pid"
    expect_end 50 "$2" "$what after SIG$1"
}
# The wave file $1 is whole (sox reads every sample it announces) and lasts between $2 and $3 seconds.
whole_wave() {
    seconds=$(soxi -D "$1")
    awk -v s="$seconds" -v lo="$2" -v hi="$3" 'BEGIN { exit !(s >= lo && s <= hi) }' ||
        { echo "$what: $1 lasts $seconds s"; exit 1; }
    if sox -V2 "$1" -n 2>&1 | grep -qi "warn\|fail\|premature"; then
        echo "$what: $1 is not whole:"
        sox -V2 "$1" -n
        exit 1
    fi
}

what="lyrovia-play --capture"
"$program_dir/lyrovia-play" --backend virtual --no-notes --realtime --capture "$scratch/song.wav" "$song" >"$scratch/log" 2>&1 &
pid=$!
wait_for 'grep -q WM_ZEL_STARTED "$scratch/log"' 100 || { echo "$what: did not start"; cat "$scratch/log"; exit 1; }
sleep 2
stop_with INT 130
whole_wave "$scratch/song.wav" 1.5 4

what="lyrovia-wave record"
sox -n -r 22050 -c 1 -b 16 "$scratch/voice.wav" synth 30 sine 440
LYROVIA_AUDIO=virtual LYROVIA_VIRTUAL_INPUT="$scratch/voice.wav" \
    "$program_dir/lyrovia-wave" record "$scratch/take.wav" 60 >"$scratch/log" 2>&1 &
pid=$!
sleep 2
stop_with TERM 143
whole_wave "$scratch/take.wav" 1 4
if ls "$scratch"/WW*.tmp >/dev/null 2>&1; then
    echo "$what: its temporary file is left"
    exit 1
fi

what="lyrovia-wave mix"
# A wave announcing 1 GiB of silence (44.1 kHz stereo, a sparse file): mixing it with itself takes long
# enough for the signal to find the mix at work.
printf 'RIFF\044\000\000\100WAVEfmt \020\000\000\000\001\000\002\000\104\254\000\000\020\261\002\000\004\000\020\000data\000\000\000\100' \
    >"$scratch/long.wav"
truncate -s $((44 + 1073741824)) "$scratch/long.wav"
"$program_dir/lyrovia-wave" mix "$scratch/long.wav" "$scratch/long.wav" "$scratch/mix.wav" >"$scratch/log" 2>&1 &
pid=$!
wait_for '[ -s "$scratch/mix.wav" ]' 100 || { echo "$what: did not start"; cat "$scratch/log"; exit 1; }
stop_with INT 130
whole_wave "$scratch/mix.wav" 0 6000
rm -f "$scratch/long.wav" "$scratch/mix.wav"

if [ -n "${PULSE_SERVER:-}" ]; then
    what="lyrovia-play on SDL"
    "$program_dir/lyrovia-play" --backend sdl --no-notes "$song" >"$scratch/log" 2>&1 &
    pid=$!
    wait_for 'grep -q WM_ZEL_STARTED "$scratch/log"' 100 || { echo "$what: did not start"; cat "$scratch/log"; exit 1; }
    sleep 1
    stop_with TERM 143
fi
