// On a 1920 px screen one-line fields end where a line of text would, and the labels and buttons of
// a row stay beside their fields instead of spreading across the window.
#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/orders/orders_frame.h"
#include "app/prices/price_list_frame.h"
#include "app/settings/settings_frame.h"
#include "store/database.h"
#include "tests/test_support/gui_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Wider than this no single-line field of these screens needs to be.
constexpr int SENSIBLE_FIELD_WIDTH = 700;
// Neighbours of a row: at most about two layout spacings apart.
constexpr int BESIDE = 24;

class WideScreenTest : public test_support::GuiFixture
{
protected:
    WideScreenTest() : GuiFixture({}) {}
    void SetUp() override
    {
        GuiFixture::SetUp();
        show_main_window({1920, 1080});
        m_shell = m_app;
    }

    App* m_shell = nullptr;
};

// Where the widget's content starts and ends in the window: a label by its text, anything else by
// its frame.
int left_of(const QWidget* widget, const QWidget* window)
{
    return widget->mapTo(window, QPoint(0, 0)).x();
}
int right_of(const QWidget* widget, const QWidget* window)
{
    int width = widget->width();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        width = std::min(width, label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin());
    }
    return left_of(widget, window) + width;
}

QWidget* label_named(const QWidget* scope, const QString& text)
{
    for (QLabel* label : scope->findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisible()) {
            return label;
        }
    }
    return nullptr;
}

struct Row
{
    const char* name;
    QWidget* screen;
    int page; // the settings page, or -1
    const char* field;
    const char* label; // the text of the label on its left
    const char* after; // the widget that follows on its right: an objectName, or a label's text
};

TEST_F(WideScreenTest, FieldsEndAtALinesWidthWithTheirLabelsAndButtonsBeside)
{
    const Row rows[] = {
        // The form's labels stand in a column as wide as its longest one.
        {"Бланк: phone", m_shell->settings, 0, "company_phone", nullptr, nullptr},
        {"Бланк: the longest label", m_shell->settings, 0, "company_social", "Соцсети / мессенджеры",
         nullptr},
        {"Бланк: logo", m_shell->settings, 0, "logo_path", nullptr, "select_logo_button"},
        {"Сотрудники: name", m_shell->settings, 1, "employee_name", nullptr, "add_employee_button"},
        {"Клиенты: search", m_shell->customers, -1, "search_entry", "Клиент", "search_button"},
        {"Прайс-лист: search", m_shell->prices, -1, "search_entry", "Поиск", "Раздел"},
        {"Прайс-лист: note", m_shell->prices, -1, "note_entry", "Примечание", "save_button"},
        {"Список заказов: search", m_shell->orders, -1, "search_entry", "Поиск", "Статус"},
        {"Список заказов: the range after the status", m_shell->orders, -1, "status_combo", "Статус", "С"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        real_input::click_tab(m_shell->notebook(), m_shell->notebook()->indexOf(row.screen));
        if (row.page >= 0) {
            real_input::click_tab(row.screen->findChild<QTabWidget*>("pages"), row.page);
        }
        QApplication::processEvents();
        QApplication::processEvents();
        auto* field = row.screen->findChild<QWidget*>(row.field);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isVisible());
        EXPECT_LE(field->width(), SENSIBLE_FIELD_WIDTH);
        EXPECT_GE(field->width(), field->minimumSizeHint().width());
        const QWidget* window = m_window.get();
        if (row.label != nullptr) {
            const QWidget* label = label_named(row.screen, row.label);
            ASSERT_NE(label, nullptr) << row.label;
            EXPECT_LE(left_of(field, window) - right_of(label, window), BESIDE) << "the label stays beside";
        }
        if (row.after != nullptr) {
            const QWidget* after = row.screen->findChild<QWidget*>(row.after);
            if (after == nullptr) {
                after = label_named(row.screen, row.after);
            }
            ASSERT_NE(after, nullptr) << row.after;
            const int gap = left_of(after, window) - right_of(field, window);
            EXPECT_GE(gap, 0);
            EXPECT_LE(gap, BESIDE) << "what follows stays beside";
        }
    }
}

} // namespace
