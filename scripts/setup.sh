#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# The main job: installs missing build packages, builds the plug-in for Linux
# and both Windows widths (and the command-line tool), installs ORVIK.so into
# ~/.vst and the LV2 bundle ORVIK.lv2 into ~/.lv2, and renders the demo groove
# through the plug-in to demo.wav.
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
cp build/linux/plugin/ORVIK.so "$HOME/.vst/ORVIK.so.new"
mv "$HOME/.vst/ORVIK.so.new" "$HOME/.vst/ORVIK.so"

# The bundle is replaced as a whole, so a host never finds half of it.
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/ORVIK.lv2.new"
cp -r build/linux/plugin/ORVIK.lv2 "$HOME/.lv2/ORVIK.lv2.new"
rm -rf "$HOME/.lv2/ORVIK.lv2"
mv "$HOME/.lv2/ORVIK.lv2.new" "$HOME/.lv2/ORVIK.lv2"

echo "== render the demo"
build/linux/tools/orvik/orvik render examples/demo-kit.ovk examples/demo-groove.mid \
    -o demo.wav --plugin "$HOME/.vst/ORVIK.so"

echo
echo "Installed the plug-in: $HOME/.vst/ORVIK.so"
echo "Installed the LV2 bundle: $HOME/.lv2/ORVIK.lv2 (https://orvik.example/lv2/orvik)"
echo "Windows plug-ins:      build/win32/plugin/ORVIK.dll (32-bit), build/win64/plugin/ORVIK.dll (64-bit)"
echo "Command-line tool:     build/linux/tools/orvik/orvik"
echo "Demo:                  $(pwd)/demo.wav"
