#!/usr/bin/env bash
# Makes the seed files of the fuzz targets again, from real files that outside programs write: ImageMagick,
# cjpeg and jpegtran, ffmpeg, libgsf's gsf, fontTools and objcopy; for the formats only this product writes
# (FLIC files, galleries, presets), the product's own hosts and tools from a release build.
#   bash fuzz/seeds/make_seeds.sh [BUILD_DIR]      (default: build)
# Every seed stays a few KB; a fuzz run reads them beside an empty working corpus of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seeds=$root/fuzz/seeds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
py=/usr/bin/python3  # the system's, with fontTools

fresh() { rm -rf "${seeds:?}/$1" && mkdir -p "$seeds/$1"; }

# --- JPEG: jpeg_reader, jpegfio_reader -------------------------------------------------------------------
fresh jpeg
convert -size 24x16 gradient:orange-navy -fill white -draw "rectangle 4,4 11,9" "$work/a.ppm"
convert -size 17x9 plasma:fractal -seed 7 "$work/b.ppm" 2>/dev/null || convert -size 17x9 gradient:red-green "$work/b.ppm"
cjpeg -quality 75 -outfile "$seeds/jpeg/baseline.jpg" "$work/a.ppm"
cjpeg -quality 70 -progressive -outfile "$seeds/jpeg/progressive.jpg" "$work/a.ppm"
cjpeg -grayscale -outfile "$seeds/jpeg/grey.jpg" "$work/b.ppm"
cjpeg -optimize -restart 1 -outfile "$seeds/jpeg/restart_optimised.jpg" "$work/a.ppm"
cjpeg -arithmetic -outfile "$seeds/jpeg/arithmetic.jpg" "$work/b.ppm"
cjpeg -progressive -arithmetic -outfile "$seeds/jpeg/progressive_arithmetic.jpg" "$work/a.ppm"
cjpeg -quality 95 -sample 1x1 -outfile "$seeds/jpeg/sampling_444.jpg" "$work/b.ppm"
jpegtran -progressive -outfile "$seeds/jpeg/jpegtran_progressive.jpg" "$seeds/jpeg/sampling_444.jpg"
convert "$work/a.ppm" -colorspace CMYK -quality 80 "$seeds/jpeg/cmyk_adobe.jpg"
convert "$work/b.ppm" -sampling-factor 2x1 -units PixelsPerCentimeter -density 28 -set comment "seed" \
  "$seeds/jpeg/sampling_422_dpcm.jpg"

# --- BMP: bmp_reader, palette_bmp, splash_bitmap_fuzz ---------------------------------------------------
fresh bmp
convert rose: -resize 12x8! "$work/c.ppm"
convert "$work/c.ppm" -type TrueColor "BMP3:$seeds/bmp/rgb24.bmp"
convert "$work/c.ppm" -colors 64 -type Palette -compress None "BMP3:$seeds/bmp/palette8.bmp"
convert "$work/c.ppm" -colors 16 -type Palette -compress None "BMP3:$seeds/bmp/palette4.bmp"
convert "$work/c.ppm" -monochrome "BMP3:$seeds/bmp/mono1.bmp"
convert "$work/c.ppm" -colors 64 -type Palette -compress RLE "BMP3:$seeds/bmp/rle8.bmp"
convert "$work/c.ppm" -define bmp:subtype=RGB565 "BMP:$seeds/bmp/rgb565.bmp"
convert "$work/c.ppm" -alpha set -channel A -evaluate set 60% "BMP:$seeds/bmp/argb32_v5.bmp"

# --- AVI: avi_reader ------------------------------------------------------------------------------------
fresh avi
ff() { ffmpeg -v error -y "$@"; }
src=(-f lavfi -i testsrc=size=16x12:rate=5:duration=0.4)
tone=(-f lavfi -i sine=frequency=440:sample_rate=4000:duration=0.4)
ff "${src[@]}" -c:v rawvideo -pix_fmt bgr24 "$seeds/avi/rawvideo_bgr24.avi"
ff "${src[@]}" -c:v rawvideo -pix_fmt pal8 "$seeds/avi/rawvideo_pal8.avi"
ff "${src[@]}" "${tone[@]}" -c:v mjpeg -q:v 8 -c:a pcm_u8 -ac 1 -shortest "$seeds/avi/mjpeg_pcm.avi"
ff "${src[@]}" "${tone[@]}" -c:v msvideo1 -c:a adpcm_ima_wav -ac 1 -shortest "$seeds/avi/msvideo1_adpcm.avi"
ff "${src[@]}" -c:v huffyuv "$seeds/avi/huffyuv.avi"

