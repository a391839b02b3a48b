/*
 * Maps an order status to a row tag, and a tag to its colours. Tags are the link between the
 * steps, so a tag renamed in one function must be renamed in the others. Text is compared exactly,
 * and what matches nothing gives an empty tag or an invalid colour.
 */
#include "app/documents/order_status_colours.h"

namespace app {

QString _order_status_tag(const QString& status)
{
    if (status == u"отменён") {
        return QStringLiteral("cancelled");
    }
    if (status == u"выдан") {
        return QStringLiteral("issued");
    }
    if (status == u"готов") {
        return QStringLiteral("ready");
    }
    if (status == u"ожидает согласования") {
        return QStringLiteral("approval");
    }
    return {};
}

QColor _order_tag_background(const QString& tag)
{
    if (tag == u"cancelled") {
        return QColor("#eeeeee");
    }
    if (tag == u"ready") {
        return QColor("#dff3df");
    }
    if (tag == u"approval") {
        return QColor("#e5efff");
    }
    // No status yields this tag or "today"; the caller has to supply them.
    if (tag == u"overdue") {
        return QColor("#ffe1e1");
    }
    if (tag == u"today") {
        return QColor("#fff3c4");
    }
    return {};
}

QColor _order_tag_foreground(const QString& tag)
{
    if (tag == u"cancelled") {
        return QColor("#777777");
    }
    if (tag == u"issued") {
        return QColor("#6b7280");
    }
    return {};
}

} // namespace app
