#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/: small valid
# projects of every display model (also mounted upright), one carrying a font section
# with a tiny TrueType file, one in the older format, settings files, bitmap fonts.
# Usage: scripts/make_fuzz_corpus.sh [path of orvedit-cli, default build/bin/orvedit-cli]
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/bin/orvedit-cli}")
bindir=$(dirname "$cli")
work=$(mktemp -d "${TMPDIR:-/tmp}/orv-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$work/run"

# The tool's own program folder, so its fonts folder and settings stay out of the build.
mkdir -p "$work/prog"
cp "$cli" "$work/prog/"
cp "$bindir"/*.dat "$bindir"/*.fnt "$work/prog/"
tool="$work/prog/$(basename "$cli")"

"$tool" new --model vfd128 --floors 3 -o "$work/vfd128.orv" >/dev/null
"$tool" new --model lcd240 --floors 8 -o "$work/lcd240.orv" >/dev/null
"$tool" new --model vfd256 --floors 64 -o "$work/vfd256.orv" >/dev/null
"$tool" new --model vfd128 --upright --floors 5 -o "$work/vfd128-upright.orv" >/dev/null
"$tool" new --model lcd240 --upright --floors 2 -o "$work/lcd240-upright.orv" >/dev/null
"$tool" new --model vfd256 --upright --floors 12 -o "$work/vfd256-upright.orv" >/dev/null

# Derived projects: options, texts and a bitmap set; a font section; the older format.
python3 - "$work" <<'EOF'
import bz2, os, struct, sys

work = sys.argv[1]
SIZE, OLD_SIZE, SHIFT = 986889, 974511, 12378
STATES_AT, STATE_SIZE = 801280, 4126

def load(name):
    with open(os.path.join(work, name), 'rb') as f:
        return bytearray(bz2.decompress(f.read()))

def save(name, content):
    with open(os.path.join(work, name), 'wb') as f:
        f.write(bz2.compress(bytes(content), 4))

def text(content, offset, value, field=22):
    raw = value.encode('cp1252')[:field - 1]
    content[offset:offset + field] = raw + bytes(field - len(raw))

def tiny_ttf(family):
    """A TrueType file holding only a name table (platform 3, family and full name)."""
    names = [(1, family), (4, family + ' Regular')]
    strings = b''.join(n.encode('utf-16-be') for _, n in names)
    records, pos = b'', 0
    for nid, n in names:
        length = len(n.encode('utf-16-be'))
        records += struct.pack('>6H', 3, 1, 0x409, nid, length, pos)
        pos += length
    table = struct.pack('>3H', 0, len(names), 6 + 12 * len(names)) + records + strings
    table += bytes(-len(table) % 4)
    checksum = sum(struct.unpack('>%dI' % (len(table) // 4), table)) & 0xFFFFFFFF
    head = struct.pack('>I4H', 0x00010000, 1, 16, 0, 0)
    entry = b'name' + struct.pack('>3I', checksum, 12 + 16, len(table))
    return head + entry + table

# An LCD project with text lines, floor bitmaps, logo, one-character labels,
# bottom-right alignment and auto-size off.
c = load('lcd240.orv')
c[626:631] = bytes([1, 1, 1, 1, 1])                 # date/time, arrows, logo, floor bitmaps, text lines
c[631:639] = struct.pack('<ii', 2, 4)               # text lines 2..4
c[159] = 1                                          # one floor character
c[44:56] = struct.pack('<iii', 30, 3, -2)           # size 30, offsets 3, -2
c[986620:986624] = bytes([0, 0, 0, 1])              # auto-size off, bottom/right
for r in range(8):
    text(c, 640 + r * 22, str(r))
    for col in range(2, 10):
        text(c, 640 + (col - 1) * 1408 + r * 22, 'Zeile %d.%d' % (col - 1, r))
# A 16 x 8 checkered bitmap in floor slot 1 of the LCD (third in layout order) and its logo.
bitmap = struct.pack('<ii', 16, 8) + bytes([0xAA, 0xAA, 0x55, 0x55] * 4) + bytes(4096 - 16)
c[538624:538624 + 4104] = bitmap
c[982516:982516 + 4104] = bitmap
# A special state with a bitmap in every model.
for m in range(3):
    at = STATES_AT + m * 41260 + 22
    c[at:at + 4104] = bitmap
save('lcd240-options.orv', c)

# A VFD project carrying its font: the header and one tiny TrueType file.
c = load('vfd128.orv')
text(c, 1, 'Fuzz Sans', 41)
font = tiny_ttf('Fuzz Sans')
header = struct.pack('<i', 1) + b'FuzzSans.ttf'.ljust(31, b'\0') + bytes(31 * 7) \
    + struct.pack('<8i', len(font), 0, 0, 0, 0, 0, 0, 0)
save('vfd128-font.orv', c + header + font)
with open(os.path.join(work, 'FuzzSans.ttf'), 'wb') as f:
    f.write(font)

# The same project in the older format: nine special states per model, the later
# fields 12378 bytes earlier.
def old_format(c):
    old = bytearray(c[:STATES_AT])
    old[160] = 0
    old[162] = 0
    for m in range(3):
        at = STATES_AT + m * 41260
        old += c[at:at + 9 * STATE_SIZE]
    old += c[925060:SIZE]
    assert len(old) == OLD_SIZE
    return old + c[SIZE:]

save('vfd128-font-old.orv', old_format(load('vfd128-font.orv')))
save('vfd256-upright-old.orv', old_format(load('vfd256-upright.orv')))
EOF

put() { # target, source file, name in the corpus, optional prefix bytes (hex)
  mkdir -p "fuzz/corpus/$1"
  { [ -n "${4:-}" ] && printf "$(sed 's/../\\x&/g' <<<"$4")"; cat "$2"; } >"fuzz/corpus/$1/$3"
}
# Only the folders written here are replaced: other targets keep their seeds.
for t in fuzz_projectfile fuzz_convert fuzz_preview fuzz_lfs_generator fuzz_settings fuzz_fnt fuzz_ttfnames; do
  rm -rf "fuzz/corpus/$t"
done
for f in "$work"/*.orv; do
  n=$(basename "$f" .orv)
  put fuzz_projectfile "$f" "$n"
  put fuzz_convert "$f" "$n"
  # Preview: floor row, special state, arrow/frame flags, small-font page.
  put fuzz_preview "$f" "$n" 01020301
  # Generator: flash sizes as given by the settings' defaults.
  put fuzz_lfs_generator "$f" "$n" 0000
done
put fuzz_preview "$work/lcd240-options.orv" lcd240-options-row3 03010000

mkdir -p fuzz/corpus/fuzz_settings
printf '[Settings]\r\nLanguage=AUTO\r\n[SETTINGS]\r\nDateTimeFormat=AUTO\r\nENABLEVFD256=0\r\nSAVE_INCLUDE_TTF=1\r\n[SIMULATION]\r\nDateTimeFormat=dd.mmm.yyyy hh:nn\r\nCOLORS=3\r\nColor1=0000FFFFFFFF\r\nCOLOR2=102030A0B0C0\r\nEDITCOLORS=0\r\n[GraphicEditor]\r\nCMD=xdg-open\r\nEditLEDColor=0000FFFFFFFF8080FFBFBFBF\r\n[BINFILE]\r\nFLASHSIZE_DATA=$1D000\r\nFLASHSIZE=131072\r\nCOMPORT=2\r\n' \
  >fuzz/corpus/fuzz_settings/full.ini
printf '; comment\n[ simulation ]\n colors = " 50 "\ncolor50=zz\n[binfile]\nflashsize=-1\nFLASHSIZE_DATA=$FFFFFFFF\nflashsize=7\n[SETTINGS\nSAVE_INCLUDE_TTF=\n' \
  >fuzz/corpus/fuzz_settings/odd.ini

mkdir -p fuzz/corpus/fuzz_fnt fuzz/corpus/fuzz_ttfnames
cp "$bindir"/*.fnt fuzz/corpus/fuzz_fnt/
cp "$work/FuzzSans.ttf" fuzz/corpus/fuzz_ttfnames/
# Pictures: two selector bytes (the name's extension: f.png f.jpg f.gif f.bmp f.rle
# f.tif f.tga f.pcx f.psd f.dat; the reduction method 0..6), then the file.
rm -rf fuzz/corpus/fuzz_imageread && mkdir -p fuzz/corpus/fuzz_imageread
mode=0
for f in tests/data/images/bars* tests/data/images/orient* tests/data/images/cut-* \
         tests/data/images/logo-transparent.png; do
  case "${f##*.}" in
    png) e=0 ;; jpg) e=1 ;; gif) e=2 ;; bmp) e=3 ;; rle) e=4 ;; tif) e=5 ;; tga) e=6 ;; pcx) e=7 ;; psd) e=8 ;; *) e=9 ;;
  esac
  { printf "\\$(printf %o "$e")\\$(printf %o "$mode")"; cat "$f"; } >"fuzz/corpus/fuzz_imageread/$(basename "$f")"
  mode=$(( (mode + 1) % 7 ))
done
du -sh fuzz/corpus
