#!/bin/sh
# Makes the audio wizard's test sound: a short tone, then a spoken sentence, as a 16-bit stereo wave at
# 44100 Hz. Everything is made here, by espeak-ng and sox; the same input gives the same file.
# Usage: make_test_sound.sh ESPEAK_NG SOX OUT.wav
set -eu
espeak=$1
sox=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sox" -D -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 0.6 sine 440 fade h 0.05 0.6 0.05 vol 0.5
"$espeak" -v en-us -s 150 -w "$work/voice.wav" \
    "This is the Lyrovia audio level test. Move the slider until this voice plays at a comfortable volume."
"$sox" -D "$work/voice.wav" -r 44100 -c 2 -b 16 "$work/voice44.wav" rate -h pad 0.3 0.5
"$sox" -D "$work/tone.wav" "$work/voice44.wav" "$work/out.wav"
mv "$work/out.wav" "$out"
