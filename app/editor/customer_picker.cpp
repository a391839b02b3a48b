/*
 * Fills a flat four-column tree with one row per customer and hands the chosen customer to a
 * callback. Each row stores only its index into the dialog's own list, so m_customers must keep
 * its order and size once the rows exist. A double click and the select button both end in
 * select(), which closes the dialog before it reports the choice.
 */
#include "app/editor/customer_picker.h"

#include "app/widgets/form_helpers.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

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
    // Making the first row current also selects it, so select() has a customer to take before the
    // user has clicked anything. With an empty list there is no current row and select() returns
    // without closing the dialog.
    if (m_table->topLevelItemCount() > 0) {
        m_table->setCurrentItem(m_table->topLevelItem(0));
    }

    layout->addLayout(app::_select_cancel_buttons(this, [this] { select(); }));
    connect(m_table, &QTreeWidget::itemDoubleClicked, this, [this] { select(); });
}

void CustomerPicker::select()
{
    QTreeWidgetItem* row = m_table->currentItem();
    if (row == nullptr || !row->isSelected()) {
        return;
    }
    const database::Row customer = m_customers.value(row->data(0, CUSTOMER_INDEX_ROLE).toInt());
    // The customer and the callback are copied into locals first: accept() closes a dialog that is
    // deleted on close, so nothing after it may read a member.
    const SelectCallback callback = m_on_select;
    accept();
    if (callback) {
        callback(customer);
    }
}
