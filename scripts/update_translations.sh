#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brings the English language library's source file up to date with the tr()
# texts of the editor, the core and the command-line tool, then lists every text
# that still needs its English translation (fill those in with Qt Linguist or an
# editor, then build: the build compiles the file into orvedit.eng).
#   bash scripts/update_translations.sh
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
TS=resources/translations/orvedit_en.ts
# No line numbers in the file: they would change with every edit of the sources.
"$LUPDATE" -no-obsolete -locations none -extensions cpp,h src/core src/gui src/cli src/transfer -ts "$TS"
python3 tests/check_translations.py --lupdate "$LUPDATE" --root . --ts "$TS"
