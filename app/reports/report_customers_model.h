#pragma once

#include "app/widgets/cached_rows_model.h"
#include "app/widgets/list_headings.h"
#include "store/reports_store.h"

// The customers of a report's two tables, "Лучшие клиенты" and "Должники": one customer per row,
// the columns of the table the model was made with.
class ReportCustomersModel : public app::CachedRowsModel<database::ReportCustomer>
{
public:
    static constexpr app::ListColumn TOP_COLUMNS[] = {
        {"customer", "Клиент", 150},
        {"phone", "Телефон", 140},
        {"orders", "Заказов", 60, true},
        {"revenue", "Выручка, руб.", 105, true},
        {"balance", "Остаток, руб.", 105, true},
    };
    static constexpr app::ListColumn DEBT_COLUMNS[] = {
        {"customer", "Клиент", 150},
        {"phone", "Телефон", 140},
        {"orders", "Заказов", 60, true},
        {"balance", "Остаток, руб.", 105, true},
    };

    ReportCustomersModel(app::ListColumns columns, QObject* parent);

    app::ListColumns columns() const { return m_columns; }
    // The column's text for the customer.
    static QString text_of(const database::ReportCustomer& customer, const QString& key);
    // Whether a click on the column first sorts it from the largest down (the numbers).
    static bool starts_descending(const QString& key);
    // Positions of the customers sorted by the column, stably in both directions.
    static QList<int> sorted(const QList<database::ReportCustomer>& customers, const QString& key,
                             bool descending);

protected:
    QVariant cell(const database::ReportCustomer& customer, int column, int position,
                  int role) const override;
    bool heading_right_aligned(int column) const override;

private:
    app::ListColumns m_columns;
};
