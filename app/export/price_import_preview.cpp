/*
 * Lists the proposed price rule changes in a table and, once the user confirms, passes them to the
 * store in one call. The constructor takes over the change rows, builds the widgets and then fills
 * the table from the same rows that apply() later sends, so what is shown is what is applied.
 * COLUMNS drives the headers, the widths and the cell lookup alike. The result of apply() goes to
 * the log, the optional usage tracker, the optional status label and a message box, and only then
 * does the dialog accept.
 */
#include "app/export/price_import_preview.h"

#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "store/price_import_store.h"
#include "store/store_errors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>
#include <utility>
#include <vector>

namespace {

// One table column: key is the field read from each change row, and its ending also decides how
// the cell is formatted.
struct Column
{
    const char* title;
    const char* key;
    int width;
};

// The position here is the column index in the table, so _build() and _fill_table() stay in step
// as long as both walk this array.
constexpr Column COLUMNS[] = {
    {"Код", "code", 160},
    {"Правило", "name", 260},
    {"Было", "old_value", 90},
    {"Стало", "new_value", 90},
    {"Примечание было", "old_note", 150},
    {"Примечание стало", "new_note", 150},
};

// Goes by the key's ending: "old_value" and "new_value" are formatted as numbers, while "old_note"
// and "code" are shown as plain text.
bool is_value_column(const Column& column)
{
    return QLatin1String(column.key).endsWith(QLatin1String("_value"));
}

} // namespace

PriceImportPreview::PriceImportPreview(QWidget* parent, QList<database::Row> changes, int skipped,
                                       QLabel* status, UsageTrack track)
    : QDialog(parent), m_changes(std::move(changes)), m_skipped(skipped), m_status(status),
      m_track(std::move(track))
{
    setObjectName("price_import_preview");
    setWindowTitle("Предпросмотр импорта прайса");
    setModal(true);
    resize(900, 460);
    // _build() creates m_table, which _fill_table() needs, so the two calls cannot be swapped.
    _build();
    _fill_table();
}

void PriceImportPreview::_build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    m_table = new QTreeWidget(this);
    m_table->setObjectName("table");
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList titles;
    for (const Column& column : COLUMNS) {
        titles << QString::fromUtf8(column.title);
    }
    m_table->setHeaderLabels(titles);
    m_table->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->header()->setMinimumSectionSize(40);
    QList<int> widths;
    QList<int> amounts;
    // With the present COLUMNS, amounts ends up as 2 and 3, the old and new value columns.
    for (int index = 0; index < int(std::size(COLUMNS)); ++index) {
        widths.append(COLUMNS[index].width);
        if (is_value_column(COLUMNS[index])) {
            amounts.append(index);
        }
    }
    app::_fit_list_columns(m_table, widths, amounts, int(std::size(COLUMNS)) - 1);
    app::_bind_tree_mousewheel(m_table);
    layout->addWidget(m_table, 1);

    auto* footer = new QHBoxLayout();
    m_summary =
        new QLabel(QString("Изменений: %1. Пропущено строк: %2. Перед применением будет создан бэкап.")
                       .arg(m_changes.size())
                       .arg(m_skipped),
                   this);
    m_summary->setObjectName("summary");
    footer->addWidget(m_summary, 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_cancel_button = new QPushButton("Отмена", this);
    m_cancel_button->setObjectName("cancel_button");
    // Push buttons in a dialog are auto-default unless told otherwise; with this off on both
    // buttons, Enter in the table does not press either of them.
    m_cancel_button->setAutoDefault(false);
    m_apply_button = new QPushButton("Применить", this);
    m_apply_button->setObjectName("apply_button");
    m_apply_button->setAutoDefault(false);
    footer->addWidget(m_cancel_button);
    footer->addWidget(m_apply_button);
    layout->addLayout(footer);

    connect(m_cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply_button, &QPushButton::clicked, this, &PriceImportPreview::apply);
}

// Builds the items without a parent and adds them in one call, at which point the tree takes
// ownership. Rows keep the order of m_changes.
void PriceImportPreview::_fill_table()
{
    QList<QTreeWidgetItem*> items;
    items.reserve(m_changes.size());
    for (const database::Row& change : std::as_const(m_changes)) {
        auto* item = new QTreeWidgetItem();
        for (int index = 0; index < int(std::size(COLUMNS)); ++index) {
            const Column& column = COLUMNS[index];
            const QVariant value = change.value(QString::fromLatin1(column.key));
            const QString text = is_value_column(column) ? _value_text(value) : value.toString();
            item->setText(index, text);
            // Names and notes are often longer than their column.
            item->setToolTip(index, text);
        }
        items << item;
    }
    m_table->addTopLevelItems(items);
}

QString PriceImportPreview::_value_text(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A null or a value that does not convert to a number keeps its own text instead of being
    // formatted as a number.
    if (value.isNull() || !ok) {
        return value.toString();
    }
    // Gives 12.5 as "12.5" and 0.1 as "0.1", without digits that come only from binary rounding.
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// A std::exception from the store ends the method before the tracker, the status label and
// accept(). m_changes is left as it was, so the button can be pressed again with the same rows.
void PriceImportPreview::apply()
{
    const qsizetype count = m_changes.size();
    app_logging::log_action("import.prices.apply.begin",
                            app_logging::format_details({{"changes", count}, {"skipped", m_skipped}}));
    database::PriceRuleApplyResult result;
    try {
        result = database::apply_price_rule_changes(m_changes);
    } catch (const std::exception& error) {
        // Has to stay inside the catch block: without a failure argument log_exception describes
        // the exception being handled at that moment.
        app_logging::log_exception("import.prices.apply_failed");
        app::show_message(this, app::MessageKind::Error, "Импорт",
                          "Не удалось применить изменения:\n" + database::user_message(error));
        return;
    }

    const int updated = result.updated;
    const int changed = result.changed_since_preview;
    // Never claim a copy that could not be made. Rules another counter changed since the preview
    // are what the user must hear about then, so that text stands alone.
    const QString text = changed > 0
                             ? QString("Обновлено правил: %1. Пропущено (изменены после просмотра): %2.")
                                   .arg(updated)
                                   .arg(changed)
                             : QString(result.backup_made ? "Обновлено правил: %1. Бэкап создан."
                                                          : "Обновлено правил: %1. Бэкап не создан.")
                                   .arg(updated);
    // The tracker defaults to an empty one, which must not be called. It is told how many rules
    // were updated, not how many were listed.
    if (m_track) {
        m_track("price_import", {{"changes_count", updated}});
    }
    std::vector<app_logging::Detail> details = {{"updated", updated}, {"changes", count}};
    // The extra detail is logged only when rules were passed over, so its presence in the record
    // already marks such an import.
    if (changed > 0) {
        details.emplace_back("changed_since_preview", changed);
    }
    app_logging::log_action("import.prices.apply.success", app_logging::format_details(details));
    // A QPointer turns null when its label is destroyed, so a status label that disappears while
    // the dialog is open is simply passed over.
    if (m_status) {
        m_status->setText(text);
    }
    app::show_message(this, app::MessageKind::Information, "Импорт прайса", text);
    accept();
}
