#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# The test command: installs what the tests need, checks the layer order and the
# formatting, builds every preset the tests use, runs clang-tidy over the product
# sources and every test layer (unit, host, torture, tools, editor under Xvfb, Windows
# under wine, the real hosts, the sanitizer runs and the fuzz targets).
#
# Steps that share nothing run side by side: the linux and Windows builds first, then
# the linux tests beside the sanitizer and fuzz builds, each preset's tests as soon as
# its build is done, clang-tidy all along at a low priority. It stays quiet while it
# works (one line per finished step); every step writes its output to a log under
# build/test-logs/. At the end it prints the output of what failed, one summary table
# and the line "N passed, N failed, N skipped". Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root="$(pwd)"
logs="$root/build/test-logs"
rm -rf "$logs"
mkdir -p "$logs/done"
cores="$(nproc)"

# share N: N hundredths of the cores, at least one.
share() {
    local n=$((cores * $1 / 100))
    echo $((n > 0 ? n : 1))
}

# step NAME LOG COMMAND...: runs the command with its output in LOG and records the
# result for the summary (and in done/NAME for steps that wait on this one).
step() {
    local name="$1" log="$2" t0 status=ok
    shift 2
    t0="$(date +%s)"
    "$@" >"$log" 2>&1 || status=FAILED
    local seconds=$(($(date +%s) - t0))
    printf '%s\t%s\t%s\t%s\n' "$name" "$status" "$seconds" "$log" >>"$logs/steps.tsv"
    echo "$status" >"$logs/done/$name"
    printf '  %-24s %-6s %5ss\n' "$name" "$status" "$seconds"
    [ "$status" = ok ]
}

# after NAME...: waits until those steps are done; fails when one of them failed.
after() {
    local name
    for name in "$@"; do
        while [ ! -f "$logs/done/$name" ]; do sleep 1; done
    done
    for name in "$@"; do
        [ "$(cat "$logs/done/$name")" = ok ] || return 1
    done
}

build() {
    local preset="$1" jobs="$2"
    cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs"
}

# tests PRESET JOBS NEEDED-STEP...: runs the preset's CTest once the steps are done.
tests() {
    local preset="$1" jobs="$2" t0 status=ok
    local log="$logs/test-$preset.log"
    shift 2
    if ! after "$@"; then
        printf '%s\tnot run\t0\t%s\n' "$preset" "$log" >>"$logs/runs.tsv"
        printf '  %-24s %s\n' "test $preset" "not run"
        return
    fi
    t0="$(date +%s)"
    ctest --preset "$preset" --show-only=json-v1 >"$logs/$preset.tests.json" 2>/dev/null
    ctest --preset "$preset" -j "$jobs" --timeout 900 \
        --output-junit "$logs/$preset.junit.xml" >"$log" 2>&1 || status=FAILED
    local seconds=$(($(date +%s) - t0))
    printf '%s\t%s\t%s\t%s\n' "$preset" "$status" "$seconds" "$log" >>"$logs/runs.tsv"
    printf '  %-24s %-6s %5ss\n' "test $preset" "$status" "$seconds"
}

echo "== set-up (test logs in $logs)"
started="$(date +%s)"
if ! step "install packages" "$logs/install.log" scripts/install-deps.sh build test; then
    cat "$logs/install.log" >&2
    echo "0 passed, 1 failed, 0 skipped"
    exit 1
fi
setup=$(($(date +%s) - started))
started="$(date +%s)"

echo "== checks, builds and tests"
step "layer order" "$logs/layer-order.log" python3 scripts/check-layers.py &
step "format" "$logs/format.log" scripts/check-format.sh &
# The linux build registers the wine tests only for Windows builds already configured.
for preset in win32 win64; do
    cmake --preset "$preset" >"$logs/configure-$preset.log" 2>&1 &
done
wait
for preset in linux linux-asan linux-tsan fuzz; do
    cmake --preset "$preset" >"$logs/configure-$preset.log" 2>&1 &
done
wait

# The linux run is the longest (its display and wine tests run one at a time), so its
# builds come first with every core; the sanitizer and fuzz builds share the cores
# with its tests after them. clang-tidy needs only the configured presets: it runs from
# the start at a low priority, on the cores the rest leaves idle.
step "clang-tidy" "$logs/clang-tidy.log" nice -n 10 scripts/check-tidy.sh "$(share 60)" &
step "build linux" "$logs/build-linux.log" build linux "$cores" &
step "build win32" "$logs/build-win32.log" build win32 "$(share 30)" &
step "build win64" "$logs/build-win64.log" build win64 "$(share 30)" &
# The linux run carries the wine tests of both Windows builds and the real hosts, whose
# shared displays and wine prefix its resource locks keep apart.
tests linux "$(share 50)" "build linux" "build win32" "build win64" &
after "build linux" "build win32" "build win64"
for preset in linux-asan linux-tsan fuzz; do
    (step "build $preset" "$logs/build-$preset.log" build "$preset" "$(share 50)"
        tests "$preset" "$(share 40)" "build $preset") &
done
wait

python3 scripts/test-summary.py "$logs" $(($(date +%s) - started)) "$setup" | tee "$logs/summary.txt"
exit "${PIPESTATUS[0]}"
