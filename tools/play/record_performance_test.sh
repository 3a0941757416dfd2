#!/bin/sh
# lyrovia-play --record-performance on the virtual devices: a tone fed to the input becomes the voice of a
# performance file that holds the song first, then a "Qxpf" chunk with a wave as long as the song, which
# lyrovia-inspect reads as a performance. A take that cannot be written is a failure that leaves no file.
# Usage: record_performance_test.sh PROGRAM_DIR SONG
set -eu
program_dir=$1
song=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"
sox -n -r 22050 -c 1 -b 16 "$scratch/tone.wav" synth 12 sine 440 vol 0.5
LYROVIA_VIRTUAL_INPUT="$scratch/tone.wav" "$program_dir/lyrovia-play" --backend virtual --no-notes \
    --record-performance "$scratch/take.pfc" --monitor --echo 120 "$song" >"$scratch/log"
grep -q "performance saved to" "$scratch/log"
song_size=$(wc -c <"$song")
# The song, unchanged, then the chunk's id.
cmp -n "$song_size" "$song" "$scratch/take.pfc"
id=$(tail -c +"$((song_size + 1))" "$scratch/take.pfc" | head -c 4)
[ "$id" = "Qxpf" ] || { echo "no voice chunk behind the song: '$id'"; exit 1; }
tail -c +"$((song_size + 9))" "$scratch/take.pfc" >"$scratch/voice.wav"
[ "$(soxi -r "$scratch/voice.wav")" = 22050 ] && [ "$(soxi -c "$scratch/voice.wav")" = 1 ]
seconds=$(soxi -D "$scratch/voice.wav")
# The drum fixture lasts a little over six seconds; the take lasts as long.
awk -v s="$seconds" 'BEGIN { exit !(s > 5.5 && s < 8.0) }' || { echo "recorded $seconds s"; exit 1; }
peak=$(sox "$scratch/voice.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
awk -v p="$peak" 'BEGIN { exit !(p > 0.3) }' || { echo "the voice is not the tone: peak $peak"; exit 1; }
"$program_dir/lyrovia-inspect" --json "$scratch/take.pfc" | grep -q '"kind": *"performance"'
# A performance that cannot be written fails, says why and leaves nothing.
if LYROVIA_VIRTUAL_INPUT="$scratch/tone.wav" "$program_dir/lyrovia-play" --backend virtual --no-notes \
    --record-performance "$scratch/none/take.pfc" "$song" >/dev/null 2>"$scratch/err"; then
    echo "an unwritable performance succeeded"
    exit 1
fi
grep -q "no performance saved" "$scratch/err" || { cat "$scratch/err"; exit 1; }
[ ! -e "$scratch/none/take.pfc" ]
