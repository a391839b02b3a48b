#pragma once

#include "app/reports/reports_frame.h"
#include "tests/test_support/gui_fixture.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QTreeView;

namespace reports_gui {

// The shop the screen's tests look at, "today" being 20-12-2026 (the shared fixture's day). Written
// straight into the tables, as another program would:
//   UV-1 Анна   01-12-2026 новый                1000.50 / 200   прямая УФ 600.25, UV DTF листом 400.25
//   UV-2 Борис  31-12-2026 готов                2500.00 / 0     прямая УФ 2500
//   UV-3 Анна   15-12-2026 отменён              9999.00 / 100   UV DTF поштучно 9999
//   UV-4 Анна   30-11-2026 выдан                 700.10 / 700   UV DTF листом 700.10
//   UV-5 Вера   31-02-2026 готов                 450.00 / 0     прямая УФ 450 (no date)
//   UV-6 Вера   10-12-2026 ожидает согласования  800.00 / 300   UV DTF листом 800
//   UV-7 Анна   15-12-2025 выдан                5000.00 / 5000  прямая УФ 5000
//   UV-8 Борис  05-03-2026 выдан                1200.00 / 1000  прямая УФ 1200
//   KP-1 03-12-2026 принято, KP-2 20-12-2026 черновик, KP-3 15-11-2026 принято
class ReportsGuiTest : public test_support::GuiFixture
{
protected:
    ReportsGuiTest() : GuiFixture({.main_window = true}) {}
    void SetUp() override;

    // Shows the main window at the size and the "Отчёты" tab in it, clicked as the user does.
    void show_reports(int width = 1366, int height = 768);
    ReportsFrame* frame() const;
    QString label(const char* name) const;
    // The figures in the order the tab shows them.
    QStringList figures() const;
    void choose_period(const QString& name);
    void click(const char* button_name);
    QTreeView* view(const char* name) const;
    // The column's texts, top row first.
    QStringList column(const char* view_name, int column) const;

    qint64 customer_id(const QString& name) const;
    // Through the store's own connection, so the commit counts as a change of the data.
    qint64 insert_order(const QString& number, const QString& customer, const QString& date,
                        const QString& status, double total, double prepayment);
    void insert_item(qint64 order_id, const QString& print_type, double price);
};

} // namespace reports_gui
