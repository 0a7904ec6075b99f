#!/usr/bin/env bash
# cpack -G DEB: the package holds the program, its data, the menu entry, icons, metainfo, the
# licence, changelog and manual pages under /usr, depends on what the program loads at run
# time, and lintian finds nothing to report. (It is not installed here.)
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/log" 2>&1) ||
    { cat "$work/log"; exit 1; }
deb=$(ls "$work"/lumora_*.deb)
echo "built $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for f in ./usr/bin/lumora ./usr/share/applications/lumora.desktop \
    ./usr/share/metainfo/example.lumora.Lumora.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/lumora.png ./usr/share/icons/hicolor/scalable/apps/lumora.svg \
    ./usr/share/lumora/resources/LumoraBackPict.jpg ./usr/share/lumora/resources/LumoraHelpPictK.png \
    ./usr/share/lumora/image/01_sunrise.jpg ./usr/share/doc/lumora/copyright \
    ./usr/share/doc/lumora/changelog.gz ./usr/share/man/man1/lumora.1.gz \
    ./usr/share/man/ja/man1/lumora.1.gz ./usr/share/doc/lumora/sample-notes.txt; do
    check "holds $f" grep -qxF "$f" "$work/files"
done
check "holds the movie module" grep -qE '^\./usr/lib/([^/]+/)?lumora/lumora-movies\.so$' "$work/files"
check "holds the player module" grep -qE '^\./usr/lib/([^/]+/)?lumora/lumora-player\.so$' "$work/files"
check "everything lies below /usr" bash -c "! grep -v '^\./usr/' '$work/files' | grep -qv '^\./$'"
check "package name" test "$(dpkg-deb -f "$deb" Package)" = lumora
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libqt6widgets6 libqt6multimedia6 libavformat qt6-image-formats-plugins libqt6svg6 libheif1 libraw20 \
    fonts-ipafont-gothic; do
    check "depends on $d" grep -q "$d" <<<"$depends"
done
# The movie player's plugins: pictures show without them.
recommends=$(dpkg-deb -f "$deb" Recommends)
for d in gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav; do
    check "recommends $d" grep -q "$d" <<<"$recommends"
    check "does not depend on $d" bash -c "! grep -q '$d' <<<'$depends'"
done

# The copyright file carries the licence of the source tree, word for word.
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
licence=$(sed -n '/^Permission/,$p' "$(dirname "$0")/../../LICENSE")
copyright=$(sed -n '/^ Permission/,$p' "$work/root/usr/share/doc/lumora/copyright" |
    sed -e 's/^ \.$//' -e 's/^ //')
check "the copyright file holds the MIT licence" test "$licence" = "$copyright"
check "the description is wrapped" bash -c "! dpkg-deb -f '$deb' Description | grep -q '.\{81\}'"

# Built with Debian's hardening flags: functions fortified, relocations bound at start. The
# sanitizer and unoptimised builds go without them (the build says which this is).
if [[ "${2:-hardened}" == hardened ]]; then
  check "the program binds at start (bindnow)" bash -c "readelf -d '$work/root/usr/bin/lumora' | grep -q BIND_NOW"
  check "the program calls fortified functions" bash -c "objdump -T '$work/root/usr/bin/lumora' | grep -q '_chk'"
fi

check "the sample folder holds no documentation" bash -c "! grep -q '^\./usr/share/lumora/image/notes.txt$' '$work/files'"
for binary in usr/bin/lumora $(grep -oE 'usr/lib/.*/lumora-movies\.so$' "$work/files"); do
  check "$binary carries no .comment section" bash -c "! readelf -S '$work/root/$binary' | grep -qF .comment"
done
# What it says of itself: the licence of the source tree, no address that does not exist.
metainfo="$work/root/usr/share/metainfo/example.lumora.Lumora.metainfo.xml"
check "the metainfo names the MIT licence" grep -qF '<project_license>MIT</project_license>' "$metainfo"
check "no placeholder address anywhere" bash -c "! grep -rqF lumora.example '$work/root' && ! dpkg-deb -I '$deb' | grep -qF lumora.example"

# The package's form: no error, no warning, and none of the notes lintian gives for information.
lintian --no-tag-display-limit -I --fail-on error,warning "$deb" >"$work/lintian" 2>&1 && rc=0 || rc=$?
cat "$work/lintian"
check "lintian reports no error and no warning" test "$rc" -eq 0
check "lintian prints no E: or W: line" bash -c "! grep -qE '^[EW]: ' '$work/lintian'"
# Of its notes: the compilers' comments left in the binaries and documentation outside the
# documentation folder. (The sample pictures make a large architecture-dependent share, which
# lintian notes too; they are part of the program as shipped.)
for tag in binary-has-unneeded-section package-contains-documentation-outside-usr-share-doc; do
  check "lintian notes no $tag" bash -c "! grep -qF ' $tag ' '$work/lintian'"
done
exit $fail
