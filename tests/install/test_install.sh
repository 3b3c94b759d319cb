#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a scratch prefix: the layout, the desktop files, and the
# installed programs run from a read-only prefix with their data in the user's
# data folder.
#   test_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
prog=$prefix/lib/orvedit

# 1. The program folder holds the programs and every runtime file the build tree's
#    program folder holds (what runs there must run here).
for f in orvedit orvedit-cli zsksim libkerneldll.so orvedit.eng terminal1.fnt terminal2.fnt \
         newproject.dat newvproject.dat flash1.dat flash2.dat flash2V.dat \
         stat_vfd1.dat stat_vfd2.dat stat_lcd1.dat stat_lcd2.dat \
         manual/orvedit_de.html manual/orvedit_en.html manual/orvedit.css; do
  [ -e "$prog/$f" ] || fail "$prog/$f not installed"
done
for f in "$build"/bin/*; do
  n=$(basename "$f")
  case "$n" in
    project|tmp|fonts|*.ini|temp.bmp) continue ;;  # made at run time
  esac
  [ -e "$prog/$n" ] || fail "$n is in the build's program folder but not installed"
done
for p in orvedit orvedit-cli zsksim; do
  [ -L "$prefix/bin/$p" ] || fail "$prefix/bin/$p is no link"
  [ "$(readlink -f "$prefix/bin/$p")" = "$(readlink -f "$prog/$p")" ] || fail "$prefix/bin/$p points elsewhere"
done
# The programs find libkerneldll beside them, not in the build tree.
grep -q "libkerneldll.so.1 => $prog/" <<<"$(ldd "$prog/orvedit-cli")" || fail "orvedit-cli does not load the installed libkerneldll"
if grep -q "$build" <<<"$(readelf -d "$prog/orvedit")"; then fail "orvedit still refers to the build tree"; fi

# 2. Desktop integration.
share=$prefix/share
desktop-file-validate "$share/applications/orvedit.desktop" || fail "desktop entry invalid"
xmllint --noout "$share/mime/packages/orvedit.xml" || fail "MIME package is no well-formed XML"
for s in 16 22 24 32 48 64 128 256; do
  f=$share/icons/hicolor/${s}x${s}/apps/orvedit.png
  [ -s "$f" ] || fail "icon $f missing"
  grep -q "$s x $s" <<<"$(file "$f" 2>/dev/null)" || [ ! -x /usr/bin/file ] || fail "icon $f is not $s x $s"
done
xmllint --noout "$share/icons/hicolor/scalable/apps/orvedit.svg" || fail "SVG icon invalid"
mkdir -p "$scratch/mime/packages"
cp "$share/mime/packages/orvedit.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" >"$scratch/mime.log" 2>&1 \
  || { cat "$scratch/mime.log"; fail "update-mime-database refused the MIME package"; }
grep -q "application/x-orvedit-project:\*\.orv" "$scratch/mime/globs2" || fail "no glob for *.orv"
grep -q "application/x-orvedit-lfs:\*\.lfs" "$scratch/mime/globs2" || fail "no glob for *.lfs"
grep -q "application/x-orvedit-project application/x-bzip2" "$scratch/mime/subclasses" \
  || fail "a project is not a kind of bzip2 file"

# 3. A read-only installation: the programs run from P/bin, their settings and
#    folders go to ~/.local/share/orvedit.
chmod -R a-w "$prefix"
home=$scratch/home
make_home "$home"
work=$home/work
run_as_user "$home" mkdir -p "$work"
check_cli "$home" "$prefix/bin" "$work"
run_as_user "$home" "$prefix/bin/orvedit-cli" demo >/dev/null || fail "orvedit-cli demo failed"
data=$home/.local/share/orvedit
[ -s "$data/project/demo.orv" ] || fail "demo project not in $data/project"
[ -d "$data/tmp" ] || fail "no $data/tmp"
# The editor starts from the read-only folder and writes its settings to the data folder.
run_as_user "$home" "$prefix/bin/orvedit" /NOSPLASH >"$scratch/editor.log" 2>&1 &
editor=$!
for _ in $(seq 150); do
  grep -qi "^Color1=" "$data/orvedit.ini" 2>/dev/null && break
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.2
done
sleep 1
kill -0 "$editor" 2>/dev/null || { cat "$scratch/editor.log"; fail "the installed editor ended instead of running"; }
kill "$editor"; wait "$editor" 2>/dev/null || true
grep -qi "^Color1=" "$data/orvedit.ini" || { cat "$scratch/editor.log"; fail "the editor wrote no settings to $data/orvedit.ini"; }
for f in orvedit.ini project tmp fonts; do
  [ ! -e "$prog/$f" ] || fail "$prog/$f was written into the read-only program folder"
done
echo "install layout ok: $prefix"
