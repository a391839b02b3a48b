// Rendering a mockup end to end against the floor of the same pipeline (decode the photo, encode an
// 1800 px PNG of it), and one editor preview redraw while the print moves or is resized.
#include "bench/render_scene.h"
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

// The shared render scene, in a data root of its own that the renders write into.
Scene make_scene()
{
    Scene scene;
    scene.dir = std::make_unique<QTemporaryDir>();
    qputenv("LOCALAPPDATA", scene.dir->path().toUtf8());
    const QDir dir(scene.dir->path());
    bench_scene::make_inputs(dir);
    scene.photo = dir.filePath("photo.jpg");
    scene.logo = dir.filePath("logo.png");
    scene.record = bench_scene::record(scene.photo, scene.logo);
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
