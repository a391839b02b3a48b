#include "base/date_text.h"

#include <QRegularExpression>

#include <array>

namespace date_text {

namespace {

struct DatePattern
{
    QRegularExpression expression;
    int year_group;
    int month_group;
    int day_group;
};

const std::array<DatePattern, 4>& date_patterns()
{
    static const std::array<DatePattern, 4> patterns = {{
        {QRegularExpression(R"(^([0-9]{1,2})-([0-9]{1,2})-([0-9]{4})$)"), 3, 2, 1},
        {QRegularExpression(R"(^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$)"), 1, 2, 3},
        {QRegularExpression(R"(^([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4})$)"), 3, 2, 1},
        {QRegularExpression(R"(^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$)"), 3, 2, 1},
    }};
    return patterns;
}

} // namespace

std::optional<QDate> parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const DatePattern& pattern : date_patterns()) {
        const QRegularExpressionMatch match = pattern.expression.match(trimmed);
        if (!match.hasMatch()) {
            continue;
        }
        const QDate date(match.captured(pattern.year_group).toInt(),
                         match.captured(pattern.month_group).toInt(),
                         match.captured(pattern.day_group).toInt());
        if (date.isValid()) {
            return date;
        }
    }
    return std::nullopt;
}

} // namespace date_text
