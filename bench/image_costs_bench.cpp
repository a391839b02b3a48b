// What images cost: a 100-megapixel PNG through copy, render and preview, and the render scene of a
// 5000 px photo against Pillow (when python3 has it) or the libvips decode-plus-encode floor, with the
// PNG sizes of renders of the shipped photos and of a noisy scene. Every run is a child process of its
// own, so the peak memory printed is that run's alone. Usage: image_costs_bench [runs, default 3]
#include "base/app_paths.h"
#include "bench/child_runs.h"
#include "bench/render_scene.h"
#include "documents/order_form.h"
#include "mockups/mockup_editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using vips::VImage;

namespace {

// The pictures every run reads, made once.
void make_inputs(const QDir& dir)
{
    mockup_editor::_ensure_vips();
    // 100 megapixels of flat colour blocks: a tiny file that is huge once decoded.
    const VImage xyz = VImage::xyz(10000, 10000);
    const VImage blocks = ((xyz[0] / 2500).floor() * 60 + (xyz[1] / 2500).floor() * 20) + 10;
    bench_scene::save_srgb(blocks.bandjoin(blocks * 0.5).bandjoin(255 - blocks).cast(VIPS_FORMAT_UCHAR),
                           dir.filePath("big.png"), VImage::option()->set("compression", 9));
    bench_scene::make_inputs(dir);

    // Noise all over: the worst case for the PNG encoder.
    const VImage noise =
        VImage::gaussnoise(1800, 1800, VImage::option()->set("sigma", 60.0)->set("mean", 128.0));
    bench_scene::save_srgb(noise.bandjoin(noise.rot90()).bandjoin(noise.fliphor()).cast(VIPS_FORMAT_UCHAR),
                           dir.filePath("noise.png"));
}

// An order of 20 items, the first four with a mockup each (the noisy scene rendered: the largest PNG
// a render gives).
order_form::Items form_items(const QString& mockup)
{
    order_form::Items items;
    for (int i = 0; i < 20; ++i) {
        pricing_engine::ItemRecord item{
            {"print_type", "прямая УФ"}, {"material", "Кружка"}, {"quantity", 10},
            {"price", 1000.0},           {"width_mm", 80.0},     {"height_mm", 40.0}};
        if (i < 4) {
            item["mockups"] =
                QVariantList{QVariantMap{{"rendered_image_path", mockup}, {"zone_name", "Зона 1"}}};
        }
        items.append(item);
    }
    return items;
}

// Runs one named job in this process; returns the file it wrote, if any.
QString run_job(const QStringList& job)
{
    const QString& kind = job.at(0);
    if (kind == "copy") {
        return mockup_editor::copy_image(job.at(1), "product");
    }
    if (kind == "render") {
        return mockup_editor::render_mockup(bench_scene::record(job.at(1), job.at(2)));
    }
    if (kind == "preview") {
        mockup_editor::MockupPreview preview;
        preview.compose_to_fit(bench_scene::record(job.at(1), job.at(2)), QSize(1000, 1000), true);
        return QString();
    }
    if (kind == "form") {
        const QString target = QDir(app_paths::EXPORTS_DIR()).filePath("form.html");
        order_form::build_order_html({{"order_number", "UV-2026-0001"}}, {}, "", form_items(job.at(1)),
                                     target, order_form::Settings());
        return target;
    }
    if (kind == "form_as_one_text") {
        // The page built as one text and converted whole, as the forms were written before.
        const QByteArray page = order_form::render_order_html({{"order_number", "UV-2026-0001"}}, {}, "",
                                                              form_items(job.at(1)), order_form::Settings())
                                    .toUtf8();
        benchmark::DoNotOptimize(page.constData());
        return QString();
    }
    if (kind == "floor") {
        return bench_scene::decode_and_encode(job.at(1));
    }
    return QString();
}

// A run's time and its peak resident memory (the whole process image's, not above a baseline).
void report(const char* what, const bench_child::Result& run, const char* goal = "")
{
    if (run.ms < 0) {
        std::printf("%-44s FAILED\n", what);
        return;
    }
    std::printf("%-44s %8.3f s %8.0f MB   %s\n", what, run.ms / 1000.0, run.memory_mb, goal);
}

// The same scene in Pillow with its optimisation on; seconds, or -1 without Pillow.
double pillow_seconds(const QDir& dir, int runs)
{
    const double ms = bench_scene::pillow_ms(dir, runs);
    return ms < 0 ? -1 : ms / 1000.0;
}

qint64 rendered_size(const QString& photo, const QString& logo)
{
    const QString path = mockup_editor::render_mockup(bench_scene::record(photo, logo));
    const qint64 size = QFileInfo(path).size();
    QFile::remove(path);
    return size;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int served = bench_child::serve_if_child(args, [](const QStringList& job) {
        QElapsedTimer timer;
        timer.start();
        const QString written = run_job(job);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!written.isEmpty()) {
            QFile::remove(written);
        }
        return bench_child::Result{ms, bench_child::peak_rss_mb()};
    });
    if (served >= 0) {
        return served;
    }
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;

