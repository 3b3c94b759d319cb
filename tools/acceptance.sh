#!/usr/bin/env bash
# Acceptance run as a new user: drives the INSTALLED editor under Xvfb + openbox with
# xdotool through a whole job (new LCD project with 6 floors, floor labels, a font,
# a text line, an arrow drawn in the bitmap editor, a special-state text, save, quit,
# reopen, generate the flash file, send it to zsksim) and writes report.html with a
# screenshot per step.
#
#   tools/acceptance.sh [OUTDIR] [PREFIX]
#
# OUTDIR  report folder (default /tmp/orvedit-acceptance)
# PREFIX  an installed prefix (P/bin/orvedit ...). Default: `cmake --install build`
#         into a scratch prefix. Env: BUILD_DIR (default ./build), DISPLAY_NUM (default 99).
# Not run by CI. Installs openbox, xdotool, imagemagick, xvfb with apt-get when missing.
set -u

OUT=${1:-/tmp/orvedit-acceptance}
PREFIX=${2:-}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
DNUM=${DISPLAY_NUM:-99}

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v openbox >/dev/null || need+=(openbox)
command -v xdotool >/dev/null || need+=(xdotool)
command -v import >/dev/null || need+=(imagemagick)
command -v xwininfo >/dev/null || need+=(x11-utils)
if ((${#need[@]})); then
    echo "acceptance: installing missing tools: ${need[*]}"
    SUDO=; [ "$(id -u)" = 0 ] || SUDO=sudo
    $SUDO apt-get install -y "${need[@]}" || { $SUDO apt-get update && $SUDO apt-get install -y "${need[@]}"; } || { echo "acceptance: cannot install ${need[*]}" >&2; exit 2; }
fi

mkdir -p "$OUT"; rm -rf "$OUT/shots" "$OUT/report.html"; mkdir -p "$OUT/shots"
WORK=$(mktemp -d /tmp/orvedit-acc.XXXXXX)
if [ -z "$PREFIX" ]; then
    PREFIX=$WORK/prefix
    echo "acceptance: installing $BUILD_DIR into $PREFIX"
    cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 \
        || { echo "acceptance: install failed, see $WORK/install.log" >&2; exit 2; }
fi
BIN=$PREFIX/bin
PROGDIR=$(dirname "$(readlink -f "$BIN/orvedit")")
export HOME=$WORK/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
export DISPLAY=:$DNUM
export LANG=C.UTF-8 LC_ALL=C.UTF-8   # the editor's language comes from the settings file
PROJ=$HOME/abnahme.orv
LFS=$HOME/abnahme.lfs
RECV=$WORK/received; mkdir -p "$RECV"

PIDS=()
cleanup() { for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -dpi 96 >"$WORK/xvfb.log" 2>&1 & PIDS+=($!)
sleep 1
openbox >"$WORK/openbox.log" 2>&1 & PIDS+=($!)
sleep 1

# The controller simulator on a pseudo-terminal; its first line names the PTY.
"$BIN/zsksim" --speed 50 --dir "$RECV" >"$WORK/zsksim.log" 2>&1 & PIDS+=($!)
for _ in $(seq 50); do grep -q '^PTY ' "$WORK/zsksim.log" && break; sleep 0.1; done
PTY=$(sed -n 's/^PTY //p' "$WORK/zsksim.log" | head -1)

# The settings file: beside the program when its folder is writable (and not the
# package's), else in the user's data folder. Written in both places; the editor reads one.
settings() {
    printf '[Settings]\r\nLanguage=DE\r\n[BINFILE]\r\nPORTNAME=%s\r\nBAUDRATE=115200\r\n' "$PTY" >"$1"
}
mkdir -p "$XDG_DATA_HOME/orvedit"
settings "$XDG_DATA_HOME/orvedit/orvedit.ini"
if [ -w "$PROGDIR" ]; then
    [ -f "$PROGDIR/orvedit.ini" ] && cp "$PROGDIR/orvedit.ini" "$WORK/orvedit.ini.saved"
    settings "$PROGDIR/orvedit.ini"
    trap 'cleanup; if [ -f "$WORK/orvedit.ini.saved" ]; then cp "$WORK/orvedit.ini.saved" "$PROGDIR/orvedit.ini"; fi' EXIT
fi

STEPS=()   # "name|pass/fail|shot|note"
n=0
shot() { n=$((n + 1)); f=$(printf 'shots/%02d-%s.png' "$n" "$1"); import -window root "$OUT/$f" 2>/dev/null; }
step() { # name ok(0/1) note
    shot "$1"; local r=PASS; [ "$2" = 0 ] || r=FAIL
    STEPS+=("$1|$r|$f|$3"); echo "step $1: $r $3"
}
view() { shot "$1"; STEPS+=("$1|view|$f|$2"); }
win() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
waitwin() { # pattern [seconds]
    local w; for _ in $(seq $((${2:-10} * 10))); do w=$(win "$1"); [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1
}
waitgone() { for _ in $(seq $((${2:-10} * 10))); do [ -z "$(win "$1")" ] && return 0; sleep 0.1; done; return 1; }
geom() { # window -> X Y W H of its client area (xdotool's geometry counts the frame twice)
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF}/Absolute upper-left Y/{y=$NF}/Width:/{w=$NF}/Height:/{h=$NF}END{print x, y, w, h}'
}
gone() { # window id closed or hidden
    for _ in $(seq $((${2:-10} * 10))); do xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0; sleep 0.1; done; return 1
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null; xdotool windowfocus --sync "$1" 2>/dev/null; sleep 0.3; }
# click at a share of the window: relclick WIN fx fy [button]
relclick() {
    local x y w h; read -r x y w h < <(geom "$1")
    xdotool mousemove --sync $((x + w * $2 / 1000)) $((y + h * $3 / 1000)) click "${4:-1}"
}
MAINT="Kelvra ORV-Editor"
FONT=${FONT:-Liberation Sans}
SGX=${SGX:-180} SGY=${SGY:-190}   # second row of the state grid
# The main window's menus carry no mnemonics: open one by clicking its title,
# found at a fixed offset from the window's left edge (fonts of the default style).
menu() { # index(0..3) then keys
    local x y ww hh; focus "$M"; read -r x y ww hh < <(geom "$M")
    local offs=(24 84 164 215)   # Datei Bearbeiten ORV-Output ?
    xdotool mousemove --sync $((x + ${offs[$1]})) $((y + 8)) click 1; sleep 0.5; shift
    xdotool key --delay 150 "$@"
}
filedialog() { # title pattern, path
    local d; d=$(waitwin "$1" 10) || return 1
    focus "$d"; sleep 0.3
    xdotool key ctrl+a; xdotool type --delay 20 "$2"; sleep 0.3; xdotool key Return; sleep 1
    # overwrite question
    local q; q=$(win "best.*tigen|existiert|Confirm"); [ -n "$q" ] && { xdotool key Return; sleep 0.5; }
    waitgone "$1" 5
}

start_editor() {
    "$BIN/orvedit" "$@" >>"$WORK/editor.log" 2>&1 & EDPID=$!; PIDS+=($EDPID)
    waitwin "^\\*?$MAINT" 20 >/dev/null
    M=$(win "^\\*?$MAINT"); local w=$M; xdotool windowsize --sync "$w" 1200 950; xdotool windowmove --sync "$w" 20 20; sleep 1; focus "$w"
}

# ---- 1 start
start_editor
ok=1; [ -n "$M" ] && [ -n "$PTY" ] && ok=0
step start $ok "editor started (HOME=$HOME), zsksim on ${PTY:-none}"

# ---- 2 new LCD project, 6 floors
focus "$M"; xdotool key ctrl+n
D=$(waitwin "Neues ORV-Projekt" 5); ok=1
if [ -n "$D" ]; then
    focus "$D"; xdotool key Down; sleep 0.2   # VFD 128 -> LCD 240
    xdotool key Tab Tab; sleep 0.2; xdotool key ctrl+a; xdotool type 6; sleep 0.3
    view neu-dialog "Neu dialog filled: LCD, 6 floors"
    xdotool key Return; waitgone "Neues ORV-Projekt" 5 && ok=0
fi
sleep 1
step neues-projekt $ok "Neu dialog: ORV-LCD, 6 floors"

# ---- 3 floor labels in the grid (focus is on the grid after a new project)
read -r MX MY MW MH < <(geom "$M")
# the grid: right of the font list, top of the first page; click the first "Text" cell
LABELS=(D5 D4 D3 D2 EG KG)
xdotool mousemove --sync $((MX + 535)) $((MY + 150)) click 1; sleep 0.3
xdotool key ctrl+Home; sleep 0.2; xdotool key Right
for l in "${LABELS[@]}"; do
    xdotool key F2; sleep 0.1; xdotool key ctrl+a; xdotool type --delay 30 "$l"; xdotool key Return; sleep 0.2
    xdotool key Down; sleep 0.1
done
xdotool key ctrl+Home Right; sleep 0.5
step etagentexte 0 "labels ${LABELS[*]} typed (checked in the saved project)"

# ---- 4 font change: the second entry in the font list
xdotool mousemove --sync $((MX + 80)) $((MY + 280)) click 1; sleep 0.3; xdotool key Home; xdotool type --delay 10 "$FONT"; sleep 1
step font 0 "font list: '$FONT' chosen (checked in the saved project)"

# ---- 5 text line: preview context menu > Etagentextzeilen > Zeile 2
PX=$((MX + 560)); PY=$((MY + 620))
xdotool mousemove --sync $PX $PY click 3; sleep 0.6
xdotool key Down; sleep 0.2; xdotool key Right; sleep 0.4; xdotool key Down; sleep 0.2
view textzeile-menu "context menu of the preview"
xdotool key Return; sleep 0.8
step textzeile 0 "Etagentext Zeile 2 switched on (the flash file's floor table holds the 6 floors only with text lines on)"

# ---- 6 arrow: preview context menu > Pfeil-Bitmap editieren..., pen, strokes, OK
xdotool mousemove --sync $PX $PY click 3; sleep 0.6
xdotool key Down Down; sleep 0.2; xdotool key Return
B=$(waitwin "Pfeil Aufw|Arrow up" 5); ok=1
if [ -n "$B" ]; then
    BT=$(xdotool getwindowname "$B"); focus "$B"; sleep 0.5
    read -r BX BY BW BH < <(geom "$B")
    # tool bar "Rahmen Stift ..." below the menu bar; the matrix below it, top left
    xdotool mousemove --sync $((BX + 100)) $((BY + 40)) click 1; sleep 0.3   # "Stift"
    for k in 0 1 2; do
        sx=$((BX + 40 + k * 6)); sy=$((BY + 80))
        xdotool mousemove --sync $sx $sy mousedown 1
        for s in $(seq 1 10); do xdotool mousemove --sync $((sx + s * 7)) $((sy + s * 10)); sleep 0.02; done
        xdotool mouseup 1; sleep 0.2
    done
    view bitmap-editor "bitmap editor '$BT' after three pen strokes"
    # "Bitmap Übernehmen" at the bottom right, left of "Bitmap nicht Übernehmen"
    xdotool mousemove --sync $((BX + BW - 235)) $((BY + BH - 20)) click 1; sleep 1
    q=$(waitwin "Pfeil-Drehen" 2); [ -n "$q" ] && { view pfeil-drehen "question: opposite arrow"; focus "$q"; xdotool key Return; sleep 0.8; }
    gone "$B" 3 && ok=0
fi
step pfeil $ok "arrow drawn in the bitmap editor and taken over"

# ---- 7 special state text: Erweiterte Einstellungen > Sonderzeichen grid, row 1 text
focus "$M"
xdotool mousemove --sync $((MX + 218)) $((MY + 70)) click 1; sleep 0.8   # tab "Erweiterte Einstellungen"
view erweitert "page Erweiterte Einstellungen"
SZTEXT="AUSSER BETRIEB"
xdotool mousemove --sync $((MX + SGX)) $((MY + SGY)) click 1; sleep 0.3
xdotool key F2; sleep 0.1; xdotool key ctrl+a; xdotool type --delay 30 "$SZTEXT"; xdotool key Return; sleep 0.5
step sondertext 0 "special state text '$SZTEXT' typed (checked in the saved project and the flash file)"
xdotool mousemove --sync $((MX + 50)) $((MY + 70)) click 1; sleep 0.5

# ---- 8 save (dialog)
focus "$M"; xdotool key ctrl+s
filedialog "speichern|Speichern" "$PROJ"; sleep 1
# the project is a bzip2 stream: the typed labels, the font and the state text are in it
strs=$(bzcat "$PROJ" 2>/dev/null | strings -n 2)
missing=""
for t in "${LABELS[@]}" "$FONT" "$SZTEXT"; do grep -qxF "$t" <<<"$strs" || missing+=" '$t'"; done
ok=1; [ -s "$PROJ" ] && [ -z "$missing" ] && ok=0
step speichern $ok "saved to $PROJ ($(stat -c %s "$PROJ" 2>/dev/null) bytes); labels, font and state text in it${missing:+, missing:$missing}"

# ---- 9 quit
focus "$M"; xdotool key ctrl+q; sleep 1.5
q=$(win "speichern|Speichern|ORV-Editor"); ok=1
for _ in $(seq 30); do kill -0 $EDPID 2>/dev/null || { ok=0; break; }; sleep 0.2; done
step beenden $ok "editor quit without a question (project saved)"

# ---- 10 reopen by argument
start_editor "$PROJ"
ok=1; [ -n "$M" ] && ok=0
step wieder-oeffnen $ok "orvedit $PROJ"

# ---- 11 generate: ORV-Output > LFS-Datei erzeugen, file dialog, generator window
menu 2 Down Return
filedialog "LFS-Datei erzeugen" "$LFS"
G=$(waitwin "LFS-Datei-Erzeugung" 20); sleep 3
ok=1; [ -n "$G" ] && [ -s "$LFS" ] && ok=0
step erzeugen $ok "flash file $LFS ($(stat -c %s "$LFS" 2>/dev/null) bytes)"

# ---- 12 send: "Zur ZSK übertragen" in the generator window, then "Übertragung starten"
ok=1
if [ -n "$G" ]; then
    focus "$G"; read -r GX GY GW GH < <(geom "$G")
    # "Zur ZSK übertragen" sits at the bottom right, left of "OK"
    view erzeugen-fenster "generator window"
    xdotool mousemove --sync $((GX + GW - 160)) $((GY + GH - 25)) click 1
    T=$(waitwin "bertragung zur ZSK" 5)
    if [ -n "$T" ]; then
        focus "$T"; view uebertragung-fenster "transfer window"
        xdotool key Return; sleep 2; view uebertragung-laeuft "transfer running"
        for _ in $(seq 120); do grep -q '^UPDATED' "$WORK/zsksim.log" && break; sleep 0.5; done
        sleep 1
        RF=$(sed -n 's/^FILE \([^ ]*\) .*/\1/p' "$WORK/zsksim.log" | tail -1)
        [ -n "$RF" ] && [ -f "$RF" ] || RF=$RECV/$(basename "$RF")
        cmp -s "$LFS" "$RF" && grep -q '^UPDATED' "$WORK/zsksim.log" && ok=0
    fi
fi
step senden $ok "zsksim: $(tr '\n' ' ' <"$WORK/zsksim.log" | cut -c1-200)"

# ---- 13 the files
"$BIN/orvedit-cli" info "$LFS" >"$OUT/info.txt" 2>&1; rc=$?
"$BIN/orvedit-cli" info "$LFS" --json >"$OUT/info.json" 2>&1
# floor count = slots in the floor table; the large arrow 65 x 70 dots: its box and
# 9 bytes a row x 70 rows; the state text typed
floors=$(sed -n '/^Floor table/,/^[A-Z]/p' "$OUT/info.txt" | grep -cE '^ +[0-9]+: ')
arrowbox=$(grep -E 'Box7 +enabled 1 .* w 65 h 70' "$OUT/info.txt" | head -1)
arrowbytes=$(sed -n 's/.*LargeArrowBytes *\([0-9]*\).*/\1/p' "$OUT/info.txt" | head -1)
grep -q "\"$SZTEXT\"" "$OUT/info.txt" && sztext=yes || sztext=no
ok=1; [ $rc = 0 ] && [ "$floors" = 6 ] && [ -n "$arrowbox" ] && [ "$arrowbytes" = 630 ] && [ $sztext = yes ] && ok=0
step info $ok "orvedit-cli info: rc=$rc, floors=$floors, arrow box '${arrowbox# *}', LargeArrowBytes=$arrowbytes, state text in table: $sztext"

# ---- report
{
    echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>ORV-Editor acceptance</title>'
    echo '<style>body{font-family:sans-serif}td{vertical-align:top;padding:4px}.PASS{color:green}.FAIL{color:red}img{width:640px}</style></head><body>'
    echo "<h1>ORV-Editor acceptance run</h1><p>$(date -u) &mdash; prefix $PREFIX</p><table border=1>"
    for s in "${STEPS[@]}"; do
        IFS='|' read -r name res f note <<<"$s"
        note=${note//&/&amp;}; note=${note//</&lt;}
        echo "<tr><td>$name</td><td class=\"$res\"><b>$res</b></td><td>$note</td><td><a href=\"$f\"><img src=\"$f\"></a></td></tr>"
    done
    echo "</table><h2>orvedit-cli info</h2><pre>$(sed 's/&/\&amp;/g;s/</\&lt;/g' "$OUT/info.txt")</pre>"
    echo "<h2>zsksim</h2><pre>$(sed 's/&/\&amp;/g;s/</\&lt;/g' "$WORK/zsksim.log")</pre></body></html>"
} >"$OUT/report.html"
cp "$WORK/editor.log" "$OUT/" 2>/dev/null
fails=$(printf '%s\n' "${STEPS[@]}" | grep -c '|FAIL|')
echo "acceptance: report $OUT/report.html, $fails failed step(s); work files in $WORK"
[ "$fails" = 0 ]
