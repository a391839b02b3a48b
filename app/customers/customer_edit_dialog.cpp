/*
 * Edits one customer's card and writes it to the store. The constructor keeps a copy of the row,
 * and _build creates the fields and fills them from it. save() then goes one way: read the
 * discount, check it, check that the customer can be identified, store, notify the caller, close.
 * Any failed step shows a message and returns early, so nothing after it runs and the input stays
 * on screen.
 */
#include "app/customers/customer_edit_dialog.h"

#include "app/widgets/entry_limits.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "store/customers_list_store.h"
#include "store/store_errors.h"
#include "store/store_helpers.h"
#include "store/text_limits.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// A missing key and a stored null both come out as an empty string.
QString text_of(const database::Row& customer, const QString& key)
{
    const QVariant value = customer.value(key);
    return value.isNull() ? QString() : value.toString();
}

// The discount field read like a number field: comma as decimal sign, empty as 0.
std::optional<double> discount_from_text(const QString& text)
{
    // Parsed in the C locale, so the result does not depend on the system's regional settings: "
    // 7,5 " becomes "7.5" and gives 7.5. Text such as "abc" gives nullopt, which keeps a typing
    // error apart from a real 0.
    const QString normalized = QString(text).replace(',', '.').trimmed();
    if (normalized.isEmpty()) {
        return 0.0;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(normalized, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The row is copied because save() still needs its id long after the caller's variable may be
// gone. The dialog deletes itself on closing, so it must be created with new.
CustomerEditDialog::CustomerEditDialog(QWidget* parent, const database::Row& customer,
                                       std::function<void()> on_saved)
    : QDialog(parent), m_customer(customer), m_on_saved(std::move(on_saved))
{
    setObjectName("customer_edit_dialog");
    setWindowTitle("Карточка клиента");
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 360);
    _build();
}

void CustomerEditDialog::_build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);

    auto* fields = new QWidget(this);
    QGridLayout* grid = app::_form_grid(fields);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    m_name_entry = app::_labeled_entry(grid, "Имя", 0, 0);
    entry_limits::limit_typing(m_name_entry, database::TEXT_LIMIT_NAME);
    m_name_entry->setObjectName("name_entry");
    m_phone_entry = app::_labeled_entry(grid, "Телефон", 0, 1);
    entry_limits::limit_typing(m_phone_entry, database::TEXT_LIMIT_PHONE);
    m_phone_entry->setObjectName("phone_entry");
    m_messenger_entry = app::_labeled_entry(grid, "Мессенджер", 1, 0);
    entry_limits::limit_typing(m_messenger_entry, database::TEXT_LIMIT_PHONE);
    m_messenger_entry->setObjectName("messenger_entry");
    m_organization_entry = app::_labeled_entry(grid, "Организация", 1, 1);
    entry_limits::limit_typing(m_organization_entry, database::TEXT_LIMIT_NAME);
    m_organization_entry->setObjectName("organization_entry");
    m_comment_entry = app::_labeled_entry(grid, "Комментарий", 2, 0, 2);
    m_comment_entry->setObjectName("comment_entry");

    auto* special = new QGroupBox("Спеццены", fields);
    special->setObjectName("special_prices_box");
    QGridLayout* special_grid = app::_form_grid(special);
    special_grid->setContentsMargins(10, 10, 10, 10);
    special_grid->setColumnStretch(0, 1);
    special_grid->setColumnStretch(1, 2);
    m_discount_entry = app::_labeled_entry(special_grid, "Скидка, %", 0, 0);
    entry_limits::limit_typing(m_discount_entry, database::TEXT_LIMIT_NUMBER);
    m_discount_entry->setObjectName("discount_entry");
    m_discount_note_entry = app::_labeled_entry(special_grid, "Примечание к скидке", 0, 1);
    entry_limits::limit_typing(m_discount_note_entry, database::TEXT_LIMIT_NAME);
    m_discount_note_entry->setObjectName("discount_note_entry");
    m_can_reduce_minimum_check = new QCheckBox("Скидка может снижать минимальную стоимость", special);
    m_can_reduce_minimum_check->setObjectName("can_reduce_minimum_check");
    special_grid->addWidget(m_can_reduce_minimum_check, 1, 0, 1, 2);
    // Goes below the comment field's row and spans both columns of the outer grid.
    grid->addWidget(special, 3, 0, 1, 2);
    layout->addWidget(fields);
    // Takes up spare height, so the fields stay at the top and the buttons at the bottom when the
    // dialog is enlarged.
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("cancel_button");
    auto* save_button = new QPushButton("Сохранить", this);
    save_button->setObjectName("save_button");
    // Push buttons in a QDialog are auto-default unless told otherwise. Return in a field would
    // then click one of them in addition to the returnPressed connection made below.
    save_button->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(save_button);
    layout->addLayout(buttons);

    m_name_entry->setText(text_of(m_customer, "name"));
    m_phone_entry->setText(text_of(m_customer, "phone"));
    m_messenger_entry->setText(text_of(m_customer, "messenger"));
    m_organization_entry->setText(text_of(m_customer, "organization"));
    m_comment_entry->setText(text_of(m_customer, "comment"));
    // The text put here is read back by discount_from_text on saving, even when the user never
    // touches the field, so the format must stay one that function accepts.
    m_discount_entry->setText(
        app::_format_stored_number(database::_number(m_customer.value("discount_percent"), 0.0)));
    m_discount_note_entry->setText(text_of(m_customer, "discount_note"));
    // Any nonzero stored flag ticks the box; save() writes back exactly 1 or 0.
    m_can_reduce_minimum_check->setChecked(database::_flag(m_customer.value("discount_can_reduce_minimum")) !=
                                           0);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_button, &QPushButton::clicked, this, &CustomerEditDialog::save);
    // Enter in any field saves the card, as "Сохранить" does; no button is the default, so Enter
    // never reaches "Отмена".
    for (QLineEdit* entry : {m_name_entry, m_phone_entry, m_messenger_entry, m_organization_entry,
                             m_comment_entry, m_discount_entry, m_discount_note_entry}) {
        connect(entry, &QLineEdit::returnPressed, this, &CustomerEditDialog::save);
    }
}

