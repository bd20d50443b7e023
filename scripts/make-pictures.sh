#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Makes the README's pictures in examples/pictures/: editor.png, the screenshot
# the editor host test takes of the plug-in's open editor under Xvfb with the
# demo kit loaded and pad 1 selected, and
# demo-spectrogram.png, sox's spectrogram of the demo groove rendered with
# the demo kit (its title has no full stop: sox's own font draws one as a
# raised dot). Needs the linux build's packages plus xvfb and sox.
#
#     scripts/make-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/linux
out=examples/pictures
cmake --preset linux >/dev/null
cmake --build --preset linux -j 6 --target editor_host_xvfb orvik ORVIK
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"

ORVIK_ARTIFACTS="$scratch" ORVIK_PLUGIN="$build/plugin/ORVIK.so" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/editor/editor_host_xvfb" \
    --gtest_filter='*AKitFromTheHostShowsAndPlays' >/dev/null
cp "$scratch/editor_demo.png" "$out/editor.png"

"$build/tools/orvik/orvik" render examples/demo-kit.ovk examples/demo-groove.mid \
    -o "$scratch/demo.wav" >/dev/null
sox "$scratch/demo.wav" -n remix - spectrogram -x 900 -y 257 -z 90 \
    -t "ORVIK demo groove played by the demo kit (both in examples/)" \
    -o "$out/demo-spectrogram.png"
echo "Wrote $out/editor.png and $out/demo-spectrogram.png"
