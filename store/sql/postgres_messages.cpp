#include "store/sql/postgres_messages.h"

#include <QRegularExpression>
#include <QStringList>

namespace database::sql {

std::string _sqlstate_in_message(const QString& message)
{
    // After the severity, which the server may give in its own language; a code has a digit, so the
    // severity "FATAL" itself is not taken for one.
    static const QRegularExpression code(QStringLiteral(R"(:\s+((?=[A-Z]*[0-9])[0-9A-Z]{5}):\s)"));
    const QRegularExpressionMatch match = code.match(message);
    return match.hasMatch() ? match.captured(1).toStdString() : std::string();
}

QString _without_location(const QString& message)
{
    QStringList kept;
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("LOCATION:"))) {
            kept.append(line);
        }
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

} // namespace database::sql
