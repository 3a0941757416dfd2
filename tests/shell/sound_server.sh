# Sourced by the tests that take a private sound server away from our programs: skips the test where
# pulseaudio is missing, sources processes.sh, makes $scratch and, on exit, kills the child in $pid, stops
# the server ("$server" start|stop "$scratch/pulse") and removes $scratch. Needs $source_dir.
if ! command -v pulseaudio >/dev/null 2>&1; then
    echo "SKIPPED: pulseaudio is not installed"
    exit 77
fi
server="$source_dir/platform/audio/tests/pulse/pulse-server.sh"
. "$source_dir/tests/shell/processes.sh"
scratch=$(mktemp -d)
pid=
trap 'kill -KILL "$pid" 2>/dev/null || true; "$server" stop "$scratch/pulse"; rm -rf "$scratch"' EXIT
