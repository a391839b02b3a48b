/*
 * Carries out the form's actions: loading the selected entry, starting a blank one, saving,
 * hiding, deleting and opening the template editor. m_edit_target ties them together: it is set on
 * loading, cleared by _reset_form, and decides whether a save carries an id. Loading and resetting
 * both end in apply_catalog_method, which derives the fields that depend on the method. After a
 * successful save or delete the form is reset first and the settings are refreshed second, because
 * the reset still needs the old tree selection.
 */
#include "app/settings/catalog_editor.h"
#include "app/widgets/form_values.h"
#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "pricing/catalog_method.h"
#include "pricing/item_enums.h"
#include "store/catalog_store.h"
#include "store/store_errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One function shared by the editors of the process. As a local static it is created on first use,
// so it can be set before any editor exists; the reference lets the setter assign to it.
CatalogEditor::TemplateEditorFunction& template_editor_function()
{
    static CatalogEditor::TemplateEditorFunction function;
    return function;
}

QString title()
{
    return QString::fromUtf8(CatalogEditor::TITLE);
}

// A text that is not in the list gives index -1, which leaves the box without a choice and its
// current text empty.
void set_combo_text(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
}

// The method forces the print type for the three methods tied to one.
QString forced_print_type(const QString& method)
{
    // The types are picked by position, so a new order of PRINT_TYPES would change which type a
    // method forces.
    if (method == pricing_engine::CALC_METHOD_AREA) {
        return pricing_engine::PRINT_TYPES.at(0);
    }
    if (method == pricing_engine::CALC_METHOD_UV_DTF_GRID) {
        return pricing_engine::PRINT_TYPES.at(2);
    }
    if (method == pricing_engine::CALC_METHOD_TRANSFER) {
        return pricing_engine::PRINT_TYPES.at(3);
    }
    // An empty result means the method leaves the print type to the user.
    return {};
}

QString method_hint(const QString& method)
{
    if (method == pricing_engine::CALC_METHOD_MANUAL) {
        return QStringLiteral("Цена не применяется. Итог задаётся вручную в заказе.");
    }
    if (method == pricing_engine::CALC_METHOD_FIXED) {
        return QStringLiteral("Цена будет использоваться как базовая цена изделия.");
    }
    return QStringLiteral("Цена берётся из выбранного способа расчёта или прайса.");
}

QString listed_lines(const QStringList& lines, const QString& empty_text)
{
    if (lines.isEmpty()) {
        return empty_text;
    }
    QStringList shown = lines.mid(0, CatalogEditor::MAX_LISTED_LINES);
    if (lines.size() > CatalogEditor::MAX_LISTED_LINES) {
        shown.append(QStringLiteral("...и ещё %1").arg(lines.size() - CatalogEditor::MAX_LISTED_LINES));
    }
    return shown.join('\n');
}

} // namespace

// Replaces whatever was installed before; an empty function takes the editor away again.
void CatalogEditor::set_template_editor_function(TemplateEditorFunction function)
{
    template_editor_function() = std::move(function);
}

// Searches a fresh list from the store rather than m_entries, so the form is loaded with current
// values. Gives nothing when the entry no longer exists.
std::optional<database::Row> CatalogEditor::_read_entry(qint64 id) const
{
    for (const database::Row& entry : database::list_all_catalog_items()) {
        if (entry.value("id").toLongLong() == id) {
            return entry;
        }
    }
    return std::nullopt;
}

