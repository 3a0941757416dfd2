#!/bin/sh
# lyrovia-config from the outside: the devices of the virtual audio backend with their numbers, the
# soundfonts installed in the user's soundfont folder, each setting set, shown and kept in the program's own
# settings files; values that cannot be used and unknown commands refused with a message and a non-zero
# status, the saved settings left as they were.
# Usage: config_tool_test.sh PROGRAM_DIR
set -u
bin=$1/lyrovia-config
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" LYROVIA_AUDIO=virtual
settings="$XDG_CONFIG_HOME/Tolvane/Lyrovia"
fail() { echo "FAIL: $*"; exit 1; }
expect_line() {  # expect_line OUTPUT LINE WHAT
    printf '%s\n' "$1" | grep -qxF -- "$2" || fail "$3: no line \"$2\" in:
$1"
}
refused() {  # refused STATUS MESSAGE_PART ARGS...: the run fails with that status and says why on stderr
    want=$1 part=$2
    shift 2
    err=$("$bin" "$@" 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq "$want" ] || fail "$*: status $status, not $want"
    printf '%s' "$err" | grep -qF -- "$part" || fail "$*: no \"$part\" in: $err"
}

out=$("$bin" devices) || fail "devices"
expect_line "$out" "  0  Virtual Output  (preferred)" "devices"
expect_line "$out" "  0  Virtual Input  (preferred)" "devices"

out=$("$bin" show) || fail "show"
expect_line "$out" "playback device: default (Default Playback Device)" "nothing saved"
expect_line "$out" "recording device: default (Default Recording Device)" "nothing saved"
expect_line "$out" "lyric encoding: auto" "nothing saved"

"$bin" set playback 0 || fail "set playback 0"
"$bin" set recording 0 || fail "set recording 0"
"$bin" set recording default || fail "set recording default"
refused 1 "no playback device 1" set playback 1
refused 1 "no playback device x" set playback x
out=$("$bin" show)
expect_line "$out" "playback device: 0 Virtual Output" "a device saved"
expect_line "$out" "recording device: default (Default Recording Device)" "the default saved"
grep -q "Last Output Device Selected" "$settings/registry-hkcu.txt" || fail "the program's registry file"

mkdir -p "$scratch/tmp"
"$bin" set temp-folder "$scratch/tmp" || fail "set temp-folder"
refused 1 "no folder" set temp-folder "$scratch/missing"
expect_line "$("$bin" show)" "temporary folder: $scratch/tmp" "temp folder"
"$bin" set temp-folder default || fail "temp-folder default"
"$bin" show | grep -q "^temporary folder: .* (the system's)$" || fail "temp folder back to the system's"

mkdir -p "$XDG_DATA_HOME/soundfonts"
printf 'RIFF\004\000\000\000sfbkLIST' >"$XDG_DATA_HOME/soundfonts/mine.sf2"
echo "notes" >"$XDG_DATA_HOME/soundfonts/notes.sf2"
out=$("$bin" soundfonts) || fail "soundfonts"
expect_line "$out" "$XDG_DATA_HOME/soundfonts/mine.sf2" "soundfonts"
"$bin" set soundfont "$XDG_DATA_HOME/soundfonts/mine.sf2" || fail "set soundfont"
refused 1 "is not a soundfont" set soundfont "$XDG_DATA_HOME/soundfonts/notes.sf2"
refused 1 "does not exist" set soundfont "$scratch/gone.sf2"
expect_line "$("$bin" soundfonts)" "$XDG_DATA_HOME/soundfonts/mine.sf2  (chosen)" "the choice marked"
expect_line "$("$bin" show)" "soundfont: $XDG_DATA_HOME/soundfonts/mine.sf2" "soundfont kept"
rm "$XDG_DATA_HOME/soundfonts/mine.sf2"
"$bin" show | grep -q "^soundfont: .*mine.sf2 (cannot be used: the default plays. " || fail "a soundfont gone"

"$bin" set lyric-encoding windows-1251 || fail "set lyric-encoding"
refused 1 "no lyric encoding" set lyric-encoding EBCDIC
expect_line "$("$bin" show)" "lyric encoding: WINDOWS-1251" "encoding kept"
grep -qx "Lyric Encoding=WINDOWS-1251" "$settings/Lyrovia.INI" || fail "the program's INI file"
"$bin" encodings | grep -q "^CP932  " || fail "encodings"

for args in "" "--bogus" "set" "set volume 3" "devices extra" "set playback"; do
    # shellcheck disable=SC2086
    refused 2 "usage: lyrovia-config" $args
done
"$bin" --help | grep -q "^usage: lyrovia-config" || fail "--help"
echo "config tool: ok"
