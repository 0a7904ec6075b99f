#!/usr/bin/env bash
# The real binary walks a hostile folder tree under a real X server: broken, empty and
# oversized pictures, pictures padded to 64 GB, a cut AVIF, link loops, dangling links, a FIFO
# named like a picture, names that are not UTF-8 or hold a newline, unreadable entries, a folder
# of 20,000 files. Aliases are resolved, the speed is the highest. Every good picture must be
# reached in order, forward and back, by single steps, by End and Home and by the fastest
# slideshow; the program must live on, also while pictures in one folder are renamed, cut short
# and replaced under it, and not one name, byte, mode or time of the rest of the tree may change.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bin="$1"
work=$(mktemp -d)
app=
xpid=
stop() { [[ -n "$1" ]] && kill "$1" 2>/dev/null || true; }
trap 'stop "$app"; stop "$xpid"; chmod -R u+rwx "$work" 2>/dev/null || true; rm -rf "$work"' EXIT

# The viewer opens the folder "image" beside itself: a copy of the program gets the tree there.
mkdir -p "$work/app" "$work/config/Orvane Co"
cp "$bin" "$work/app/lumora"
ln -s "$(dirname "$bin")/lumora-movies.so" "$work/app/lumora-movies.so"
ln -s "$(dirname "$bin")/lumora-player.so" "$work/app/lumora-player.so"
ln -s "$(dirname "$bin")/resources" "$work/app/resources"
tree="$work/app/image"
mkdir -p "$tree"/{A/deep,B,C,W_many,Y_churn,Z_empty}

# Good pictures, each of its own colour.
convert -size 320x240 xc:red "$tree/01_first.jpg"
convert -size 200x150 gradient:yellow-blue "$tree/A/a1.png"
convert -size 120x90 xc:green "$tree/A/deep/d.png"
convert -size 64x64 xc:purple "$tree/B/b1.gif"
convert -size 80x60 xc:orange "$tree/B/nl"$'\n'"name.png"
convert -size 90x70 xc:cyan "$tree/C/"$'\xff\xfe'".png"
# A JPEG cut within its picture data is shown as far as it goes.
convert -size 400x300 plasma:fractal -quality 95 "$work/full.jpg"
head -c $(($(stat -c %s "$work/full.jpg") / 2)) "$work/full.jpg" >"$tree/04_half.jpg"

# Pictures that cannot be shown.
: >"$tree/02_zero.png"
: >"$tree/Z_empty/zero.jpg"
head -c 40 "$tree/A/a1.png" >"$tree/03_cut.png"
head -c 20 "$tree/01_first.jpg" >"$tree/03_cut.jpg"
# A PNG whose header claims 60000 x 60000 pixels, with a correct checksum.
perl -e 'local $/; open my $f, "<:raw", $ARGV[0] or die; my $d = <$f>;
  substr($d, 16, 8) = pack("NN", 60000, 60000);
  my $c = 0xffffffff;
  for my $b (unpack("C*", substr($d, 12, 17))) {
    $c ^= $b; for (1 .. 8) { $c = ($c & 1) ? (($c >> 1) ^ 0xedb88320) : ($c >> 1) } }
  substr($d, 29, 4) = pack("N", $c ^ 0xffffffff);
  open my $o, ">:raw", $ARGV[1] or die; print $o $d;' "$tree/A/a1.png" "$tree/05_huge.png"
# Pictures followed by 64 GB of nothing (sparse files): shown from their own bytes, never read
# whole. A HEIF/AVIF cut short is a picture that cannot be shown, never a movie.
mkdir -p "$tree/P_padded"
for f in p.avif p.heic p.webp p.gif; do
    convert -size 160x120 gradient:red-blue "$tree/P_padded/$f"
    truncate -s 64G "$tree/P_padded/$f"
done
convert -size 160x120 gradient:red-blue "$work/whole.avif"
head -c 120 "$work/whole.avif" >"$tree/03_cut.avif"
# A folder of 20,000 files: two good pictures around cut PNGs (a tenth) and texts, all of which
# a step tries in turn. The sanitizer pass asks for fewer (LUMORA_E2E_MANY): there every try
# costs some ten times more, and the size of the folder is tested by the normal pass.
many=${LUMORA_E2E_MANY:-20000}
cp "$tree/A/a1.png" "$tree/W_many/0000_first.png"
cp "$tree/B/b1.gif" "$tree/W_many/zzzz_last.gif"
perl -e 'my ($dir, $from, $many) = @ARGV;
  open my $f, "<:raw", $from or die; read $f, my $cut, 40;
  for my $i (1 .. $many - 2) {
    my $n = sprintf("%05d", $i);
    if ($i <= $many / 10) { open my $p, ">:raw", "$dir/p$n.png" or die; print $p $cut; close $p; }
    else { open my $t, ">", "$dir/t$n.txt" or die; print $t "note $i\n"; close $t; }
  }' "$tree/W_many" "$tree/A/a1.png" "$many"
