#!/bin/sh
# lyrovia-export from the outside: a song to a wave as long as the song; a performance (a song made with
# csvmidi and a voice recorded at 22,050 Hz mono, joined as the program saves them) to a wave that holds the
# song with the voice converted and mixed in step; both to MP3 through each encoder, decoding back (mpg123
# as the independent check) to the wave's length within one frame; clear failures with a non-zero status
# and no file left (bad arguments, a bit rate the encoder does not offer, a read-only folder, a disk full
# midway); a stop signal midway leaving no file and no temporary file.
# Usage: export_tool_test.sh PROGRAM_DIR SOURCE_DIR
set -u
bin=$1/lyrovia-export
source_dir=$2
scratch=$(mktemp -d)
pid=
trap 'kill -KILL "$pid" 2>/dev/null || true; chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" TMPDIR="$scratch/tmp"
mkdir -p "$TMPDIR"
. "$source_dir/tests/shell/processes.sh"
fail() { echo "FAIL: $*"; exit 1; }
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
export_() { "$bin" --soundfont "$soundfont" "$@"; }
no_temporaries() { [ -z "$(ls -A "$TMPDIR")" ] || fail "$1: temporary files left: $(ls "$TMPDIR")"; }

# A song of $2 seconds at 120 bpm: a note every half second on a piano, a bass note every two seconds.
make_song() {
    awk -v seconds="$2" 'BEGIN {
        print "0, 0, Header, 1, 2, 480"
        print "1, 0, Start_track"; print "1, 0, Tempo, 500000"; print "1, 0, End_track"
        print "2, 0, Start_track"; print "2, 0, Program_c, 0, 0"; print "2, 0, Program_c, 1, 33"
        n = seconds * 2
        for (i = 0; i < n; i++) {
            t = i * 480
            print "2, " t ", Note_on_c, 0, " 60 + (i % 12) ", 90"
            if (i % 4 == 0) print "2, " t ", Note_on_c, 1, 36, 100"
            print "2, " t + 400 ", Note_off_c, 0, " 60 + (i % 12) ", 0"
            if (i % 4 == 3) print "2, " t + 400 ", Note_off_c, 1, 36, 0"
        }
        print "2, " n * 480 ", End_track"; print "0, 0, End_of_file" }' | csvmidi >"$1" || fail "csvmidi"
}
frames() { soxi -s "$1"; }

"$bin" --help | grep -q "lyrovia-export SONG_OR_PERFORMANCE" || fail "--help shows no usage"
"$bin" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no arguments should give status 2"
"$bin" a.mid b.ogg >/dev/null 2>&1; [ $? -eq 2 ] || fail "a target that is neither wave nor MP3 should give status 2"
out=$("$bin" "$scratch/none.mid" "$scratch/x.wav" 2>&1)
[ $? -eq 1 ] || fail "a missing song should give status 1"
echo "$out" | grep -q "cannot read .*none.mid" || fail "unclear message: $out"

make_song "$scratch/song.mid" 4
export_ "$scratch/song.mid" "$scratch/song.wav" 2>"$scratch/log" || { cat "$scratch/log"; fail "song to wave"; }
grep -q "song.wav is saved successfully." "$scratch/log" || fail "no success message"
[ "$(soxi -r "$scratch/song.wav")/$(soxi -c "$scratch/song.wav")/$(soxi -b "$scratch/song.wav")" = 44100/2/16 ] ||
    fail "the wave is not in the engine's format"
# The song lasts four seconds from its first tick to its end.
[ "$(frames "$scratch/song.wav")" = 176400 ] || fail "the song's wave has $(frames "$scratch/song.wav") frames"
no_temporaries "song to wave"

# The performance: the song part, then the "Qxpf" chunk (32-bit little-endian size, padded to even) holding
# the voice's wave file: a 1 kHz tone at 22,050 Hz mono, three seconds.
sox -n -r 22050 -c 1 -b 16 "$scratch/voice.wav" synth 3 sine 1000 vol 0.25 || fail "sox"
python3 - "$scratch/song.mid" "$scratch/voice.wav" "$scratch/take.pfc" <<'EOF' || fail "making the performance"
import struct, sys
song, voice, out = sys.argv[1:4]
data = open(voice, "rb").read()
with open(out, "wb") as f:
    f.write(open(song, "rb").read())
    f.write(b"Qxpf" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b""))
EOF
export_ "$scratch/take.pfc" "$scratch/take.wav" 2>"$scratch/log" || { cat "$scratch/log"; fail "performance to wave"; }
grep -q "Mixing the performance and the Midi" "$scratch/log" || fail "no mixing stage shown"
no_temporaries "performance to wave"
[ "$(frames "$scratch/take.wav")" = 176400 ] || fail "the performance's wave has $(frames "$scratch/take.wav") frames"
# What the voice added: the performance's wave less the song's is the tone, at 44.1 kHz stereo, from the
# first frame for three seconds, then nothing.
python3 - "$scratch/song.wav" "$scratch/take.wav" <<'EOF' || fail "the voice is not mixed in step"
import math, struct, sys, wave
def samples(path):
    w = wave.open(path)
    return struct.unpack("<%dh" % (w.getnframes() * 2), w.readframes(w.getnframes()))
