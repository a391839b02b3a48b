// What the editor makes of a placement handed back: sizes to 0.1 mm, a line on every zone whose
// ordered size the print changed, and the warning on demonstration artwork before a save.
#include "app/editor/items_table_model.h"
#include "app/editor/new_order_widgets_p.h"
#include "mockups/mockup_record.h"
#include "pricing/pricing_values.h"

#include <QLabel>
#include <QStringList>

using namespace pricing_engine;

namespace {

// Turns a placement handed back by the mockup editor into stored zones and mockups, and words the
// notes about it. Zones pass through _placed_zones before _note_zone_resizes compares them with
// the ordered ones, and both sides go through the same size text. _placeholder_warning stands
// apart: it reads the items when a document is written, and an empty result means there is nothing
// to show.
QString size_text(const ZoneRecord& zone)
{
    return QStringLiteral("%1 x %2").arg(_size_text(_num(zone.value("width_mm"))),
                                         _size_text(_num(zone.value("height_mm"))));
}

} // namespace

QList<ZoneRecord> new_order::_placed_zones(const QVariantList& zones)
{
    QList<ZoneRecord> placed;
    for (const QVariant& value : zones) {
        // The map is a copy, so keys other than the two sizes go on unchanged.
        ZoneRecord zone = value.toMap();
        for (const char* key : {"width_mm", "height_mm"}) {
            zone.insert(key, mockup_editor::_placed_size_mm(_num(zone.value(key))));
        }
        placed.append(zone);
    }
    return placed;
}

QVariantList new_order::_placed_mockups(const QVariantList& mockups)
{
    QVariantList placed;
    for (const QVariant& mockup : mockups) {
        placed.append(mockup_editor::_with_placed_print_size(mockup.toMap()));
    }
    return placed;
}

void new_order::_note_zone_resizes(const NewOrderWidgets& w, const QList<ZoneRecord>& ordered,
                                   const QList<ZoneRecord>& placed)
{
    QStringList lines;
    // Zones are paired by position, so a zone beyond the shorter list gets no line.
    for (qsizetype index = 0; index < ordered.size() && index < placed.size(); ++index) {
        const QString before = size_text(ordered[index]);
        const QString after = size_text(placed[index]);
        // Comparing the texts, not the numbers, drops a change that would read the same on both
        // sides of the arrow.
        if (before == after) {
            continue;
        }
        QString name = _text(placed[index].value("name")).trimmed();
        if (name.isEmpty()) {
            name = _text(ordered[index].value("name")).trimmed();
        }
        // One arg call with three values fills the places in a single pass, so a "%2" inside a
        // zone name stays as typed.
        lines.append(
            QStringLiteral("Размер зоны «%1» изменён по макету: %2 → %3 мм").arg(name, before, after));
    }
    w.zone_resize_label->setText(lines.join('\n'));
    // With no lines this also hides the note of an earlier placement.
    w.zone_resize_label->setVisible(!lines.isEmpty());
}

QString new_order::_placeholder_warning(const NewOrderState& s)
{
    QStringList lines;
    for (qsizetype index = 0; index < s.items.size(); ++index) {
        if (ItemsTableModel::shows_placeholder(s.items[index])) {
            // Positions count from 1 for the user: index 0 is named as 1.
            lines.append(QStringLiteral("В макете позиции %1 стоит демонстрационный принт «Ваш логотип».")
                             .arg(index + 1));
        }
    }
    return lines.join('\n');
}
