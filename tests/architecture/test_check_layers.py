#!/usr/bin/env python3
"""The layering checker itself: it must flag every kind of fault it claims to."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class CheckLayersTest(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: __import__("shutil").rmtree(root))
        src = os.path.join(root, "src")
        base = {
            "model/Item.h": "#include <QString>\n",
            "config/Ini.cpp": '#include "model/Item.h"\n',
            "render/Surface.h": '#include "model/Item.h"\n',
            "render/CMakeLists.txt": "kavet_add_library(NAME kavet_render)\n",
            "render/datetime/CMakeLists.txt": "kavet_add_library(NAME kavet_render_datetime PUBLIC_LIBS kavet_render)\n",
            "render/datetime/Date.h": '#include "render/Surface.h"\n',
            "render/dial/CMakeLists.txt":
                "kavet_add_library(NAME kavet_render_dial PUBLIC_LIBS kavet_render kavet_render_datetime)\n",
            "render/dial/Dial.cpp": '#include "render/datetime/Date.h"\n#include "render/dial/Dial.h"\n',
            "compiler/Builder.cpp": '#include "render/dial/Dial.h"\n#include "config/Ini.h"\n',
            "app/Window.cpp": "#include <QMainWindow>\n",
            "app/CMakeLists.txt": "target_link_libraries(x Qt6::Widgets)\n",
        }
        base.update(files)
        for path, text in base.items():
            write(src, path, text)
        return check_layers.check(src)

    def test_clean_tree_passes(self):
        self.assertEqual(self.tree({}), [])

    def test_faults_are_found(self):
        cases = {
            "lower includes higher": ({"model/Bad.cpp": '#include "compiler/Builder.h"\n'}, "library model includes"),
            "same rank": ({"app/Cli.cpp": '#include "cli/Command.h"\n', "cli/Command.h": ""}, "library app includes"),
            "parent includes sub-library": ({"render/Bad.cpp": '#include "render/dial/Dial.h"\n'},
                                            "library render includes"),
            "unlinked sibling": ({"render/datetime/Bad.cpp": '#include "render/dial/Dial.h"\n'},
                                 "library render/datetime includes"),
            "widgets header in core": ({"render/Bad.cpp": "#include <QWidget>\n"}, "Qt Widgets header"),
            "widgets module path": ({"model/Bad.h": "#include <QtWidgets/QLabel>\n"}, "Qt Widgets header"),
            "widgets linked in core": ({"link/CMakeLists.txt": "target_link_libraries(l Qt6::Widgets)\n"},
                                       "links Qt6::Widgets"),
        }
        for name, (files, expected) in cases.items():
            with self.subTest(name):
                faults = self.tree(files)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(expected, faults[0])


if __name__ == "__main__":
    unittest.main()
