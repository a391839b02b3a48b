/*
 * Draws the bench's input images with libvips and gives two yardsticks for timing a render of
 * them. make_inputs must have filled the folder before pillow_ms runs, since its script opens
 * photo.jpg and logo.png there. That script repeats the sizes and the angle of record as literals,
 * so a change to one needs the same change in the other.
 */
#include "bench/render_scene.h"

#include "base/app_paths.h"

#include <QFile>
#include <QProcess>

using vips::VImage;

namespace bench_scene {

// Only the interpretation tag changes, no pixel is converted. write_to_file consumes the VOption,
// so each call needs a fresh one.
void save_srgb(const VImage& image, const QString& path, vips::VOption* options)
{
    image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .write_to_file(QFile::encodeName(path).constData(), options);
}

// An existing file is kept whatever it holds; after a change to the drawing, delete it to have it
// made again.
void make_inputs(const QDir& dir)
{
    mockup_editor::_ensure_vips();
    if (!dir.exists("photo.jpg")) {
        // Shading and grain, as a product photo has.
        const int side = 5000;
        const VImage grain =
            VImage::gaussnoise(side, side, VImage::option()->set("sigma", 10.0)->set("mean", 0.0))
                .gaussblur(1.0);
        const VImage xyz = VImage::xyz(side, side);
        // Both ramps end just under 180, so red runs from 40 to about 220, which leaves the grain
        // room before the cast clips at 255.
        const VImage x = xyz[0] * (180.0 / side);
        const VImage y = xyz[1] * (180.0 / side);
        const VImage photo = (x + grain + 40).bandjoin(y + grain + 50).bandjoin((x + y) * 0.4 + grain + 30);
        save_srgb(photo.cast(VIPS_FORMAT_UCHAR), dir.filePath("photo.jpg"), VImage::option()->set("Q", 90));
    }
    if (!dir.exists("logo.png")) {
        const VImage centred = VImage::xyz(2000, 2000) - 1000;
        // A comparison gives 255 or 0, so the disc serves unchanged as the alpha band; radius 700
        // leaves about 300 px transparent on each side.
        const VImage disc = (centred[0] * centred[0] + centred[1] * centred[1]) < 700.0 * 700.0;
        const VImage bar = (centred[0].abs() < 600) & (centred[1].abs() < 90);
        const VImage logo = bar.ifthenelse(230, 30)
                                .bandjoin(bar.ifthenelse(30, 40))
                                .bandjoin(bar.ifthenelse(30, 70))
                                .bandjoin(disc);
        save_srgb(logo.cast(VIPS_FORMAT_UCHAR), dir.filePath("logo.png"));
    }
}

// The print box is centred: 150 + 200 / 2 = 250, half of 500 mm. Turned 30 degrees it spans about
// 273 mm and still fits the 400 mm area.
mockup_editor::MockupRecord record(const QString& photo, const QString& artwork)
{
    return {
        {"zone_sort_order", 1},        {"zone_name", "Зона 1"},      {"view_name", "Лицевая сторона"},
        {"product_image_path", photo}, {"artwork_path", artwork},    {"rendered_image_path", ""},
        {"product_width_mm", 500.0},   {"product_height_mm", 500.0}, {"area_x_mm", 50.0},
        {"area_y_mm", 50.0},           {"area_width_mm", 400.0},     {"area_height_mm", 400.0},
        {"print_x_mm", 150.0},         {"print_y_mm", 150.0},        {"print_width_mm", 200.0},
        {"print_height_mm", 200.0},    {"rotation_deg", 30.0},       {"artwork_fit_mode", "fit"},
        {"is_placeholder", 0},
    };
}

QString decode_and_encode(const QString& photo)
{
    const QString target = QDir(app_paths::MOCKUP_RENDERED_DIR()).filePath("floor.png");
    QDir().mkpath(app_paths::MOCKUP_RENDERED_DIR());
    const VImage image = mockup_editor::_open_image(photo, true);
    mockup_editor::_save_png(mockup_editor::_shrink_to_fit(mockup_editor::_to_rgb(image), 1800, 1800),
                             target);
    return target;
}

// The script times itself, so interpreter start and imports are left out. The median is times[n //
// 2], the third smallest of four.
double pillow_ms(const QDir& dir, int runs)
{
    // The steps render_mockup takes, in Pillow's terms, with its PNG optimisation on.
    const QString script = QStringLiteral(R"(
import sys, time
from PIL import Image, ImageOps
photo_path, logo_path, out = sys.argv[1:4]
times = []
for _ in range(int(sys.argv[4])):
    t = time.perf_counter()
    photo = ImageOps.exif_transpose(Image.open(photo_path)).convert('RGBA')
    art = Image.open(logo_path).convert('RGBA')
    art = art.crop(art.getchannel('A').getbbox())
    ppx, ppy = photo.width / 500.0, photo.height / 500.0
    bw, bh = max(1, round(200 * ppx)), max(1, round(200 * ppy))
    s = min(bw / art.width, bh / art.height)
    w, h = min(bw, max(1, round(art.width * s))), min(bh, max(1, round(art.height * s)))
    layer = Image.new('RGBA', (bw, bh), (0, 0, 0, 0))
    layer.paste(art.resize((w, h), Image.LANCZOS), ((bw - w) // 2, (bh - h) // 2))
    layer = layer.rotate(-30, resample=Image.BICUBIC, expand=True)
    cx, cy = 250 * ppx, 250 * ppy
    photo.alpha_composite(layer, (round(cx - layer.width / 2), round(cy - layer.height / 2)))
    photo.thumbnail((1800, 1800), Image.LANCZOS)
    photo.convert('RGB').save(out, 'PNG', optimize=True)
    times.append(time.perf_counter() - t)
times.sort()
print(times[len(times) // 2] * 1000.0)
)");
    // The system's Python: Debian's python3-pil is installed for it.
    for (const char* interpreter : {"/usr/bin/python3", "python3"}) {
        QProcess python;
        python.start(interpreter, {"-c", script, dir.filePath("photo.jpg"), dir.filePath("logo.png"),
                                   dir.filePath("pillow.png"), QString::number(runs)});
        // A failed start, a run over ten minutes or an error exit, as when PIL is missing, moves
        // on to the next interpreter.
        if (!python.waitForFinished(600'000) || python.exitCode() != 0) {
            continue;
        }
        bool ok = false;
        const double ms = python.readAllStandardOutput().trimmed().toDouble(&ok);
        if (ok) {
            return ms;
        }
    }
    return -1;
}

} // namespace bench_scene
