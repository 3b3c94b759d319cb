#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the English language library against the sources.

The program's texts are the German source strings of tr(); the library
resources/translations/orvedit_en.ts must hold a finished English text for each.
lupdate is run over the sources into a scratch copy of the .ts (the committed
file is not touched), and the check fails on

- a source text without a finished translation (new in the sources, marked
  unfinished, or empty),
- an entry of the committed file whose text is no longer in the sources
  (the file is stale: run scripts/update_translations.sh),
- a translation whose place markers (%1, %2, ...) differ from its source's, or
  that drops or adds a leading or trailing space of a text the program joins,
- a tr() call lupdate cannot give a context: its text would never be
  translated at run time.

Usage: check_translations.py --lupdate LUPDATE --root SOURCE_ROOT [--ts FILE]
       check_translations.py --self-test
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# The source folders whose texts the user sees; the update script uses the same.
SOURCE_DIRS = ["src/core", "src/gui", "src/cli", "src/transfer"]
DEFAULT_TS = "resources/translations/orvedit_en.ts"
# lupdate's own words for a tr() whose context it cannot know or guesses.
CONTEXT_WARNINGS = ("cannot be called without context", "lacks Q_OBJECT macro")

PLACE_MARKER = re.compile(r"%(\d+)")


def read_entries(ts_path):
    """(context, source, translation, type) of every message of a .ts file."""
    root = ET.parse(ts_path).getroot()
    entries = []
    for context in root.iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            source = message.findtext("source", default="")
            tr = message.find("translation")
            text = tr.text if tr is not None and tr.text is not None else ""
            kind = tr.get("type", "") if tr is not None else "missing"
            entries.append((name, source, text, kind))
    return entries


def edges(text):
    """Whether a text starts and ends with white space."""
    return (text[:1].isspace(), text[-1:].isspace())


def problems_of(entries):
    """The problems of the entries of a .ts file lupdate has just updated."""
    problems = []
    for context, source, text, kind in entries:
        where = "[%s] %r" % (context, source)
        if kind in ("vanished", "obsolete"):
            problems.append("no longer in the sources (stale entry): " + where)
        elif kind == "unfinished" or kind == "missing" or not text.strip():
            problems.append("no finished English text: " + where)
        elif sorted(set(PLACE_MARKER.findall(source))) != sorted(set(PLACE_MARKER.findall(text))):
            problems.append("place markers differ: %s -> %r" % (where, text))
        elif edges(source) != edges(text):
            # Texts the program joins to file names and numbers keep their spaces.
            problems.append("leading or trailing space differs: %s -> %r" % (where, text))
    return problems


def run_lupdate(lupdate, root, ts_copy):
    dirs = [os.path.join(root, d) for d in SOURCE_DIRS if os.path.isdir(os.path.join(root, d))]
    proc = subprocess.run([lupdate, "-locations", "none", "-extensions", "cpp,h"] + dirs + ["-ts", ts_copy],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if proc.returncode != 0:
        raise RuntimeError("lupdate failed:\n" + proc.stdout)
    return [line.strip() for line in proc.stdout.splitlines() if any(w in line for w in CONTEXT_WARNINGS)]


def check(lupdate, root, ts_path):
    with tempfile.TemporaryDirectory() as scratch:
        ts_copy = os.path.join(scratch, "check.ts")
        shutil.copyfile(ts_path, ts_copy)
        # Without -no-obsolete lupdate marks the texts that left the sources as
        # vanished, which is what tells a stale file.
        warnings = run_lupdate(lupdate, root, ts_copy)
        problems = ["tr() without a context lupdate can see: " + w for w in warnings]
        problems += problems_of(read_entries(ts_copy))
    return problems


def self_test():
    sample = """<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS><TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context><name>C</name>
<message><source>Fertig</source><translation>Done</translation></message>
<message><source>Neu</source><translation type="unfinished"></translation></message>
<message><source>Alt</source><translation type="vanished">Old</translation></message>
<message><source>Datei %1 fehlt</source><translation>File missing</translation></message>
<message><source>Leer</source><translation></translation></message>
<message><source> existiert nicht</source><translation>does not exist</translation></message>
<message><source>Datei </source><translation>File </translation></message>
</context></TS>"""
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "s.ts")
        with open(path, "w", encoding="utf-8") as f:
            f.write(sample)
        problems = problems_of(read_entries(path))
    found = "\n".join(problems)
    expected = ["'Neu'", "'Alt'", "'Datei %1 fehlt'", "'Leer'", "' existiert nicht'"]
    if len(problems) != 5 or any(e not in found for e in expected) or "'Fertig'" in found:
        print("self-test failed:\n" + found)
        return 1
    print("self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate")
    parser.add_argument("--root")
    parser.add_argument("--ts")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if not args.lupdate or not args.root:
        parser.error("--lupdate and --root are needed")
    ts_path = args.ts or os.path.join(args.root, DEFAULT_TS)
    problems = check(args.lupdate, args.root, ts_path)
    if problems:
        print("The English language library %s is not complete (%d problems):" % (ts_path, len(problems)))
        for p in problems:
            print("  " + p)
        print("Run scripts/update_translations.sh, then give every entry above its English text.")
        return 1
    print("Every source text has a finished English translation (%s)." % ts_path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
