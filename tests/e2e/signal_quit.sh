#!/usr/bin/env bash
# SIGTERM and SIGINT end the real binary at once with status 0, also when its settings cannot
# be saved: the failure goes to standard error, no message box waits for a click.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bin="$1"
work=$(mktemp -d)
app=
xpid=
stop() { [[ -n "$1" ]] && kill -KILL "$1" 2>/dev/null || true; }
trap 'stop "$app"; [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null; chmod -R u+rwx "$work" 2>/dev/null || true; rm -rf "$work"' EXIT

start_xvfb 1024x768

# One case: how the config folder is spoilt, and the signal; then how to start the program.
quits() {
    local how="$1" signal="$2" config="$work/config-$1-$2"
    shift 2
    mkdir -p "$config"
    case "$how" in
    file) : >"$config/Orvane Co" ;;
    folder) mkdir -p "$config/Orvane Co/Lumora Prefs" ;;
    readonly) mkdir -p "$config/Orvane Co" && chmod 555 "$config/Orvane Co" ;;
    esac
    XDG_CONFIG_HOME="$config" "$@" "$bin" 2>"$work/stderr" &
    app=$!
    win=$(timeout 30 xdotool search --sync --onlyvisible --class lumora | head -1)
    [[ -n "$win" ]] || echo "no window appeared"
    sleep 2 # past the first-open timer
    kill -"$signal" "$app"
    local ended=no
    for _ in $(seq 100); do # a message box waiting for OK would keep it alive for ever
        kill -0 "$app" 2>/dev/null || {
            ended=yes
            break
        }
        sleep 0.1
    done
    check "$how, $signal: ends by itself" test "$ended" = yes
    stop "$app"
    wait "$app" && rc=0 || rc=$?
    app=
    check "$how, $signal: status 0" test "$rc" -eq 0
    check "$how, $signal: the failure on standard error" \
        grep -q "環境設定ファイルを保存できませんでした。" "$work/stderr"
}

quits file TERM
quits folder INT
# A read-only folder does not stop root: as root the program runs as "nobody" for this case.
if [[ $(id -u) -ne 0 ]]; then
    quits readonly TERM
elif command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    chmod 755 "$work"
    quits readonly TERM setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --
else
    echo "skip: a read-only folder does not stop root, and setpriv is missing"
fi
exit $fail
