#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Reading the document dates the program stores and accepts: every layer reads them the same way.
namespace date_text {

// The date of the first form the trimmed text matches, tried in this order: d-m-yyyy, yyyy-m-d,
// d.m.yyyy, d/m/yyyy (day and month with one or two digits). A day that does not exist
// (31-02-2026) matches nothing.
std::optional<QDate> parse(const QString& text);

} // namespace date_text
