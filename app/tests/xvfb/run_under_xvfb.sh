#!/bin/sh
# Runs a test program on a private X server. Exit status 77 (a skip for ctest) when there is none to
# start, so a machine without Xvfb does not count the test as passed.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIPPED: xvfb-run is not installed (Debian package xvfb), so the window cannot be shown under X"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb "$@"
