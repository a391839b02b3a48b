#pragma once

#include "store/sql_values.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

// The modal card of one customer: contact fields and the personal discount.
class CustomerEditDialog : public QDialog
{
    Q_OBJECT

public:
    // on_saved (may be empty) is called after a successful save, before the card closes.
    CustomerEditDialog(QWidget* parent, const database::Row& customer, std::function<void()> on_saved);

    // Checks the fields and saves; the card stays open with its input when anything fails.
    void save();

private:
    void _build();

    database::Row m_customer;
    std::function<void()> m_on_saved;

    QLineEdit* m_name_entry = nullptr;
    QLineEdit* m_phone_entry = nullptr;
    QLineEdit* m_messenger_entry = nullptr;
    QLineEdit* m_organization_entry = nullptr;
    QLineEdit* m_comment_entry = nullptr;
    QLineEdit* m_discount_entry = nullptr;
    QLineEdit* m_discount_note_entry = nullptr;
    QCheckBox* m_can_reduce_minimum_check = nullptr;
};
