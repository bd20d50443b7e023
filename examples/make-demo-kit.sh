#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Builds examples/demo-kit.ovk from the sixteen samples with `orvik kit new`:
# the hats share choke group 1, the shaker and the clave play on mono outputs
# 1 and 2, and a few pads get pitch envelopes, filters, crunch and drive.
#
#     examples/make-demo-kit.sh [PATH/TO/orvik]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
orvik="${1:-$here/../build/linux/tools/orvik/orvik}"
s="$here/samples"

"$orvik" kit new -o "$here/demo-kit.ovk" \
    --pad "1=$s/kick.wav" --pad "2=$s/rim.aif" --pad "3=$s/snare.wav" --pad "4=$s/clap.wav" \
    --pad "5=$s/tambourine.aif" --pad "6=$s/low-tom.wav" --pad "7=$s/closed-hat.wav" \
    --pad "8=$s/mid-tom.wav" --pad "9=$s/shaker.wav" --pad "10=$s/high-tom.wav" \
    --pad "11=$s/open-hat.wav" --pad "12=$s/conga.aif" --pad "13=$s/cowbell.aif" \
    --pad "14=$s/crash.wav" --pad "15=$s/clave.wav" --pad "16=$s/ride.wav" \
    --set "7Choke Group=0.2" --set "11Choke Group=0.2" \
    --set "9Output=0.25" --set "15Output=0.5" \
    --set "1VSO EG=0.75" --set "1VSO Decy=0.11" \
    --set "6VSO EG=0.65" --set "6VSO Decy=0.15" \
    --set "3VCF Cut=0.85" --set "3VCF Q=0.25" \
    --set "14VCF Type=1" --set "14VCF Cut=0.35" \
    --set "4Crunch=0.21875" --set "13Drive=0.3"