// Loads the selected entry into the form. The steps depend on each other: edit target, folder
// choices, fields, and then the values derived from the method.
void CatalogEditor::select_catalog_item()
{
    const QList<QTreeWidgetItem*> selected = m_catalog_tree->selectedItems();
    // Losing the selection is no reason to empty the form, so an entry being edited stays loaded.
    if (selected.isEmpty()) {
        return;
    }
    const qint64 id = selected.first()->data(0, Qt::UserRole).toLongLong();
    const std::optional<database::Row> entry = _read_entry(id);
    if (!entry) {
        return;
    }
    // Has to come before the folder choices are rebuilt, which leave out this entry and what lies
    // below it.
    m_edit_target = id;
    m_entries = database::list_all_catalog_items();
    _refresh_catalog_parent_options(m_entries);

    m_form_is_folder = entry->value("is_folder").toLongLong() != 0;
    m_catalog_name->setText(entry->value("name").toString());
    // The label can be selected only once the choices above contain it.
    set_combo_text(m_catalog_parent, _catalog_parent_label(entry->value("parent_id")));
    const QString print_type = entry->value("print_type").toString();
    // An entry without a stored print type is shown with the first one.
    set_combo_text(m_catalog_print_type,
                   print_type.isEmpty() ? pricing_engine::PRINT_TYPES.at(0) : print_type);
    // Has no field in the form. It is kept here so that a later save writes it back, and it also
    // feeds the zone rule in apply_catalog_method.
    m_price_rule_code = entry->value("price_rule_code").toString();
    // A folder has no calculation method, so the box is left without a choice.
    if (m_form_is_folder) {
        m_catalog_method->setCurrentIndex(-1);
    } else {
        set_combo_text(m_catalog_method, pricing_engine::_guess_catalog_calc_method(*entry));
    }
    m_catalog_price->setText(app::_format_number_for_input(pricing_engine::_catalog_fixed_price(*entry)));
    const QString surface = entry->value("default_surface_type").toString();
    set_combo_text(m_catalog_surface, surface.isEmpty() ? pricing_engine::SURFACE_TYPES.at(0) : surface);
    m_catalog_sort_order->setText(QString::number(entry->value("sort_order").toLongLong()));
    // For a folder this value stands. For an item apply_catalog_method works the flag out again at
    // the end.
    m_catalog_multiple_zones->setChecked(entry->value("allow_multiple_zones").toLongLong() != 0);
    m_catalog_mockup->setChecked(entry->value("allow_mockup").toLongLong() != 0);
    const bool active = entry->value("is_active").toLongLong() != 0;
    m_catalog_active->setChecked(active);
    m_catalog_note->setText(entry->value("note").toString());
    // The caption names what the next click will do, not the present state.
    m_toggle_item_button->setText(active ? QStringLiteral("Скрыть") : QStringLiteral("Вернуть"));
    apply_catalog_method();
}

// Brings the print type, the hint and the zones flag in line with the chosen method. Runs when the
// user picks a method and at the end of loading or resetting.
void CatalogEditor::apply_catalog_method()
{
    // The remaining steps assume a method, and a folder has none, so it gets its hint and nothing
    // more.
    if (m_form_is_folder) {
        m_catalog_hint->setText(QString::fromUtf8(FOLDER_HINT));
        return;
    }
    const QString method = pricing_engine::_normalize_catalog_calc_method(m_catalog_method->currentText());
    // Writes the normalised name back so the box shows the method the other fields are derived
    // from.
    if (method != m_catalog_method->currentText()) {
        set_combo_text(m_catalog_method, method);
    }
    const QString print_type = forced_print_type(method);
    if (!print_type.isEmpty()) {
        set_combo_text(m_catalog_print_type, print_type);
    }
    m_catalog_hint->setText(method_hint(method));
    // Only the form's own fields count here, not the stored flag of a loaded entry.
    const QVariantMap form_entry{{"print_type", m_catalog_print_type->currentText()},
                                 {"calc_method", method},
                                 {"price_rule_code", m_price_rule_code},
                                 {"name", m_catalog_name->text()}};
    // The print type was forced before the entry was put together, so the rule sees the final one.
    // This overwrites the tick; a user can still change it afterwards, and the save takes the
    // checkbox as it stands.
    m_catalog_multiple_zones->setChecked(pricing_engine::_catalog_allows_multiple_zones(form_entry));
}

