#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program on a headless weston of its own with Qt's Wayland plugin.
# Exits 77 (skipped) with a message when weston or the plugin is missing.
# Usage: run_on_weston.sh <test program> [arguments]
set -u
if ! command -v weston >/dev/null 2>&1; then
  echo "SKIP: weston is not installed (scripts/deps.sh installs it)"
  exit 77
fi
plugin_dir=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! ls "$plugin_dir"/platforms/libqwayland*.so >/dev/null 2>&1; then
  echo "SKIP: Qt's Wayland platform plugin is missing (package qt6-wayland)"
  exit 77
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket="orv-test-$$"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 \
  --socket="$socket" --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
cleanup() {
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "weston did not start:"; cat "$runtime/weston.log"
    exit 1
  fi
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "weston did not open its socket:"; cat "$runtime/weston.log"
  exit 1
fi
XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
