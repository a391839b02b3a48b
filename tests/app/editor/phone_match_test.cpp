/*
 * Checks that a phone number typed with another prefix, spaces and dashes still finds the customer
 * stored under plain digits. The three tests take three routes to the same customer: leaving the
 * phone field, pressing the find button, and accepting a suggestion under the name field. SetUp
 * commits two customers with neighbouring numbers before the editor is built, so a route must tell
 * them apart. The tests share one final check of the customer's id, name, stored phone and
 * discount.
 */
#include "store/customers_store.h"
#include "store/database.h"
#include "store/sql/transaction.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace editor_test {
namespace {

using namespace real_input;

// Well past the 180 ms pause before suggestions are fetched.
constexpr int PHONE_SUGGESTION_PAUSE_MS = 700;
// Shares its last ten digits, 9161112233, with the stored 89161112233; the prefix and the
// punctuation differ.
const QString TYPED_PHONE = QStringLiteral("+7 916 111-22-33");

// A customer stored as "89161112233", and the editor shown and active.
class PhoneMatchTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        database::sql::Connection db = database::connect();
        database::sql::Transaction transaction(db);
        m_customer = database::upsert_customer(
            db, {{"name", "Анна Смирнова"}, {"phone", "89161112233"}, {"discount_percent", 10}});
        // Differs from the typed number only in its last digit, so too loose a match would bring
        // up two customers instead of one.
        database::upsert_customer(db, {{"name", "Борис"}, {"phone", "+7 916 111-22-34"}});
        transaction.commit();
        make_editor();
        show_active(m_editor);
    }

    // The suggestion list when it is shown, wherever the editor keeps it.
    static QListWidget* shown_suggestions()
    {
        // findChild walks the QObject tree, so a list shown as its own popup is still found
        // through the widget that owns it. Hidden lists are passed over.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* list = window->findChild<QListWidget*>("suggestion_list"); list && list->isVisible()) {
                return list;
            }
        }
        return nullptr;
    }
    void type_phone()
    {
        auto* phone = find<QLineEdit>("customer_phone_entry");
        focus(phone);
        test_support::type_text(phone, TYPED_PHONE);
    }
    void expect_stored_customer_taken()
    {
        EXPECT_EQ(m_editor->current_customer_id(), m_customer);
        EXPECT_EQ(text_of("customer_name_entry"), "Анна Смирнова");
        EXPECT_EQ(text_of("customer_phone_entry"), "89161112233") << "the phone as it is stored";
        EXPECT_EQ(text_of("discount_label"), "Спецскидка клиента: 10% (минимум сохраняется)");
    }

    qint64 m_customer = 0;
};

TEST_F(PhoneMatchTest, ThePhoneTypedAnotherWayTakesTheStoredCustomerWhenTheFieldIsLeft)
{
    type_phone();
    QTest::keyClick(find<QLineEdit>("customer_phone_entry"), Qt::Key_Tab);
    expect_stored_customer_taken();
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PhoneMatchTest, FindCustomerFindsTheStoredCustomerByThePhoneTypedAnotherWay)
{
    type_phone();
    real_input::click(find<QPushButton>("find_customer_button"));
    // The streamed text is evaluated only when the expectation fails, so front() is not reached
    // with an empty list.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "one match needs no picker";
    expect_stored_customer_taken();
}

TEST_F(PhoneMatchTest, ThePhoneTypedIntoTheNameFieldSuggestsTheStoredCustomer)
{
    // Typed as the other suggestion tests type: the offscreen platform activates the shown list,
    // which would take the focus from the field and hide the list again.
    auto* name = find<QLineEdit>("customer_name_entry");
    test_support::type_text(name, TYPED_PHONE);
    QTest::qWait(PHONE_SUGGESTION_PAUSE_MS);
    QListWidget* list = shown_suggestions();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1) << "the neighbouring number is not suggested";
    EXPECT_EQ(list->item(0)->text(), "Анна Смирнова · 89161112233");
    // The key goes to the name field, which still has the focus, and not to the list.
    QTest::keyClick(name, Qt::Key_Return);
    expect_stored_customer_taken();
}

} // namespace
} // namespace editor_test
