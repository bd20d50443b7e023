#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Builds examples/demo-kit.ovk from the sixteen samples with `orvik kit new`:
# every pad on the stereo mix, panned across it as a drummer's kit sits, the
# hats in choke group 1, a few pads with pitch envelopes, filters, crunch and
# drive, and the master volume set so that the demo groove peaks near -3 dBFS.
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
    --set "2Pan=L10" --set "4Pan=R15" --set "5Pan=R55" --set "6Pan=L45" \
    --set "7Pan=R35" --set "8Pan=L15" --set "9Pan=L60" --set "10Pan=R15" \
    --set "11Pan=R35" --set "12Pan=L35" --set "13Pan=R45" --set "14Pan=L50" \
    --set "15Pan=R65" --set "16Pan=R50" \
    --set "7Choke Group=1" --set "11Choke Group=1" \
    --set "1VSO EG=+50%" --set "1VSO Decy=61ms" \
    --set "6VSO EG=+30%" --set "6VSO Decy=113ms" \
    --set "3VCF Cut=85.1%" --set "3VCF Q=25%" \
    --set "14VCF Type=HP" --set "14VCF Cut=35.1%" \
    --set "4Crunch=8" --set "13Drive=30%" \
    --set "MasterVol=48%"
