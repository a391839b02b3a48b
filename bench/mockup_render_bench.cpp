// Rendering a mockup end to end against the floor of the same pipeline (decode the photo, encode an
// 1800 px PNG of it), and one editor preview redraw while the print moves or is resized.
#include "mockups/mockup_editor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

using vips::VImage;

namespace {

struct Scene
{
    std::unique_ptr<QTemporaryDir> dir;
    QString photo;
    QString logo;
    mockup_editor::MockupRecord record;
};

VImage srgb(const VImage& image)
{
    return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// A 5000 x 5000 JPEG photo with smooth shading and grain, and a 2000 x 2000 PNG logo: a disc with a
// bar in a transparent margin.
Scene make_scene()
{
    mockup_editor::_ensure_vips();
    Scene scene;
    scene.dir = std::make_unique<QTemporaryDir>();
    qputenv("LOCALAPPDATA", scene.dir->path().toUtf8());
    scene.photo = scene.dir->filePath("photo.jpg");
    scene.logo = scene.dir->filePath("logo.png");

    const int side = 5000;
    const VImage xyz = VImage::xyz(side, side);
    const VImage grain =
        VImage::gaussnoise(side, side, VImage::option()->set("sigma", 10.0)->set("mean", 0.0)).gaussblur(1.0);
    const VImage x = xyz.extract_band(0) * (180.0 / side);
    const VImage y = xyz.extract_band(1) * (180.0 / side);
    const VImage photo = (x + grain + 40).bandjoin(y + grain + 50).bandjoin((x + y) * 0.4 + grain + 30);
    srgb(photo.cast(VIPS_FORMAT_UCHAR))
        .jpegsave(QFile::encodeName(scene.photo).constData(), VImage::option()->set("Q", 90));

    const VImage centred = VImage::xyz(2000, 2000) - 1000;
    const VImage disc = (centred[0] * centred[0] + centred[1] * centred[1]) < 700.0 * 700.0;
    const VImage bar = (centred[0].abs() < 600) & (centred[1].abs() < 90);
    const VImage red = bar.ifthenelse(230, 30);
    const VImage logo = red.bandjoin(bar.ifthenelse(30, 40)).bandjoin(bar.ifthenelse(30, 70)).bandjoin(disc);
    srgb(logo.cast(VIPS_FORMAT_UCHAR)).pngsave(QFile::encodeName(scene.logo).constData());

    scene.record = {
        {"zone_sort_order", 1},
        {"zone_name", "Зона 1"},
        {"view_name", "Лицевая сторона"},
        {"product_image_path", scene.photo},
        {"artwork_path", scene.logo},
        {"rendered_image_path", ""},
        {"product_width_mm", 500.0},
        {"product_height_mm", 500.0},
        {"area_x_mm", 50.0},
        {"area_y_mm", 50.0},
        {"area_width_mm", 400.0},
        {"area_height_mm", 400.0},
        {"print_x_mm", 150.0},
        {"print_y_mm", 150.0},
        {"print_width_mm", 200.0},
        {"print_height_mm", 200.0},
        {"rotation_deg", 30.0},
        {"artwork_fit_mode", "fit"},
        {"is_placeholder", 0},
    };
    return scene;
}

Scene& scene()
{
    static Scene shared = make_scene();
    return shared;
}

// Peak resident memory has no portable query; elsewhere the benches simply go without the counter.
void report_memory([[maybe_unused]] benchmark::State& state)
{
#if defined(Q_OS_UNIX)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
#endif
}

// Decode the photo and encode an 1800 px PNG of it with the same encoder settings, nothing else.
void BM_FloorDecodeAndEncode(benchmark::State& state)
{
    const QString target = QDir(scene().dir->path()).filePath("floor.png");
    for (auto _ : state) {
        const VImage photo = mockup_editor::_open_image(scene().photo, true);
        mockup_editor::_save_png(mockup_editor::_shrink_to_fit(photo, 1800, 1800), target);
        QFile::remove(target);
    }
    report_memory(state);
}

void BM_RenderMockup(benchmark::State& state)
{
    for (auto _ : state) {
        const QString rendered = mockup_editor::render_mockup(scene().record);
        benchmark::DoNotOptimize(rendered);
        state.PauseTiming();
        QFile::remove(rendered);
        state.ResumeTiming();
    }
    report_memory(state);
}

// One canvas redraw at 1000 px with the area outline; `resize` changes the print size every time,
// so the artwork layer is rebuilt, otherwise the print only moves.
void preview_redraw(benchmark::State& state, bool resize)
{
    mockup_editor::MockupPreview preview;
    mockup_editor::MockupRecord record = scene().record;
    preview.compose_to_fit(record, QSize(1000, 1000), true);
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (resize) {
            record["print_width_mm"] = 200.0 + (step % 40);
        } else {
            record["print_x_mm"] = 150.0 + (step % 40) * 0.5;
        }
        const QImage image = preview.compose_to_fit(record, QSize(1000, 1000), true).image;
        benchmark::DoNotOptimize(image.constBits());
    }
    report_memory(state);
}

void BM_PreviewMove(benchmark::State& state)
{
    preview_redraw(state, false);
}

void BM_PreviewResize(benchmark::State& state)
{
    preview_redraw(state, true);
}

} // namespace

// libvips works on several threads: wall-clock time is what the user waits for.
BENCHMARK(BM_FloorDecodeAndEncode)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderMockup)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PreviewMove)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PreviewResize)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    scene();
    // Repeated runs must not be served decoded pixels from libvips' operation cache.
    vips_cache_set_max(0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
