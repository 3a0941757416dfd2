#!/bin/sh
# lyrovia-burn from the outside: the recorders listed, an audio CD image of two waves and an MP3 whose
# tracks have the right lengths, a data CD image that xorriso lists with its Joliet names, and clear
# failures with a non-zero status (a bad file, a disc that is not blank, a stop by signal) that leave
# no image behind.
# Usage: burn_tool_test.sh PROGRAM_DIR
set -u
bin=$1/lyrovia-burn
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export TMPDIR="$dir/tmp"
mkdir "$TMPDIR"
unset LYROVIA_DISC

"$bin" --help | grep -q "lyrovia-burn --list" || fail "--help shows no usage"
"$bin" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no arguments should give status 2"
"$bin" --speed 7 a.wav >/dev/null 2>&1; [ $? -eq 2 ] || fail "a bad speed should give status 2"
"$bin" --data --image "$dir/x.cue" a.wav >/dev/null 2>&1; [ $? -eq 2 ] || fail "--data with a .cue should give status 2"

# The image recorder is offered after the drives, and alone when chosen.
"$bin" --list | tail -n 1 | grep -q "Image Recorder" || fail "--list does not offer the image recorder"
[ "$(LYROVIA_DISC="image:$dir/only" "$bin" --list)" = "$dir/only	Lyrovia Image Recorder" ] ||
    fail "--list with the image backend: $(LYROVIA_DISC="image:$dir/only" "$bin" --list)"

# Audio: a 1-second wave (600 blocks, the shortest track), a 22,050 Hz mono wave of 10 s (750 blocks)
# and an MP3 of 9 s (675 blocks).
sox -n -r 44100 -c 2 -b 16 "$dir/one.wav" synth 1 sine 440 vol 0.5 || fail "sox"
sox -n -r 22050 -c 1 -b 16 "$dir/mono.wav" synth 10 sine 330 vol 0.5 || fail "sox"
sox -n -r 44100 -c 2 -b 16 "$dir/nine.wav" synth 9 sine 550 vol 0.5 || fail "sox"
lame --silent -b 128 "$dir/nine.wav" "$dir/nine.mp3" || fail "lame"
"$bin" --audio --speed 2 --image "$dir/songs.cue" "$dir/one.wav" "$dir/mono.wav" "$dir/nine.mp3" \
    >"$dir/out" 2>"$dir/err" || fail "audio burn: $(cat "$dir/err")"
grep -q "burnt 3 file(s) to $dir/songs.cue" "$dir/out" || fail "no report of the burn: $(cat "$dir/out")"
grep -q "^finished" "$dir/err" || fail "no progress shown: $(cat "$dir/err")"
[ "$(grep -c "TRACK .. AUDIO" "$dir/songs.cue")" = 3 ] || fail "the sheet does not hold 3 tracks"
starts=$(grep "INDEX 01" "$dir/songs.cue" | awk '{print $3}' | tr -d '\r' | tr '\n' ' ')
[ "$starts" = "00:00:00 00:08:00 00:18:00 " ] || fail "track starts are $starts"
[ "$(grep -c "PREGAP 00:02:00" "$dir/songs.cue")" = 2 ] || fail "the gaps are not in the sheet"
blocks=$(( $(stat -c %s "$dir/songs.bin") / 2352 ))
[ $(( $(stat -c %s "$dir/songs.bin") % 2352 )) = 0 ] || fail "the image is not whole blocks"
[ $(( blocks - 1350 )) -ge 675 ] && [ $(( blocks - 1350 )) -le 676 ] || fail "the MP3 track is $((blocks - 1350)) blocks"
# The first track's audio is the wave's own, byte for byte.
cmp -n 176400 "$dir/songs.bin" "$dir/one.wav" -i 0:44 || fail "the first track is not the first wave"

# Data: a folder of files, two of them with 40-character names that share their start.
mkdir "$dir/folder"
printf 'first' > "$dir/folder/A karaoke song with a long name 01.kar"
printf 'second' > "$dir/folder/A karaoke song with a long name 02.kar"
printf 'small' > "$dir/folder/small.txt"
"$bin" --data --label "MY SONGS" --image "$dir/files.iso" "$dir/folder" >/dev/null 2>"$dir/err" ||
    fail "data burn: $(cat "$dir/err")"
# Without Rock Ridge xorriso reads the Joliet tree (ISO 9660 names hold no blanks or lower case).
xorriso -indev "$dir/files.iso" -ls / 2>/dev/null | grep "^'" | tr -d "'" | sort >"$dir/names"
printf '%s\n' "A karaoke song with a long .kar" "A karaoke song with a long0.kar" "small.txt" | sort >"$dir/want"
cmp -s "$dir/names" "$dir/want" || fail "xorriso lists $(cat "$dir/names")"
xorriso -indev "$dir/files.iso" -osirrox on -extract "/A karaoke song with a long0.kar" "$dir/second" \
    >/dev/null 2>&1 || fail "xorriso extract"
[ "$(cat "$dir/second")" = second ] || fail "the renamed file does not hold its content"

# A corrupt MP3: named, status 1, no image.
printf 'no mp3 here%01000d' 0 > "$dir/bad.mp3"
out=$("$bin" --image "$dir/bad.cue" "$dir/one.wav" "$dir/bad.mp3" 2>&1)
[ $? -eq 1 ] || fail "a corrupt MP3 should give status 1"
echo "$out" | grep -q "bad.mp3: not a usable wave or MP3 file (code -17)" || fail "unclear message: $out"
[ ! -e "$dir/bad.cue" ] && [ ! -e "$dir/bad.bin" ] || fail "an image was left behind"

# A data disc on a disc that is not blank, without --multisession.
out=$(LYROVIA_DISC="image:$dir/x,media=appendable" "$bin" --data --image "$dir/full.iso" "$dir/folder" 2>&1)
[ $? -eq 1 ] || fail "a non-blank disc should give status 1"
echo "$out" | grep -q "not blank.*code -34" || fail "unclear message: $out"
[ ! -e "$dir/full.iso" ] || fail "an image was written to a non-blank disc"

# A missing file is named before anything starts.
out=$("$bin" --image "$dir/m.cue" "$dir/missing.wav" 2>&1)
[ $? -eq 1 ] && echo "$out" | grep -q "no such file: $dir/missing.wav" || fail "missing file: $out"

# SIGTERM stops the burn: the status says so and no image is left.
sox -n -r 22050 -c 1 -b 16 "$dir/long.wav" synth 600 sine 440 vol 0.5 || fail "sox"
"$bin" --image "$dir/long.cue" "$dir/long.wav" >/dev/null 2>"$dir/err" &
pid=$!
tries=0
until grep -q converting "$dir/err" || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
kill -TERM $pid
wait $pid
[ $? -eq 143 ] || fail "a stop by SIGTERM should give status 143"
[ ! -e "$dir/long.cue" ] && [ ! -e "$dir/long.bin" ] || fail "a stopped burn left an image"
[ -z "$(ls "$TMPDIR")" ] || fail "temporary files were left: $(ls "$TMPDIR")"
echo "lyrovia-burn: all checks passed"
