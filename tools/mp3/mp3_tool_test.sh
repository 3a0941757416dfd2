#!/bin/sh
# lyrovia-mp3 from the outside: help, a round trip through both encoders and the decoder, and clear
# failures with a non-zero status (a missing LAME encoder, a bad option, a file that is no MP3).
# Usage: mp3_tool_test.sh PROGRAM_DIR
set -u
bin=$1/lyrovia-mp3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --help | grep -q "lyrovia-mp3 encode" || fail "--help shows no usage"
"$bin" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no arguments should give status 2"
"$bin" encode a.wav b.mp3 --bitrate x >/dev/null 2>&1; [ $? -eq 2 ] || fail "a bad option should give status 2"

sox -n -r 44100 -c 2 -b 16 "$dir/tone.wav" synth 1.5 sine 440 vol 0.5 || fail "sox"
for encoder in lame system; do
    "$bin" encode "$dir/tone.wav" "$dir/$encoder.mp3" --bitrate 160 --encoder $encoder 2>/dev/null ||
        fail "$encoder encode"
    [ "$("$bin" length "$dir/$encoder.mp3")" = 1500 ] || fail "$encoder: length is not 1500 ms"
    "$bin" decode "$dir/$encoder.mp3" "$dir/$encoder.wav" 2>/dev/null || fail "$encoder decode"
    [ "$(soxi -s "$dir/$encoder.wav")" = 66150 ] || fail "$encoder: decoded length is not the source's"
done

# The LAME encoder missing: the reason names it, the status is 1 and no MP3 is made.
out=$(LYROVIA_LAME_LIBRARY=libmp3lame-missing.so.0 "$bin" encode "$dir/tone.wav" "$dir/x.mp3" 2>&1)
[ $? -eq 1 ] || fail "a missing LAME encoder should give status 1"
echo "$out" | grep -q "LAME encoder cannot be loaded.*libmp3lame-missing.so.0" || fail "unclear message: $out"
[ ! -e "$dir/x.mp3" ] || fail "an MP3 was made without an encoder"

printf 'no mp3 here' > "$dir/text.mp3"
out=$("$bin" decode "$dir/text.mp3" "$dir/text.wav" 2>&1)
[ $? -eq 1 ] || fail "decoding a non-MP3 should give status 1"
echo "$out" | grep -q "code 501" || fail "unclear message: $out"
[ ! -e "$dir/text.wav" ] || fail "a wave was left behind"
echo "lyrovia-mp3: all checks passed"
