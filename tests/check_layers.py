#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeps the direction of the core library's folders.

Each folder of src/core may include only itself and the folders before it in
LAYERS. Every include of a folder further on is reported with file and line;
so is a folder that is not in LAYERS (a new folder must be given its place).

    check_layers.py <src/core>      check a tree (exit 1 on any finding)
    check_layers.py --self-test     check the checker on small made-up trees
"""

import os
import re
import sys
import tempfile

LAYERS = ["util", "settings", "ledmatrix", "text", "display", "bitmapedit", "project",
          "editor", "preview", "simulation", "lfs", "flashtransfer", "document", "app"]

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]((?:\.\./)*)([^/">]+)/[^">]*[">]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def findings(root):
    """All breaches under root, as 'path:line: text' strings."""
    out = []
    rank = {name: i for i, name in enumerate(LAYERS)}
    for folder in sorted(os.listdir(root)):
        if not os.path.isdir(os.path.join(root, folder)):
            continue
        if folder not in rank:
            out.append(f"{folder}/: folder has no place in the order {' <- '.join(LAYERS)}")
            continue
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(2)
                        if target in rank and rank[target] > rank[folder]:
                            out.append(f"{rel}:{number}: {folder} includes {target}, "
                                       f"which lies after it in {' <- '.join(LAYERS)}")
    return out


def self_test():
    def tree(files):
        root = tempfile.mkdtemp(prefix="orv_layers_")
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return root

    cases = [
        # (name, files, expected number of findings)
        ("clean tree", {"util/a.h": "#include <QString>\n",
                        "text/b.cpp": '#include "text/b.h"\n#include "ledmatrix/m.h"\n'
                                      '#include "util/a.h"\n'}, 0),
        ("back edge in a header", {"ledmatrix/m.h": '#include "text/fontspec.h"\n'}, 1),
        ("back edge in a source, angle brackets",
         {"settings/s.cpp": "#include <app/colortext.h>\n"}, 1),
        ("relative path", {"display/d.cpp": '#include "../preview/preview.h"\n'}, 1),
        ("indented directive", {"project/p.cpp": '  #  include "document/x.h"\n'}, 1),
        ("unknown folder", {"widgets/w.h": "\n"}, 1),
        ("two back edges", {"util/u.cpp": '#include "settings/a.h"\n#include "app/b.h"\n'}, 2),
    ]
    failed = 0
    for name, files, expected in cases:
        got = findings(tree(files))
        if len(got) != expected:
            failed += 1
            print(f"self-test '{name}': expected {expected} finding(s), got {got}")
    return 1 if failed else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__)
        return 2
    found = findings(argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
