/*
 * Turns typed text into a finite double by trimming, swapping commas for points and converting;
 * "1,234.5" becomes "1.234.5" and gives none.
 */
#include "app/widgets/number_input.h"

#include <cmath>

namespace app {

std::optional<double> _parse_number_input(const QString& text)
{
    QString cleaned = text.trimmed();
    if (cleaned.isEmpty()) {
        return 0.0;
    }
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace app