// Prepares a blank form for an item or a folder, placed in the folder that the tree selection
// suggests.
void CatalogEditor::_reset_form(bool folder)
{
    // Taken first, because the selection is cleared further down.
    const QVariant parent = _selected_catalog_parent_for_new();
    // Cleared before the choices are rebuilt, so that a folder just edited and its subfolders are
    // offered again.
    m_edit_target.reset();
    m_form_is_folder = folder;
    m_price_rule_code.clear();
    _refresh_catalog_parent_options(m_entries);
    m_catalog_name->clear();
    set_combo_text(m_catalog_parent, _catalog_parent_label(parent));
    set_combo_text(m_catalog_print_type, pricing_engine::PRINT_TYPES.at(0));
    if (folder) {
        m_catalog_method->setCurrentIndex(-1);
    } else {
        set_combo_text(m_catalog_method, pricing_engine::CALC_METHOD_FIXED);
    }
    // With the fixed method as the default, an item cannot be saved until this zero is replaced by
    // a positive price.
    m_catalog_price->setText("0");
    set_combo_text(m_catalog_surface, pricing_engine::SURFACE_TYPES.at(0));
    m_catalog_sort_order->setText("0");
    m_catalog_note->clear();
    m_catalog_multiple_zones->setChecked(false);
    m_catalog_mockup->setChecked(false);
    m_catalog_active->setChecked(true);
    m_toggle_item_button->setText(QStringLiteral("Скрыть"));
    {
        // Keeps the cleared selection from calling select_catalog_item; the braces end the block
        // and let the tree's signals through again.
        const QSignalBlocker blocker(m_catalog_tree);
        m_catalog_tree->clearSelection();
    }
    // Comes last since it reads the method and print type set above. For an item it also replaces
    // the cleared zones flag.
    apply_catalog_method();
}

void CatalogEditor::new_catalog_item()
{
    _reset_form(false);
}

void CatalogEditor::new_catalog_folder()
{
    _reset_form(true);
}

// Checks the fields in turn and stops with a message at the first one refused, before anything is
// written. A refusal or a store error leaves the typed values in place.
bool CatalogEditor::save_catalog_item()
{
    const QString name = m_catalog_name->text().trimmed();
    if (name.isEmpty()) {
        app::show_message(this, app::MessageKind::Warning, title(), QStringLiteral("Укажите название."));
        return false;
    }
    const QString sort_text = m_catalog_sort_order->text().trimmed();
    bool sort_ok = true;
    // An empty field means 0. toInt refuses "1.5" as well as numbers too large for an int.
    const int sort_order = sort_text.isEmpty() ? 0 : sort_text.toInt(&sort_ok);
    if (!sort_ok) {
        app::show_message(this, app::MessageKind::Error, title(),
                          QStringLiteral("Сортировка должна быть целым числом."));
        return false;
    }
    const QVariant parent = _chosen_parent_id();
    QString method = m_catalog_method->currentText().trimmed();
    // Reached for a folder, whose method box is empty; the record then carries the fixed method.
    if (method.isEmpty()) {
        method = pricing_engine::CALC_METHOD_FIXED;
    }
    method = pricing_engine::_normalize_catalog_calc_method(method);
    // Allows a decimal comma: "12,5" is read as 12.5. "1,234.5" turns into "1.234.5" and is
    // refused.
    const QString price_text = m_catalog_price->text().replace(',', '.').trimmed();
    bool price_ok = true;
    double price = price_text.isEmpty() ? 0.0 : price_text.toDouble(&price_ok);
    if (!price_ok || !std::isfinite(price)) {
        app::show_message(this, app::MessageKind::Error, title(), QStringLiteral("Цена должна быть числом."));
        return false;
    }
    // Folders are exempt: they carry the fixed method and normally a price of 0.
    if (!m_form_is_folder && method == pricing_engine::CALC_METHOD_FIXED && price <= 0) {
        app::show_message(this, app::MessageKind::Warning, title(),
                          QStringLiteral("Для фиксированной цены укажите сумму больше нуля."));
        return false;
    }
    // A manual method has no use for a price, so the user decides. With 250 typed, yes saves a
    // fixed price of 250, while no saves the manual method with 0. The form is changed along with
    // the record.
    if (!m_form_is_folder && method == pricing_engine::CALC_METHOD_MANUAL && price > 0) {
        if (app::ask_yes_no(this, title(),
                            QStringLiteral("Вы указали цену для индивидуального расчёта.\n\n"
                                           "Использовать эту цену как фиксированную цену изделия?"))) {
            method = pricing_engine::CALC_METHOD_FIXED;
            set_combo_text(m_catalog_method, method);
        } else {
            price = 0;
            m_catalog_price->setText("0");
        }
    }

    database::Row record{
        {"name", name},
        {"parent_id", parent},
        {"is_folder", m_form_is_folder ? 1 : 0},
        {"print_type", m_catalog_print_type->currentText()},
        {"price_rule_code", m_price_rule_code},
        {"calc_method", method},
        {"fixed_price", price},
        {"default_surface_type", m_catalog_surface->currentText()},
        {"allow_multiple_zones", m_catalog_multiple_zones->isChecked() ? 1 : 0},
        {"allow_mockup", m_catalog_mockup->isChecked() ? 1 : 0},
        {"is_active", m_catalog_active->isChecked() ? 1 : 0},
        {"sort_order", sort_order},
        {"note", m_catalog_note->text()},
    };
    // Present only while an existing entry is being edited; a record for a new entry has no id.
    if (m_edit_target) {
        record.insert("id", *m_edit_target);
    }
    qint64 id = 0;
    try {
        id = database::save_catalog_item(record);
    } catch (const std::exception& error) {
        app_logging::log_exception("catalog.save.failed");
        app::show_message(this, app::MessageKind::Error, title(),
                          QStringLiteral("Не удалось сохранить:\n%1").arg(database::user_message(error)));
        return false;
    }
    app_logging::log_action("catalog.save.success",
                            app_logging::format_details({{"id", id}, {"name", name}}));
    // The reset has to come before the refresh. It takes the parent from the tree selection, which
    // the refill drops; the other way round, the next new entry would start at the top level
    // instead of in the same folder.
    _reset_form(false);
    m_refresh_settings();
    return true;
}

