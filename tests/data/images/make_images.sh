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
# 6 x 4, black with six marked pixels, none placed symmetrically: a picture read upside
# down or mirrored differs from it. Written in every layout ImageMagick writes for the
# formats read by our own readers (TGA: all four origins, RLE, palette, grey, alpha;
# PCX; PSD), each with the reference it must read as.
convert -size 6x4 xc:black -fill '#FF0000' -draw 'point 0,0' -fill '#00FF00' -draw 'point 5,0' \
  -fill '#0000FF' -draw 'point 0,3' -fill '#FFFF00' -draw 'point 5,3' \
  -fill '#FFFFFF' -draw 'point 2,1' -fill '#808080' -draw 'point 3,2' +antialias png24:orient.png
convert orient.png -colorspace Gray png24:orient-gray.png
convert orient.png -monochrome png24:orient-mono.png
for o in TopLeft TopRight BottomLeft BottomRight; do
  convert orient.png -orient "$o" -compress None "orient-$o.tga"
  convert orient.png -orient "$o" -compress RLE "orient-$o-rle.tga"
done
convert orient.png -type Palette orient-palette.tga
convert orient.png -type Palette -compress RLE orient-palette-rle.tga
convert orient.png -colorspace Gray orient-gray.tga
convert orient.png -colorspace Gray -compress RLE orient-gray-rle.tga
convert orient.png -alpha on -type TrueColorAlpha orient-alpha.tga
convert orient.png -type TrueColor orient.pcx
convert orient.png -type TrueColor -compress None orient-raw.pcx
convert orient.png -type Palette orient-palette.pcx
convert orient.png -alpha on -type TrueColorAlpha orient-alpha.pcx
convert orient.png -compress RLE orient.psd
convert orient.png -compress None orient-raw.psd
convert orient.png -type Palette orient-palette.psd
convert orient.png -colorspace Gray orient-gray.psd
convert orient.png -colorspace Gray -depth 16 orient-gray16.psd
convert orient.png -colorspace CMYK orient-cmyk.psd
convert orient.png -depth 16 orient-16.psd
convert orient.png -alpha on -type TrueColorAlpha orient-alpha.psd
convert orient.png -monochrome -depth 1 -type Bilevel orient-mono.psd
# Pictures cut short: ImageMagick's rose (70 x 46) written as BMP, RLE BMP, JPEG and GIF,
# each cut to the first 60 % of its bytes, and as TIFF without its last 40 bytes (the
# directory's values at the end; a TIFF cut in its pixels cannot be read at all).
convert rose: -type TrueColor bmp3:rose.bmp
convert rose: -colors 64 -type Palette -compress RLE bmp3:rose.rle
convert rose: -quality 90 rose.jpg
convert rose: rose.gif
convert rose: -compress None rose.tif
for f in rose.bmp rose.rle rose.jpg rose.gif; do
  head -c $(( $(stat -c %s "$f") * 6 / 10 )) "$f" > "cut-$f"
  rm "$f"
done
head -c $(( $(stat -c %s rose.tif) - 40 )) rose.tif > cut-rose.tif
rm rose.tif
# PNG layouts beside the plain one: interlaced, palette with black transparent, grey 16-bit.
convert orient.png -interlace PNG png24:orient-interlaced.png
convert orient.png -transparent black png8:orient-trns.png
convert orient.png -colorspace Gray -depth 16 png:orient-gray16.png
