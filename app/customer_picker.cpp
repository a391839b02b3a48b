/*
 * Shows a list of customers in a modal table and hands the chosen one to a callback. The rows
 * carry an index into the dialog's own copy of the list, and select() uses it to find the full
 * customer again. Double click and the select button both end there; cancelling closes the dialog
 * without calling back.
 */
#include "app/customer_picker.h"

#include "app/form_helpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds the customer's index in m_customers, stored on column 0 of the row.
constexpr int CUSTOMER_INDEX_ROLE = Qt::UserRole;
constexpr int VISIBLE_ROWS = 12;

} // namespace

CustomerPicker::CustomerPicker(QWidget* parent, const QList<database::Row>& customers,
                               SelectCallback on_select)
    : QDialog(parent), m_customers(customers), m_on_select(std::move(on_select))
{
    setObjectName("customer_picker");
    setWindowTitle("Выбор клиента");
    setWindowModality(Qt::ApplicationModal);
    // The dialog deletes itself once closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 360);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    m_table = new QTreeWidget(this);
    m_table->setObjectName("table");
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setColumnCount(4);
    m_table->setHeaderLabels({"Имя", "Телефон", "Организация", "Комментарий"});
    m_table->header()->setStretchLastSection(false);
    const int widths[] = {180, 130, 180, 240};
    for (int column = 0; column < 4; ++column) {
        m_table->setColumnWidth(column, widths[column]);
    }
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int row_height = m_table->fontMetrics().height() + 6;
    // Room for twelve rows plus the header: with a font height of 16 a row counts as 22, giving
    // 264 pixels and the header on top.
    m_table->setMinimumHeight(row_height * VISIBLE_ROWS + m_table->header()->sizeHint().height());
    app::_bind_tree_mousewheel(m_table);
    layout->addWidget(m_table, 1);

    for (int index = 0; index < m_customers.size(); ++index) {
        const database::Row& customer = m_customers[index];
        auto* row = new QTreeWidgetItem(m_table);
        row->setText(0, customer.value("name").toString());
        row->setText(1, customer.value("phone").toString());
        row->setText(2, customer.value("organization").toString());
        row->setText(3, customer.value("comment").toString());
        row->setData(0, CUSTOMER_INDEX_ROLE, index);
    }
    if (m_table->topLevelItemCount() > 0) {
        // A row is selected from the start, so the select button works without a click in the list
        // first.
        m_table->setCurrentItem(m_table->topLevelItem(0));
    }

    // Plain buttons rather than a button box: a box makes "Выбрать" the default on show, and
    // Return in the list would then choose behind the user's back.
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton* choose = app::_named_button("Выбрать", "select_button", this);
    QPushButton* cancel = app::_named_button("Отмена", "cancel_button", this);
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, &CustomerPicker::select);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table, &QTreeWidget::itemDoubleClicked, this, [this] { select(); });
}

void CustomerPicker::select()
{
    QTreeWidgetItem* row = m_table->currentItem();
    // The current item can be unselected, for instance after a Ctrl click on it, and that counts
    // as no choice.
    if (row == nullptr || !row->isSelected()) {
        return;
    }
    // Customer and callback are copied before accept(), since closing schedules this dialog's
    // deletion. The callback then runs with the dialog already closed and needs none of its
    // members, so it may open another window.
    const database::Row customer = m_customers.value(row->data(0, CUSTOMER_INDEX_ROLE).toInt());
    const SelectCallback callback = m_on_select;
    accept();
    if (callback) {
        callback(customer);
    }
}
