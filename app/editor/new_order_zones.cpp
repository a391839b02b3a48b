// Print zones, the catalog choice and the hand-off to the mockup editor.
#include "app/editor/catalog_picker.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/zone_edit_dialog.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/number_input.h"
#include "base/log.h"
#include "pricing/pricing_engine.h"
#include "store/catalog_views_store.h"
#include "store/store_helpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace pricing_engine;

namespace {

const QString ZONES_TITLE = QStringLiteral("Зоны нанесения");
const QString MOCKUP_TITLE = QStringLiteral("Макет нанесения");

QVariantList zone_list(const QList<ZoneRecord>& zones)
{
    QVariantList list;
    for (const ZoneRecord& zone : zones) {
        list.append(zone);
    }
    return list;
}

QList<ZoneRecord> zone_records(const QVariantList& zones)
{
    QList<ZoneRecord> records;
    for (const QVariant& zone : zones) {
        records.append(zone.toMap());
    }
    return records;
}

ZoneRecord make_zone(const QString& name, double width, double height)
{
    return ZoneRecord{{"name", name}, {"width_mm", width}, {"height_mm", height}};
}

} // namespace

QList<ZoneRecord> NewOrderFrame::_single_zone_from_fields(double unreadable) const
{
    return {make_zone("Зона 1", app::_number_from_var(m_width_entry, unreadable),
                      app::_number_from_var(m_height_entry, unreadable))};
}

void NewOrderFrame::set_zone_mode(bool allow_multiple, bool force)
{
    m_zone_mode_multiple = allow_multiple || force;
    if (m_zone_mode_multiple) {
        m_size_box->hide();
        m_zones_box->show();
        if (m_zones.isEmpty()) {
            m_zones = _single_zone_from_fields(100.0);
        }
        render_zones();
        return;
    }
    const QList<ZoneRecord> zones = _zones_from_item(ItemRecord{{"zones", zone_list(m_zones)}});
    if (!zones.isEmpty()) {
        m_width_entry->setText(app::_format_stored_number(_num(zones.first().value("width_mm"))));
        m_height_entry->setText(app::_format_stored_number(_num(zones.first().value("height_mm"))));
    }
    m_zones_box->hide();
    m_size_box->show();
}

void NewOrderFrame::render_zones()
{
    m_zones_tree->clear();
    QList<QTreeWidgetItem*> rows;
    for (const ZoneRecord& zone : m_zones) {
        rows.append(new QTreeWidgetItem(
            QStringList{_text(zone.value("name")), QStringLiteral("%1 x %2 мм")
                                                       .arg(_size_text(_num(zone.value("width_mm"))),
                                                            _size_text(_num(zone.value("height_mm"))))}));
    }
    m_zones_tree->addTopLevelItems(rows);
}

void NewOrderFrame::add_or_update_zone()
{
    const QString typed = m_zone_name_entry->text().trimmed();
    const QString name = typed.isEmpty() ? QStringLiteral("Зона %1").arg(m_zones.size() + 1) : typed;
    const std::optional<double> width = app::_parse_number_input(m_zone_width_entry->text());
    const std::optional<double> height = app::_parse_number_input(m_zone_height_entry->text());
    if (!width || !height) {
        _show(app::MessageKind::Error, ZONES_TITLE, "Ширина и высота зоны должны быть числами.");
        return;
    }
    if (*width <= 0 || *height <= 0) {
        _show(app::MessageKind::Warning, ZONES_TITLE, "Укажите размер зоны больше нуля.");
        return;
    }
    if (*width > app::MAX_SIZE_MM || *height > app::MAX_SIZE_MM) {
        _show(app::MessageKind::Warning, ZONES_TITLE, app::SIZE_LIMIT_MESSAGE);
        return;
    }
    m_zones.append(make_zone(name, *width, *height));
    m_zone_name_entry->setText(QStringLiteral("Зона %1").arg(m_zones.size() + 1));
    m_zone_width_entry->setText("100");
    m_zone_height_entry->setText("100");
    render_zones();
}

int NewOrderFrame::_selected_zone_row() const
{
    QTreeWidgetItem* row = m_zones_tree->currentItem();
    if (row == nullptr || !row->isSelected()) {
        return -1;
    }
    const int index = m_zones_tree->indexOfTopLevelItem(row);
    return index < static_cast<int>(m_zones.size()) ? index : -1;
}

