# Shared by the end-to-end scripts (sourced, not run): the check that counts failures, and an
# X server of our own on a free display.

fail=0
check() { # message, then a test command
    local what="$1"
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; fail=1; fi
}

# Starts Xvfb with one screen of $1 (e.g. 1280x800) and points DISPLAY at it; its process id is
# left in xpid for the script's exit trap. Needs $work.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
    xpid=$!
    for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
}
