#pragma once

#include "store/sql_values.h"

#include <QDialog>

#include <functional>

class QTreeWidget;

// "Выбор клиента": one customer out of the several a search found. Application-modal,
// deleted when closed; the caller shows it.
class CustomerPicker : public QDialog
{
    Q_OBJECT

public:
    using SelectCallback = std::function<void(const database::Row& customer)>;

    CustomerPicker(QWidget* parent, const QList<database::Row>& customers, SelectCallback on_select);

    void select();

    QTreeWidget* table() const { return m_table; }

private:
    QList<database::Row> m_customers;
    SelectCallback m_on_select;
    QTreeWidget* m_table = nullptr;
};
