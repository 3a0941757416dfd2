#!/bin/sh
# The sound server goes away in the middle of a song: lyrovia-play does not count time in silence for
# ever but ends at once, telling why, with a failure status. The server is a private one of this test.
# Usage: device_loss_test.sh PROGRAM_DIR SOURCE_DIR
set -eu
program_dir=$1
source_dir=$2
. "$source_dir/tests/shell/sound_server.sh"
export XDG_CONFIG_HOME="$scratch/config"
PULSE_SERVER=$("$server" start "$scratch/pulse")
export PULSE_SERVER

"$program_dir/lyrovia-play" --backend sdl --no-notes "$source_dir/samples/twinkle_twinkle.kar" \
    >"$scratch/log" 2>&1 &
pid=$!
wait_for 'grep -q WM_ZEL_STARTED "$scratch/log"' 100 || { echo "the song did not start"; cat "$scratch/log"; exit 1; }
sleep 1
"$server" stop "$scratch/pulse"
expect_end 50 1 "lyrovia-play after the sound server went away"
grep -q "Please check that you have a sound card" "$scratch/log" || { echo "the user was not told"; cat "$scratch/log"; exit 1; }
