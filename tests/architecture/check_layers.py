#!/usr/bin/env python3
"""Checks the library layering of a KavetLED source tree from its include lines.

    check_layers.py SRC_DIR [QT_WIDGETS_HEADER_DIR]

Every folder under SRC_DIR is one library. The top-level libraries stand in
a fixed order (LAYERS below); a file may include headers of its own library
and of the libraries below it, never of one above it or beside it. A
sub-library (a folder below a top-level library, such as render/dial) may
include its parent library, the libraries below the parent, and the sibling
sub-libraries its CMakeLists.txt links; the parent may not include its
sub-libraries. Nothing but app/ includes a Qt Widgets header or links
Qt6::Widgets.

Prints one line per fault and exits with 1 when there is any.
"""

import os
import re
import sys

# Bottom to top; libraries on one rank may not include each other.
LAYERS = [
    ["model"],
    ["config"],
    ["render"],
    ["compiler", "preview"],
    ["sample", "system"],
    ["link", "delivery"],
    ["wan"],
    ["relay"],
    ["app", "cli"],
]
WIDGETS_ALLOWED = {"app"}

INCLUDE_QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
INCLUDE_ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
LINKED_LIBRARY = re.compile(r"\bkavet_([a-z_]+)\b")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# Used when the Qt Widgets headers are not installed where we can list them.
FALLBACK_WIDGET_HEADERS = {
    "QApplication", "QWidget", "QMainWindow", "QDialog", "QMessageBox", "QTreeView",
    "QTreeWidget", "QPushButton", "QLabel", "QLineEdit", "QTextEdit", "QFileDialog",
    "QMenu", "QMenuBar", "QToolBar", "QStatusBar", "QSplitter", "QComboBox",
}


def rank_of(top):
    for rank, names in enumerate(LAYERS):
        if top in names:
            return rank
    return None


def library_of(src, path):
    """The library (top or top/sub) a file under src belongs to."""
    parts = os.path.relpath(path, src).split(os.sep)
    if len(parts) >= 3 and os.path.isfile(os.path.join(src, parts[0], parts[1], "CMakeLists.txt")):
        return parts[0] + "/" + parts[1]
    return parts[0]


def library_of_include(src, include):
    parts = include.split("/")
    if len(parts) < 2:
        return None
    if len(parts) >= 3 and os.path.isdir(os.path.join(src, parts[0], parts[1])):
        return parts[0] + "/" + parts[1]
    return parts[0]


def linked_siblings(src, library):
    """Sub-libraries of the same parent that a sub-library's CMakeLists.txt links."""
    top, sub = library.split("/")
    cmake = os.path.join(src, top, sub, "CMakeLists.txt")
    with open(cmake, encoding="utf-8") as f:
        text = f.read()
    own = "kavet_%s_%s" % (top, sub)
    siblings = set()
    for name in LINKED_LIBRARY.findall(text):
        if "kavet_" + name != own and name.startswith(top + "_"):
            siblings.add(top + "/" + name[len(top) + 1:])
    return siblings


def may_include(src, library, target, sibling_cache):
    if target == library:
        return True
    top, target_top = library.split("/")[0], target.split("/")[0]
    if rank_of(target_top) is None:
        return True  # not one of our libraries (a system or generated header)
    if top == target_top:
        if "/" in library and "/" in target:
            if library not in sibling_cache:
                sibling_cache[library] = linked_siblings(src, library)
            return target in sibling_cache[library]
        return "/" in library and "/" not in target  # a sub-library may include its parent
    own_rank = rank_of(top)
    return own_rank is not None and rank_of(target_top) < own_rank


def widget_headers(qt_dir):
    if qt_dir and os.path.isdir(qt_dir):
        return {name for name in os.listdir(qt_dir) if not name.endswith(".h")} - {"QtWidgets"}
    return FALLBACK_WIDGET_HEADERS


def check(src, qt_dir=None):
    faults = []
    widgets = widget_headers(qt_dir)
    sibling_cache = {}
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            path = os.path.join(folder, name)
            shown = os.path.relpath(path, os.path.dirname(src))
            library = library_of(src, path)
            top = library.split("/")[0]
            if name == "CMakeLists.txt":
                with open(path, encoding="utf-8") as f:
                    if top not in WIDGETS_ALLOWED and "Qt6::Widgets" in f.read():
                        faults.append("%s: links Qt6::Widgets outside the editor" % shown)
                continue
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for include in INCLUDE_QUOTED.findall(text):
                target = library_of_include(src, include)
                if target and not may_include(src, library, target, sibling_cache):
                    faults.append('%s: library %s includes "%s" of library %s'
                                  % (shown, library, include, target))
            if top not in WIDGETS_ALLOWED:
                for include in INCLUDE_ANGLED.findall(text):
                    header = include.split("/")[-1]
                    if include.startswith("QtWidgets") or header in widgets:
                        faults.append("%s: includes the Qt Widgets header <%s>" % (shown, include))
    return faults


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    faults = check(argv[1], argv[2] if len(argv) == 3 else None)
    for fault in faults:
        print(fault)
    if faults:
        print("%d layering fault(s)" % len(faults))
        return 1
    print("layering: every include and link respects the library order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
