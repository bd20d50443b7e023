#!/bin/sh
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Instructions per voice-frame of each voice kind at 64 held voices (plain,
# filter, full), and per frame of a random kit and of the demo groove, under
# callgrind, for the frame render and the block render, in blocks of 256 and
# 32 frames. Each figure is the difference of two runs of different lengths,
# so set-up and start-up cancel out. Counts do not depend on the machine's
# load; they do on the compiler and its flags.
#   bench/callgrind/voice-counts.sh [build dir] [scene ...]
set -eu
build=${1:-build/linux}
[ $# -gt 0 ] && shift
scenes=${*:-plain filter full random groove}
counter=$build/bench/callgrind/orvik_voice_counts
[ -x "$counter" ] || { echo "no $counter: build the bench first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# instructions <scene> <render> <frames> <blocks>: total Ir, then frames rendered.
instructions() {
    file=$out/$1.$2.$3.$4
    frames=$(valgrind --tool=callgrind --callgrind-out-file="$file" "$counter" "$1" "$2" "$3" "$4" 2>/dev/null)
    ir=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$file")
    echo "$ir $frames"
}

# perFrame <scene> <render> <frames>: instructions per frame rendered.
perFrame() {
    # The same number of frames, whatever the block size: 16 and 48 blocks of 256.
    short=$((16 * 256 / $3))
    long=$((48 * 256 / $3))
    set -- $(instructions "$1" "$2" "$3" "$short") $(instructions "$1" "$2" "$3" "$long")
    echo "$1 $2 $3 $4" | awk '{ printf "%.2f", ($3 - $1) / ($4 - $2) }'
}

printf '%-7s %6s %14s %14s %9s\n' scene block frame-render block-render ratio
for scene in $scenes; do
    for frames in 256 32; do
        f=$(perFrame "$scene" frame "$frames")
        b=$(perFrame "$scene" block "$frames")
        unit=frame
        case $scene in
        plain | filter | full)
            # Per voice-frame: 64 voices sound in every frame.
            f=$(echo "$f" | awk '{ printf "%.2f", $1 / 64 }')
            b=$(echo "$b" | awk '{ printf "%.2f", $1 / 64 }')
            unit=voice-frame
            ;;
        esac
        ratio=$(echo "$f $b" | awk '{ printf "%.2f", $1 / $2 }')
        printf '%-7s %6s %14s %14s %8sx  (instructions per %s)\n' "$scene" "$frames" "$f" "$b" "$ratio" "$unit"
    done
done
