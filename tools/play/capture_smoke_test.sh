#!/bin/sh
# lyrovia-play --capture on the virtual device: a playable wave as long as the song, the same number
# of frames when captured again, the capture effect registered only while the program runs, and a
# capture that cannot be written reported as a failure. Usage: capture_smoke_test.sh PROGRAM_DIR SONG
set -eu
program_dir=$1
song=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"
"$program_dir/lyrovia-play" --backend virtual --no-notes --capture "$scratch/out.wav" "$song" >"$scratch/log"
grep -q "WM_ZEL_ENDED" "$scratch/log"
seconds=$(soxi -D "$scratch/out.wav")
# The drum fixture lasts a little over six seconds.
awk -v s="$seconds" 'BEGIN { exit !(s > 5.5 && s < 7.5) }' || { echo "captured $seconds s"; exit 1; }
peak=$(sox "$scratch/out.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || { echo "the capture is silent"; exit 1; }
# The capture ends on the song's last frame, not when the program next looks for the end.
"$program_dir/lyrovia-play" --backend virtual --no-notes --capture "$scratch/again.wav" "$song" >/dev/null
first=$(soxi -s "$scratch/out.wav")
again=$(soxi -s "$scratch/again.wav")
[ "$first" = "$again" ] || { echo "captured $first frames, then $again"; exit 1; }
if grep -qi "6bb59995" "$XDG_CONFIG_HOME"/*/*/registry-hkcr.txt 2>/dev/null; then
    echo "the capture effect is still registered"
    exit 1
fi
# A capture that cannot be written ends at once, says so and fails, keeping no file.
if "$program_dir/lyrovia-play" --backend virtual --no-notes --capture "$scratch/none/out.wav" "$song" \
    >"$scratch/log" 2>"$scratch/err"; then
    echo "an unwritable capture succeeded"
    exit 1
fi
grep -q "the capture failed" "$scratch/err" || { cat "$scratch/err"; exit 1; }
[ ! -e "$scratch/none/out.wav" ]
