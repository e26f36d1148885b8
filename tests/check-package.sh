#!/usr/bin/env bash
# Makes the Debian package from the build and checks what a shop's PC would get from it:
#   check-package.sh BUILD_DIR PROJECT_VERSION
# the exact list of files with their modes and owners (nothing from the build, the tests or a home folder),
# the links on the PATH, the control fields (version, dependencies), programs without build paths or debug
# information, the desktop entry, the icon and the manual page (which names every command of the tool).
set -uo pipefail
build=${1:?build folder}
version=${2:?project version}
work="$build/package-check"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack did not make the package"
    exit 1
fi
debs=("$work"/out/rozizoda_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single rozizoda_*.deb in $work/out"; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
case "$(basename "$deb")" in
    "rozizoda_${version}-"*"_${arch}.deb") ;;
    *) fail "package file name $(basename "$deb") is not rozizoda_${version}-REVISION_${arch}.deb" ;;
esac

# --- the files: every one expected, nothing else -------------------------------------------------------
# "mode owner path[ -> target]" for everything but folders, sorted.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { line = $1 " " $2; for (i = 6; i <= NF; i++) line = line " " $i; print line }' |
    sort >"$work/files"
sort >"$work/expected" <<'EOF'
-rwxr-xr-x root/root ./usr/lib/rozizoda/rozizoda
-rwxr-xr-x root/root ./usr/lib/rozizoda/rozizoda-admin
-rw-r--r-- root/root ./usr/lib/rozizoda/libmyapis.so
-rw-r--r-- root/root ./usr/lib/rozizoda/info.html
lrwxrwxrwx root/root ./usr/bin/rozizoda -> ../lib/rozizoda/rozizoda
lrwxrwxrwx root/root ./usr/bin/rozizoda-admin -> ../lib/rozizoda/rozizoda-admin
-rw-r--r-- root/root ./usr/share/applications/rozizoda.desktop
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/rozizoda.svg
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/rozizoda.png
-rw-r--r-- root/root ./usr/share/man/man1/rozizoda-admin.1.gz
EOF
if ! diff -u "$work/expected" "$work/files" >"$work/files.diff"; then
    fail "the package's files differ from the list (- expected, + in the package):"
    cat "$work/files.diff"
fi
# Folders too: all under /usr, owned by root, none from a home folder or the build.
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root" || $6 !~ /^\.\/(usr\/?.*)?$/) { print }' \
    >"$work/odd-folders"
[ -s "$work/odd-folders" ] && fail "folders with another mode, owner or place: $(cat "$work/odd-folders")"

# --- the control fields -----------------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rozizoda ] || fail "Package is '$(field Package)'"
case "$(field Version)" in
    "$version"-[0-9]*) ;;
    *) fail "Version '$(field Version)' is not the project's $version with a revision" ;;
esac
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
# Linked (found by dpkg-shlibdeps) and loaded at run time (named by hand).
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6network6 libfbclient2 \
    firebird3.0-server-core firebird3.0-common 'libsodium[0-9]+' 'libarchive[0-9]+' libc6 'libstdc\+\+6'; do
    grep -Eq "(^|, )${package}( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# Nothing at installation, upgrade or removal touches the shops' data: the only maintainer scripts are
# the ldconfig calls CPack adds for a library under /usr/lib, and they do nothing else.
mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control"
for script in "$work"/control/*; do
    name=$(basename "$script")
    case "$name" in
        control | md5sums) ;;
        postinst | postrm)
            grep -Ev '^(#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|[[:space:]]*ldconfig|fi|)$' "$script" \
                >"$work/script-$name"
            [ -s "$work/script-$name" ] && fail "$name does more than call ldconfig: $(cat "$work/script-$name")" ;;
        *) fail "unexpected control file $name" ;;
    esac
done

# --- the files' contents ------------------------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
for elf in usr/lib/rozizoda/rozizoda usr/lib/rozizoda/rozizoda-admin usr/lib/rozizoda/libmyapis.so; do
    readelf -d "$root/$elf" | grep -E 'RPATH|RUNPATH' && fail "$elf keeps a library search path"
    readelf -S "$root/$elf" | grep -q '\.debug_info' && fail "$elf is not stripped"
    grep -qF "$build" "$root/$elf" && fail "$elf holds the build folder's path $build"
done

# The program's folder is found through the links: the tool answers from /usr/bin.
"$root/usr/bin/rozizoda-admin" --help >"$work/usage" 2>&1 || fail "rozizoda-admin --help failed: $(cat "$work/usage")"

desktop="$root/usr/share/applications/rozizoda.desktop"
desktop-file-validate "$desktop" >"$work/desktop" 2>&1 || fail "desktop-file-validate: $(cat "$work/desktop")"
[ -s "$work/desktop" ] && fail "desktop-file-validate warns: $(cat "$work/desktop")"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -L "$root/usr/bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', which the package does not put on the PATH"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"
file -b "$root/usr/share/icons/hicolor/256x256/apps/$icon.png" | grep -q '^PNG image data, 256 x 256,' ||
    fail "the 256x256 icon is $(file -b "$root/usr/share/icons/hicolor/256x256/apps/$icon.png")"

man="$root/usr/share/man/man1/rozizoda-admin.1.gz"
zcat "$man" | groff -man -Tutf8 -ww -z >"$work/man-warnings" 2>&1 || fail "groff failed on the manual page"
[ -s "$work/man-warnings" ] && fail "the manual page renders with warnings: $(cat "$work/man-warnings")"
zcat "$man" | groff -man -Tutf8 -P-c -P-b -P-u 2>/dev/null >"$work/man.txt"
# Every command the tool's usage names has its place in the manual page.
commands=$(sed -n 's/^ *rozizoda-admin \([a-z]*\).*/\1/p' "$work/usage" | sort -u)
[ -n "$commands" ] || fail "no commands found in the tool's usage: $(cat "$work/usage")"
for command in $commands; do
    grep -Eq "^ +rozizoda-admin $command( |$)" "$work/man.txt" || fail "the manual page's synopsis lacks '$command'"
    grep -Eq "^ {7}$command( |$)" "$work/man.txt" || fail "the manual page does not describe '$command'"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed for $deb"
    exit 1
fi
echo "Package $(basename "$deb"): $(wc -l <"$work/files") files as listed, Depends: $depends"
