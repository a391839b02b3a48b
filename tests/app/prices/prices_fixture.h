#pragma once

#include "app/app.h"
#include "app/prices/price_list_frame.h"
#include "store/sql_values.h"
#include "tests/test_support/gui_fixture.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace prices_gui {

// A seeded database in a fresh data root, a real main window, message boxes recorded, and the
// price-list tab built on that window.
class PricesTest : public test_support::GuiFixture
{
protected:
    PricesTest() : GuiFixture({.logging = true, .main_window = true}) {}
    void SetUp() override;
    void TearDown() override;

    // Selects the displayed row of the rule with this code the way a click does; false when not shown.
    bool select_code(const QString& code);
    QStringList shown_codes() const;
    QString cell(int row, const QString& column) const;
    QString heading(const QString& column) const;
    void click_heading(const QString& column);
    void click(const QString& button_name);
    void set_text(const QString& entry_name, const QString& text);
    QString text_of(const QString& entry_name) const;
    QList<database::Row> rows(const QString& sql, const QVariantList& values = {}) const;
    void run_sql(const QString& sql, const QVariantList& values = {}) const;
    database::Row rule(const QString& code) const;

    std::unique_ptr<PriceListFrame> m_frame;
};

} // namespace prices_gui
