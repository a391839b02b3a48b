#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A proposal still open after its "Действительно до" date.
namespace app {

// The statuses in which a proposal still waits for the customer's answer.
inline const QStringList OPEN_PROPOSAL_STATUSES{"черновик", "отправлено"};

// The valid-until date when it lies before today and the proposal is still open; none otherwise
// (no date, an unreadable one, or a status that has its answer).
std::optional<QDate> proposal_expired_on(const QString& status, const QVariant& valid_until, QDate today);

// "Срок действия КП истёк {date}".
QString proposal_expired_text(QDate valid_until);
// The question before an order is made of an expired proposal.
QString proposal_expired_question(QDate valid_until);

} // namespace app
