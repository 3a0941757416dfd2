#!/bin/sh
# lyrovia-levels on the virtual devices: the test sound beside the program plays, the scale goes to the
# engine note by note in order, the microphone's level follows what the input hears, and a test sound
# that is missing is told.
# Usage: levels_tool_test.sh PROGRAM_DIR
set -eu
program_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" LYROVIA_AUDIO=virtual
tool="$program_dir/lyrovia-levels"

"$tool" sound >"$scratch/sound.log"
grep -qx "played the test sound (1 of 1)" "$scratch/sound.log"

"$tool" scale >"$scratch/scale.log"
notes=$(grep '^note ' "$scratch/scale.log" | cut -d' ' -f2 | tr '\n' ' ')
[ "$notes" = "60 62 64 65 67 69 71 72 " ] || { echo "the scale was: $notes"; exit 1; }
grep -qx "played the scale" "$scratch/scale.log"

# A loud tone reaches the top of the meter; silence leaves it at the bottom.
sox -n -r 22050 -c 1 -b 16 "$scratch/loud.wav" synth 4 sine 440 vol 0.9
sox -n -r 22050 -c 1 -b 16 "$scratch/quiet.wav" trim 0 4
LYROVIA_VIRTUAL_INPUT="$scratch/loud.wav" "$tool" mic 1 >"$scratch/loud.log"
grep -q "^loudest level 19 of 19" "$scratch/loud.log" || { cat "$scratch/loud.log"; exit 1; }
LYROVIA_VIRTUAL_INPUT="$scratch/quiet.wav" "$tool" mic 1 >"$scratch/quiet.log"
grep -q "^loudest level 0 of 19" "$scratch/quiet.log" || { cat "$scratch/quiet.log"; exit 1; }

# Away from the program's folder the test sound is missing: told, and a failure.
cp "$tool" "$scratch/lyrovia-levels"
if LD_LIBRARY_PATH="$program_dir" "$scratch/lyrovia-levels" sound 2>"$scratch/missing.log"; then
    echo "played without the test sound"
    exit 1
fi
grep -q "A required file : $scratch/audio level test.wav was not found." "$scratch/missing.log"

# Bad arguments are refused with the usage.
if "$tool" mic nothing 2>"$scratch/usage.log"; then exit 1; fi
grep -q "usage: lyrovia-levels" "$scratch/usage.log"
echo "levels tool: all checks passed"