void NewOrderFrame::edit_selected_zone()
{
    const int index = _selected_zone_row();
    if (index < 0) {
        return;
    }
    auto* dialog = new ZoneEditDialog(window(), m_zones[index], [this, index](const ZoneRecord& zone) {
        _update_zone_from_dialog(index, zone);
    });
    dialog->show();
}

void NewOrderFrame::_update_zone_from_dialog(int index, const ZoneRecord& zone)
{
    if (index < 0 || index >= static_cast<int>(m_zones.size())) {
        return;
    }
    if (_num(zone.value("width_mm")) > app::MAX_SIZE_MM || _num(zone.value("height_mm")) > app::MAX_SIZE_MM) {
        _show(app::MessageKind::Warning, ZONES_TITLE, app::SIZE_LIMIT_MESSAGE);
        return;
    }
    m_zones[index] = zone;
    if (index == 0) {
        m_width_entry->setText(app::_format_stored_number(_num(zone.value("width_mm"))));
        m_height_entry->setText(app::_format_stored_number(_num(zone.value("height_mm"))));
    }
    _sync_mockups_with_zones();
    render_zones();
    if (QTreeWidgetItem* row = m_zones_tree->topLevelItem(index)) {
        m_zones_tree->setCurrentItem(row);
    }
}

void NewOrderFrame::_sync_mockups_with_zones()
{
    for (QVariant& value : m_pending_mockups) {
        QVariantMap mockup = value.toMap();
        const QString zone_name = _text(mockup.value("zone_name"));
        for (const ZoneRecord& zone : m_zones) {
            if (_text(zone.value("name")) == zone_name) {
                mockup.insert("print_width_mm", _num(zone.value("width_mm")));
                mockup.insert("print_height_mm", _num(zone.value("height_mm")));
                break;
            }
        }
        value = mockup;
    }
}

void NewOrderFrame::remove_zone()
{
    const int index = _selected_zone_row();
    if (index < 0) {
        _show(app::MessageKind::Warning, ZONES_TITLE, "Выберите зону.");
        return;
    }
    if (m_zones.size() <= 1) {
        _show(app::MessageKind::Warning, ZONES_TITLE, "В позиции должна быть хотя бы одна зона.");
        return;
    }
    m_zones.removeAt(index);
    render_zones();
}

std::optional<database::Row> NewOrderFrame::_catalog_entry(const QString& name) const
{
    const auto found = m_catalog_by_name.constFind(name.trimmed());
    if (found != m_catalog_by_name.constEnd()) {
        return *found;
    }
    const auto inactive = m_inactive_catalog_by_name.constFind(name.trimmed());
    if (inactive != m_inactive_catalog_by_name.constEnd()) {
        return *inactive;
    }
    return std::nullopt;
}

bool NewOrderFrame::_catalog_allows_mockup(const database::Row& entry) const
{
    if (_flag(entry.value("allow_mockup"))) {
        return true;
    }
    const std::optional<qint64> id = database::_optional_id(entry.value("id"));
    return id && *id > 0 && !database::list_catalog_mockup_views(*id).isEmpty();
}

void NewOrderFrame::_update_mockup_button(const std::optional<database::Row>& entry)
{
    // A listed item the button would work on decides by its own catalog entry.
    const int row = _mockup_target_row();
    const std::optional<database::Row> target =
        row >= 0 ? _catalog_entry(_text(m_items[row].value("catalog_item"))) : entry;
    m_mockup_button->setEnabled(target && _catalog_allows_mockup(*target));
}

void NewOrderFrame::_apply_catalog_selection()
{
    const std::optional<database::Row> entry = _catalog_entry(m_catalog_combo->currentText());
    if (entry) {
        const QString print_type = _text(entry->value("print_type")).trimmed();
        m_print_type_combo->setCurrentIndex(
            m_print_type_combo->findText(print_type.isEmpty() ? QStringLiteral("прямая УФ") : print_type));
        const QString surface = _text(entry->value("default_surface_type")).trimmed();
        m_surface_combo->setCurrentIndex(
            m_surface_combo->findText(surface.isEmpty() ? QStringLiteral("плоская") : surface));
        set_zone_mode(_catalog_allows_multiple_zones(*entry));
    }
    m_catalog_choice = m_catalog_combo->currentText();
    _update_mockup_button(entry);
    _toggle_product_cost_field();
}

