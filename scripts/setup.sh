#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# The main job: installs missing build packages, builds the plug-in for Linux
# and both Windows widths (and the command-line tool), and installs ORVIK.so
# into ~/.vst.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build

jobs="$(nproc)"
for preset in linux win32 win64; do
    echo "== build $preset"
    cmake --preset "$preset" > /dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

mkdir -p "$HOME/.vst"
cp build/linux/plugin/ORVIK.so "$HOME/.vst/ORVIK.so"
echo
echo "Installed $HOME/.vst/ORVIK.so"
echo "Windows plug-ins: build/win32/plugin/ORVIK.dll (32-bit), build/win64/plugin/ORVIK.dll (64-bit)"
