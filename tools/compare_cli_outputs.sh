#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs two builds of orvedit-cli through the same steps and compares every project,
# flash file and picture they write byte for byte (cmp).
#
#   tools/compare_cli_outputs.sh CLI_A CLI_B [WORKDIR]
#
# For the template projects of all six layouts (vfd128, lcd240, vfd256, each flat and
# upright, made by `new`): render (floor rows with both arrows, a special state, the
# small-font page, at LED sizes 1 and 3), bitmap --import of pictures of several formats
# from tests/data/images into four slots and --export of five slots, convert (a current
# and an older-format file), generate (the template and the project with the pictures).
# Prints one line per output ("same", "DIFFERS", "missing in A/B") and per exit status
# that differs; exit 0 only when everything is equal, 1 otherwise, 2 for wrong usage.
#
# Each CLI runs from a copy of its program folder (the program, its library, templates,
# bitmap fonts, language library; no settings file) with its own empty XDG folders, so
# both see the same default settings. Both run under one fixed clock (faketime; installed
# with apt-get when missing), as generate writes the time into the flash file.
# WORKDIR (default: a new folder under /tmp) keeps A/ and B/ with all outputs.
set -u

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 CLI_A CLI_B [WORKDIR]" >&2
    exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
IMAGES=$ROOT/tests/data/images
CLI_A=$(readlink -f "$1") || { echo "$0: no such program: $1" >&2; exit 2; }
CLI_B=$(readlink -f "$2") || { echo "$0: no such program: $2" >&2; exit 2; }
for c in "$CLI_A" "$CLI_B"; do
    [ -x "$c" ] || { echo "$0: not an executable program: $c" >&2; exit 2; }
done
WORK=${3:-$(mktemp -d /tmp/orvedit-clicmp.XXXXXX)}
mkdir -p "$WORK" || exit 2
WORK=$(cd "$WORK" && pwd)

