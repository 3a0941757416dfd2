#!/bin/sh
# Starts or stops the private PulseAudio server of the device tests.
#   pulse-server.sh start DIR   starts it with its socket, state and log in DIR; prints the PULSE_SERVER value
#   pulse-server.sh stop DIR    stops the server started in DIR
set -eu
cmd=${1:?start or stop}
dir=${2:?folder}
here=$(cd "$(dirname "$0")" && pwd)
case "$cmd" in
start)
    mkdir -p "$dir/runtime" "$dir/state"
    sed "s|@SOCKET@|$dir/native|" "$here/lyrovia-test.pa.in" > "$dir/server.pa"
    # The server keeps its state under these folders, not the user's.
    XDG_RUNTIME_DIR="$dir/runtime" HOME="$dir/state" XDG_CONFIG_HOME="$dir/state" \
        pulseaudio -n -F "$dir/server.pa" --exit-idle-time=-1 --daemonize=no --use-pid-file=no \
        --disallow-exit=no --log-target=file:"$dir/server.log" >/dev/null 2>&1 &
    echo $! > "$dir/server.pid"
    i=0
    while [ ! -S "$dir/native" ]; do
        i=$((i + 1))
        if [ $i -gt 100 ] || ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
            echo "pulseaudio did not start; see $dir/server.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "unix:$dir/native"
    ;;
stop)
    if [ -f "$dir/server.pid" ]; then
        pid=$(cat "$dir/server.pid")
        kill "$pid" 2>/dev/null || true
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do
            i=$((i + 1))
            sleep 0.1
        done
        rm -f "$dir/server.pid"
    fi
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