# --- WAV: wav_reader ------------------------------------------------------------------------------------
fresh wav
tone=(-f lavfi -i sine=frequency=440:sample_rate=4000:duration=0.05)
ff "${tone[@]}" -c:a pcm_u8 "$seeds/wav/u8_mono.wav"
ff "${tone[@]}" -ac 2 -c:a pcm_s16le "$seeds/wav/s16_stereo.wav"
ff "${tone[@]}" -ac 2 -c:a pcm_s24le "$seeds/wav/s24_extensible.wav"
ff "${tone[@]}" -c:a pcm_f32le "$seeds/wav/f32_mono.wav"
ff "${tone[@]}" -ac 6 -c:a pcm_s16le "$seeds/wav/s16_six_channels.wav"
ff "${tone[@]}" -c:a pcm_s16le -f wav - > "$seeds/wav/s16_piped.wav"  # sizes left unknown

# --- FLIC: flic_reader (no outside program writes FLIC files; viohost saves ImageMagick frames) -----------
fresh flic
mkdir -p "$work/frames" "$work/fli"
for i in 0 1 2; do
  convert -size 16x12 xc:navy -fill orange -draw "rectangle $((i * 3)),2 $((i * 3 + 5)),8" -type TrueColor \
    "BMP3:$work/frames/f$i.bmp"
  convert -size 320x200 xc:black -fill white -draw "circle $((100 + i * 40)),100 $((120 + i * 40)),110" \
    -type TrueColor "BMP3:$work/fli/f$i.bmp"
done
viohost=("$build/hosts/viohost/viohost" "$build/plugins/flicplug/flicplug.vio")
"${viohost[@]}" save "$seeds/flic/fli_320x200.fli" 0 "$work/fli" >/dev/null
"${viohost[@]}" save "$seeds/flic/flc_palette.flc" 1 "$work/frames" >/dev/null
"${viohost[@]}" save "$seeds/flic/flx_16bit.flc" 2 "$work/frames" >/dev/null

# --- Compound files and gallery records: cfb_reader, gallery_tree, gallery_item, gallery_clipboard --------
fresh compound
fresh gallery_tree
fresh gallery_item
convert -size 40x30 gradient:green-white -type TrueColor "BMP3:$work/thumb.bmp"
printf 'a black box of the host' > "$work/box.bin"
(cd "$work" && KX_SETTINGS_ROOT="$work/settings" "$build/hosts/galhost/galhost" create Seeds seeds.gal ";" \
  mkdir Trips ";" mkdir "Trips\\Sea" ";" add Trips sunset thumb=thumb.bmp "desc=At the sea" blackbox=box.bin ";" \
  add "Trips\\Sea" plain "annot=no picture" >/dev/null)
cp "$work/seeds.gal" "$seeds/compound/gallery.gal"
# A title document in its older form (the value 840, one record) whose compound file libgsf wrote; the
# record is the sample of a shipped preset folder, which starts 12 bytes into its file.
$py - "$build/editor/Presets/Style.kpf" "$work/Contents" <<'EOF'
import struct, sys
record = open(sys.argv[1], 'rb').read()[12:12 + 840]
open(sys.argv[2], 'wb').write(struct.pack('<I', 840) + record)
EOF
(cd "$work" && gsf createole "$seeds/compound/title_older_form.z3d" Contents >/dev/null)
# The gallery's streams behind the byte that picks what each target reads them as.
gsf cat "$work/seeds.gal" kTreasureTree > "$work/tree"
for which in 0 1 2; do
  { printf "\\x0$which"; cat "$work/tree"; } > "$seeds/gallery_tree/tree_$which.bin"
