/*
 * Shows the price rules as a filtered, sorted table and edits the value and note of one of them.
 * refresh() reads the rules when the data version has moved, and _present() turns the cached list
 * into positions for the model, so a sort click needs no read. A model reset loses the selection,
 * so the edited rule is remembered by its id and looked up again after the rows are set. The texts
 * last copied into the edit fields are kept beside them, which is how typing not yet saved is told
 * from an untouched copy.
 */
#include "app/prices/price_list_frame.h"

#include "app/widgets/cached_rows_model.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/field_widths.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/list_parts.h"
#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "store/data_version.h"
#include "store/price_list_store.h"
#include "store/store_errors.h"
#include "store/store_helpers.h"
#include "store/text_limits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <set>

namespace {

constexpr int SECTION_COMBO_CHARS = 28;
constexpr int VALUE_ENTRY_CHARS = 12;

// The enumerators are positions in COLUMN_TABLE, so both must list the columns in the same order.
enum Column
{
    CATEGORY,
    NAME,
    VALUE,
    UNIT,
    NOTE
};

constexpr app::ListColumn COLUMN_TABLE[] = {
    {"category", "Раздел", 180}, {"name", "Название", 340},   {"value", "Значение", 90, true},
    {"unit", "Ед.", 80},         {"note", "Примечание", 320},
};
// NOTE is the last enumerator, 4, so the table must have five columns. The check sees a missing
// column but not two that changed places.
static_assert(std::size(COLUMN_TABLE) == NOTE + 1);

// The reference points into the rule, which must outlive it. VALUE has no text here and falls to
// the category like an unknown column, so callers deal with the value before they ask.
const QString& text_of(const database::PriceRuleListRow& rule, int column)
{
    switch (column) {
    case NAME:
        return rule.name;
    case UNIT:
        return rule.unit;
    case NOTE:
        return rule.note;
    default:
        return rule.category;
    }
}

class PriceRulesModel : public app::CachedRowsModel<database::PriceRuleListRow>
{
public:
    explicit PriceRulesModel(QObject* parent) : CachedRowsModel(COLUMN_TABLE, parent) {}

protected:
    QVariant cell(const database::PriceRuleListRow& rule, int column, int position, int role) const override
    {
        // The value is the one column that is a number: it is formatted by _format_value and
        // aligned apart from the texts. The same flag serves both roles, so they cannot disagree.
        const bool is_value = column == VALUE;
        switch (role) {
        case Qt::DisplayRole:
            return is_value ? PriceListFrame::_format_value(rule.value) : text_of(rule, column);
        case Qt::BackgroundRole:
            return app::_striped_background(position);
        case Qt::TextAlignmentRole:
            return app::_cell_alignment(is_value);
        default:
            return {};
        }
    }
};

// The value field: comma as decimal sign; empty text and text naming no finite number are no value.
std::optional<double> value_from_text(const QString& text)
{
    // " 750,5 " becomes "750.5", read in the C locale so that the system's language does not
    // matter. "1,250.5" turns into "1.250.5", which is no number, so a comma cannot serve to group
    // thousands.
    const QString normalized = QString(text).replace(',', '.').trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(normalized, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Made from COLUMN_TABLE, so the index of a key here is also its column in the model. The header
// click and the sort both count on that.
const QStringList PriceListFrame::COLUMNS = app::_list_column_keys(COLUMN_TABLE);

PriceListFrame::PriceListFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName("prices");
    _build();
}

void PriceListFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Read at the first showing, so that building the window reads no rule.
    if (m_rules == nullptr) {
        refresh();
    }
}

void PriceListFrame::_build()
{
    QWidget* content = app::_scrollable_content(this, true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    QGroupBox* filters = app::_named_group_box("Поиск и фильтры", "filters_box", content);
    auto* filters_row = new QHBoxLayout(filters);
    filters_row->addWidget(new QLabel("Поиск", filters));
    m_search_entry = new QLineEdit(filters);
    entry_limits::limit_typing(m_search_entry, database::TEXT_LIMIT_NAME);
    m_search_entry->setObjectName("search_entry");
    app::_cap_field_width(m_search_entry, app::SEARCH_FIELD_CHARS);
    filters_row->addWidget(m_search_entry, app::CAPPED_FIELD_STRETCH);
    filters_row->addWidget(new QLabel("Раздел", filters));
    m_section_combo = new QComboBox(filters);
    m_section_combo->setObjectName("section_combo");
    m_section_combo->setEditable(false);
    // With this policy the width follows the 28 characters set below and not the longest section,
    // so filling the combo after a read does not move the fields beside it.
    m_section_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_section_combo->setMinimumContentsLength(SECTION_COMBO_CHARS);
    // The combo holds this choice before the first read as well, and it stays at index 0 later,
    // where clear_filters expects it.
    m_section_combo->addItem(QString::fromUtf8(ALL_SECTIONS));
    filters_row->addWidget(m_section_combo);
    m_apply_button = app::_named_button("Применить", "apply_button", filters);
    m_reset_button = app::_named_button("Сбросить", "reset_button", filters);
    filters_row->addWidget(m_apply_button);
    filters_row->addWidget(m_reset_button);
    // The section filter and the buttons stay beside the search once it stops growing.
    filters_row->addStretch(1);
    layout->addWidget(filters);

    QGroupBox* list_box = app::_named_group_box("Прайс-лист", "list_box", content);
    auto* list_layout = new QVBoxLayout(list_box);
    m_table = new QTreeView(list_box);
    m_table->setObjectName("table");
    app::_configure_list_view(m_table);
    m_model = new PriceRulesModel(m_table);
    // Comes before the selectionChanged connection below: setModel gives the view a new selection
    // model, and a connection made to an earlier one would hear nothing.
    m_table->setModel(m_model);
    QHeaderView* header = m_table->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Section names, rule names and units run longer than their 180, 340 and 80 px; where the
    // list has room they are shown whole and the note takes what is left.
    app::_fit_list_columns(m_table, COLUMN_TABLE, NOTE, {}, {CATEGORY, NAME, UNIT});
    app::_bind_tree_mousewheel(m_table);
    list_layout->addWidget(m_table);
    layout->addWidget(list_box, 1);

    QGroupBox* edit_box = app::_named_group_box("Редактирование выбранного правила", "edit_box", content);
    auto* edit_layout = new QVBoxLayout(edit_box);
    m_rule_label = new QLabel(edit_box);
    m_rule_label->setObjectName("rule_label");
    m_rule_label->setWordWrap(true);
    // The line keeps its height while no rule is chosen, so the table does not jump on a click.
    m_rule_label->setMinimumHeight(m_rule_label->fontMetrics().height());
    edit_layout->addWidget(m_rule_label);
    auto* edit_row = new QHBoxLayout();
    edit_layout->addLayout(edit_row);
    m_count_label = app::_list_count_label("count_label", edit_box);
    edit_row->addWidget(m_count_label);
    edit_row->addSpacing(16);
    edit_row->addWidget(new QLabel("Значение", edit_box));
    m_value_entry = new QLineEdit(edit_box);
    entry_limits::limit_typing(m_value_entry, database::TEXT_LIMIT_NUMBER);
    m_value_entry->setObjectName("value_entry");
    m_value_entry->setFixedWidth(
        m_value_entry->fontMetrics().horizontalAdvance(QString(VALUE_ENTRY_CHARS, '0')) + 12);
    edit_row->addWidget(m_value_entry);
    edit_row->addWidget(new QLabel("Примечание", edit_box));
    m_note_entry = new QLineEdit(edit_box);
    entry_limits::limit_typing(m_note_entry, database::TEXT_LIMIT_LONG);
    m_note_entry->setObjectName("note_entry");
    app::_cap_field_width(m_note_entry, app::TEXT_FIELD_CHARS);
    edit_row->addWidget(m_note_entry, app::CAPPED_FIELD_STRETCH);
    m_save_button = app::_named_button("Сохранить", "save_button", edit_box);
    edit_row->addWidget(m_save_button);
    edit_row->addStretch(1);
    layout->addWidget(edit_box);
    // Puts the edit row into its state without a rule: fields empty and disabled, saving off.
    _show_target(nullptr);

    connect(m_search_entry, &QLineEdit::returnPressed, this, &PriceListFrame::refresh);
    connect(m_apply_button, &QPushButton::clicked, this, &PriceListFrame::refresh);
    connect(m_reset_button, &QPushButton::clicked, this, &PriceListFrame::clear_filters);
    connect(m_save_button, &QPushButton::clicked, this, &PriceListFrame::save_rule);
    connect(m_value_entry, &QLineEdit::returnPressed, this, &PriceListFrame::save_rule);
    // A section outside the key list gives an empty key, which sort_by_column ignores.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { sort_by_column(COLUMNS.value(section)); });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PriceListFrame::_on_row_selected);
}

// 700 reads "700.0" and 1.25 reads "1.25", while 1e16 reads "1e+16" and 0.00005 reads "5e-05".
// save_rule's fields are filled from this text, so it has to be one that value_from_text reads
// back as the same number.
QString PriceListFrame::_format_value(double value)
{
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("nan") : (value > 0 ? QStringLiteral("inf") : "-inf");
    }
    const double magnitude = std::fabs(value);
    // Very large and very small magnitudes read in exponent form, as the shortest exact text does.
    if (magnitude >= 1e16 || (magnitude != 0.0 && magnitude < 1e-4)) {
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains('.')) {
        text += ".0";
    }
    return text;
}

// Works on positions in `rules` and copies no rule: rules 0, 2 and 5 kept and sorted may come back
// as 5, 0, 2. The positions hold only for this very list, so they go to the model together with
// it.
QList<int> PriceListFrame::_filter_and_sort(const QList<database::PriceRuleListRow>& rules,
                                            const QString& section, const QString& search,
                                            const QString& sort_column, bool descending)
{
    const bool every_section = section == QString::fromUtf8(ALL_SECTIONS);
    // Only the needle is lower-cased here, so a match counts on search_text being in lower case. A
    // search of blanks alone trims to nothing and filters nothing out.
    const QString needle = search.trimmed().toLower();
    QList<int> kept;
    for (int position = 0; position < rules.size(); ++position) {
        const database::PriceRuleListRow& rule = rules[position];
        if (!every_section && rule.category != section) {
            continue;
        }
        if (!needle.isEmpty() && !rule.search_text.contains(needle)) {
            continue;
        }
        kept.append(position);
    }
    // Values are compared as numbers; as texts "1000.0" would stand before "90.0".
    if (sort_column == QStringLiteral("value")) {
        app::_sort_positions(
            kept, [&rules](int position) { return rules[position].value; }, descending);
        return kept;
    }
    // Keys computed once per shown rule: lower-casing inside the comparison would redo it each time.
    const int column = std::max(0, static_cast<int>(COLUMNS.indexOf(sort_column)));
    // Indexed by position in `rules`, not by place in `kept`, because the sort hands over
    // positions. The slots of rules filtered out stay empty and are not looked at.
    QList<QString> keys(rules.size());
    for (const int position : kept) {
        keys[position] = text_of(rules[position], column).toLower();
    }
    app::_sort_positions(
        kept, [&keys](int position) -> const QString& { return keys[position]; }, descending);
    return kept;
}

void PriceListFrame::refresh()
{
    // Taken before the read: if the data changes while the rules are being read, the stored
    // version is already behind and the next refresh reads again. Taken afterwards, it could mark
    // older rows as current.
    const quint64 version = database::data_version();
    if (m_rules == nullptr || m_read_version != version) {
        // The table and the cache are emptied before the read. If the read throws, m_rules stays
        // null, so the next refresh tries again instead of taking the former rules for current
        // ones.
        m_model->clear();
        m_rules.reset();
        m_rules = std::make_shared<const QList<database::PriceRuleListRow>>(database::list_price_rule_rows());
        m_read_version = version;
        _fill_sections();
    }
    _present();
}

void PriceListFrame::_fill_sections()
{
    std::set<QString> sections;
    for (const database::PriceRuleListRow& rule : *m_rules) {
        // Rules with a blank section get no choice of their own; they are still listed under
        // "все". The set gives each remaining section once, in sorted order.
        if (!rule.category.trimmed().isEmpty()) {
            sections.insert(rule.category);
        }
    }
    QStringList choices = {QString::fromUtf8(ALL_SECTIONS)};
    choices.append(QStringList(sections.begin(), sections.end()));
    const QString current = m_section_combo->currentText();
    {
        // Emptying and filling the combo passes through choices nobody made; the blocker keeps
        // them from being announced before the right one is set.
        const QSignalBlocker blocker(m_section_combo);
        m_section_combo->clear();
        m_section_combo->addItems(choices);
        // When the chosen section has gone from the rules, indexOf gives -1 and the choice falls
        // back to 0, which shows every section.
        m_section_combo->setCurrentIndex(std::max(0, static_cast<int>(choices.indexOf(current))));
    }
}

void PriceListFrame::_present()
{
    // refresh() fills m_rules and calls this method again, so the work is already done on return.
    // The second call finds the rules there, which ends the recursion.
    if (m_rules == nullptr) {
        refresh();
        return;
    }
    QList<int> shown = _filter_and_sort(*m_rules, m_section_combo->currentText(), m_search_entry->text(),
                                        m_sort.column, m_sort.descending);
    m_count_label->setText(QStringLiteral("Найдено правил: %1").arg(shown.size()));
    // The rows are set before _select_target_again, which looks for the edited rule among the rows
    // the model now shows.
    m_model->set_rows(m_rules, std::move(shown));
    _update_headings();
    _select_target_again();
}

void PriceListFrame::_select_target_again()
{
    // A reset model drops the selection without a word: the rule edited is chosen again where it is
    // still listed, and the fields let go of it where it is not.
    int row = -1;
    // With no rule selected the loop does not run and the row stays -1, the same as for a rule
    // that the filter has hidden.
    for (int position = 0; m_selected_rule_id && position < m_model->rowCount(); ++position) {
        if (m_model->entry_at(position).id == *m_selected_rule_id) {
            row = position;
            break;
        }
    }
    if (row < 0) {
        _show_target(nullptr);
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    {
        // Without the blocker the new selection would reach _on_row_selected, which fills the
        // fields without keep_typed and so would overwrite what the user is typing at every
        // refresh.
        const QSignalBlocker quiet(m_table->selectionModel());
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    }
    // The selection model was quiet: the view paints the row anew by itself only on a signal.
    m_table->viewport()->update();
    m_table->scrollTo(index);
    _show_target(&m_model->entry_at(row), true);
}

void PriceListFrame::_show_target(const database::PriceRuleListRow* rule, bool keep_typed)
{
    const bool has_rule = rule != nullptr;
    m_value_entry->setEnabled(has_rule);
    m_note_entry->setEnabled(has_rule);
    m_save_button->setEnabled(has_rule);
    if (!has_rule) {
        m_selected_rule_id.reset();
        m_rule_label->clear();
        m_value_entry->clear();
        m_note_entry->clear();
        m_filled_value.clear();
        m_filled_note.clear();
        return;
    }
    // The id and the name are taken over even when the typed texts stay, so a rule renamed since
    // the last read shows its new name above the unsaved edit.
    m_selected_rule_id = rule->id;
    m_rule_label->setText(QStringLiteral("Правило: %1").arg(rule->name));
    // What the user typed over the copied texts stays until it is saved or another rule is chosen.
    const bool typed = m_value_entry->text() != m_filled_value || m_note_entry->text() != m_filled_note;
    // m_filled_value and m_filled_note stay as they were too: with "700.0" copied in and "750"
    // typed, the next refresh still finds the two different and keeps "750".
    if (keep_typed && typed) {
        return;
    }
    m_filled_value = _format_value(rule->value);
    m_filled_note = rule->note;
    m_value_entry->setText(m_filled_value);
    m_note_entry->setText(m_filled_note);
}

QList<database::PriceRuleListRow> PriceListFrame::displayed_rules() const
{
    return m_model->shown_entries();
}

void PriceListFrame::_update_headings()
{
    m_model->set_headings(app::_list_headings(COLUMN_TABLE, m_sort));
}

void PriceListFrame::clear_filters()
{
    // Neither the search text nor the section choice refreshes the list when it changes, so one
    // refresh() at the end serves both.
    m_search_entry->clear();
    m_section_combo->setCurrentIndex(0);
    refresh();
}

void PriceListFrame::sort_by_column(const QString& column)
{
    if (!COLUMNS.contains(column)) {
        return;
    }
    m_sort.click(column, column == QStringLiteral("value"));
    // The cached rules are sorted anew; a click reads nothing from the file.
    _present();
}

// Choosing a row fills the fields without keep_typed: an edit of the former rule that was not
// saved is dropped here.
void PriceListFrame::_on_row_selected()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= m_model->rowCount()) {
        _show_target(nullptr);
        return;
    }
    _show_target(&m_model->entry_at(rows.first().row()));
}