    QTemporaryDir root;
    qputenv("LOCALAPPDATA", root.path().toUtf8());
    const QDir dir(root.path());
    make_inputs(dir);
    const QString big = dir.filePath("big.png");
    const QString photo = dir.filePath("photo.jpg");
    const QString logo = dir.filePath("logo.png");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("Medians of %d runs, each in its own process. big.png: 10000 x 10000, %lld bytes\n\n", runs,
                QFileInfo(big).size());

    report("copy_image, 100 MP PNG", bench_child::median({"copy", big}, runs), "goal < 3 s, < 300 MB");
    report("render_mockup, 100 MP PNG as the photo", bench_child::median({"render", big, logo}, runs),
           "goal < 5 s, < 400 MB");
    report("render_mockup, 100 MP PNG as the artwork", bench_child::median({"render", photo, big}, runs));
    report("preview redraw, 100 MP PNG as the photo", bench_child::median({"preview", big, logo}, runs));
    report("preview redraw, 100 MP PNG as the artwork", bench_child::median({"preview", photo, big}, runs));
    std::printf("\n");

    const bench_child::Result render = bench_child::median({"render", photo, logo}, runs);
    const bench_child::Result floor = bench_child::median({"floor", photo}, runs);
    report("render_mockup, 5000 px JPEG + 2000 px logo, 30 deg", render);
    report("floor: decode the photo, encode 1800 px PNG", floor);
    const double pillow = pillow_seconds(dir, runs);
    if (pillow > 0) {
        std::printf("%-44s %8.3f s              ratio %.2fx (goal >= 3x)\n", "Pillow, same scene", pillow,
                    pillow / (render.ms / 1000.0));
    } else {
        std::printf("Pillow not available; render / floor = %.2f\n", render.ms / floor.ms);
    }

    const QString noisy_mockup =
        mockup_editor::render_mockup(bench_scene::record(dir.filePath("noise.png"), logo));
    std::printf("\nForm of 20 items with 4 mockups of %lld bytes each:\n", QFileInfo(noisy_mockup).size());
    const bench_child::Result baseline = bench_child::median({"none"}, runs);
    report("empty job (process baseline)", baseline);
    report("order form written, images streamed", bench_child::median({"form", noisy_mockup}, runs));
    report("order form as one text (the former writer)",
           bench_child::median({"form_as_one_text", noisy_mockup}, runs));

    std::printf("\nPNG sizes of renders (bytes):\n");
    qint64 shipped = 0;
    const QDir assets(QCoreApplication::applicationDirPath() + "/assets/mockups");
    for (const QString& name : assets.entryList({"*.jpg"}, QDir::Files, QDir::Name)) {
        const qint64 size = rendered_size(assets.filePath(name), logo);
        shipped += size;
        std::printf("  %-20s %10lld\n", qPrintable(name), size);
    }
    std::printf("  %-20s %10lld\n", "shipped photos, sum", shipped);
    std::printf("  %-20s %10lld\n", "noisy scene", rendered_size(dir.filePath("noise.png"), logo));
    std::printf("  %-20s %10lld\n", "5000 px scene", rendered_size(photo, logo));
    return 0;
}