// Hides or restores the loaded entry by way of an ordinary save, so other changes typed into the
// form are checked and written along with the flag.
void CatalogEditor::toggle_catalog_item()
{
    if (!m_edit_target) {
        app::show_message(this, app::MessageKind::Warning, title(),
                          QStringLiteral("Выберите позицию справочника."));
        return;
    }
    const bool was_active = m_catalog_active->isChecked();
    // Flipped before the save, because save_catalog_item reads the flag from the checkbox.
    m_catalog_active->setChecked(!was_active);
    // A refused save keeps the form as it was typed, the flag included.
    if (!save_catalog_item() && m_edit_target) {
        m_catalog_active->setChecked(was_active);
    }
}

// Works on a stored item, since the editor is given an id. The name passed along is the text in
// the form, which may differ from the stored one.
void CatalogEditor::open_template_editor()
{
    if (!m_edit_target) {
        app::show_message(this, app::MessageKind::Warning, title(),
                          QStringLiteral("Сначала выберите и сохраните изделие."));
        return;
    }
    if (m_form_is_folder) {
        app::show_message(this, app::MessageKind::Information, title(),
                          QStringLiteral("Макеты настраиваются для конкретного изделия, а не для папки."));
        return;
    }
    QString name = m_catalog_name->text().trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("Типовое изделие");
    }
    app_logging::log_action("catalog.template_editor.open",
                            app_logging::format_details({{"id", *m_edit_target}, {"name", name}}));
    // Without an installed function the action ends with the log entry above. The refresh callback
    // goes along so that the tab can be reread after changes made there.
    if (const auto& function = template_editor_function()) {
        function(this, *m_edit_target, name, m_refresh_settings);
    }
}

// Lists the orders and offers linked to an entry for the delete question, one line per document.
QString CatalogEditor::_usage_text(qint64 id) const
{
    QStringList lines;
    for (const database::Row& use : database::catalog_item_usage(id)) {
        // All values go into a single arg() call, which fills the places in one pass. Chained
        // calls would also replace a "%1" that happens to stand in a customer's name.
        lines.append(QStringLiteral("- %1 %2 от %3: %4 (%5)")
                         .arg(use.value("kind").toString(), use.value("number").toString(),
                              use.value("date").toString(), use.value("customer").toString(),
                              use.value("status").toString()));
    }
    return listed_lines(lines, QStringLiteral("Связанных заказов и КП не найдено."));
}

