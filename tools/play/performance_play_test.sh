#!/bin/sh
# lyrovia-play with a performance file on the virtual device: the voice starts the vocal offset after the
# song (or before it, for a negative offset), is stopped with the song's end before its own, and a
# performance whose voice cannot be read is refused with a message. The performance is made here: the
# song's bytes, then a "Qxpf" chunk holding an eight-second tone. Usage: performance_play_test.sh
# PROGRAM_DIR SONG (a song of about six seconds)
set -eu
program_dir=$1
song=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"
sox -n -r 22050 -c 1 -b 16 "$scratch/voice.wav" synth 8 sine 440 vol 0.5
python3 - "$song" "$scratch/voice.wav" "$scratch" <<'PY'
import struct, sys
song = open(sys.argv[1], 'rb').read()
voice = open(sys.argv[2], 'rb').read()
def performance(body):
    return song + b'Qxpf' + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')
open(sys.argv[3] + '/take.pfc', 'wb').write(performance(voice))
open(sys.argv[3] + '/empty.pfc', 'wb').write(performance(b''))
PY

# Seconds between two events of a run's log.
between() {
    awk -v a="$2" -v b="$3" '$0 ~ a { ta = substr($1 $2, 2) + 0 } $0 ~ b { tb = substr($1 $2, 2) + 0 }
        END { printf "%.3f\n", tb - ta }' "$1"
}
check() {  # name value low high
    awk -v v="$2" -v lo="$3" -v hi="$4" 'BEGIN { exit !(v >= lo && v <= hi) }' || {
        echo "$1: $2 not within $3 .. $4"
        exit 1
    }
}

for offset in 600 -600 0; do
    "$program_dir/lyrovia-play" --backend virtual --no-notes --vocal-offset "$offset" "$scratch/take.pfc" \
        >"$scratch/log" 2>"$scratch/err" || { cat "$scratch/log" "$scratch/err"; exit 1; }
    grep -q "WM_ZEL_ENDED" "$scratch/log"
    gap=$(between "$scratch/log" "song started" "voice started")
    low=$(awk -v o="$offset" 'BEGIN { print o / 1000 - 0.05 }')
    high=$(awk -v o="$offset" 'BEGIN { print o / 1000 + 0.15 }')
    # A song that follows its voice starts once the engine has loaded its instruments, which the first
    # song of a run takes a while to do: the voice is at least the offset ahead.
    [ "$offset" -lt 0 ] && low=-30
    check "voice after song, offset $offset" "$gap" "$low" "$high"
    # Stopped with the song: the voice had played the song's length less its start, not its own 8 s.
    played=$(awk '/voice stopped at/ { print $(NF - 1) }' "$scratch/log")
    [ -n "$played" ] || { echo "offset $offset: the voice was not stopped with the song"; cat "$scratch/log"; exit 1; }
    song_after_voice=$(between "$scratch/log" "voice started" "voice stopped")
    check "voice played (ms), offset $offset" "$played" \
        "$(awk -v s="$song_after_voice" 'BEGIN { print s * 1000 - 400 }')" \
        "$(awk -v s="$song_after_voice" 'BEGIN { print s * 1000 + 400 }')"
    check "voice played before the song's end (ms), offset $offset" "$played" 3000 7900
done

if "$program_dir/lyrovia-play" --backend virtual --no-notes "$scratch/empty.pfc" >"$scratch/log" 2>"$scratch/err"; then
    echo "a performance with an empty voice played"
    exit 1
fi
grep -q "recorded voice of .* cannot be read" "$scratch/err" || { cat "$scratch/err"; exit 1; }
