#!/usr/bin/env bash
# Builds the benchmarks optimised, apart from the test trees (whose build is made
# quick to compile, not fast to run), and runs one.
#   tools/bench.sh                  builds every benchmark: natively in build/bench,
#                                   for Windows in build/bench-windows
#   tools/bench.sh NAME [ARGS...]   builds the benchmark NAME and runs it with ARGS;
#                                   a Windows one under Wine, on $DISPLAY when set,
#                                   else on a virtual display of its own
#   tools/bench.sh NAME --windows [ARGS...]
#                                   a portable benchmark's Windows build under Wine;
#                                   those that race it against the native build
#                                   (racing, below) run natively with it instead
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash tools/setup.sh
source tools/caches.sh
jobs=$(nproc)
native="$root/build/bench"
windows="$root/build/bench-windows"

configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRELIN_TESTS=OFF "$@" >/dev/null
}
configure "$native"
configure "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DSCINTILLA_DIR="$(scintilla_dir)"

if [ $# -eq 0 ]; then
    cmake --build "$native" -j "$jobs"
    cmake --build "$windows" -j "$jobs"
    exit 0
fi

name=$1
shift
windows_build=0
if [ "${1:-}" = --windows ]; then
    windows_build=1
    shift
fi
# The portable benchmarks that race their Windows build against the native one.
racing="OutputUnitBench MdsReadBench DecompileBench"
race=0
# The portable benchmarks run natively; the others are Windows programs.
# grep reads the whole list: one that stops at the match (-q) can end the writer by SIGPIPE, which pipefail takes as no match.
if ninja -C "$native" -t targets all | grep "^bench/$name:" >/dev/null; then
    cmake --build "$native" -j "$jobs" --target "$name"
    if [ $windows_build = 0 ]; then
        exec "$native/bench/$name" "$@"
    fi
    case " $racing " in *" $name "*) race=1 ;; esac
fi
cmake --build "$windows" -j "$jobs" --target "$name"

# A prefix of the caller's own (WINEPREFIX) keeps parallel runs apart.
export WINEPREFIX="${WINEPREFIX:-$tavrelin_cache/bench-wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ -z "${DISPLAY:-}" ]; then
    displayfile=$(mktemp)
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$displayfile" 2>/dev/null &
    xvfb_pid=$!
    # A failing step of the trap would end it under set -e, before the display is stopped.
    trap 'wineserver -k 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true' EXIT
    for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$displayfile")"
    rm -f "$displayfile"
fi
[ -d "$WINEPREFIX/drive_c" ] || wine wineboot --init >/dev/null 2>&1
# The fonts the program draws with, as in the tests and tools/run.sh.
bash tools/wine-fonts.sh
if [ $race = 1 ]; then
    "$native/bench/$name" --windows "$windows/bench/$name.exe" "$@"
else
    wine "$windows/bench/$name.exe" "$@"
fi
