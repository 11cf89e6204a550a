#!/usr/bin/env bash
# Tries one-line breaks of the code one at a time and tells which of them no test
# catches. Each line of the list file (or stdin) is
#   FILE<TAB>LINE<TAB>NEW TEXT<TAB>GTEST FILTER
# FILE relative to the clone; LINE the line number replaced by NEW TEXT. The file is
# put back after every try. Builds only the given test target in build/native.
# Usage: tools/try-breaks.sh [-t target] [list-file]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/caches.sh
target=engine_tests
if [ "${1:-}" = "-t" ]; then target=$2; shift 2; fi
list=${1:-/dev/stdin}
# Put back whatever is broken when the script is stopped half-way.
restore() {
    # Found by name, not by git: the tree may come unpacked from an archive.
    find . -path ./build -prune -o -name '*.unbroken' -print | while read -r kept; do
        mv "$kept" "${kept%.unbroken}" && touch "${kept%.unbroken}"
    done
}
trap 'restore; exit 130' INT TERM
while IFS=$'\t' read -r file line text filter; do
    [ -z "$file" ] || [ "${file:0:1}" = "#" ] && continue
    cp "$file" "$file.unbroken"
    printf '%s\n' "$text" > "$file.line"
    sed -i "${line}{r $file.line
d}" "$file"
    rm -f "$file.line"
    if ! cmake --build build/native --target "$target" -j4 >/tmp/try-breaks.$$.log 2>&1; then
        verdict="does not build"
    # From the build tree, where the tests find their fixtures.
    elif exe=$(cd build/native && find . -name "$target" -type f -perm -u+x | head -1) &&
         (cd build/native && timeout 60 "$exe" --gtest_filter="$filter") >/tmp/try-breaks.$$.run 2>&1; then
        verdict="NOT CAUGHT"
    else
        [ $? = 124 ] && hung=" (hung)" || hung=""
        verdict="caught by$hung $(grep '^\[  FAILED  \] [A-Za-z_/]*\.[A-Za-z_/]*' /tmp/try-breaks.$$.run | head -3 | sed 's/.*\] //; s/ (.*//' | tr '\n' ' ')"
        grep -q 'ERROR: AddressSanitizer\|runtime error' /tmp/try-breaks.$$.run && verdict="$verdict (sanitizer)"
    fi
    mv "$file.unbroken" "$file"
    touch "$file"
    printf '%s:%s: %s\n    %s\n' "$file" "$line" "$verdict" "$text"
done < "$list"
# Leaves the tree built from the unbroken code.
cmake --build build/native --target "$target" -j4 >/dev/null 2>&1
rm -f /tmp/try-breaks.$$.log /tmp/try-breaks.$$.run