done
n=0
gsf list "$work/seeds.gal" | sed -n 's/^f *[0-9]* //p' | grep 'CKItem' | while read -r stream; do
  gsf cat "$work/seeds.gal" "$stream" > "$work/item"
  n=$((n + 1))
  # Mode 0, as an item record (0) and as an item body with its black box and thumbnail (4).
  for selector in 0 4; do
    { printf "\\x0$selector"; cat "$work/item"; } > "$seeds/gallery_item/item${n}_$selector.bin"
  done
done

# --- RIFF palettes: palette_riff (no outside program here writes them; the layout of "RIFF" "PAL " "data") -
fresh riff_palette
$py - "$seeds/riff_palette" <<'EOF'
import struct, sys
def palette(n):
    entries = b''.join(struct.pack('<4B', (i * 37) & 255, (i * 11) & 255, (255 - i) & 255, 0) for i in range(n))
    data = struct.pack('<HH', 0x300, n) + entries
    chunk = b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', 4 + len(chunk)) + b'PAL ' + chunk
for n in (16, 256):
    open('%s/palette_%d.pal' % (sys.argv[1], n), 'wb').write(palette(n))
EOF

# --- Settings files: ini_file ----------------------------------------------------------------------------
fresh ini
$py - "$seeds/ini/configparser.ini" <<'EOF'
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c['Vaultry'] = {'Library': r'C:\WINDOWS\kestrix.dat\library.gal', 'Layout': '40 40 780 520 220'}
c['Active_viohost_AVI'] = {'DataRate': '300', 'Interleave': '1', '#note': 'a key, not a comment'}
with open(sys.argv[1], 'w') as f:
    f.write('; written by configparser\n')
    c.write(f)
EOF
cp "$root/packaging/titleforge.desktop" "$seeds/ini/desktop_entry.ini"

# --- Fonts' kerning: kern_table (fontTools cuts the 'kern' table of installed fonts to a few letters) ------
fresh kern
$py - "$seeds/kern" <<'EOF'
import sys
from fontTools import subset
from fontTools.ttLib import TTFont
fonts = {'liberation_sans': '/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf',
         'dejavu_serif': '/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf'}
for name, path in fonts.items():
    font = TTFont(path)
    options = subset.Options()
    options.legacy_kern = True
    s = subset.Subsetter(options)
    s.populate(text='AVATARS To Wave, yo. LT')
    s.subset(font)
    open('%s/%s.kern' % (sys.argv[1], name), 'wb').write(font.getTableData('kern'))
EOF

# --- Rich text, version blocks, presets: agreement_rtf, version_block_fuzz, preset_file -------------------
fresh rtf
cp "$root/shell/shellcfg/res/agreement.rtf" "$seeds/rtf/agreement.rtf"
fresh version
objcopy -O binary --only-section=.kx.version "$build/hosts/shellhost/shellhost" "$seeds/version/shellhost.bin"
fresh presets
for f in "$build"/editor/Presets/*.kpf; do
  [ "$(stat -c %s "$f")" -le 10000 ] && cp "$f" "$seeds/presets/"
done

# --- Title records: fuzz_title_record, fuzz_title_data (the records of the shipped presets: each folder's
# sample, 12 bytes in, and the key-frame records of the first animation item) -----------------------------
fresh title_record
$py - "$build/editor/Presets" "$seeds/title_record" <<'EOF'
import sys
presets, out = sys.argv[1], sys.argv[2]
for name in ('Style', 'Color', 'Texture', 'Camera'):
    open('%s/%s_sample.rec' % (out, name.lower()), 'wb').write(open('%s/%s.kpf' % (presets, name), 'rb').read()[12:852])
animate = open('%s/Animate.kpf' % presets, 'rb').read()
# The first item's key frames: the next records behind the sample, each starting with its size, 840.
first = animate.find((840).to_bytes(4, 'little'), 852)
for k, what in enumerate(('first', 'last')):
    open('%s/animation_%s.rec' % (out, what), 'wb').write(animate[first + 840 * k:first + 840 * (k + 1)])
EOF
du -sh "$seeds"
