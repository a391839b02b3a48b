// What images cost: a 100-megapixel PNG through copy, render and preview, and the render scene of a
// 5000 px photo against Pillow (when python3 has it) or the libvips decode-plus-encode floor, with the
// PNG sizes of renders of the shipped photos and of a noisy scene. Every run is a child process of its
// own, so the peak memory printed is that run's alone. Usage: image_costs_bench [runs, default 3]
#include "app/logging/app_paths.h"
#include "bench/render_scene.h"
#include "documents/order_form.h"
#include "mockups/mockup_editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using vips::VImage;

namespace {

struct Run
{
    double seconds = 0;
    double peak_mb = 0;
};

VImage srgb(const VImage& image)
{
    return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

void save(const VImage& image, const QString& path, vips::VOption* options = nullptr)
{
    image.write_to_file(QFile::encodeName(path).constData(), options);
}

// The pictures every run reads, made once.
void make_inputs(const QDir& dir)
{
    mockup_editor::_ensure_vips();
    // 100 megapixels of flat colour blocks: a tiny file that is huge once decoded.
    const VImage xyz = VImage::xyz(10000, 10000);
    const VImage blocks = ((xyz[0] / 2500).floor() * 60 + (xyz[1] / 2500).floor() * 20) + 10;
    save(srgb(blocks.bandjoin(blocks * 0.5).bandjoin(255 - blocks).cast(VIPS_FORMAT_UCHAR)),
         dir.filePath("big.png"), VImage::option()->set("compression", 9));

    // 5000 x 5000 JPEG photo with shading and grain; 2000 x 2000 logo with a transparent margin.
    const int side = 5000;
    const VImage grain =
        VImage::gaussnoise(side, side, VImage::option()->set("sigma", 10.0)->set("mean", 0.0)).gaussblur(1.0);
    const VImage sxyz = VImage::xyz(side, side);
    const VImage x = sxyz[0] * (180.0 / side);
    const VImage y = sxyz[1] * (180.0 / side);
    const VImage photo = (x + grain + 40).bandjoin(y + grain + 50).bandjoin((x + y) * 0.4 + grain + 30);
    save(srgb(photo.cast(VIPS_FORMAT_UCHAR)), dir.filePath("photo.jpg"), VImage::option()->set("Q", 90));
    const VImage centred = VImage::xyz(2000, 2000) - 1000;
    const VImage disc = (centred[0] * centred[0] + centred[1] * centred[1]) < 700.0 * 700.0;
    const VImage bar = (centred[0].abs() < 600) & (centred[1].abs() < 90);
    const VImage logo = bar.ifthenelse(230, 30)
                            .bandjoin(bar.ifthenelse(30, 40))
                            .bandjoin(bar.ifthenelse(30, 70))
                            .bandjoin(disc);
    save(srgb(logo.cast(VIPS_FORMAT_UCHAR)), dir.filePath("logo.png"));

    // Noise all over: the worst case for the PNG encoder.
    const VImage noise =
        VImage::gaussnoise(1800, 1800, VImage::option()->set("sigma", 60.0)->set("mean", 128.0));
    save(srgb(noise.bandjoin(noise.rot90()).bandjoin(noise.fliphor()).cast(VIPS_FORMAT_UCHAR)),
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
        const QString target = QDir(app_paths::MOCKUP_RENDERED_DIR()).filePath("floor.png");
        const VImage photo = mockup_editor::_open_image(job.at(1), true);
        mockup_editor::_save_png(mockup_editor::_shrink_to_fit(mockup_editor::_to_rgb(photo), 1800, 1800),
                                 target);
        return target;
    }
    return QString();
}

// The peak resident memory of this process image so far, in MB. (The rusage of a child would also
// count the pages it had before exec, copied from the parent.)
double peak_rss_mb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

// One job in a child process: its wall time and its peak resident memory, both measured inside.
Run measure(const QStringList& job)
{
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // A fresh program image: the parent's pages must not count towards the child's memory.
        std::vector<QByteArray> args = {QFile::encodeName(QCoreApplication::applicationFilePath()), "--job",
                                        QByteArray::number(channel[1])};
        for (const QString& part : job) {
            args.push_back(part.toUtf8());
        }
        std::vector<char*> argv;
        for (QByteArray& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(channel[1]);
    Run run{-1, -1};
    if (read(channel[0], &run, sizeof run) != sizeof run) {
        run = {-1, -1};
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return run;
}

Run median(const QStringList& job, int runs)
{
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) {
        all.push_back(measure(job));
    }
    const auto mid = [&all](auto field) {
        std::vector<double> values;
        for (const Run& run : all) {
            values.push_back(run.*field);
        }
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {mid(&Run::seconds), mid(&Run::peak_mb)};
}

void report(const char* what, const Run& run, const char* goal = "")
{
    if (run.seconds < 0) {
        std::printf("%-44s FAILED\n", what);
        return;
    }
    std::printf("%-44s %8.3f s %8.0f MB   %s\n", what, run.seconds, run.peak_mb, goal);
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
    if (args.size() > 2 && args.at(1) == "--job") {
        const int channel = args.at(2).toInt();
        QElapsedTimer timer;
        timer.start();
        double seconds = -1;
        try {
            const QString written = run_job(args.mid(3));
            seconds = double(timer.nsecsElapsed()) / 1e9;
            if (!written.isEmpty()) {
                QFile::remove(written);
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s\n", failure.what());
        }
        const Run run{seconds, peak_rss_mb()};
        const ssize_t sent = write(channel, &run, sizeof run);
        return sent == sizeof run ? 0 : 1;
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

    report("copy_image, 100 MP PNG", median({"copy", big}, runs), "goal < 3 s, < 300 MB");
    report("render_mockup, 100 MP PNG as the photo", median({"render", big, logo}, runs),
           "goal < 5 s, < 400 MB");
    report("render_mockup, 100 MP PNG as the artwork", median({"render", photo, big}, runs));
    report("preview redraw, 100 MP PNG as the photo", median({"preview", big, logo}, runs));
    report("preview redraw, 100 MP PNG as the artwork", median({"preview", photo, big}, runs));
    std::printf("\n");

    const Run render = median({"render", photo, logo}, runs);
    const Run floor = median({"floor", photo}, runs);
    report("render_mockup, 5000 px JPEG + 2000 px logo, 30 deg", render);
    report("floor: decode the photo, encode 1800 px PNG", floor);
    const double pillow = pillow_seconds(dir, runs);
    if (pillow > 0) {
        std::printf("%-44s %8.3f s              ratio %.2fx (goal >= 3x)\n", "Pillow, same scene", pillow,
                    pillow / render.seconds);
    } else {
        std::printf("Pillow not available; render / floor = %.2f\n", render.seconds / floor.seconds);
    }

    const QString noisy_mockup =
        mockup_editor::render_mockup(bench_scene::record(dir.filePath("noise.png"), logo));
    std::printf("\nForm of 20 items with 4 mockups of %lld bytes each:\n", QFileInfo(noisy_mockup).size());
    const Run baseline = median({"none"}, runs);
    report("empty job (process baseline)", baseline);
    report("order form written, images streamed", median({"form", noisy_mockup}, runs));
    report("order form as one text (the former writer)", median({"form_as_one_text", noisy_mockup}, runs));

    std::printf("\nPNG sizes of renders (bytes):\n");
    mockup_editor::_ensure_vips();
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
