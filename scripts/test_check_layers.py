#!/usr/bin/env python3
"""Tests of the layering check on small trees of its own, each with one
deliberately wrong include, and on this checkout."""

import os
import sys
import tempfile
import unittest

# Nothing is written beside the scripts (no bytecode cache in the source tree).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

CHECKOUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# A tree that keeps every rule: each layer includes itself and layers to its
# right, and Library's sub-folders include each other one way.
CLEAN_TREE = {
    "Console/OS.h": [],
    "Console/Host/OSHost.h": ["Console/OS.h"],
    "Console/OS.cpp": ["Console/OS.h", "Console/Host/OSHost.h"],
    "ModelRuntime/Model.h": ["Console/OS.h"],
    "Library/Base/String.h": ["Console/OS.h"],
    "Library/Debug/Debug.h": ["Library/Base/String.h"],
    "Library/Debug/Debug.cpp": ["Library/Debug/Debug.h"],
    "Library/Base/String.cpp": ["Library/Debug/Debug.h"],  # sources may include both ways
    "Library/Graphics/Rig/Rig.h": ["ModelRuntime/Model.h", "Library/Base/String.h"],
    "Library/Main/wii/ProgramEntry.cpp": ["Console/Host/OSHost.h", "Library/Debug/Debug.h"],
    "Game/Game.h": ["Library/Graphics/Rig/Rig.h", "Console/OS.h"],
}
PINNED = "Debug -> Base\nGraphics -> Base\n"


class LayeringCheckTest(unittest.TestCase):
    def make_tree(self, extra=None, pinned=PINNED):
        root = tempfile.mkdtemp(prefix="zorvello-layers-")
        self.addCleanup(remove_tree, root)
        files = dict(CLEAN_TREE)
        for path, includes in (extra or {}).items():
            files[path] = files.get(path, []) + includes
        for path, includes in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as source:
                source.write("#pragma once\n")
                for included in includes:
                    source.write(f'#include "{included}"\n')
        os.makedirs(os.path.join(root, "scripts"), exist_ok=True)
        with open(os.path.join(root, check_layers.GRAPH_FILE), "w", encoding="utf-8") as listing:
            listing.write(pinned)
        return root

    def assert_fails(self, extra, expected, pinned=PINNED):
        """One fault, matching the pattern `expected`; the wrong include is
        the last line of its file."""
        faults = check_layers.check(self.make_tree(extra, pinned))
        self.assertEqual(len(faults), 1, faults)
        self.assertRegex(faults[0], expected)

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(check_layers.check(self.make_tree()), [])

    def test_this_checkout_passes(self):
        self.assertEqual(check_layers.check(CHECKOUT), [])

    def test_an_include_of_a_layer_to_the_left_fails(self):
        cases = [
            ("Library/Base/String.h", "Game/Game.h", "Library includes Game/Game.h"),
            ("ModelRuntime/Model.cpp", "Library/Base/String.h", "ModelRuntime includes Library/Base/String.h"),
            ("Console/OS.cpp", "ModelRuntime/Model.h", "Console includes ModelRuntime/Model.h"),
            ("Console/GX.h", "Game/Game.h", "Console includes Game/Game.h"),
        ]
        for path, included, expected in cases:
            with self.subTest(path=path, included=included):
                self.assert_fails({path: [included]}, rf"^{path}:\d+: {expected}, of the")

    def test_an_include_beside_the_file_is_judged_by_where_it_lies(self):
        root = self.make_tree()
        with open(os.path.join(root, "Game/Local.h"), "w", encoding="utf-8") as source:
            source.write("#pragma once\n")
        with open(os.path.join(root, "Library/Base/Bad.h"), "w", encoding="utf-8") as source:
            source.write('#include "../../Game/Local.h"\n')
        faults = check_layers.check(root)
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("Library/Base/Bad.h:1: Library includes Game/Local.h", faults[0])

    def test_a_host_control_header_outside_the_program_entry_fails(self):
        for path in ["Library/Graphics/Sprite.cpp", "Library/Main/wii/MainLoop.cpp", "ModelRuntime/Model.h",
                     "Game/Game.cpp"]:
            with self.subTest(path=path):
                self.assert_fails({path: ["Console/Host/OSHost.h"]},
                                  rf"^{path}:\d+: Console/Host/OSHost.h is a host control")

    def test_a_new_include_against_a_pinned_edge_fails(self):
        self.assert_fails({"Library/Base/String.h": ["Library/Debug/Debug.h"]},
                          r"Base -> Debug \(Library/Base/String.h:3\), Debug -> Base")

    def test_a_pinned_edge_holds_its_direction_when_no_include_makes_it_today(self):
        self.assert_fails({"Library/Sound/Voice.h": ["Library/Text/Font.h"]},
                          r"Sound -> Text \(Library/Sound/Voice.h:2\), Text -> Sound \(scripts/library_graph.txt\)",
                          pinned=PINNED + "Text -> Sound\n")

    def test_a_cycle_through_three_new_edges_fails(self):
        self.assert_fails({"Library/Text/Font.h": ["Library/Sound/Voice.h"],
                           "Library/Sound/Voice.h": ["Library/Input/Pad.h"],
                           "Library/Input/Pad.h": ["Library/Text/Font.h"]},
                          "header cycle between Library sub-folders: Input -> Text")

    def test_a_new_edge_that_closes_no_cycle_passes(self):
        root = self.make_tree({"Library/Text/Font.h": ["Library/Debug/Debug.h"]})
        self.assertEqual(check_layers.check(root), [])

    def test_pinning_adds_todays_edges(self):
        root = self.make_tree({"Library/Text/Font.h": ["Library/Debug/Debug.h"]})
        self.assertEqual(check_layers.check(root, pin=True), [])
        self.assertIn(("Text", "Debug"), check_layers.read_graph(root))
        self.assertIn(("Debug", "Base"), check_layers.read_graph(root))


def remove_tree(root):
    for folder, _, names in os.walk(root, topdown=False):
        for name in names:
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)


if __name__ == "__main__":
    unittest.main()