// Names the direct children of a folder, hidden ones included, for the delete question. Contents
// of subfolders are not listed.
QString CatalogEditor::_children_text(qint64 id) const
{
    QList<database::Row> children;
    for (const database::Row& entry : database::list_all_catalog_items()) {
        // A null parent would convert to 0, so it is ruled out before the numbers are compared.
        if (!entry.value("parent_id").isNull() && entry.value("parent_id").toLongLong() == id) {
            children.append(entry);
        }
    }
    // The same order as in the tree, so the names read as the user sees them there.
    std::stable_sort(children.begin(), children.end(), [](const database::Row& a, const database::Row& b) {
        const bool folder_a = a.value("is_folder").toLongLong() != 0;
        const bool folder_b = b.value("is_folder").toLongLong() != 0;
        if (folder_a != folder_b) {
            return folder_a;
        }
        if (a.value("sort_order").toLongLong() != b.value("sort_order").toLongLong()) {
            return a.value("sort_order").toLongLong() < b.value("sort_order").toLongLong();
        }
        return a.value("name").toString() < b.value("name").toString();
    });
    QStringList lines;
    // Stops after 12 names without saying how many are left, unlike listed_lines.
    for (const database::Row& child : children.mid(0, MAX_LISTED_LINES)) {
        lines.append("- " + child.value("name").toString());
    }
    return lines.isEmpty() ? QStringLiteral("Внутри папки нет элементов.") : lines.join('\n');
}

// Asks first, then lets the store delete the entry and return the path of the backup, which goes
// into the log and the final message.
void CatalogEditor::delete_catalog_item()
{
    if (!m_edit_target) {
        app::show_message(this, app::MessageKind::Warning, title(),
                          QStringLiteral("Выберите позицию справочника."));
        return;
    }
    const qint64 id = *m_edit_target;
    const QString name = m_catalog_name->text().trimmed();
    // Copied now because _reset_form clears the form's own flag, and the last message still needs
    // to know what was deleted.
    const bool folder = m_form_is_folder;
    const QString question_title =
        folder ? QStringLiteral("Удаление папки") : QStringLiteral("Удаление изделия");
    const QString question =
        folder
            ? QStringLiteral(
                  "Удаление уберёт только папку. Товары и подпапки внутри неё не удалятся, а будут "
                  "перенесены на уровень выше.\n\nПапка: %1\n\nСодержимое:\n%2\n\nПеред удалением "
                  "программа создаст резервную копию базы.\n\nУдалить папку?")
                  .arg(name, _children_text(id))
            : QStringLiteral("Удаление уберёт позицию из справочника. В старых заказах и КП связь с изделием "
                             "будет очищена, но сами документы и текст позиции останутся.\n\nПозиция: %1\n\n"
                             "Связанные документы:\n%2\n\nПеред удалением программа создаст резервную копию "
                             "базы.\n\nУдалить?")
                  .arg(name, _usage_text(id));
    if (!app::ask_yes_no(this, question_title, question)) {
        return;
    }
    // Declared outside the try block, as the log entry and the message after it use the path.
    QString backup_path;
    try {
        backup_path = database::delete_catalog_item_safely(id);
    } catch (const std::exception& error) {
        app_logging::log_exception("catalog.delete.failed");
        app::show_message(this, app::MessageKind::Error, question_title,
                          (folder ? QStringLiteral("Не удалось удалить папку:\n%1")
                                  : QStringLiteral("Не удалось удалить позицию:\n%1"))
                              .arg(database::user_message(error)));
        // The form, its edit target and the tree are left as they were, so the user can try again.
        return;
    }
    app_logging::log_action(
        "catalog.delete.success",
        app_logging::format_details({{"id", id}, {"name", name}, {"backup", backup_path}}));
    // If a deleted folder is still selected, the reset proposes it as the parent from the old
    // entries. The refresh then finds its label gone and falls back to the top level.
    _reset_form(false);
    m_refresh_settings();
    // Shown after the refresh, so the tree behind the box no longer contains the entry.
    app::show_message(this, app::MessageKind::Information, question_title,
                      (folder ? QStringLiteral("Папка удалена.\nРезервная копия:\n%1")
                              : QStringLiteral("Позиция удалена.\nРезервная копия:\n%1"))
                          .arg(backup_path));
}
