#include "store/database.h"
#include "store/documents_store.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace editor_test {
namespace {

using namespace real_input;

// The other counter: its own connection writes a document of the kind under `number`.
void other_counter_saves(const QString& kind, const QString& number)
{
    database::DocumentDraft draft;
    draft.kind = kind;
    draft.header.number = number;
    draft.header.date = "20-12-2026";
    draft.header.status = kind == "proposal" ? "черновик" : "новый";
    draft.customer = {{"name", "Другая касса"}};
    database::sql::Connection other = database::connect();
    database::save_document(draft, other);
}

struct TakenCase
{
    const char* name;
    const char* kind;
    QString proposed;
    QString typed; // empty: the proposal is left in the field
    QString saved_note;
    QString refusal;
    QString number_after; // the number field after the save
};

const TakenCase TAKEN_CASES[] = {
    {"order, proposed", "order", "UV-2026-0001", "",
     "Заказ UV-2026-0002 сохранён. Номер UV-2026-0001 уже занят.", "", "UV-2026-0003"},
    {"proposal, proposed", "proposal", "KP-2026-0001", "",
     "КП KP-2026-0002 сохранено. Номер KP-2026-0001 уже занят.", "", "KP-2026-0002"},
    {"order, typed", "order", "UV-2026-0001", "UV-2026-0500", "",
     "Не удалось сохранить заказ: номер UV-2026-0500 уже занят.", "UV-2026-0500"},
    {"proposal, typed", "proposal", "KP-2026-0001", "KP-2026-0500", "",
     "Не удалось сохранить КП: номер KP-2026-0500 уже занят.", "KP-2026-0500"},
};

class SecondCounterTest : public EditorTest, public ::testing::WithParamInterface<TakenCase>
{
};

// The other counter takes the number between the editor's opening and its save: a proposed number
// is drawn again, a typed one is refused with the editor as it was and nothing written.
TEST_P(SecondCounterTest, ANumberTakenMeanwhileIsDrawnAgainOrRefused)
{
    const TakenCase& row = GetParam();
    const QString table = QString(row.kind) == "proposal" ? "proposals" : "orders";
    make_editor(row.kind);
    ASSERT_EQ(find<QLineEdit>("number_entry")->text(), row.proposed);
    choose_with_keys(find<QComboBox>("catalog_combo"), AREA_WORK);
    real_input::click(find<QPushButton>("add_item_button"));
    retype(find<QLineEdit>("customer_name_entry"), "Иван");
    if (!row.typed.isEmpty()) {
        retype(find<QLineEdit>("number_entry"), row.typed);
    }
    other_counter_saves(row.kind, row.typed.isEmpty() ? row.proposed : row.typed);
    const QMap<QString, qint64> before = table_counts();

    real_input::click(find<QPushButton>("save_button"));

    if (row.refusal.isEmpty()) {
        ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
        EXPECT_EQ(find<QLabel>("saved_label")->text(), row.saved_note);
        EXPECT_EQ(count(table), 2);
    } else {
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages.front().text, row.refusal);
        EXPECT_EQ(table_counts(), before);
        EXPECT_EQ(find<QLineEdit>("customer_name_entry")->text(), "Иван");
        EXPECT_EQ(m_editor->items().size(), 1);
    }
    EXPECT_EQ(find<QLineEdit>("number_entry")->text(), row.number_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondCounterTest, ::testing::ValuesIn(TAKEN_CASES),
                         [](const ::testing::TestParamInfo<TakenCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(", ", "_");
                             return name.toStdString();
                         });

// A proposal stays on screen after its save and saves again; once the other counter has saved it
// meanwhile, the save is refused and the editor keeps what was typed.
TEST_F(EditorTest, AProposalChangedAtTheOtherCounterIsNotSavedOver)
{
    make_editor("proposal");
    choose_with_keys(find<QComboBox>("catalog_combo"), AREA_WORK);
    real_input::click(find<QPushButton>("add_item_button"));
    retype(find<QLineEdit>("customer_name_entry"), "Иван");
    real_input::click(find<QPushButton>("save_button"));
    retype(find<QLineEdit>("comment_entry"), "первая правка");
    real_input::click(find<QPushButton>("save_button"));
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();

    {
        database::sql::Connection other = database::connect();
        database::execute(other,
                          "UPDATE proposals SET comment = 'с другой кассы', row_version = row_version + 1");
    }
    retype(find<QLineEdit>("comment_entry"), "вторая правка");
    real_input::click(find<QPushButton>("save_button"));

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text,
              "КП KP-2026-0001 изменено на другом рабочем месте. Откройте его заново.");
    EXPECT_EQ(rows("SELECT comment FROM proposals").first().value("comment").toString(), "с другой кассы");
    EXPECT_EQ(find<QLineEdit>("comment_entry")->text(), "вторая правка");
    EXPECT_EQ(m_editor->items().size(), 1);
}

} // namespace
} // namespace editor_test
