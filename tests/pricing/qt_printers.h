#pragma once

#include <QString>

#include <ostream>

// Readable Russian text in failure messages instead of UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
