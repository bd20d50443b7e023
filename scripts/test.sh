#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# The test command: installs what the tests need, checks the formatting, builds
# every preset the tests use, runs clang-tidy over the product sources and every
# test layer (unit, host, editor, Windows under wine, the sanitizer runs and the
# fuzz targets). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test

echo "== layer order"
python3 scripts/check-layers.py

jobs="$(nproc)"
echo "== format"
scripts/check-format.sh

presets=(win32 win64 linux-asan linux-tsan fuzz linux)
for preset in "${presets[@]}"; do
    echo "== build $preset"
    cmake --preset "$preset" > /dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

status=0
echo "== clang-tidy"
scripts/check-tidy.sh "$jobs" || status=1

# The linux run goes last so that its summary closes the output.
for preset in linux-asan linux-tsan fuzz linux; do
    echo "== test $preset"
    ctest --preset "$preset" -j "$jobs" --timeout 900 || status=1
done
if [ "$status" -ne 0 ]; then
    echo "Some test runs failed (see above)." >&2
fi
exit "$status"
