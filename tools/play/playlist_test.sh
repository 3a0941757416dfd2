#!/bin/sh
# lyrovia-play --playlist on the virtual device: the playlist's songs play in list order, each to its end,
# entries that are missing or not songs are said and left out, and a file without a list fails with a
# reason. Usage: playlist_test.sh PROGRAM_DIR
set -eu
program_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"
# Two songs of one beat at 120 beats a minute, as a sequencer writes them (csvmidi).
for name in first second; do
    cat >"$scratch/$name.csv" <<CSV
0, 0, Header, 0, 1, 96
1, 0, Start_track
1, 0, Tempo, 500000
1, 0, Lyric_t, "$name"
1, 0, Note_on_c, 0, 60, 100
1, 96, Note_off_c, 0, 60, 0
1, 96, End_track
0, 0, End_of_file
CSV
    csvmidi "$scratch/$name.csv" "$scratch/$name.kar"
done
printf '[FILE-LIST]\n0=%s\n1=%s\n2=%s\n3=%s\n' "$scratch/second.kar" "$scratch/gone.kar" "$scratch/first.csv" \
    "$scratch/first.kar" >"$scratch/list.pl"
"$program_dir/lyrovia-play" --backend virtual --no-notes --playlist "$scratch/list.pl" >"$scratch/log" 2>"$scratch/err"
# The order of what happened: each song announced, started (the engine says so more than once) and
# ended before the next.
grep -E '^song |WM_ZEL_STARTED|WM_ZEL_ENDED' "$scratch/log" | sed -E 's/^\[ *[0-9.]+\] ([A-Z_]+).*/\1/' | uniq \
    >"$scratch/order"
cat >"$scratch/expected" <<EXPECTED
song 1 of 2: $scratch/second.kar
WM_ZEL_STARTED
WM_ZEL_ENDED
song 2 of 2: $scratch/first.kar
WM_ZEL_STARTED
WM_ZEL_ENDED
EXPECTED
diff "$scratch/expected" "$scratch/order" || { cat "$scratch/log"; exit 1; }
grep -q "2 entries of $scratch/list.pl are missing or not songs" "$scratch/err" || { cat "$scratch/err"; exit 1; }

# No list in the file: a reason and a failure, nothing played.
printf '[Notes]\n0=%s\n' "$scratch/first.kar" >"$scratch/notes.pl"
if "$program_dir/lyrovia-play" --backend virtual --playlist "$scratch/notes.pl" >"$scratch/log" 2>"$scratch/err"; then
    echo "a file without a list played"
    exit 1
fi
grep -q "has no \[FILE-LIST\] section" "$scratch/err" || { cat "$scratch/err"; exit 1; }
! grep -q WM_ZEL_STARTED "$scratch/log"
