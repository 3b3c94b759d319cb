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
for f in orvedit orvedit-cli zsksim private/libkerneldll.so.1 orvedit.eng terminal1.fnt terminal2.fnt \
         newproject.dat newvproject.dat flash1.dat flash2.dat flash2V.dat \
         stat_vfd1.dat stat_vfd2.dat stat_lcd1.dat stat_lcd2.dat \
         manual/orvedit_de.html manual/orvedit_en.html manual/orvedit.css; do
  [ -e "$prog/$f" ] || fail "$prog/$f not installed"
done
for f in "$build"/bin/*; do
  n=$(basename "$f")
  case "$n" in
    project|tmp|fonts|*.ini|temp.bmp) continue ;;  # made at run time
    libkerneldll.so) continue ;;                    # only for linking
    libkerneldll.so.*) n=private/$n ;;                  # the private library's folder
  esac
  [ -e "$prog/$n" ] || fail "$n is in the build's program folder but not installed"
done
for p in orvedit orvedit-cli zsksim; do
  [ -L "$prefix/bin/$p" ] || fail "$prefix/bin/$p is no link"
  [ "$(readlink -f "$prefix/bin/$p")" = "$(readlink -f "$prog/$p")" ] || fail "$prefix/bin/$p points elsewhere"
done
# The programs find libkerneldll in their folder "private", not in the build tree.
grep -q "libkerneldll.so.1 => $prog/private/" <<<"$(ldd "$prog/orvedit-cli")" || fail "orvedit-cli does not load the installed libkerneldll"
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
appstreamcli validate --pedantic --no-net "$share/metainfo/io.kelvra.orvedit.metainfo.xml" \
  || fail "the AppStream metainfo does not validate"
grep -q "<launchable type=\"desktop-id\">orvedit.desktop</launchable>" "$share/metainfo/io.kelvra.orvedit.metainfo.xml" \
  || fail "the metainfo does not name the desktop entry"

# 3. Documentation: manual pages (English; German for the editor and the command-line tool), copyright,
#    changelog, bash completion, the templates folder of the system.
for page in man1/orvedit.1.gz man1/orvedit-cli.1.gz man1/zsksim.1.gz de/man1/orvedit.1.gz de/man1/orvedit-cli.1.gz; do
  f=$share/man/$page
  [ -s "$f" ] || fail "manual page $f missing"
  text=$(zcat "$f") || fail "$f is no gzip file"
  grep -q '^\.TH ' <<<"$text" || fail "$f has no .TH line"
  grep -q '^\.SH \(NAME\|BEZEICHNUNG\)' <<<"$text" || fail "$f has no NAME section"
  if command -v groff >/dev/null; then
    warnings=$(groff -k -man -Tutf8 -ww -z <<<"$text" 2>&1) || true
    [ -z "$warnings" ] || fail "groff warns about $f: $warnings"
  fi
done
# The options as the page shows them (roff writes "\-" for "-").
grep -q -- '--allow-stand-in' <<<"$(zcat "$share/man/man1/orvedit-cli.1.gz" | sed 's/\\-/-/g')" \
  || fail "orvedit-cli(1) lacks the send options"
# The tool's help in the page's language, whatever the locale of the build.
grep -q 'Output file\.' <<<"$(zcat "$share/man/man1/orvedit-cli.1.gz")" || fail "orvedit-cli(1) is not in English"
grep -q 'Ausgabedatei\.' <<<"$(zcat "$share/man/de/man1/orvedit-cli.1.gz")" || fail "the German orvedit-cli(1) is not in German"
grep -q -- '--device' <<<"$(zcat "$share/man/man1/zsksim.1.gz" | sed 's/\\-/-/g')" || fail "zsksim(1) lacks its options"
doc=$share/doc/orvedit
grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$doc/copyright" \
  || fail "$doc/copyright is not in the machine-readable format"
grep -qx "License: GPL-3.0-or-later" "$doc/copyright" || fail "$doc/copyright names no GPL-3.0-or-later"
version=$(cat "$build/generated/version.txt")
[ "$(zcat "$doc/changelog.gz" | head -1)" = "orvedit ($version) unstable; urgency=medium" ] \
  || fail "the changelog does not start with version $version"
[ -s "$prefix/etc/orvedit/templates/README" ] || fail "no templates folder of the system"
completions=$share/bash-completion/completions
for p in orvedit-cli zsksim; do
  bash -n "$completions/$p" || fail "completion $p is no valid bash"
done
if [ -r /usr/share/bash-completion/bash_completion ]; then
  # Completes as bash would: a command line, the cursor at its end.
  complete_words() {
    bash -c '. /usr/share/bash-completion/bash_completion; . "$1"; shift
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             $(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/") "$1" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
             printf "%s\n" "${COMPREPLY[@]}"' _ "$@"
  }
  grep -qx -- "--model" <<<"$(complete_words "$completions/orvedit-cli" orvedit-cli new --mo)" \
    || fail "no completion of new --mo"
  grep -qx "lcd240" <<<"$(complete_words "$completions/orvedit-cli" orvedit-cli new --model l)" \
    || fail "no completion of the model names"
  grep -qx "floydsteinberg" <<<"$(complete_words "$completions/orvedit-cli" orvedit-cli bitmap x.orv --dither fl)" \
    || fail "no completion of the dithering names"
  grep -qx -- "--allow-stand-in" <<<"$(complete_words "$completions/orvedit-cli" orvedit-cli send --al)" \
    || fail "no completion of the send options"
  grep -qx -- "--stall-after" <<<"$(complete_words "$completions/zsksim" zsksim --st)" \
    || fail "no completion of zsksim's options"
fi

# 4. A read-only installation: the programs run from P/bin; the settings go to
#    ~/.config/orvedit, "tmp" to ~/.cache/orvedit, the rest to ~/.local/share/orvedit.
chmod -R a-w "$prefix"
home=$scratch/home
make_home "$home"
work=$home/work
run_as_user "$home" mkdir -p "$work"
[ "$(check_versions "$home" "$prefix/bin")" = "$version" ] || fail "the programs do not show version $version"
out=$(run_as_user "$home" "$prefix/bin/orvedit" --help) || fail "orvedit --help failed"
grep -q "/NOSPLASH" <<<"$out" || fail "orvedit --help does not describe the command line: $out"
data=$home/.local/share/orvedit
config=$home/.config/orvedit
# A settings file of an older version in the data folder moves to the config folder.
run_as_user "$home" mkdir -p "$data"
run_as_user "$home" sh -c "printf '[BINFILE]\\nPORTNAME=/dev/ttyOLD\\n' >'$data/orvedit.ini'"
check_cli "$home" "$prefix/bin" "$work"
[ ! -e "$data/orvedit.ini" ] || fail "the old settings file stayed in $data"
grep -q "PORTNAME=/dev/ttyOLD" "$config/orvedit.ini" || fail "the old settings did not move to $config/orvedit.ini"
run_as_user "$home" "$prefix/bin/orvedit-cli" demo >/dev/null || fail "orvedit-cli demo failed"
[ -s "$data/project/demo.orv" ] || fail "demo project not in $data/project"
[ -d "$home/.cache/orvedit" ] || fail "no working folder $home/.cache/orvedit"
[ ! -e "$data/tmp" ] || fail "a working folder $data/tmp beside the data"
# Without a login session the tools print only their own messages.
run_without_session "$home" "$prefix/bin/orvedit-cli" info "$work/job.lfs" >/dev/null 2>"$scratch/stderr.log" \
  || fail "orvedit-cli info failed without a session"
[ ! -s "$scratch/stderr.log" ] || { cat "$scratch/stderr.log"; fail "orvedit-cli wrote to stderr without a session"; }

# 5. The user's and the system's templates come before the program folder's
#    stand-ins: a flash file from them carries their bytes and no warning.
run_as_user "$home" mkdir -p "$data/templates"
run_as_user "$home" sh -c "head -c 8192 /dev/zero | tr '\\0' 'U' >'$data/templates/flash1.dat'"
chmod -R u+w "$prefix"
head -c 4096 /dev/zero | tr '\0' 'S' >"$prefix/etc/orvedit/templates/flash2.dat"
chmod -R a-w "$prefix"
out=$(run_as_user "$home" "$prefix/bin/orvedit-cli" generate "$work/job.orv" -o "$work/own.lfs") \
  || fail "generate with the user's templates failed"
if grep -q "stand-in" <<<"$out"; then echo "$out"; fail "a stand-in was used besides the user's and the system's templates"; fi
[ "$(tail -c 12288 "$work/own.lfs" | head -c 8192 | tr -d U | wc -c)" = 0 ] || fail "the user's flash1.dat is not in the file"
[ "$(tail -c 4096 "$work/own.lfs" | tr -d S | wc -c)" = 0 ] || fail "the system's flash2.dat is not in the file"
out=$(run_as_user "$home" "$prefix/bin/orvedit-cli" info --json "$work/own.lfs") || fail "info of the file failed"
grep -q '"standInTemplates": \[\s*\]' <<<"$(tr -d '\n' <<<"$out")" || fail "info sees a stand-in in the file"

# 6. The editor starts from the read-only folder and writes its settings to the
#    config folder. It runs in a process group of its own, which the test ends as
#    a whole: nothing it started stays behind.
set -m
run_as_user "$home" "$prefix/bin/orvedit" /NOSPLASH >"$scratch/editor.log" 2>&1 &
editor=$!
set +m
stop_editor() { kill -TERM -- "-$editor" 2>/dev/null || true; wait "$editor" 2>/dev/null || true; }
trap 'stop_editor; chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 150); do
  grep -qi "^Color1=" "$config/orvedit.ini" 2>/dev/null && break
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.2
done
sleep 1
kill -0 "$editor" 2>/dev/null || { cat "$scratch/editor.log"; fail "the installed editor ended instead of running"; }
stop_editor
for _ in $(seq 50); do
  pgrep -g "$editor" >/dev/null || break
  sleep 0.1
done
if pgrep -g "$editor" >/dev/null; then
  pkill -KILL -g "$editor"
  fail "the editor's processes outlived the test"
fi
grep -qi "^Color1=" "$config/orvedit.ini" || { cat "$scratch/editor.log"; fail "the editor wrote no settings to $config/orvedit.ini"; }
if grep -q "XDG_RUNTIME_DIR" "$scratch/editor.log"; then fail "the editor printed Qt's session note"; fi
for f in orvedit.ini project tmp fonts; do
  [ ! -e "$prog/$f" ] || fail "$prog/$f was written into the read-only program folder"
done
echo "install layout ok: $prefix"
