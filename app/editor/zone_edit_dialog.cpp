/*
 * Edits a private copy of one zone: the constructor fills three text fields from the record, and
 * save() reads them back into a changed copy for the callback. A save with unreadable or
 * non-positive sizes shows a message and leaves the dialog open with the typed text intact.
 * Cancelling closes the dialog without calling the callback. Placement runs apart from this, each
 * time the dialog is shown.
 */
#include "app/editor/zone_edit_dialog.h"

#include "app/widgets/entry_limits.h"
#include "app/widgets/form_values.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/number_input.h"
#include "pricing/pricing_values.h"
#include "store/text_limits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

const QString TITLE = QStringLiteral("Редактирование зоны");
const QString DEFAULT_ZONE_NAME = QStringLiteral("Зона 1");

// The grid must already sit on a widget, since that widget becomes the parent of both label and
// entry. The width follows the font: at an average of 7 pixels a character, 18 characters give 7 *
// 18 + 12 = 138 pixels.
QLineEdit* add_field(QGridLayout* grid, const QString& label, int row, int width_chars, int max_length)
{
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* entry = new QLineEdit(grid->parentWidget());
    entry_limits::limit_typing(entry, max_length);
    entry->setFixedWidth(entry->fontMetrics().averageCharWidth() * width_chars + 12);
    grid->addWidget(entry, row, 1, Qt::AlignLeft);
    return entry;
}

QString size_text(const QVariant& value)
{
    return app::_format_stored_number(pricing_engine::_num(value, 0.0));
}

} // namespace

ZoneEditDialog::ZoneEditDialog(QWidget* parent, const pricing_engine::ZoneRecord& zone, SaveCallback on_save)
    : QDialog(parent), m_zone(zone), m_on_save(std::move(on_save))
{
    setObjectName("zone_edit_dialog");
    setWindowTitle(TITLE);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // The dialog is held at the size its layout asks for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    m_name_entry = add_field(grid, "Название", 0, 34, database::TEXT_LIMIT_NAME);
    m_name_entry->setObjectName("name_entry");
    m_width_entry = add_field(grid, "Ширина, мм", 1, 18, database::TEXT_LIMIT_NUMBER);
    m_width_entry->setObjectName("width_entry");
    m_height_entry = add_field(grid, "Высота, мм", 2, 18, database::TEXT_LIMIT_NUMBER);
    m_height_entry->setObjectName("height_entry");

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("cancel_button");
    // Buttons in a QDialog are auto-default unless told otherwise, and Return would then press one
    // of them; with this off on both, the key is left to keyPressEvent().
    cancel->setAutoDefault(false);
    auto* save_button = new QPushButton("Сохранить", this);
    save_button->setObjectName("save_button");
    save_button->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(save_button);
    grid->addLayout(buttons, 3, 0, 1, 2);

    const QString name = zone.value("name").toString().trimmed();
    m_name_entry->setText(name.isEmpty() ? DEFAULT_ZONE_NAME : name);
    m_width_entry->setText(size_text(zone.value("width_mm")));
    m_height_entry->setText(size_text(zone.value("height_mm")));

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_button, &QPushButton::clicked, this, &ZoneEditDialog::save);

    m_name_entry->setFocus();
    m_name_entry->selectAll();
}

void ZoneEditDialog::save()
{
    // An empty field reads as 0, so it passes this check and is stopped by the next one; "12a"
    // gives none and stops here, while "1,5" becomes 1.5.
    const std::optional<double> width = app::_parse_number_input(m_width_entry->text());
    const std::optional<double> height = app::_parse_number_input(m_height_entry->text());
    if (!width || !height) {
        app::show_message(this, app::MessageKind::Error, TITLE, "Ширина и высота должны быть числами.");
        return;
    }
    if (*width <= 0 || *height <= 0) {
        app::show_message(this, app::MessageKind::Warning, TITLE, "Укажите размеры больше нуля.");
        return;
    }
    // Starting from the stored record keeps the values this dialog does not show; only the name
    // and the two sizes are replaced.
    pricing_engine::ZoneRecord zone = m_zone;
    const QString name = m_name_entry->text().trimmed();
    zone.insert("name", name.isEmpty() ? DEFAULT_ZONE_NAME : name);
    zone.insert("width_mm", *width);
    zone.insert("height_mm", *height);
    // Close first: the callback redraws the editor, which must not see this dialog as open.
    const SaveCallback callback = m_on_save;
    // Closing schedules the deletion of this dialog, so the call below uses only the local
    // callback and zone, no members.
    accept();
    if (callback) {
        callback(zone);
    }
}

void ZoneEditDialog::keyPressEvent(QKeyEvent* event)
{
    // Covers the main Return key and the keypad Enter; other keys, Escape among them, keep
    // QDialog's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ZoneEditDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The size is known only once the layout has run.
    QTimer::singleShot(0, this, &ZoneEditDialog::_center_over_main_window);
    // Places the dialog at once with the size known so far; the queued call then corrects the
    // position.
    _center_over_main_window();
}

void ZoneEditDialog::_center_over_main_window()
{
    QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (main == nullptr) {
        return;
    }
    const QRect outer = main->frameGeometry();
    // With the main window at x = 100 and 1000 wide, a dialog 400 wide lands at 100 + 600 / 2 =
    // 400. A dialog wider than a window at the left edge would get a negative x, which becomes 0.
    const int x = std::max(0, outer.x() + (outer.width() - frameGeometry().width()) / 2);
    const int y = std::max(0, outer.y() + (outer.height() - frameGeometry().height()) / 2);
    move(x, y);
}