void CustomerEditDialog::save()
{
    // Read before the other checks because the range test dereferences it. An empty field passes
    // as 0, "12,5" passes as 12.5, and "150" parses but is stopped by the range.
    const std::optional<double> discount = discount_from_text(m_discount_entry->text());
    if (!discount) {
        app::show_message(this, app::MessageKind::Error, "Клиент", "Скидка должна быть числом.");
        return;
    }
    // Written as a negated range so that NaN is refused too.
    if (!(*discount >= 0.0 && *discount <= 100.0)) {
        app::show_message(this, app::MessageKind::Warning, "Клиент", "Скидка должна быть от 0 до 100%.");
        return;
    }
    // Trimmed before the test, so a field holding nothing but spaces counts as empty. Either value
    // alone is enough: a phone without a name is accepted, and so is a name without a phone.
    const QString name = m_name_entry->text().trimmed();
    const QString phone = m_phone_entry->text().trimmed();
    if (name.isEmpty() && phone.isEmpty()) {
        app::show_message(this, app::MessageKind::Warning, "Клиент", "Укажите имя или телефон клиента.");
        return;
    }
    // The id comes from the original row and tells the store which customer this is; the other
    // values come from the form. Further keys that m_customer may hold are not passed on.
    const database::Row card = {
        {"id", m_customer.value("id")},
        {"name", name},
        {"phone", phone},
        {"messenger", m_messenger_entry->text().trimmed()},
        {"organization", m_organization_entry->text().trimmed()},
        {"comment", m_comment_entry->text().trimmed()},
        {"discount_percent", *discount},
        {"discount_note", m_discount_note_entry->text().trimmed()},
        {"discount_can_reduce_minimum", m_can_reduce_minimum_check->isChecked() ? 1 : 0},
    };
    try {
        // A failed save leaves through the catch block, so the caller is not notified and the card
        // does not close on unsaved data.
        database::save_customer_card(card);
    } catch (const std::exception& error) {
        app_logging::log_exception("customer.save.failed");
        app::show_message(this, app::MessageKind::Error, "Клиент", database::user_message(error));
        return;
    }
    if (m_on_saved) {
        // Runs while the card is still open. In the customer list this is where the table behind
        // the card is refreshed.
        m_on_saved();
    }
    // Also starts the dialog's deletion, so nothing may use it as a living object later on.
    accept();
}
