#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Runs clang-tidy (root .clang-tidy) over the product sources and fails on any
# finding: the Linux ones from build/linux, the Windows backends from build/win64
# (both compile_commands.json, written when those presets are configured).
# Usage: scripts/check-tidy.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="${1:-$(nproc)}"
product="(engine|params|files|editor|plugin|platform|host|tools)"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
run() {
    local build="$1" files="$2"
    shift 2
    if [ ! -f "$build/compile_commands.json" ]; then
        echo "check-tidy: $build/compile_commands.json missing (configure the preset first)" >&2
        status=1
        return
    fi
    if ! run-clang-tidy -p "$build" -j "$jobs" -quiet "$@" "$files" >"$log" 2>&1; then
        # Only the findings and their context, not the per-file command lines.
        sed -r 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -e '^clang-tidy' -e 'warnings generated' \
            -e '^Suppressed' -e '^Use -header-filter' >&2 || true
        status=1
    fi
}
run build/linux "^$root/$product/"
# clang finds no C++ library for the MinGW compiler named in build/win64; give it that
# compiler's own (its intrinsics headers are GCC's and stay out).
mingw=()
while read -r dir; do
    mingw+=("-extra-arg=-isystem$dir")
done < <(echo | x86_64-w64-mingw32-g++-posix -xc++ -E -v - 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search/p' | grep '^ ' |
    xargs -n1 realpath | grep -E '/c\+\+|/x86_64-w64-mingw32/include$')
run build/win64 "^$root/platform/.*/win32/" "${mingw[@]}"
if [ "$status" -ne 0 ]; then
    echo "clang-tidy found problems (see above)." >&2
else
    echo "clang-tidy: no findings."
fi
exit "$status"
