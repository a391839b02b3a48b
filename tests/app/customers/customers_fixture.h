#pragma once

#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "store/sql_values.h"
#include "tests/test_support/gui_fixture.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CustomerEditDialog;
class NewOrderFrame;

namespace customers_gui {

// A seeded database in a fresh data root, a real main window, message boxes recorded, and the
// customers tab built on that window (not placed into the notebook).
class CustomersTest : public test_support::GuiFixture
{
protected:
    CustomersTest() : GuiFixture({.logging = true, .main_window = true}) {}
    void TearDown() override;

    qint64 insert_customer(const QString& name, const QString& phone, double discount = 0.0,
                           const QString& note = {}, const QString& organization = {},
                           const QString& comment = {});
    // Builds the tab anew, so that it reads the customers inserted so far.
    CustomersFrame* make_frame();
    // Selects the displayed row of the customer; false when it is not shown.
    bool select_customer(qint64 id);
    QStringList shown_names() const;
    QString cell(int row, const QString& column) const;
    void click_heading(const QString& column);
    void click(const QString& button_name);
    // The open customer card, or null.
    CustomerEditDialog* open_card() const;
    // The proposal editor inside the proposals tab.
    NewOrderFrame* proposal_editor();
    QList<database::Row> rows(const QString& sql, const QVariantList& values = {}) const;

    std::unique_ptr<CustomersFrame> m_frame;
};

} // namespace customers_gui
