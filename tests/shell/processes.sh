# Helpers for the tests that run our programs as child processes; sourced. The caller keeps the child's
# process id in $pid and its output in $scratch/log.

# True once the shell condition $1 holds; false after $2 tenths of a second.
wait_for() {
    i=0
    while ! eval "$1"; do
        i=$((i + 1))
        [ $i -le "$2" ] || return 1
        sleep 0.1
    done
}

# The child must end within $1 tenths of a second with status $2; $3 says what should have ended it.
# Clears $pid once the child is reaped.
expect_end() {
    if ! wait_for '! kill -0 "$pid" 2>/dev/null' "$1"; then
        echo "$3: still running $(($1 / 10)) seconds later"
        exit 1
    fi
    status=0
    wait "$pid" || status=$?
    pid=
    if [ "$status" != "$2" ]; then
        echo "$3: exit status $status, not $2"
        cat "$scratch/log" 2>/dev/null || true
        exit 1
    fi
}
