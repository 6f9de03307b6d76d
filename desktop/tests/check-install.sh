#!/bin/sh
# Installs the program into a staging folder as a package build does and checks the tree:
# every file where the launcher and the file-type description say it is, a valid launcher,
# file types the desktop database accepts, and an installed program that finds its logo.
# Usage: check-install.sh BUILD_DIR STAGE_DIR GRAPH_FILE LOGO_FOLDER
set -eu
build=$1
stage=$2
graph_file=$3
logo_folder=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$stage"
mkdir -p "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr --component floquist >/dev/null
usr=$stage/usr

for file in bin/floquist libexec/floquist/floquist-windows share/floquist/Logo.gif \
    share/applications/floquist.desktop share/mime/packages/floquist.xml \
    share/icons/hicolor/scalable/apps/floquist.svg share/man/man1/floquist.1.gz; do
    test -f "$usr/$file" || fail "$file is not installed"
done
test -x "$usr/bin/floquist" || fail "bin/floquist is not executable"
gzip -t "$usr/share/man/man1/floquist.1.gz" || fail "the manual page is not a gzip file"

# Every PNG icon is a PNG of the size its folder names (the width and height in its header).
for size in 16 22 24 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/floquist.png
    test -f "$png" || fail "no ${size}x${size} icon"
    header=$(od -An -tx1 -j12 -N12 "$png" | tr -d ' \n')
    expected=$(printf '49484452%08x%08x' "$size" "$size")
    test "$header" = "$expected" || fail "${size}x${size} icon has the header $header"
done

launcher=$usr/share/applications/floquist.desktop
desktop-file-validate "$launcher" || fail "desktop-file-validate refused the launcher"
entry() { sed -n "s/^$1=//p" "$launcher"; }
test "$(entry Exec)" = "floquist %F" || fail "the launcher does not pass files with %F"
test -x "$usr/bin/$(entry Exec | cut -d' ' -f1)" || fail "the launcher's program is not installed"
test -f "$usr/share/icons/hicolor/scalable/apps/$(entry Icon).svg" || fail "the launcher's icon is not installed"
entry Categories | grep -q '\(^\|;\)Engineering;' || fail "the launcher is not in Engineering"

# The launcher's MIME types are exactly the types the description defines.
launcher_types=$(entry MimeType | tr ';' '\n' | sed '/^$/d' | sort)
described_types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' \
    "$usr/share/mime/packages/floquist.xml" | sort)
test "$launcher_types" = "$described_types" ||
    fail "launcher types [$launcher_types] differ from described types [$described_types]"

# The desktop's MIME database takes the description and gives each extension its type.
mime=$stage/mime-check
mkdir -p "$mime/packages"
cp "$usr/share/mime/packages/floquist.xml" "$mime/packages/"
XDG_DATA_DIRS=$stage update-mime-database "$mime" 2>"$stage/mime-errors" || fail "update-mime-database failed"
test ! -s "$stage/mime-errors" || fail "update-mime-database: $(cat "$stage/mime-errors")"
for pair in grf:application/x-floquist-graph pmp:application/x-floquist-pump-rating \
    hbh:application/x-floquist-worksheet tre:application/x-floquist-tree \
    grd:application/x-floquist-grid net:application/x-floquist-network; do
    grep -q "^[0-9]*:${pair#*:}:\*\.${pair%%:*}$" "$mime/globs2" ||
        fail "no glob *.${pair%%:*} for ${pair#*:}"
done

# The installed program runs, and finds its logo beside its data when the current folder
# has none: its picture of a graph equals the one drawn with Logo.gif in the current folder,
# and differs from the one of the build tree's program, which has no installed logo.
"$usr/bin/floquist" --version | grep -q '^Floquist ' || fail "the installed program does not run"
empty=$stage/empty
mkdir -p "$empty"
(cd "$empty" && "$usr/bin/floquist" graph "$graph_file" -o "$stage/installed.png") ||
    fail "the installed program could not draw a graph"
(cd "$logo_folder" && "$usr/bin/floquist" graph "$graph_file" -o "$stage/local.png")
(cd "$empty" && "$build/app/floquist" graph "$graph_file" -o "$stage/nologo.png")
cmp -s "$stage/installed.png" "$stage/local.png" || fail "the installed logo was not found"
! cmp -s "$stage/installed.png" "$stage/nologo.png" || fail "the pictures do not show the logo"
echo "install tree ok"
