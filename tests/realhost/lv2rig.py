# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""What the LV2 real-host tests add to hostrig: the bundle in the scratch
home's ~/.lv2, and the kit inside an LV2 state file as hosts write one."""

import base64
import os
import re
import shutil

import hostrig as rig

BUNDLE = os.environ["ORVIK_LV2_BUNDLE"]
URI = "https://orvik.example/lv2/orvik"
KIT_PROPERTY = URI + "#kit"


def install(r):
    """The bundle in the rig's ~/.lv2, which hosts scan (with the system's
    specifications after it)."""
    target = os.path.join(r.home, ".lv2", "ORVIK.lv2")
    shutil.copytree(BUNDLE, target)
    r.env["LV2_PATH"] = os.path.join(r.home, ".lv2") + ":/usr/lib/lv2"
    return target


def write_state(folder, kit_bytes):
    """A state folder (manifest.ttl and state.ttl) holding the kit as the
    plug-in's one property, as lilv-based hosts save and load it."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "manifest.ttl"), "w") as f:
        f.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
                f"<state.ttl>\n    a pset:Preset ;\n    lv2:appliesTo <{URI}> ;\n"
                "    rdfs:seeAlso <state.ttl> .\n")
    encoded = base64.b64encode(kit_bytes).decode()
    with open(os.path.join(folder, "state.ttl"), "w") as f:
        f.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n"
                f"<>\n    a pset:Preset ;\n    lv2:appliesTo <{URI}> ;\n"
                f"    state:state [\n        <{KIT_PROPERTY}> \"{encoded}\"^^xsd:base64Binary\n"
                "    ] .\n")


# The kit property's value in a saved Turtle text: a base64Binary literal, short or long
# quoted, after the property's URI (or a prefixed name of it).
KIT_LITERAL = re.compile(r"(?:<" + re.escape(KIT_PROPERTY) + r">|\S+:kit)\s+"
                         r"(\"\"\"(?P<long>.*?)\"\"\"|\"(?P<short>[^\"]*)\")\^\^xsd:base64Binary",
                         re.S)


def kit_in_turtle(text):
    """The kit bytes a saved Turtle text holds for the plug-in, or None."""
    found = KIT_LITERAL.search(text)
    if not found:
        return None
    encoded = found.group("long") if found.group("long") is not None else found.group("short")
    return base64.b64decode("".join(encoded.split()))


def with_kit(text, kit_bytes):
    """The Turtle text with the kit property's value replaced by kit_bytes."""
    found = KIT_LITERAL.search(text)
    if not found:
        rig.fail("the saved state holds no kit property")
    start, end = found.span(1)
    return text[:start] + '"' + base64.b64encode(kit_bytes).decode() + '"' + text[end:]


def kit_in_state(folder):
    try:
        with open(os.path.join(folder, "state.ttl")) as f:
            return kit_in_turtle(f.read())
    except FileNotFoundError:
        return None


def wait_ports(r, names, timeout=30):
    """Waits until the rig's JACK server has every port in `names`."""
    deadline = rig.time.monotonic() + timeout
    while rig.time.monotonic() < deadline:
        ports = r.jack_connections()
        if all(n in ports for n in names):
            return
        rig.time.sleep(0.3)
    rig.fail(f"no JACK ports {names} within {timeout} s; ports: {sorted(r.jack_connections())}")


def connect(r, source, destination):
    if r.run(["jack_connect", source, destination], "jack_connect.log", 20) != 0:
        rig.fail(f"jack_connect {source} {destination} failed")


def click_until_dialog(r, desk, window, where, what, timeout=30):
    """Clicks the editor's button at `where` until the stand-in file dialog
    has been started once more (a press while the editor finishes an earlier
    file command starts nothing)."""
    before = len(r.dialog_calls())
    deadline = rig.time.monotonic() + timeout
    while rig.time.monotonic() < deadline:
        desk.click(window, *where)
        wait = rig.time.monotonic() + 5
        while rig.time.monotonic() < wait:
            if len(r.dialog_calls()) > before:
                return
            rig.time.sleep(0.2)
    rig.fail(f"{what} did not open the file dialog (screen: {r.screenshot('dialog')})")
