#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""The end of the test command's output: the output of whatever failed, then one
table (per layer: tests, passed, failed, skipped, test time) and the line
"N passed, N failed, N skipped" alone at the end.

Reads what scripts/test.sh leaves in its log folder:
  steps.tsv  one line per check or build: name, ok|FAILED, seconds, log
  runs.tsv   one line per CTest run: preset, ok|FAILED|not run, seconds, log
  <preset>.junit.xml, <preset>.tests.json  that run's results and its tests' labels
Usage: test-summary.py LOG_FOLDER WALL_SECONDS SETUP_SECONDS; exits 1 when anything failed.
"""

import json
import os
import re
import sys
import xml.etree.ElementTree as ET

TAIL_LINES = 80  # of a failure's output; the whole of it is in the file named above it
PRESET_ORDER = ["linux", "linux-asan", "linux-tsan", "fuzz"]
LAYER_ORDER = ["unit", "host", "torture", "tools", "xvfb", "windows", "realhost", "fuzz"]


def minutes(seconds):
    seconds = int(round(seconds))
    return f"{seconds // 60}m{seconds % 60:02d}s" if seconds >= 60 else f"{seconds}s"


def rows(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def tail(text, lines=TAIL_LINES):
    kept = text.rstrip("\n").splitlines()
    cut = len(kept) - lines
    return ([f"[... {cut} lines before these ...]"] if cut > 0 else []) + kept[-lines:]


def labels_of(json_path):
    """{test name: first label} of one CTest run."""
    try:
        with open(json_path) as f:
            tests = json.load(f)["tests"]
    except (OSError, ValueError, KeyError):
        return {}
    found = {}
    for t in tests:
        labels = next((p["value"] for p in t.get("properties", []) if p["name"] == "LABELS"), [])
        found[t["name"]] = labels[0] if labels else "unlabelled"
    return found


def reasons_of(ctest_log):
    """{test name: CTest's word for how it failed (Failed, ***Timeout, ...)}."""
    found = {}
    try:
        with open(ctest_log, errors="replace") as f:
            for line in f:
                m = re.search(r"Test +#\d+: (\S+) \.*\s*(\*{0,3}[A-Za-z][A-Za-z ]*?)\s+[\d.]+ sec", line)
                if m:
                    found[m.group(1)] = m.group(2)
    except OSError:
        pass
    return found


def main():
    logs, wall, setup = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    out = []  # failure output first, then the table
    table = []  # (layer, tests, passed, failed, skipped, seconds)
    totals = [0, 0, 0]

    steps = rows(os.path.join(logs, "steps.tsv"))
    failed_steps = [s for s in steps if s[1] != "ok"]
    for name, _, _, log in failed_steps:
        with open(log, errors="replace") as f:
            text = f.read()
        out.append(f"---- {name} FAILED (its log: {log})")
        out += tail(text)
    table.append(("checks and builds", len(steps), len(steps) - len(failed_steps),
                  len(failed_steps), 0, sum(float(s[2]) for s in steps)))
    totals[0] += len(steps) - len(failed_steps)
    totals[1] += len(failed_steps)

    runs = rows(os.path.join(logs, "runs.tsv"))
    order = {name: i for i, name in enumerate(PRESET_ORDER)}
    runs.sort(key=lambda r: (order.get(r[0], len(order)), r[0]))
    for preset, status, seconds, log in runs:
        junit = os.path.join(logs, preset + ".junit.xml")
        if status == "not run":
            table.append((f"{preset}: not run (its build failed)", 0, 0, 0, 0, 0.0))
            continue
        if not os.path.exists(junit):
            out.append(f"---- ctest --preset {preset} FAILED before it ran any test (its log: {log})")
            with open(log, errors="replace") as f:
                out += tail(f.read())
            table.append((f"{preset}: ctest failed", 0, 0, 1, 0, float(seconds)))
            totals[1] += 1
            continue
        layers = labels_of(os.path.join(logs, preset + ".tests.json"))
        reasons = reasons_of(log)
        counts = {}
        for case in ET.parse(junit).getroot().iter("testcase"):
            name = case.get("name")
            layer = layers.get(name, "unlabelled")
            c = counts.setdefault(layer, [0, 0, 0, 0, 0.0])
            c[0] += 1
            c[4] += float(case.get("time") or 0)
            skipped = case.find("skipped")
            # A test CTest did not run because a fixture failed is a failure, not a skip.
            if skipped is not None and (skipped.get("message") or "").startswith("SKIP_"):
                c[3] += 1
            elif case.find("failure") is not None or skipped is not None:
                c[2] += 1
                text = case.findtext("system-out") or ""
                saved = os.path.join(logs, "failed", preset, name.replace("/", "_") + ".log")
                os.makedirs(os.path.dirname(saved), exist_ok=True)
                with open(saved, "w") as f:
                    f.write(text)
                why = reasons.get(name, "Failed")
                out.append(f"---- {preset}: {name} {why} after {float(case.get('time') or 0):.1f} s "
                           f"(its output: {saved})")
                out += tail(text) if text.strip() else ["[no output]"]
            else:
                c[1] += 1
        if status != "ok" and not any(c[2] for c in counts.values()):
            # CTest failed, yet no test did (a test that did not start, a lost result).
            out.append(f"---- ctest --preset {preset} FAILED with no failed test (its log: {log})")
            table.append((f"{preset}: ctest failed", 0, 0, 1, 0, 0.0))
            totals[1] += 1
        order = {name: i for i, name in enumerate(LAYER_ORDER)}
        for layer in sorted(counts, key=lambda n: (order.get(n, len(order)), n)):
            n, passed, failed, skipped, secs = counts[layer]
            table.append((f"{preset}: {layer}", n, passed, failed, skipped, secs))
            totals[0] += passed
            totals[1] += failed
            totals[2] += skipped

    for line in out:
        print(line)
    print()
    print(f"{'layer':<30} {'tests':>6} {'passed':>7} {'failed':>7} {'skipped':>8} {'time':>8}")
    for layer, n, passed, failed, skipped, secs in table:
        print(f"{layer:<30} {n:>6} {passed:>7} {failed:>7} {skipped:>8} {minutes(secs):>8}")
    print("(time: the sum of the times of a layer's tests or steps, which run side by side)")
    print(f"whole run {minutes(wall)} after set-up ({minutes(setup)}); logs in {logs}")
    print(f"{totals[0]} passed, {totals[1]} failed, {totals[2]} skipped")
    return 1 if totals[1] else 0


if __name__ == "__main__":
    sys.exit(main())
