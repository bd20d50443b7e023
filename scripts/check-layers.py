#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Checks that every #include "folder/..." in the product's sources points at a
# layer the including folder may depend on, so the folder graph stays one way:
#
#   plugin/<format> -> plugin -> editor -> engine -> files -> params
#   plugin/ is the format-free instrument core, plugin/vst2 and plugin/lv2 one wrapper
#   each; only the VST 2 pieces (its wrapper, the editor's base, the test host) use
#   platform/vst, and no format's wrapper includes another's.
#
# Exit 1 with one line per offending include; 0 when the graph holds.
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Folder (as included, "platform/x" for platform layers) -> folders it may include.
ALLOWED = {
    "params": {"params"},
    "files": {"files", "params", "platform/os"},
    "engine": {"engine", "files", "params", "platform/os"},
    "editor": {"editor", "engine", "files", "params", "platform/gui", "platform/os", "platform/vst"},
    "plugin": {"plugin", "editor", "engine", "files", "params", "platform/os"},
    "plugin/vst2": {"plugin/vst2", "plugin", "editor", "engine", "files", "params", "platform/os",
                    "platform/vst"},
    "plugin/lv2": {"plugin/lv2", "plugin", "editor", "engine", "files", "params", "platform/os",
                   "platform/vst"},
    "host": {"host", "platform/os", "platform/vst"},
    "resources": {"resources"},
    "platform/vst": {"platform/vst"},
    "platform/os": {"platform/os"},
    "platform/gui": {"platform/gui", "platform/vst", "resources"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative: pathlib.PurePosixPath) -> str:
    parts = relative.parts
    if parts[0] in ("platform", "plugin") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def main() -> int:
    problems = []
    for folder in sorted({k.split("/")[0] for k in ALLOWED}):
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = pathlib.PurePosixPath(path.relative_to(ROOT).as_posix())
            own = layer_of(rel)
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or "/" not in m.group(1):
                    continue
                target = layer_of(pathlib.PurePosixPath(m.group(1)))
                if target not in ALLOWED[own]:
                    problems.append(f"{rel}:{number}: {own} may not include {m.group(1)}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) run against the layer order", file=sys.stderr)
        return 1
    print("layer order holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