echo "files in W_many: $(find "$tree/W_many" -type f | wc -l)"
mkfifo "$tree/x.jpg"
printf 'just words\n' >"$tree/notes.txt"
ln -s 07_loop2 "$tree/07_loop1"
ln -s 07_loop1 "$tree/07_loop2"
ln -s nowhere.png "$tree/08_dangling.png"
ln -s 01_first.jpg "$tree/09_link.jpg" # resolved: shown under its own name
ln -s .. "$tree/A/up"                  # loops back to the base
ln -s . "$tree/A/deep/self"
ln -s "$tree" "$tree/B/base"

# Unreadable entries bind only users other than root: as root the viewer runs as "nobody".
run=()
if [[ $(id -u) -eq 0 ]]; then
    if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
        run=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
        chmod 755 "$work" "$work/app"
        chmod -R a+rX "$work/app"
        chmod -R a+rwX "$work/config"
    fi
fi
locks=no
if [[ $(id -u) -ne 0 || ${#run[@]} -gt 0 ]]; then
    locks=yes
    mkdir -p "$tree/D_locked"
    convert -size 50x50 xc:white "$tree/D_locked/never.png"
    convert -size 50x50 xc:white "$tree/06_secret.png"
    chmod 000 "$tree/D_locked" "$tree/06_secret.png"
fi
echo "unreadable entries: $locks"

# In walk order: a folder's own pictures, then its sub-folders. Patterns: the name that is not
# UTF-8 shows decoded, so it is matched as the one picture of its folder.
expected=(01_first.jpg 04_half.jpg 09_link.jpg A/a1.png A/deep/d.png B/b1.gif
    "B/nl"$'\n'"name.png" "C/*.png" P_padded/p.avif P_padded/p.gif P_padded/p.heic
    P_padded/p.webp W_many/0000_first.png W_many/zzzz_last.gif)

# Every entry with its kind, mode, size, times and link target, and every checksum; Y_churn is
# the test's own, changed under the viewer at the end.
snapshot() {
    (
        cd "$tree"
        find . -path ./Y_churn -prune -o -printf '%p|%y|%m|%s|%T@|%C@|%l\0' |
            LC_ALL=C sort -z | od -c
        # The padded files are compared by size and times only: their checksums would read 256 GB.
        find . \( -path ./Y_churn -o -path ./P_padded \) -prune -o -type f -readable -print0 |
            LC_ALL=C sort -z | xargs -0 sha256sum
    )
}
snapshot >"$work/before"

# Aliases resolved, full screen, speed 10.
printf 'True\rTrue\rFalse\rFalse\r0\r0\r800\r600\r10\r1\r0\rFalse' >"$work/config/Orvane Co/Lumora Prefs"
start_xvfb 1024x768
export XDG_CONFIG_HOME="$work/config"
"${run[@]}" "$work/app/lumora" 2>"$work/stderr" &
app=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --class lumora | head -1)
xdotool mousemove 512 300

title() { xdotool getwindowname "$win"; }
# The title names the shown picture; an X window without a title shows the program's name.
shows() {
    local now
    now=$(title)
    [[ "$now" == "$tree/"$1 ]] && return 0
    printf '  the title is %q\n' "${now#"$tree"/}"
    return 1
}
# Waits for the title to change from $1 (bounded; a stuck viewer fails rather than hangs).
changed() {
    for _ in $(seq 600); do
        [[ "$(title)" != "$1" ]] && return 0
        sleep 0.1
    done
    return 1
}
settles() { # waits until the title has stayed the same for a second
    local last now
    last=$(title)
    for _ in $(seq 60); do
        sleep 1
        now=$(title)
        [[ "$now" == "$last" ]] && return 0
        last=$now
    done
    return 1
}
# Waits for the title to name $1 (bounded): a step over the files of W_many that cannot be
# shown takes a while, longer than settles can tell from a stop.
reaches() {
    for _ in $(seq 900); do
        shows "$1" >/dev/null && return 0
        sleep 0.1
    done
    shows "$1"
}
alive() { kill -0 "$app" 2>/dev/null; }
# Shift stays down until the viewer has answered, whatever the load on the machine.
shifted() { # key, then the title that must change
    xdotool keydown shift key "$1"
    changed "$2" || true
    xdotool keyup shift
}

# Start-up opens the tree in hide mode after half a second; Shift+Escape shows its first picture.
sleep 2
for _ in 1 2 3; do
    shifted Escape "$(title)"
    shows "${expected[0]}" && break
done
check "the first picture is shown" shows "${expected[0]}"

# Forward one step at a time, then back.
walked() { # direction key, then the pictures in the order they must come
    local key="$1" before
    shift
    for want in "$@"; do
        before=$(title)
        xdotool key "$key"
        changed "$before" || true
        if ! shows "$want"; then
            echo "  after $key, wanted $want"
            return 1
        fi
    done
}
check "Right reaches every good picture in order" walked Right "${expected[@]:1}"
xdotool key Right
sleep 1
check "Right at the end stays on the last picture" shows "${expected[-1]}"
back=()
for ((i = ${#expected[@]} - 2; i >= 0; i--)); do back+=("${expected[i]}"); done
check "Left goes back through them in reverse" walked Left "${back[@]}"
check "alive after the single steps" alive

# End restarts the walk at its last folder, which has nothing to show; one step back from there
# reaches the last picture. Home restarts it at the first.
xdotool key End
settles || true
before=$(title)
xdotool key Left
changed "$before" || true
check "End, then Left, reaches the last picture" shows "${expected[-1]}"
before=$(title)
xdotool key Home
changed "$before" || true
settles || true
check "Home lands on the first picture" shows "${expected[0]}"

# The fastest slideshow over the whole tree, forward to the end and back to the start.
started=$SECONDS
shifted Right "$(title)"
check "the fastest slideshow ends on the last picture" reaches "${expected[-1]}"
settles || true
check "and stays there" shows "${expected[-1]}"
shifted Left "$(title)"
check "and back on the first" reaches "${expected[0]}"
echo "the slideshow there and back took about $((SECONDS - started)) s"
check "alive after the slideshows" alive

# Pictures renamed, cut short, replaced and deleted under the viewer while the fastest slideshow
# runs through their folder, forward and back, three times: it must live on and still answer.
churn() {
    local n=0 end=$((SECONDS + 40)) c="$tree/Y_churn"
    while ((SECONDS < end)) && [[ ! -e "$work/stop" ]]; do
        local i=$((n % 5))
        cp "$tree/A/a1.png" "$c/c$i.png"
        head -c 60 "$tree/A/a1.png" >"$c/c$(((i + 1) % 5)).png"
        mv -f "$c/c$(((i + 2) % 5)).png" "$c/c$(((i + 2) % 5))_moved.png" 2>/dev/null || true
        rm -f "$c/c$(((i + 3) % 5)).png" "$c/c$(((i + 4) % 5))_moved.png"
        n=$((n + 4))
    done
    echo "$n" >"$work/churned"
}
churn &
churner=$!
sleep 1
for _ in 1 2 3; do
    [[ -e "$work/churned" ]] && break # the changes have ended
    shifted Right "$(title)"
    # The walk ends on the last good picture or on one of Y_churn's, or on a cleared title when
    # the picture shown was just deleted.
    for _ in $(seq 900); do
        case "$(title)" in
        "$tree/${expected[-1]}" | "$tree/Y_churn/"*) break ;;
        "$tree/"*) sleep 0.1 ;;
        *) break ;;
        esac
    done
    settles || true
    shifted Left "$(title)"
    reaches "${expected[0]}" >/dev/null || true
done
touch "$work/stop"
wait "$churner"
echo "changes made under the viewer: $(cat "$work/churned")"
check "alive after the slideshows through changing files" alive
rm -f "$tree/Y_churn"/*
settles || true
# It is on the first picture by now: a step away first, so that Home must be answered.
before=$(title)
xdotool key Right
changed "$before" || true
check "and still answers: Right steps on" shows "${expected[1]}"
before=$(title)
xdotool key Home
changed "$before" || true
check "and Home shows the first picture again" reaches "${expected[0]}"

xdotool key ctrl+q
for _ in $(seq 100); do alive || break; sleep 0.1; done
wait "$app" && rc=0 || rc=$?
check "Ctrl+Q ends it with status 0" test "$rc" -eq 0
app=

snapshot >"$work/after"
check "the tree is unchanged: names, kinds, modes, sizes, times, links and contents" \
    cmp -s "$work/before" "$work/after"
if [[ -s "$work/stderr" ]]; then
    echo "--- the viewer's standard error, $(wc -l <"$work/stderr") lines, repeats folded:"
    sort "$work/stderr" | uniq -c | sort -rn | head -n 20
fi
exit $fail