need=()
command -v faketime >/dev/null || need+=(faketime)
command -v compare >/dev/null || need+=(imagemagick)
if ((${#need[@]})); then
    echo "compare_cli_outputs: installing ${need[*]}"
    SUDO=; [ "$(id -u)" = 0 ] || SUDO=sudo
    $SUDO apt-get install -y "${need[@]}" >/dev/null || { $SUDO apt-get update >/dev/null && $SUDO apt-get install -y "${need[@]}" >/dev/null; } \
        || { echo "compare_cli_outputs: cannot install ${need[*]}" >&2; exit 2; }
fi

# A frozen wall clock; the monotonic clock keeps running, so waits and timers still work.
CLOCK="2026-03-14 09:26:53"
export FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC
export LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= QT_QPA_PLATFORM=offscreen

LAYOUTS="vfd128 lcd240 vfd256"
# slot, picture, extra import options
IMPORTS=(
    "arrow-up|bars.png|"
    "logo|cut-rose.jpg|--stretch --dither floydsteinberg"
    "floor:2|orient.psd|--dither stucki"
    "state:3|logo-transparent.png|--background lit --stretch"
)
EXPORTS="arrow-up arrow-down logo floor:2 state:3"

# copy_program CLI DIR: the program folder's runtime files into DIR.
copy_program() {
    local src
    src=$(dirname "$1")
    mkdir -p "$2"
    for f in "$src"/*; do
        case $(basename "$f") in
            orvedit | zsksim | orvedit.ini | manual | project | tmp | fonts) ;;
            *) cp -a "$f" "$2"/ ;;
        esac
    done
    cp -a "$1" "$2/orvedit-cli"
    # The same settings for both: the defaults, with room in the flash for the pictures.
    printf '[BINFILE]\nFLASHSIZE_DATA=196608\nFLASHSIZE=262144\n' >"$2/orvedit.ini"
}

# padding_only A B: true when A and B are 1-bit PNGs with the same pixels that differ
# only in the unused bits at the end of their rows (earlier builds left them unset).
padding_only() {
    python3 - "$1" "$2" <<'EOF'
import struct, sys, zlib
def read(path):
    data, pos, chunks, idat = open(path, 'rb').read(), 8, [], b''
    while pos + 8 <= len(data):
        n, kind = struct.unpack('>I', data[pos:pos + 4])[0], data[pos + 4:pos + 8]
        if kind == b'IDAT':
            idat += data[pos + 8:pos + 8 + n]
        elif kind != b'IEND':
            chunks.append((kind, data[pos + 8:pos + 8 + n]))
        pos += 12 + n
    return chunks, zlib.decompress(idat)
(ca, a), (cb, b) = read(sys.argv[1]), read(sys.argv[2])
ihdr = dict(ca)[b'IHDR']
width, height, depth = struct.unpack('>IIB', ihdr[:9])
stride = (width + 7) // 8 + 1
if ca != cb or depth != 1 or ihdr[12] != 0 or len(a) != len(b) or len(a) != stride * height:
    sys.exit(1)
mask = (0xFF << (8 - width % 8)) & 0xFF if width % 8 else 0xFF
for row in range(height):
    ra, rb = a[row * stride:(row + 1) * stride], b[row * stride:(row + 1) * stride]
    if ra[0] != 0 or rb[0] != 0 or ra[:-1] != rb[:-1] or (ra[-1] & mask) != (rb[-1] & mask):
        sys.exit(1)
EOF
}

# same_pixels A B: true when the pictures A and B have the same size and every pixel the
# same colour, however each file encodes them (palette or true colour).
same_pixels() {
    [ "$(identify -format '%w %h' "$1" 2>/dev/null)" = "$(identify -format '%w %h' "$2" 2>/dev/null)" ] || return 1
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# run_steps SIDE: every step with the CLI of SIDE (A or B); outputs in $WORK/SIDE/out,
# exit statuses in $WORK/SIDE/status (one "step status" line each).
run_steps() {
    local side=$1 base=$WORK/$1
    local cli=$base/bin/orvedit-cli out=$base/out status=$base/status log=$base/log
    rm -rf "$out"; mkdir -p "$out" "$base/xdg"
    : >"$status"; : >"$log"
    step() { # step NAME command...
        local name=$1; shift
        XDG_CONFIG_HOME=$base/xdg/config XDG_DATA_HOME=$base/xdg/data XDG_CACHE_HOME=$base/xdg/cache \
            HOME=$base/xdg faketime "$CLOCK" "$cli" "$@" >>"$log" 2>&1
        echo "$name $?" >>"$status"
    }
    for model in $LAYOUTS; do
        for up in "" "--upright"; do
            local l=$model${up:+-upright} d=$out/$model${up:+-upright}
            mkdir -p "$d"
            step "$l/new" new --model "$model" $up --floors 6 -o "$d/new.orv"
            for s in 1 3; do
                step "$l/render row1 s$s" render "$d/new.orv" --row 1 --led-size "$s" -o "$d/row1-up-s$s.png"
                step "$l/render row4 s$s" render "$d/new.orv" --row 4 --arrow down --led-size "$s" -o "$d/row4-down-s$s.png"
                step "$l/render state s$s" render "$d/new.orv" --state 2 --led-size "$s" -o "$d/state2-s$s.png"
                step "$l/render small s$s" render "$d/new.orv" --small --led-size "$s" -o "$d/small-s$s.png"
            done
            local in=$d/new.orv n=0
            for i in "${IMPORTS[@]}"; do
                IFS='|' read -r slot picture extra <<<"$i"
                n=$((n + 1))
                # shellcheck disable=SC2086
                step "$l/bitmap import $slot" bitmap "$in" --slot "$slot" --import "$IMAGES/$picture" $extra -o "$d/bitmap$n.orv"
                in=$d/bitmap$n.orv
            done
            for slot in $EXPORTS; do
                step "$l/bitmap export $slot" bitmap "$in" --slot "$slot" --export "$d/export-${slot/:/}.png"
            done
            step "$l/render with bitmaps" render "$in" --row 2 --led-size 2 -o "$d/bitmaps-row2-s2.png"
            cp "$in" "$d/convert-current.orv"
            step "$l/convert current" convert "$d/convert-current.orv"
            # An older-format file: the record cut to its older length, format mark 0.
            python3 - "$d/new.orv" "$d/convert-older.orv" <<'EOF'
import bz2, sys
record = bytearray(bz2.decompress(open(sys.argv[1], 'rb').read())[:974511])
record[160] = 0
open(sys.argv[2], 'wb').write(bz2.compress(bytes(record), 4))
EOF
            step "$l/convert older" convert "$d/convert-older.orv"
            step "$l/generate new" generate "$d/new.orv" --allow-font-substitution -o "$d/new.lfs"
            step "$l/generate bitmaps" generate "$in" --allow-font-substitution -o "$d/bitmaps.lfs"
        done
    done
}

for side in A B; do
    rm -rf "${WORK:?}/$side"
    cli=$CLI_A; [ $side = B ] && cli=$CLI_B
    copy_program "$cli" "$WORK/$side/bin" || { echo "compare_cli_outputs: cannot copy $cli" >&2; exit 2; }
    run_steps $side
done

fail=0 padded=0 recoded=0
# Exit statuses of the steps.
if ! cmp -s "$WORK/A/status" "$WORK/B/status"; then
    fail=1
    diff "$WORK/A/status" "$WORK/B/status" | sed -n 's/^[<>] /exit status differs: /p'
fi
# Steps that failed on both sides (an empty slot's export is expected to): for the record.
comm -12 "$WORK/A/status" "$WORK/B/status" | awk '$NF != 0 { s = $NF; $NF = ""; print "exit " s " in both  " $0 }'
# Every output of either side.
while IFS= read -r f; do
    a=$WORK/A/out/$f b=$WORK/B/out/$f
    if [ ! -e "$a" ]; then
        echo "missing in A  $f"; fail=1
    elif [ ! -e "$b" ]; then
        echo "missing in B  $f"; fail=1
    elif cmp -s "$a" "$b"; then
        echo "same          $f"
    elif [ "${f##*.}" = png ] && padding_only "$a" "$b"; then
        echo "same pixels   $f (only the unused bits at the row ends differ)"; padded=$((padded + 1))
    elif [ "${f##*.}" = png ] && same_pixels "$a" "$b"; then
        echo "same pixels   $f (encoded differently)"; recoded=$((recoded + 1))
    else
        echo "DIFFERS       $f"; fail=1
    fi
done < <( (cd "$WORK/A/out" && find . -type f; cd "$WORK/B/out" && find . -type f) | sed 's|^\./||' | sort -u)

count=$(find "$WORK/A/out" -type f | wc -l)
if [ $fail = 0 ]; then
    echo "compare_cli_outputs: all $count outputs equal ($WORK)"
    [ $padded = 0 ] || echo "compare_cli_outputs: $padded of them 1-bit PNGs with equal pixels whose unused row-end bits differ"
    [ $recoded = 0 ] || echo "compare_cli_outputs: $recoded of them PNGs with equal pixels in another encoding"
else
    echo "compare_cli_outputs: outputs differ (logs and files in $WORK/A and $WORK/B)"
fi
exit $fail
