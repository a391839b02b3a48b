#include "mockups/artwork_resolution.h"

#include <algorithm>

namespace mockup_editor {

namespace {

constexpr double MM_PER_INCH = 25.4;

} // namespace

double effective_dpi(QSize artwork_px, double print_width_mm, double print_height_mm, const QString& mode)
{
    if (artwork_px.width() <= 0 || artwork_px.height() <= 0 || !(print_width_mm > 0) ||
        !(print_height_mm > 0)) {
        return 0.0;
    }
    const double across = artwork_px.width() * MM_PER_INCH / print_width_mm;
    const double down = artwork_px.height() * MM_PER_INCH / print_height_mm;
    // "fit" scales until the artwork touches the frame on one axis and leaves the other with its
    // pixels on less print, so the touching axis decides. "stretch" squeezes each axis on its own
    // and "fill" cuts off the overflow of the longer one: there the poorer axis is what prints.
    if (mode == QLatin1String("stretch") || mode == QLatin1String("fill")) {
        return std::min(across, down);
    }
    return std::max(across, down);
}

ResolutionLevel resolution_level(int dpi, int min_dpi)
{
    if (dpi < POOR_ARTWORK_DPI) {
        return ResolutionLevel::Poor;
    }
    return dpi < min_dpi ? ResolutionLevel::Low : ResolutionLevel::Good;
}

QString resolution_text(int dpi, ResolutionLevel level)
{
    QString text = QStringLiteral("Разрешение принта: %1 dpi").arg(dpi);
    if (level != ResolutionLevel::Good) {
        text += QStringLiteral(" — печать может быть нечёткой");
    }
    return text;
}

int min_artwork_dpi_from_setting(const QString& value)
{
    bool ok = false;
    const int dpi = value.trimmed().toInt(&ok);
    return ok && dpi > 0 ? dpi : DEFAULT_MIN_ARTWORK_DPI;
}

} // namespace mockup_editor
