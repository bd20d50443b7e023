#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Fails when a C++ source is not formatted by the root .clang-format; lists the
# files. Fix them with clang-format -i.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(engine params files editor plugin platform host tools tests bench fuzz resources)
mapfile -t sources < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
bad=()
while read -r f; do
    [ -n "$f" ] && bad+=("$f")
done < <(printf '%s\0' "${sources[@]}" |
    xargs -0 -P "$(nproc)" -n 16 sh -c 'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh)
if [ ${#bad[@]} -ne 0 ]; then
    echo "Not formatted (clang-format -i FILE):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "${#sources[@]} sources formatted."
