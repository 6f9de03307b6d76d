#!/bin/sh
# Makes the Debian package and checks it: the installed files are in it, and every library
# the two programs link comes from a package it depends on.
# Usage: check-package.sh BUILD_DIR OUT_DIR [sanitized|plain]
# A sanitized build (FLOQUIST_SANITIZE) links the sanitizers' run-time libraries; a package is
# never made from such a build, so those libraries are not looked for in Depends.
set -eu
build=$1
out=$2
build_kind=${3:-plain}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null || fail "cpack failed"
deb=$(ls "$out"/floquist_*.deb)
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/floquist ./usr/libexec/floquist/floquist-windows \
    ./usr/share/floquist/Logo.gif ./usr/share/applications/floquist.desktop \
    ./usr/share/mime/packages/floquist.xml ./usr/share/icons/hicolor/scalable/apps/floquist.svg \
    ./usr/share/man/man1/floquist.1.gz; do
    printf '%s\n' "$contents" | grep -q " $file\$" || fail "$file is not in the package"
done

# The package names of Depends, alternatives included.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | sed '/^$/d')
for package in qt6-qpa-plugins; do
    printf '%s\n' "$depends" | grep -qx "$package" || fail "Depends lacks $package"
done
for library in $(readelf -d "$build/app/floquist" "$build/app/floquist-windows" |
    sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p' | sort -u); do
    case $build_kind:$library in
    sanitized:libasan.so* | sanitized:libubsan.so* | sanitized:liblsan.so* | sanitized:libtsan.so*)
        echo "skipped: $library is a sanitizer run-time library of this sanitizer build," \
            "not a dependency of the package"
        continue
        ;;
    esac
    owners=$(dpkg -S "*/$library" 2>/dev/null | cut -d: -f1 | sort -u)
    test -n "$owners" || fail "no package holds $library"
    found=
    for owner in $owners; do
        printf '%s\n' "$depends" | grep -qx "$owner" && found=$owner
    done
    test -n "$found" || fail "$library comes from [$owners], none of which is in Depends"
done
echo "package ok: $(basename "$deb")"
