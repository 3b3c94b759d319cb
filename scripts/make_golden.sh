#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the reference projects and flash files of tests/test_golden.cpp into
# tests/data/golden/ with the program as it is now (cases: tools/goldengen/).
# Run it only when a change of the saved bytes is intended.
# Usage: scripts/make_golden.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target orv_goldengen
QT_QPA_PLATFORM=offscreen "$build/tools/goldengen/orv_goldengen" "$build/bin" tests/data/golden
