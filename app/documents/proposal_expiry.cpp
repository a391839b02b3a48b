/*
 * Decides whether an open proposal has outlived its valid-until date and words the notice and the
 * question about it. The question is built on the notice, so a change to the notice shows in both.
 */
#include "app/documents/proposal_expiry.h"

#include "app/widgets/form_values.h"

namespace app {

std::optional<QDate> proposal_expired_on(const QString& status, const QVariant& valid_until, QDate today)
{
    if (!OPEN_PROPOSAL_STATUSES.contains(status.trimmed()) || valid_until.isNull()) {
        return std::nullopt;
    }
    const std::optional<QDate> date = _parse_date_input(valid_until.toString());
    // The last valid day still counts.
    if (!date || *date >= today) {
        return std::nullopt;
    }
    // With today at 10 March, 9 March is returned and 10 March gives none.
    return date;
}

QString proposal_expired_text(QDate valid_until)
{
    return QStringLiteral("Срок действия КП истёк %1").arg(_date_for_input(valid_until));
}

QString proposal_expired_question(QDate valid_until)
{
    return proposal_expired_text(valid_until) + QStringLiteral(". Всё равно создать заказ?");
}

} // namespace app
