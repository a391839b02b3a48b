/*
 * Drives a price-list tab through its widgets and reads back both what the tab shows and what the
 * database holds. Each test gets a PriceListFrame of its own, created after the base fixture is
 * set up and destroyed before the base is torn down. Clicks and typing reach their targets by
 * object name or by positions computed from the table, so the frame has to be shown and laid out
 * first.
 */
#include "tests/app/prices/prices_fixture.h"

#include "store/database.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace prices_gui {

void PricesTest::SetUp()
{
    GuiFixture::SetUp();
    m_frame = std::make_unique<PriceListFrame>(nullptr);
    m_frame->resize(1400, 900);
    m_frame->show();
    // Lets the show and layout events run now, because the click helpers take their positions from
    // the laid-out table and header.
    QApplication::processEvents();
}

void PricesTest::TearDown()
{
    m_frame.reset();
    GuiFixture::TearDown();
}

bool PricesTest::select_code(const QString& code)
{
    // The place in displayed_rules() is used as the model row, so both have to stay in the same
    // order.
    const QList<database::PriceRuleListRow> shown = m_frame->displayed_rules();
    for (int row = 0; row < shown.size(); ++row) {
        if (shown[row].code == code) {
            QTreeView* view = m_frame->table();
            const QModelIndex index = view->model()->index(row, 0);
            // Scrolling comes first: visualRect() is in viewport coordinates, and a row outside
            // the viewport could not be hit.
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            // Reports what the click achieved, so a row that was found but not selected also gives
            // false.
            return view->selectionModel()->isRowSelected(row, {});
        }
    }
    return false;
}

QStringList PricesTest::shown_codes() const
{
    QStringList codes;
    for (const database::PriceRuleListRow& rule : m_frame->displayed_rules()) {
        codes.append(rule.code);
    }
    return codes;
}

QString PricesTest::cell(int row, const QString& column) const
{
    const QAbstractItemModel* model = m_frame->table()->model();
    return model->index(row, static_cast<int>(PriceListFrame::COLUMNS.indexOf(column))).data().toString();
}

QString PricesTest::heading(const QString& column) const
{
    return m_frame->table()
        ->model()
        ->headerData(static_cast<int>(PriceListFrame::COLUMNS.indexOf(column)), Qt::Horizontal)
        .toString();
}

void PricesTest::click_heading(const QString& column)
{
    QHeaderView* header = m_frame->table()->header();
    const int section = static_cast<int>(PriceListFrame::COLUMNS.indexOf(column));
    // Ten pixels inside the left edge of the section keeps clear of the border, where a press
    // would start a column resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
}

void PricesTest::click(const QString& button_name)
{
    auto* button = m_frame->findChild<QPushButton*>(button_name);
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for the
    // failure.
    ASSERT_NE(button, nullptr) << button_name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void PricesTest::set_text(const QString& entry_name, const QString& text)
{
    auto* entry = m_frame->findChild<QLineEdit*>(entry_name);
    ASSERT_NE(entry, nullptr) << entry_name.toStdString();
    entry->setText(text);
}

QString PricesTest::text_of(const QString& entry_name) const
{
    auto* entry = m_frame->findChild<QLineEdit*>(entry_name);
    // The marker makes a missing field differ from an empty one in a comparison.
    return entry != nullptr ? entry->text() : QStringLiteral("<no field>");
}

QList<database::Row> PricesTest::rows(const QString& sql, const QVariantList& values) const
{
    database::sql::Connection db = database::connect();
    return database::query_rows(db, sql, values);
}

void PricesTest::run_sql(const QString& sql, const QVariantList& values) const
{
    database::sql::Connection db = database::connect();
    database::execute(db, sql, values);
}

database::Row PricesTest::rule(const QString& code) const
{
    // value(0) yields a default-constructed Row when no rule has the code, so a lookup after a
    // deletion does not fail on an empty list.
    return rows("SELECT * FROM price_rules WHERE code = ?", {code}).value(0);
}

} // namespace prices_gui
