/*
 * Turns report customers into table cells and works out the order in which the rows stand. A
 * column's key, not its number, picks the field: cell() finds the key in the columns given at
 * construction and hands it to text_of(), and sorted() takes the same kind of key, so two tables
 * with different columns share this code. sorted() leaves the customers where they are and returns
 * their positions, which the caller sets on the model along with the rows.
 */
#include "app/reports/report_customers_model.h"

#include "pricing/pricing_values.h"

ReportCustomersModel::ReportCustomersModel(app::ListColumns columns, QObject* parent)
    : CachedRowsModel(columns, parent), m_columns(columns)
{
}

QString ReportCustomersModel::text_of(const database::ReportCustomer& customer, const QString& key)
{
    if (key == u"customer") {
        return customer.name;
    }
    if (key == u"phone") {
        return customer.phone;
    }
    if (key == u"orders") {
        return QString::number(customer.orders);
    }
    if (key == u"revenue") {
        return pricing_engine::_money_text(customer.revenue);
    }
    if (key == u"balance") {
        return pricing_engine::_money_text(customer.balance);
    }
    // An unknown key gives an empty text, so such a column shows blank cells and leaves the
    // customers in their given order.
    return {};
}

bool ReportCustomersModel::starts_descending(const QString& key)
{
    return key == u"orders" || key == u"revenue" || key == u"balance";
}

QList<int> ReportCustomersModel::sorted(const QList<database::ReportCustomer>& customers, const QString& key,
                                        bool descending)
{
    QList<int> positions;
    positions.reserve(customers.size());
    for (int position = 0; position < customers.size(); ++position) {
        positions.append(position);
    }
    // Numbers are compared by value: as text, "1000" would come before "200".
    if (starts_descending(key)) {
        std::vector<double> numbers;
        numbers.reserve(static_cast<size_t>(customers.size()));
        for (const database::ReportCustomer& customer : customers) {
            // Balance is what remains after the other two keys, so a numeric key added to
            // starts_descending() needs its own case here, or it would sort by balance.
            numbers.push_back(key == u"orders"    ? static_cast<double>(customer.orders)
                              : key == u"revenue" ? customer.revenue
                                                  : customer.balance);
        }
        app::_sort_positions(
            positions,
            [&numbers](int position) -> const double& { return numbers[static_cast<size_t>(position)]; },
            descending);
        return positions;
    }
    QStringList texts;
    texts.reserve(customers.size());
    for (const database::ReportCustomer& customer : customers) {
        // Lowercased once per customer, not at each comparison; names that differ only in case
        // count as equal.
        texts.append(text_of(customer, key).toLower());
    }
    app::_sort_positions(
        positions, [&texts](int position) -> const QString& { return texts[position]; }, descending);
    return positions;
}

QVariant ReportCustomersModel::cell(const database::ReportCustomer& customer, int column, int position,
                                    int role) const
{
    const app::ListColumn& shown = m_columns[static_cast<size_t>(column)];
    switch (role) {
    case Qt::DisplayRole:
        return text_of(customer, QString::fromLatin1(shown.key));
    case Qt::TextAlignmentRole:
        return app::_cell_alignment(shown.amount);
    case Qt::BackgroundRole:
        return position < 0 ? QVariant() : app::_striped_background(position);
    default:
        return {};
    }
}

bool ReportCustomersModel::heading_right_aligned(int column) const
{
    return m_columns[static_cast<size_t>(column)].amount;
}
