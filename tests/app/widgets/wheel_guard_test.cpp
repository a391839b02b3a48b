#include "app/widgets/form_helpers.h"
#include "app/widgets/scrollable_panel.h"
#include "app/widgets/wheel_guard.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A page taller than its window: a combo box, a spin box and a table of 100 rows on it.
class WheelGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::install_wheel_guard();
        screen = std::make_unique<QWidget>();
        screen->resize(400, 300);
        QWidget* content = app::_scrollable_content(screen.get(), true);
        auto* layout = new QVBoxLayout(content);
        name = new QLineEdit(content); // where the user types, and the focus is
        layout->addWidget(name);
        combo = new QComboBox(content);
        combo->addItems({"кружка", "табличка до А5", "ручка"});
        spin = new QDoubleSpinBox(content);
        spin->setValue(5);
        table = new QTableWidget(100, 2, content);
        table->setFixedHeight(200);
        app::_bind_tree_mousewheel(table);
        layout->addWidget(combo);
        layout->addWidget(spin);
        layout->addWidget(table);
        layout->addSpacing(900);
        real_input::show_active(screen.get());
        page = screen->findChild<ScrollablePanel*>()->verticalScrollBar();
        real_input::focus(name);
    }

    std::unique_ptr<QWidget> screen;
    QLineEdit* name = nullptr;
    QComboBox* combo = nullptr;
    QDoubleSpinBox* spin = nullptr;
    QTableWidget* table = nullptr;
    QScrollBar* page = nullptr;
};

TEST_F(WheelGuardTest, WheelOverAnUnfocusedFieldScrollsThePageAndChangesNothing)
{
    struct Case
    {
        const char* name;
        QWidget* target;
    };
    const Case cases[] = {
        {"combo box", combo}, {"spin box", spin}, {"spin box's entry", spin->findChild<QLineEdit*>()}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        page->setValue(0);
        real_input::turn_wheel(row.target, -120);
        EXPECT_EQ(combo->currentText(), "кружка");
        EXPECT_DOUBLE_EQ(spin->value(), 5.0);
        EXPECT_FALSE(combo->hasFocus());
        EXPECT_FALSE(spin->hasFocus());
        EXPECT_TRUE(name->hasFocus());
        EXPECT_GT(page->value(), 0);
    }
}

TEST_F(WheelGuardTest, AFieldWithTheFocusTakesTheWheel)
{
    real_input::click(combo);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); // the click opened the list
    ASSERT_TRUE(combo->hasFocus());
    real_input::turn_wheel(combo, -120);
    EXPECT_EQ(combo->currentText(), "табличка до А5");
    EXPECT_EQ(page->value(), 0);
}

TEST_F(WheelGuardTest, TableScrollsItselfAndHandsTheWheelOnAtItsEnds)
{
    QScrollBar* rows = table->verticalScrollBar();
    real_input::turn_wheel(table->viewport(), 120); // at the top already: the page takes it
    EXPECT_EQ(rows->value(), 0);
    EXPECT_EQ(page->value(), 0); // the page is at its top too

    real_input::turn_wheel(table->viewport(), -120);
    EXPECT_EQ(rows->value(), 1);
    EXPECT_EQ(page->value(), 0);

    rows->setValue(rows->maximum());
    real_input::turn_wheel(table->viewport(), -120);
    EXPECT_EQ(rows->value(), rows->maximum());
    EXPECT_GT(page->value(), 0);
}

} // namespace
