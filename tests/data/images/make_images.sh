#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the small pictures the image-reading tests read (ImageMagick 6). Run in this
# folder; the files are committed, so the tests need no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
# 6 x 4: red, green, blue, white, black, grey(128) on each row, rows alike.
convert -size 6x4 xc:black \
  -fill '#FF0000' -draw 'line 0,0 0,3' -fill '#00FF00' -draw 'line 1,0 1,3' \
  -fill '#0000FF' -draw 'line 2,0 2,3' -fill '#FFFFFF' -draw 'line 3,0 3,3' \
  -fill '#000000' -draw 'line 4,0 4,3' -fill '#808080' -draw 'line 5,0 5,3' \
  +antialias -define png:color-type=2 png24:bars.png
convert bars.png -quality 100 -sampling-factor 1x1 bars.jpg
convert bars.png bars.gif
convert bars.png -type TrueColor bmp3:bars.bmp
convert bars.png -type Palette -compress RLE bmp3:bars.rle
convert bars.png -compress None bars.tif
convert bars.png -compress LZW bars-lzw.tif
convert bars.png -compress None bars.tga
convert bars.png -type TrueColor bars.pcx
convert bars.png -type Palette bars-palette.pcx
convert bars.png -compress RLE bars.psd
convert bars.png -compress None bars-raw.psd
convert bars.png -depth 16 png48:bars16.png
# A logo: a white disc on a transparent ground whose hidden colour is white.
convert -size 8x8 xc:'rgba(255,255,255,0)' -fill white -draw 'rectangle 2,2 5,5' \
  -define png:color-type=6 png32:logo-transparent.png
# Not a picture, and a PNG cut short.
printf 'This is not a picture.\n' > not-a-picture.png
head -c 40 bars.png > truncated.png
# A PNG claiming 20000 x 20000 pixels with almost no data.
python3 - <<'PY'
import struct, zlib
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
open('huge.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 20000, 20000, 8, 2, 0, 0, 0))
                             + chunk(b'IDAT', zlib.compress(b'\0' * 64)) + chunk(b'IEND', b''))
PY
