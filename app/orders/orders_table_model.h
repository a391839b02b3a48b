#pragma once

#include "app/orders/orders_list_rules.h"
#include "app/widgets/cached_rows_model.h"

#include <QDate>

// The rows of the orders list as shown: one order per row, the columns of ORDER_LIST_COLUMNS,
// the row colour from its tag.
class OrdersTableModel : public app::CachedRowsModel<app::OrderListEntry>
{
public:
    // The row's colour tag ("overdue", "ready", ...; empty for none).
    static constexpr int TAG_ROLE = Qt::UserRole + 1;

    enum Column
    {
        NUMBER,
        DATE,
        DUE,
        STATUS,
        CUSTOMER,
        PHONE,
        TOTAL,
        PREPAYMENT
    };
    // Keyed as ORDER_LIST_COLUMNS.
    static constexpr app::ListColumn COLUMNS[] = {
        {"number", "Номер", 120},     {"date", "Дата", 90},
        {"due", "Срок", 90},          {"status", "Статус", 140},
        {"customer", "Клиент", 190},  {"phone", "Телефон", 120},
        {"total", "Итого", 90, true}, {"prepayment", "Предоплата", 90, true},
    };

    explicit OrdersTableModel(QObject* parent = nullptr);

    // The text the column shows for the entry.
    static QString text_of(const app::OrderListEntry& entry, int column);
    // The text shapes of every entry in every column, as the model would make them; needs no
    // model, so a read made on another thread brings them along.
    static app::RowShapes shapes_of(const QList<app::OrderListEntry>& entries);

protected:
    QVariant cell(const app::OrderListEntry& entry, int column, int position, int role) const override;
    bool heading_right_aligned(int column) const override;
    void _rows_changed() override;

private:
    // "Today" of the last fill: the colours of one filling agree with each other.
    QDate m_today;
};