void PriceListFrame::save_rule()
{
    if (!m_selected_rule_id) {
        app::show_message(this, app::MessageKind::Warning, "Прайс-лист", "Выберите строку.");
        return;
    }
    const std::optional<double> value = value_from_text(m_value_entry->text());
    if (!value) {
        app::show_message(this, app::MessageKind::Error, "Прайс-лист", "Значение должно быть числом.");
        return;
    }
    try {
        // When the write throws, the user sees why and the method ends without a refresh, so the
        // typed texts stay in the fields for another try.
        database::update_price_rule(*m_selected_rule_id, *value, m_note_entry->text());
    } catch (const std::exception& error) {
        app_logging::log_exception("price_rule.save.failed");
        app::show_message(this, app::MessageKind::Error, "Прайс-лист", database::user_message(error));
        return;
    }
    // Copied before refresh(), which resets m_selected_rule_id if the rule is no longer among
    // those listed.
    const qint64 saved = *m_selected_rule_id;
    refresh();
    // The fields show the rule as stored now (750,5 typed reads 750.5), while it is still listed.
    for (int position = 0; position < m_model->rowCount(); ++position) {
        if (m_model->entry_at(position).id == saved) {
            // refresh() has kept the typed texts, as they differ from the copied ones. This call
            // leaves keep_typed off, so the stored value and note replace them and count as the
            // new copies.
            _show_target(&m_model->entry_at(position));
            break;
        }
    }
}
