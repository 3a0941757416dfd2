#!/bin/sh
# The sound server goes away in the middle of a playback and of a recording: lyrovia-wave does not run on
# in silence but ends at once, telling why, with a failure status; the recording is a whole wave file of
# what was recorded before. The server is a private one of this test.
# Usage: device_loss_test.sh PROGRAM_DIR SOURCE_DIR
set -eu
program_dir=$1
source_dir=$2
. "$source_dir/tests/shell/sound_server.sh"
export XDG_CONFIG_HOME="$scratch/config" TMPDIR="$scratch" LYROVIA_AUDIO=sdl

# Starts a private server, runs lyrovia-wave with the arguments given until its meter has shown sound
# for a second, stops the server; lyrovia-wave must end within five seconds with status 1 and say $1.
lose_server_during() {
    says=$1
    shift
    PULSE_SERVER=$("$server" start "$scratch/pulse")
    export PULSE_SERVER
    "$program_dir/lyrovia-wave" "$@" >"$scratch/log" 2>&1 &
    pid=$!
    wait_for "grep -q '#' \"\$scratch/log\"" 150 || { echo "lyrovia-wave $1 shows no sound"; cat "$scratch/log"; exit 1; }
    sleep 1
    kill -0 "$pid" 2>/dev/null || { echo "lyrovia-wave $1 ended before the server went away"; cat "$scratch/log"; exit 1; }
    "$server" stop "$scratch/pulse"
    expect_end 50 1 "lyrovia-wave $1 after the sound server went away"
    grep -q "$says" "$scratch/log" || { echo "lyrovia-wave $1: the user was not told"; cat "$scratch/log"; exit 1; }
}

sox -n -r 22050 -c 1 -b 16 "$scratch/long.wav" synth 60 sine 440
lose_server_during "the output device went away" play "$scratch/long.wav"

lose_server_during "the input device went away" record "$scratch/take.wav" 60
# Whole (sox reads every sample it announces), with what was recorded before the server went.
seconds=$(soxi -D "$scratch/take.wav")
awk -v s="$seconds" 'BEGIN { exit !(s >= 0.5 && s <= 20) }' || { echo "the take lasts $seconds s"; exit 1; }
if sox -V2 "$scratch/take.wav" -n 2>&1 | grep -qi "warn\|fail\|premature"; then
    echo "the take is not whole:"
    sox -V2 "$scratch/take.wav" -n
    exit 1
fi
if ls "$scratch"/WW*.tmp >/dev/null 2>&1; then
    echo "the recording's temporary file is left"
    exit 1
fi
