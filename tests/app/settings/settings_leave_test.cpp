// Company details typed on "Бланк" are not lost by leaving the page, the tab or the window: the
// question comes first, and its answer decides what is stored.
#include "app/app.h"
#include "app/settings/settings_frame.h"
#include "store/settings_store.h"
#include "tests/test_support/gui_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace {

using app::Answer;
using namespace real_input;

// Positions in the main notebook and in the settings pages. They follow the order of the tabs, so
// moving a tab means changing them here; page 0 is "Бланк".
constexpr int SETTINGS_TAB = 5;
constexpr int EXPORT_TAB = 6;
constexpr int EMPLOYEES_PAGE = 1;
const QString TYPED_PHONE = "+7 900 000-11-22";

// A click on the tab's caption that may be refused.
void click_caption(QTabWidget* tabs, int index)
{
    // Clicks the middle of the caption and checks nothing, so the caller decides whether the
    // switch should have happened.
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

// Works with the whole main window, since leaving the tab or closing the window cannot be tried on
// a lone settings tab. The helpers are public because the lambdas in the table of ways reach them
// through a SettingsLeaveTest reference, which protected access would not allow from the derived
// test class.
class SettingsLeaveTest : public test_support::GuiFixture
{
protected:
    SettingsLeaveTest() : GuiFixture({}) {}
    void TearDown() override
    {
        m_window.reset();
        GuiFixture::TearDown();
    }

public:
    void open_window()
    {
        // Called again for each round, as an earlier one may have closed the window or left
        // another tab in front.
        show_main_window({1366, 768});
        click_tab(m_app->notebook(), SETTINGS_TAB);
    }
    // These look the widgets up at each call, so no pointer is kept from one round to the next.
    SettingsFrame* settings() const { return m_app->settings; }
    QTabWidget* pages() const { return settings()->findChild<QTabWidget*>("pages"); }
    QLineEdit* phone() const { return settings()->findChild<QLineEdit*>("company_phone"); }
    static QString stored_phone() { return database::get_settings().value("company_phone"); }
};

// One way of leaving, with its own test of whether it succeeded, so the same checks serve a page,
// a tab and a window.
struct Way
{
    const char* name;
    std::function<void(SettingsLeaveTest&)> leave;
    // Whether the page or tab left is no longer in front.
    std::function<bool(SettingsLeaveTest&)> left;
};

TEST_F(SettingsLeaveTest, LeavingWithTypedFieldsAsksAndTheAnswerDecides)
{
    using T = SettingsLeaveTest;
    const Way ways[] = {
        {"another page", [](T& t) { click_caption(t.pages(), EMPLOYEES_PAGE); },
         [](T& t) { return t.pages()->currentIndex() == EMPLOYEES_PAGE; }},
        {"another tab", [](T& t) { click_caption(t.m_app->notebook(), EXPORT_TAB); },
         [](T& t) { return t.m_app->notebook()->currentIndex() == EXPORT_TAB; }},
        {"closing the window", [](T& t) { t.m_window->close(); },
         [](T& t) { return !t.m_window->isVisible(); }},
    };
    struct Reply
    {
        Answer answer;
        bool goes;
        bool stored;
    };
    // Cancel neither leaves nor stores, No leaves without storing, Yes does both. With three ways
    // this makes nine rounds.
    const Reply replies[] = {
        {Answer::Cancel, false, false}, {Answer::No, true, false}, {Answer::Yes, true, true}};
    const QString stored_before = stored_phone();
    for (const Way& way : ways) {
        for (const Reply& reply : replies) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(reply.answer == Answer::Cancel ? "Отмена"
                         : reply.answer == Answer::No   ? "Нет"
                                                        : "Да");
            // A round answered Yes has stored the typed phone. Without this reset the next round
            // would start with that value and typing it again would change nothing.
            database::update_settings({{"company_phone", stored_before}});
            open_window();
            retype(phone(), TYPED_PHONE);
            // Cleared after the window is open, so the counts below cover just the leaving.
            m_questions.clear();
            m_messages.clear();
            m_save_answer = reply.answer;

            way.leave(*this);

            ASSERT_EQ(m_questions.size(), 1u);
            EXPECT_EQ(m_questions[0].title, "Настройки");
            EXPECT_EQ(m_questions[0].text, "Сохранить изменения настроек?");
            EXPECT_EQ(m_questions[0].buttons, app::MessageButtons::YesNoCancel);
            EXPECT_EQ(way.left(*this), reply.goes);
            EXPECT_EQ(stored_phone(), reply.stored ? TYPED_PHONE : stored_before);
            if (!reply.goes) {
                EXPECT_EQ(pages()->currentIndex(), 0) << "Отмена stays on the page";
                EXPECT_EQ(m_app->notebook()->currentIndex(), SETTINGS_TAB);
                EXPECT_EQ(phone()->text(), TYPED_PHONE) << "as typed";
            } else if (!reply.stored) {
                // After No the field itself goes back to the stored phone, so the dropped text is
                // not there on return.
                EXPECT_EQ(phone()->text(), stored_before) << "dropped";
            }
            // A save reports itself with one message; the other two answers show none.
            EXPECT_EQ(m_messages.size(), reply.stored ? 1u : 0u);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
    }
}

TEST_F(SettingsLeaveTest, NothingTypedOrAnOptionBackAsItWasMeansNoQuestion)
{
    open_window();
    auto* option = settings()->findChild<QCheckBox*>("blank_show_pricing_details");
    // Two clicks bring the box back to its stored state, so having been touched is not enough to
    // raise the question.
    real_input::click(option);
    real_input::click(option);
    click_tab(pages(), EMPLOYEES_PAGE);
    click_tab(pages(), 0);
    click_tab(m_app->notebook(), EXPORT_TAB);
    EXPECT_TRUE(m_questions.empty());
    EXPECT_EQ(m_app->notebook()->currentIndex(), EXPORT_TAB);

    // A ticked box is as unsaved as a typed field.
    click_tab(m_app->notebook(), SETTINGS_TAB);
    real_input::click(option);
    m_save_answer = Answer::Cancel;
    // The plain caption click is used because Cancel refuses this switch and page 0 must stay in
    // front.
    click_caption(pages(), EMPLOYEES_PAGE);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(pages()->currentIndex(), 0);
}

} // namespace
