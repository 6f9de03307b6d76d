#!/bin/sh
# Every command and option of the README's command-line summary appears in `floquist --help`
# and in the manual page.
# Usage: check-help.sh FLOQUIST README MANUAL_PAGE
set -eu
floquist=$1
readme=$2
manual=$3

help=$("$floquist" --help)
page=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$manual")
words=$(sed -n '/^## Command line/,/^### /p' "$readme" | sed -n '/^floquist/p' |
    sed 's/#.*//' | tr ' []|' '\n\n\n\n' | grep -E '^(--?[a-z]+|drive|graph|calc)$' | sort -u)
test -n "$words" || { echo "FAIL: no commands found in the README" >&2; exit 1; }
for word in $words; do
    printf '%s\n' "$help" | grep -q -- "$word" || { echo "FAIL: --help lacks $word" >&2; exit 1; }
    printf '%s\n' "$page" | grep -q -- "$word" || { echo "FAIL: the manual lacks $word" >&2; exit 1; }
done
echo "help and manual list: $(echo $words)"