song, take = samples(sys.argv[1]), samples(sys.argv[2])
diff = [t - s for s, t in zip(song, take)]
left = diff[0::2]
voiced, after = left[: 3 * 44100], left[3 * 44100 + 100:]
rms = math.sqrt(sum(d * d for d in voiced) / len(voiced))
expected = 0.25 * 32767 / math.sqrt(2)
crossings = sum(1 for a, b in zip(voiced, voiced[1:]) if (a < 0) != (b < 0))
quiet = max(abs(d) for d in after)
print("voice rms %.0f (expected %.0f), %.0f Hz, after it %d" % (rms, expected, crossings / 6.0, quiet))
# The song renders alike in two runs but not to the sample (the synth's chorus runs on its own clock).
sys.exit(0 if abs(rms - expected) < 0.1 * expected and abs(crossings / 6.0 - 1000) < 10 and quiet < 0.05 * expected else 1)
EOF

for encoder in lame system; do
    export_ "$scratch/take.pfc" "$scratch/$encoder.mp3" --encoder $encoder --bitrate 128 2>"$scratch/log" ||
        { cat "$scratch/log"; fail "performance to MP3 ($encoder)"; }
    no_temporaries "MP3 through $encoder"
    mpg123 -q -w "$scratch/$encoder-decoded.wav" "$scratch/$encoder.mp3" 2>/dev/null || fail "mpg123 cannot decode the $encoder MP3"
    decoded=$(frames "$scratch/$encoder-decoded.wav")
    [ $((decoded - 176400)) -le 1152 ] && [ $((176400 - decoded)) -le 1152 ] ||
        fail "$encoder: the MP3 decodes to $decoded frames, not 176400 within one frame"
done

# A bit rate the LAME encoder does not offer for 44.1 kHz: said, with what it offers, and no file.
out=$(export_ "$scratch/song.mid" "$scratch/low.mp3" --bitrate 24 2>&1)
[ $? -eq 1 ] || fail "24 kbit/s at 44.1 kHz should fail"
echo "$out" | grep -q "does not offer 24 kbit/s.*offers 32" || fail "unclear message: $out"
[ ! -e "$scratch/low.mp3" ] || fail "an MP3 was made at a rate not offered"
no_temporaries "a rate not offered"

# A read-only folder: said, and nothing left in it (skipped when the tests run as root, who writes anyway).
mkdir "$scratch/locked"
chmod a-w "$scratch/locked"
if ! touch "$scratch/locked/probe" 2>/dev/null; then
    out=$(export_ "$scratch/song.mid" "$scratch/locked/x.wav" 2>&1)
    [ $? -eq 1 ] || fail "a read-only folder should give status 1"
    echo "$out" | grep -q "no file is saved" || fail "unclear message: $out"
    [ -z "$(ls -A "$scratch/locked")" ] || fail "something was left in the read-only folder"
else
    rm -f "$scratch/locked/probe"
fi

# The disk full midway (a file size limit: writes beyond it fail): said, and no file left.
for target in full.wav full.mp3; do
    out=$( (trap '' XFSZ; ulimit -f 400; "$bin" --soundfont "$soundfont" "$scratch/take.pfc" "$scratch/$target") 2>&1)
    [ $? -eq 1 ] || fail "$target: a full disk should give status 1"
    echo "$out" | grep -q "disk full" || fail "$target: the full disk is not named: $out"
    [ -z "$(ls -A "$scratch" | grep full)" ] || fail "$target: a full disk left $(ls -A "$scratch" | grep full)"
    no_temporaries "a full disk ($target)"
done

# Stopped midway: a long song, SIGTERM during the render; the target never appears and nothing is left.
make_song "$scratch/long.mid" 1200
# The program itself in the background (a shell function would put a subshell between it and the signal).
"$bin" --soundfont "$soundfont" "$scratch/long.mid" "$scratch/long.wav" >"$scratch/log" 2>&1 &
pid=$!
wait_for 'grep -q "Converting MIDI to PCM" "$scratch/log"' 100 || { cat "$scratch/log"; fail "the long export did not start"; }
kill -TERM "$pid"
expect_end 50 143 "lyrovia-export after SIGTERM"
grep -q "no file is saved" "$scratch/log" || { cat "$scratch/log"; fail "a stopped export does not say so"; }
[ -z "$(ls -A "$scratch" | grep -i long | grep -v long.mid)" ] || fail "a stopped export left $(ls "$scratch" | grep long)"
no_temporaries "a stopped export"
echo "lyrovia-export: all checks passed"