void NewOrderFrame::_toggle_product_cost_field()
{
    const bool shown = m_product_source_combo->currentText() == QStringLiteral("изделие наше");
    m_product_cost_field->setVisible(shown);
    if (auto* row = qobject_cast<QGridLayout*>(m_product_cost_field->parentWidget()->layout())) {
        // The hidden field's column closes up and "Работа" takes its share.
        row->setColumnStretch(2, shown ? 1 : 0);
        row->setColumnStretch(3, shown ? 1 : 2);
    }
}

void NewOrderFrame::open_catalog_picker()
{
    if (m_catalog_tree_items.isEmpty()) {
        _show(app::MessageKind::Information, "Типовые изделия", "Справочник пока пуст.");
        return;
    }
    auto* picker =
        new CatalogPicker(window(), m_catalog_tree_items, m_catalog_combo, [this] { _on_catalog_chosen(); });
    picker->show();
}

std::optional<qlonglong> NewOrderFrame::_mockup_catalog_id(const std::optional<database::Row>& entry,
                                                           const QList<ZoneRecord>& zones, qsizetype existing)
{
    if (!entry || !_catalog_allows_mockup(*entry)) {
        _show(app::MessageKind::Information, MOCKUP_TITLE,
              "Включите визуализацию для этого изделия в настройках справочника.");
        return std::nullopt;
    }
    bool sized = !zones.isEmpty();
    for (const ZoneRecord& zone : zones) {
        sized = sized && _num(zone.value("width_mm")) > 0 && _num(zone.value("height_mm")) > 0;
    }
    const QVariant catalog_id = entry->value("id");
    if (!sized) {
        app_logging::log_action(
            "mockup.open.validation_failed",
            app_logging::format_details(
                {{"document", m_document_kind}, {"catalog_id", catalog_id}, {"zones", zones.size()}}));
        _show(app::MessageKind::Warning, MOCKUP_TITLE, "Сначала укажите размеры нанесения.");
        return std::nullopt;
    }
    app_logging::log_action("mockup.open", app_logging::format_details({{"document", m_document_kind},
                                                                        {"catalog_id", catalog_id},
                                                                        {"zones", zones.size()},
                                                                        {"existing", existing}}));
    if (!m_mockup_editor_hook) {
        _show(app::MessageKind::Information, MOCKUP_TITLE, "Редактор макетов пока недоступен.");
        return std::nullopt;
    }
    return catalog_id.toLongLong();
}

void NewOrderFrame::open_item_mockup()
{
    if (const int row = _mockup_target_row(); row >= 0) {
        _open_mockup_for_row(row);
        return;
    }
    const QList<ZoneRecord> zones = m_zone_mode_multiple
                                        ? _zones_from_item(ItemRecord{{"zones", zone_list(m_zones)}})
                                        : _single_zone_from_fields(0.0);
    const std::optional<qlonglong> catalog_id =
        _mockup_catalog_id(_catalog_entry(m_catalog_combo->currentText()), zones, m_pending_mockups.size());
    if (!catalog_id) {
        return;
    }
    QPointer<NewOrderFrame> self(this);
    m_mockup_editor_hook(*catalog_id, zone_list(zones), m_pending_mockups,
                         [self](const QVariantList& returned_zones, const QVariantList& mockups) {
                             if (self != nullptr) {
                                 self->_apply_item_mockups(returned_zones, mockups);
                             }
                         });
}

void NewOrderFrame::_record_mockup_hand_back(const QVariantList& zones, const QVariantList& mockups) const
{
    app_logging::log_action(
        "mockup.apply_to_item",
        app_logging::format_details(
            {{"document", m_document_kind}, {"zones", zones.size()}, {"mockups", mockups.size()}}));
    _track("visualization_saved", {{"document_kind", m_document_kind},
                                   {"zones_count", static_cast<int>(zones.size())},
                                   {"has_mockup", !mockups.isEmpty()}});
}

void NewOrderFrame::_apply_item_mockups(const QVariantList& zones, const QVariantList& mockups)
{
    m_pending_mockups = mockups;
    m_zones = zone_records(zones);
    _record_mockup_hand_back(zones, mockups);
    if (!m_zones.isEmpty()) {
        m_width_entry->setText(app::_format_stored_number(_num(m_zones.first().value("width_mm"))));
        m_height_entry->setText(app::_format_stored_number(_num(m_zones.first().value("height_mm"))));
    }
    render_zones();
}
