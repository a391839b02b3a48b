/*
 * Follows a print placement from the mockup window back to the item, the saved order and its
 * written form. MockupRoadTest connects the editor's mockup button to the real window and records
 * that window's boxes apart from the editor's. The window hands zones and mockups back through a
 * callback, which updates the listed item or, before one is added, the form. PendingMockupTest
 * covers a placement that still waits in the form. The open-file hook is shared by the whole
 * program, so it is set in SetUp and cleared in TearDown.
 */
#include "app/documents/document_kinds.h"
#include "app/documents/form_opening.h"
#include "app/editor/items_table_model.h"
#include "app/mockup_windows/editor_prompts.h"
#include "app/mockup_windows/mockup_canvas.h"
#include "app/mockup_windows/mockup_editor_window.h"
#include "app/widgets/message_boxes.h"
#include "base/app_paths.h"
#include "store/database.h"
#include "store/settings_store.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"
#include "tests/test_support/scoped_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <functional>

namespace editor_test {
namespace {

using namespace real_input;

// Column of the items table with the mockup mark: empty without a mockup, "образец" while the
// demonstration artwork is placed, "да" for other artwork.
constexpr int MOCKUP_COLUMN = 3;

// The editor shown and active, with the real mockup window behind "Макет нанесения...", whose own
// boxes are recorded instead of shown.
class MockupRoadTest : public EditorTest
{
protected:
    // An empty path stands for a file dialog that was cancelled, so no native dialog can block the
    // test. A test that needs a file sets its own hook over this one.
    void SetUp() override
    {
        EditorTest::SetUp();
        mockup_editor::set_open_file_hook(
            [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    }
    void TearDown() override
    {
        // The hook outlives the test object, so it is cleared here; otherwise the next test would
        // get this one's answer.
        mockup_editor::set_open_file_hook({});
        EditorTest::TearDown();
    }
    // The mockup window's boxes (told apart by their parent: the editor's share its titles) are
    // answered "Нет" here, the editor's by its fixture.
    app::Answer answer_box(const app::MessageRequest& request) override
    {
        // Walks from the box's parent up to the top. The mockup window is met on the way only by
        // boxes that belong to it, so a box of the editor falls through to the fixture.
        for (QObject* owner = request.parent; owner != nullptr; owner = owner->parent()) {
            if (qobject_cast<mockup_editor::MockupEditor*>(owner) != nullptr) {
                m_mockup_prompts.append(request.title + ": " + request.text);
                return app::Answer::No;
            }
        }
        return EditorTest::answer_box(request);
    }

    void open_real_editor()
    {
        make_editor();
        // The hook belongs to the editor just made, so it has to be set again for each new editor,
        // before its mockup button is pressed.
        m_editor->set_mockup_editor_hook([this](qlonglong catalog_id, QVariantList zones,
                                                QVariantList mockups,
                                                NewOrderFrame::MockupHandBack hand_back) {
            // Copied before the call below moves the list away, so a test can see what the window
            // was given.
            m_opened_with = mockups;
            mockup_editor::open_mockup_editor(m_editor, catalog_id, std::move(zones), std::move(mockups),
                                              std::move(hand_back));
        });
        show_active(m_editor);
    }

    QString cell(int row, int column) const
    {
        return find<QTableView>("items_view")->model()->index(row, column).data().toString();
    }
    QList<int> selected_rows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : find<QTableView>("items_view")->selectionModel()->selectedRows()) {
            rows.append(index.row());
        }
        return rows;
    }

    // The area work gets a view of its own (the mug's photo, an area of 220 x 200 mm), so that its
    // price follows the zone's size; an item of 200 x 150 mm (an A5 print), 40 pieces, is in the form.
    void fill_area_item()
    {
        // The view copies name and photo from the mug's first view and takes its own sizes. The
        // area leaves 10 mm on each side: 10 + 220 + 10 = 240 wide, 10 + 200 + 10 = 220 high. A
        // print of 200 x 150 fits inside it.
        rows("INSERT INTO catalog_mockup_views (catalog_item_id, name, image_path, product_width_mm, "
             "product_height_mm, area_x_mm, area_y_mm, area_width_mm, area_height_mm, sort_order) "
             "SELECT ?, name, image_path, 240, 220, 10, 10, 220, 200, 1 FROM catalog_mockup_views "
             "WHERE catalog_item_id = ? ORDER BY id LIMIT 1",
             {catalog_id(AREA_WORK), catalog_id(MUG_WORK)});
        // Comes after the insert, so the editor works with the new view from the start.
        open_real_editor();
        retype(find<QLineEdit>("customer_name_entry"), "Анна");
        choose_with_keys(find<QComboBox>("catalog_combo"), AREA_WORK);
        retype(find<QLineEdit>("width_entry"), "200");
        retype(find<QLineEdit>("height_entry"), "150");
        retype(find<QLineEdit>("quantity_entry"), "40");
    }
    // Presses the button and returns the window, or null with a failure recorded, so callers
    // assert on the result before using it.
    mockup_editor::MockupEditor* open_mockup_window()
    {
        real_input::click(find<QPushButton>("mockup_button"));
        // The click returns while the window is still open, so it is found as the active modal
        // widget. The cast gives null for another dialog as well as for none.
        auto* window = qobject_cast<mockup_editor::MockupEditor*>(QApplication::activeModalWidget());
        EXPECT_NE(window, nullptr) << "the mockup window is open";
        if (window != nullptr) {
            show_active(window);
        }
        return window;
    }
    // Saves and expects the window to close without asking anything. The window must not be used
    // afterwards, so values needed from its records are read before this call.
    void save_mockup_window(mockup_editor::MockupEditor* window)
    {
        real_input::click(window->findChild<QPushButton*>("save_button"));
        // Lets the work queued by the click finish before the window is expected to be gone.
        QApplication::processEvents();
        EXPECT_TRUE(m_mockup_prompts.isEmpty()) << m_mockup_prompts.join("\n").toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the mockup window closed";
    }

    // Title and text of the mockup window's boxes, in the order they came. A test that expects
    // none prints them when it fails.
    QStringList m_mockup_prompts;
    // The mockups handed to the window at its latest opening; empty when the item had none.
    QVariantList m_opened_with;
};

// Writes sizes the way the editor shows them: up to six significant digits without trailing zeros,
// so 200.0 becomes "200" and 54.40 becomes "54.4".
QString size_text(double width, double height)
{
    return QString("%1 x %2").arg(QString::number(width, 'g', 6), QString::number(height, 'g', 6));
}

// One order from the phone number to the written form. The item is added first and gets its mockup
// afterwards, so the hand-back has to change an item already in the list.
TEST_F(MockupRoadTest, TypicalOrderWithTheMockupPlacedAfterTheItemWasAdded)
{
    // Stored before the phone is typed, so that leaving the field can find the customer.
    const qint64 customer = insert_customer("Анна Смирнова", "+7 (912) 000-00-01");
    open_real_editor();
    EXPECT_EQ(text_of("number_entry"), "UV-2026-0001");

    // The phone, then Tab: the stored customer is taken when the field is left.
    auto* phone = find<QLineEdit>("customer_phone_entry");
    phone->setFocus(Qt::MouseFocusReason);
    test_support::type_text(phone, "+7 (912) 000-00-01");
    // Tab moves the focus away, and that is what starts the lookup; the typing alone does not
    // finish it.
    QTest::keyClick(phone, Qt::Key_Tab);
    EXPECT_EQ(m_editor->current_customer_id(), customer);
    EXPECT_EQ(text_of("customer_name_entry"), "Анна Смирнова");

    // The work (a mug: one zone "Зона 1" 100 x 100 to begin with) and the quantity, then
    // "Добавить позицию".
    choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
    retype(find<QLineEdit>("quantity_entry"), "2");
    real_input::click(find<QPushButton>("add_item_button"));
    ASSERT_EQ(m_editor->items().size(), 1);
    EXPECT_EQ(selected_rows(), QList<int>{0}) << "the new row is selected";
    EXPECT_EQ(find<QPlainTextEdit>("details_text")->toPlainText(),
              m_editor->items().first().value("pricing_details").toString());
    EXPECT_EQ(cell(0, MOCKUP_COLUMN), "");

    // "Макет нанесения..." opens the mockup window on that item.
    real_input::click(find<QPushButton>("mockup_button"));
    auto* window = qobject_cast<mockup_editor::MockupEditor*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr) << "the mockup window is open";
    // The item had no mockup yet, so the one record checked next was made by the window for the
    // item's zone.
    EXPECT_TRUE(m_opened_with.isEmpty());
    ASSERT_EQ(window->records().size(), 1);
    EXPECT_EQ(window->findChild<QComboBox*>("zone_combo")->currentText(), "Зона 1");
    show_active(window);

    // Place: a narrower print, typed and left with Tab; then save the mockups.
    retype(window->findChild<QLineEdit*>("print_width_mm_entry"), "50");
    // Leaving the field hands the typed width over before the save button is pressed.
    QTest::keyClick(window->findChild<QLineEdit*>("print_width_mm_entry"), Qt::Key_Tab);
    real_input::click(window->findChild<QPushButton*>("save_button"));
    QApplication::processEvents();
    EXPECT_TRUE(m_mockup_prompts.isEmpty()) << m_mockup_prompts.join("\n").toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the mockup window closed";

    // The hand-back reached the item at once: its mark (the window starts on the demonstration
    // artwork, which was never replaced), its mockup, its placed size, its price.
    ASSERT_EQ(m_editor->items().size(), 1);
    // Taken again after the hand-back; a copy made before the window opened would still have the
    // old size.
    const pricing_engine::ItemRecord item = m_editor->items().first();
    EXPECT_EQ(cell(0, MOCKUP_COLUMN), "образец");
    const QVariantList mockups = item.value("mockups").toList();
    ASSERT_EQ(mockups.size(), 1);
    // This path is used as it stands, while the database keeps it relative to the data root, as
    // checked below.
    const QString rendered = mockups.first().toMap().value("rendered_image_path").toString();
    EXPECT_TRUE(QFileInfo::exists(rendered)) << rendered.toStdString();
    EXPECT_DOUBLE_EQ(item.value("width_mm").toDouble(), 50.0);
    // Only the width was typed. The height of 55 comes from the mockup window, since the zone
    // began as 100 x 100.
    EXPECT_TRUE(cell(0, 1).contains("50 x 55")) << cell(0, 1).toStdString();
    // The placement went to the selected item, so none is left waiting in the form, and saving has
    // nothing to ask about.
    EXPECT_TRUE(m_editor->pending_mockups().isEmpty());
    EXPECT_EQ(selected_rows(), QList<int>{0});

    real_input::click(find<QPushButton>("save_button"));
    ASSERT_EQ(m_messages.size(), 1u) << "the demonstration artwork is said, the save goes on";
    EXPECT_EQ(m_messages.front().kind, app::MessageKind::Warning);
    EXPECT_EQ(m_messages.front().text, "В макете позиции 1 стоит демонстрационный принт «Ваш логотип».");
    EXPECT_TRUE(m_questions.empty()) << "nothing was left to drop";
    // Joined back to the order by its number, so a mockup stored under another order or item would
    // not be found.
    const QList<database::Row> stored =
        rows("SELECT m.rendered_image_path, m.zone_name FROM order_item_mockups m "
             "JOIN order_items i ON i.id = m.order_item_id JOIN orders o ON o.id = i.order_id "
             "WHERE o.order_number = 'UV-2026-0001'");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value("rendered_image_path").toString(),
              "assets/mockups/rendered/" + QFileInfo(rendered).fileName())
        << "kept relative to the data root";
    EXPECT_EQ(stored.first().value("zone_name").toString(), "Зона 1");

    // The written form carries the rendered image itself.
    QFile rendered_file(rendered);
    // The form is compared with the bytes of the rendered file, so an image embedded from another
    // file would not match.
    ASSERT_TRUE(rendered_file.open(QIODevice::ReadOnly));
    const QString image = QString::fromLatin1(rendered_file.readAll().toBase64());
    const QString form =
        QString::fromUtf8(test_support::read_file(app_paths::EXPORTS_DIR() + "/blank_UV-2026-0001.html"));
    EXPECT_TRUE(form.contains("data:image/png;base64," + image));
    EXPECT_EQ(text_of("saved_label"), "Заказ UV-2026-0001 сохранён.");
    // Saving leaves a fresh editor behind, already on the next number.
    EXPECT_EQ(text_of("number_entry"), "UV-2026-0002");
}

// Copies the files of a folder with their subfolders; a folder without files is not made. It
// returns nothing because ASSERT needs a void function, and a failed ASSERT ends just this helper,
// not the test calling it.
void copy_folder(const QString& from, const QString& to)
{
    // Hidden files are asked for explicitly, as the iterator leaves them out by default.
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // Keeps the place below the root: "assets/a.png" under the old folder goes to
        // "assets/a.png" under the new one.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        ASSERT_TRUE(QFile::copy(file, target)) << file.toStdString();
    }
}

QString base64_of(const QString& path)
{
    return QString::fromLatin1(test_support::read_file(path).toBase64());
}

// The data folder copied to another place (another computer), the old one gone: the order made
// there still shows its mockup and logo in its form, and its mockup opens on its own photo.
TEST_F(MockupRoadTest, AnOrderWithAMockupMovesWithTheDataFolder)
{
    // A logo kept in the data folder, and an order with a mockup placed in the real window.
    const QString logo = QDir(app_paths::ASSETS_DIR()).filePath("company_logo.png");
    // The image only has to be a readable picture; its bytes are looked for in the form later.
    ASSERT_TRUE(QImage(40, 20, QImage::Format_RGB32).save(logo));
    // The setting is given a full path inside the data folder. The check of the database file
    // below shows that it is not stored that way.
    database::update_settings({{"company_logo_path", logo}});
    open_real_editor();
    choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
    real_input::click(find<QPushButton>("add_item_button"));
    real_input::click(find<QPushButton>("mockup_button"));
    auto* window = qobject_cast<mockup_editor::MockupEditor*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    show_active(window);
    real_input::click(window->findChild<QPushButton*>("save_button"));
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << m_mockup_prompts.join("\n").toStdString();
    set_text("customer_name_entry", "Анна");
    real_input::click(find<QPushButton>("save_button"));
    // Only the note that the demonstration artwork is still placed; the save goes on.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text, "В макете позиции 1 стоит демонстрационный принт «Ваш логотип».");
    const qint64 order_id = rows("SELECT id FROM orders").first().value("id").toLongLong();
    // The first editor is dropped before its data folder is renamed; open_real_editor makes
    // another one in the new place.
    m_frame.reset();

    const QString old_root = app_paths::APP_DIR();
    // The database file is searched as raw bytes, so a full path in whatever table or setting
    // would be found.
    EXPECT_FALSE(test_support::read_file(app_paths::DB_PATH()).contains(old_root.toUtf8()))
        << "the database names no file by the folder it lies in";
    QTemporaryDir moved;
    ASSERT_TRUE(moved.isValid());
    // The folder's name is not free: APP_DIR has to come out as this very folder once LOCALAPPDATA
    // points at its parent.
    const QString new_root = QDir(moved.path()).filePath("UV Vestra");
    copy_folder(old_root, new_root);
    // With the old folder out of the way, a path that still leads there finds no file, instead of
    // quietly showing the old one.
    ASSERT_TRUE(QDir().rename(old_root, old_root + " (removed)"));
    test_support::ScopedEnv local("LOCALAPPDATA");
    // Has to come before init_db and the paths read below, because app_paths follows this
    // variable.
    qputenv("LOCALAPPDATA", moved.path().toUtf8());
    ASSERT_EQ(app_paths::APP_DIR(), new_root);
    database::init_db(); // the program starting there

    // The form, written afresh in the new place, embeds the mockup and the logo found there.
    const QString form_path = QDir(app_paths::EXPORTS_DIR()).filePath("blank_UV-2026-0001.html");
    // The copied form has both images embedded already, so it would pass the checks even if the
    // new place wrote nothing.
    ASSERT_TRUE(QFile::remove(form_path)) << "the copy of the form written before the move";
    app::_open_document_form(nullptr, app::ORDER_KIND, order_id);
    const QString form = QString::fromUtf8(test_support::read_file(form_path));
    const QList<database::Row> stored = rows("SELECT rendered_image_path FROM order_item_mockups");
    ASSERT_EQ(stored.size(), 1);
    // The stored path is relative, so it is joined to the new root here.
    const QString rendered = QDir(new_root).filePath(stored.first().value("rendered_image_path").toString());
    ASSERT_TRUE(QFileInfo::exists(rendered)) << rendered.toStdString();
    EXPECT_TRUE(form.contains("data:image/png;base64," + base64_of(rendered))) << "the mockup";
    EXPECT_TRUE(form.contains("data:image/png;base64," +
                              base64_of(QDir(new_root).filePath("assets/company_logo.png"))))
        << "the logo";

    // The order reopened: its mockup opens in the window on the photo and print of the new place.
    open_real_editor();
    // Loads the order from the moved database; the row is then selected so that the mockup button
    // acts on that item.
    m_editor->load_order_for_edit(order_id);
    click_item_row(0);
    real_input::click(find<QPushButton>("mockup_button"));
    window = qobject_cast<mockup_editor::MockupEditor*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr) << m_mockup_prompts.join("\n").toStdString();
    show_active(window);
    EXPECT_TRUE(m_mockup_prompts.isEmpty()) << m_mockup_prompts.join("\n").toStdString();
    ASSERT_EQ(m_opened_with.size(), 1);
    for (const char* key : {"product_image_path", "artwork_path", "rendered_image_path"}) {
        SCOPED_TRACE(key);
        const QString path = m_opened_with.first().toMap().value(key).toString();
        // The slash keeps a neighbouring folder whose name merely begins the same from counting as
        // the new root.
        EXPECT_TRUE(path.startsWith(new_root + "/")) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }
    // One record for the one stored mockup: the window takes it over and does not start a new one
    // beside it.
    ASSERT_EQ(window->records().size(), 1);
    EXPECT_EQ(window->records().first().value("product_image_path"),
              m_opened_with.first().toMap().value("product_image_path"));
    EXPECT_TRUE(window->canvas()->mapping().has_value()) << "the mockup was drawn";
    EXPECT_EQ(window->findChild<QComboBox*>("view_combo")->currentText(), "Лицевая сторона");
    real_input::click(window->findChild<QPushButton*>("cancel_button"));
    // The temporary folder is removed when the test body ends, before TearDown runs, so the editor
    // working in it goes first.
    m_frame.reset();
}

// A placement in the form that no item carries yet, with one item in the list (row 0) and a
// second saved order to load.
class PendingMockupTest : public MockupRoadTest
{
protected:
    // Builds the same starting point for each round: two listed items and a placement that belongs
    // to neither.
    void prepare()
    {
        // One test calls prepare ten times (five actions, two answers each), so the order may be
        // there already; OR IGNORE lets the insert pass then.
        rows("INSERT OR IGNORE INTO orders (order_number, order_date, status, customer_id, total) "
             "VALUES ('UV-2026-0500', '01-12-2026', 'новый', ?, 0)",
             {insert_customer("Пётр", "8-900")});
        make_editor();
        show_active(m_editor);
        add_catalog_item(AREA_WORK, "100", "100", "1");
        // The form keeps the values of this item, 50 x 50, which is the zone size the placement
        // below is given.
        add_catalog_item(AREA_WORK, "50", "50", "1");
        // Puts the placement in the form directly, as a hand-back would, without opening the
        // window.
        m_editor->_apply_item_mockups(
            {QVariantMap{{"name", "Зона 1"}, {"width_mm", 50.0}, {"height_mm", 50.0}}},
            {sample_mockup("Зона 1", 1)});
        set_text("customer_name_entry", "Иван");
        // Questions from the preparation do not count; the tests expect an exact number from their
        // own actions.
        m_questions.clear();
    }
};

// One action that would lose the placement, with a way to tell whether it went through. Both
// functions take the test as an argument, so the table can be built once and used with each new
// editor.
struct DropCase
{
    const char* name;
    std::function<void(PendingMockupTest&)> act;
    // True when the action was carried out.
    std::function<bool(const PendingMockupTest&)> done;
};

// Each action is tried with both answers. "Нет" must leave items, fields, placement and tables as
// they were; "Да" must carry the action out.
TEST_F(PendingMockupTest, EveryActionThatWouldDropAPlacementAsksFirst)
{
    const DropCase cases[] = {
        {"clear the items",
         [](PendingMockupTest& t) { real_input::click(t.find<QPushButton>("clear_items_button")); },
         [](const PendingMockupTest& t) { return t.m_editor->items().isEmpty(); }},
        {"double-click a row",
         [](PendingMockupTest& t) { double_click_row(t.find<QTableView>("items_view"), 0); },
         [](const PendingMockupTest& t) { return t.m_editor->editing_item_index() == 0; }},
        {"another work",
         [](PendingMockupTest& t) {
             auto* combo = t.find<QComboBox>("catalog_combo");
             combo->setFocus(Qt::TabFocusReason);
             // Moves one entry down, or up when the last one is chosen, so the key always asks for
             // a different work.
             QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
         },
         [](const PendingMockupTest& t) {
             return t.find<QComboBox>("catalog_combo")->currentText() != AREA_WORK;
         }},
        {"load another order",
         [](PendingMockupTest& t) {
             // The order from prepare is the one stored here, because the case that saves another
             // comes last in the table.
             t.m_editor->load_order_for_edit(
                 t.rows("SELECT id FROM orders").first().value("id").toLongLong());
         },
         [](const PendingMockupTest& t) { return t.m_editor->editing_order_id().has_value(); }},
        {"save the order",
         [](PendingMockupTest& t) { real_input::click(t.find<QPushButton>("save_button")); },
         [](const PendingMockupTest& t) { return t.m_editor->items().isEmpty(); }},
    };
    for (const DropCase& row : cases) {
        for (const bool drop : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (drop ? ": Да" : ": Нет"));
            prepare();
            // The answer the fixture gives to the editor's question: true for "Да", false for
            // "Нет".
            m_question_answer = drop;
            // Taken after prepare and before the action, so the comparison below covers the action
            // alone.
            const QVariantList pending = m_editor->pending_mockups();
            const QMap<QString, qint64> counts = table_counts();
            row.act(*this);
            // Exactly one: an action that passes through several steps must not ask twice. ASSERT
            // also guards the front() calls that follow.
            ASSERT_EQ(m_questions.size(), 1u);
            EXPECT_EQ(m_questions.front().title, "Макет нанесения");
            EXPECT_EQ(m_questions.front().text, "Макет нанесения не прикреплён к позиции. Отбросить его?");
            // The action is carried out exactly when the answer was "Да".
            EXPECT_EQ(row.done(*this), drop);
            if (drop) {
                // Compared with the old list, not with an empty one: what follows the drop differs
                // by action, and here it matters just that the old placement is gone.
                EXPECT_NE(m_editor->pending_mockups(), pending);
            } else {
                EXPECT_EQ(m_editor->pending_mockups(), pending) << "Нет keeps the placement";
                EXPECT_EQ(m_editor->items().size(), 2);
                // Matters for the change of work: the key had already asked for another one, and
                // "Нет" has to leave the old one chosen.
                EXPECT_EQ(find<QComboBox>("catalog_combo")->currentText(), AREA_WORK);
                EXPECT_EQ(text_of("customer_name_entry"), "Иван");
                EXPECT_EQ(table_counts(), counts);
            }
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            // The next round needs an editor without leftovers; prepare makes a new one.
            m_frame.reset();
        }
    }
}

// The other side of the rule: once an item carries the placement, leaving the form loses nothing,
// so the mockup question must not come.
TEST_F(PendingMockupTest, APlacementAnItemCarriesIsNotAskedAbout)
{
    prepare();
    real_input::click(find<QPushButton>("add_item_button"));
    ASSERT_EQ(m_editor->items().size(), 3);
    // Third row, after the two from prepare. The mark is "да" because the sample mockup does not
    // count as demonstration artwork.
    EXPECT_EQ(cell(2, MOCKUP_COLUMN), "да");
    double_click_row(find<QTableView>("items_view"), 2);
    EXPECT_EQ(m_editor->editing_item_index(), 2);
    EXPECT_EQ(m_editor->pending_mockups().size(), 1) << "editing takes the item's own mockups";
    // Leaves the form while it shows mockups that belong to row 2. They stay with that item, so
    // this is allowed without a question.
    double_click_row(find<QTableView>("items_view"), 0);
    EXPECT_EQ(m_editor->editing_item_index(), 0);
    real_input::click(find<QPushButton>("new_document_button"));
    // Counts the questions since prepare, so the added item and both double-clicks asked nothing.
    ASSERT_EQ(m_questions.size(), 1u) << "only whether to save the order";
    EXPECT_EQ(m_questions.front().text, "Сохранить изменения в заказе?");
    EXPECT_TRUE(m_editor->items().isEmpty());
}

// A print resized by dragging on the photo gives the listed item a new zone size: to a tenth of a
// millimetre, named under the items, priced in its explanation and stored so.
TEST_F(MockupRoadTest, APrintResizedByDragChangesTheZoneToATenthAndSaysSo)
{
    fill_area_item();
    real_input::click(find<QPushButton>("add_item_button"));
    ASSERT_EQ(m_editor->items().size(), 1);
    // Kept from before the window opens, to show later that the new size changed the price.
    const QString ordered_price = cell(0, ItemsTableModel::PRICE_COLUMN);
    auto* window = open_mockup_window();
    ASSERT_NE(window, nullptr);
    const mockup_editor::MockupRecord& record = window->records()[0];
    // The window starts from the ordered width; the rectangle below relies on the print being 200
    // x 150.
    ASSERT_DOUBLE_EQ(record.value("print_width_mm").toDouble(), 200.0);
    mockup_editor::MockupCanvas* canvas = window->canvas();
    ASSERT_TRUE(canvas->mapping().has_value());
    // The print's place in millimetres turned into canvas coordinates, so the mouse can take it by
    // its lower right corner. The corner is then dragged to 0.4 of the width and 0.35 of the
    // height, about 80 x 52.5 mm; the odd fractions keep the result off a round number.
    const QRectF print = canvas->to_canvas(
        {record.value("print_x_mm").toDouble(), record.value("print_y_mm").toDouble(), 200, 150});
    // Down to a print of under 150 cm², a cheaper size class.
    drag(canvas, print.bottomRight(),
         print.topLeft() + QPointF(print.width() * 0.4 + 0.37, print.height() * 0.35 + 0.21));
    // Read from the records again after the drag, and before saving closes the window.
    const double dragged_width = window->records()[0].value("print_width_mm").toDouble();
    const double dragged_height = window->records()[0].value("print_height_mm").toDouble();
    // 150 cm² is 15000 mm². The ordered print had 200 * 150 = 30000 mm², so the size has really
    // dropped below the limit.
    ASSERT_LT(dragged_width * dragged_height, 15000.0);
    // Without a fraction beyond 0.1 mm the rounding checks below would prove nothing. A width of
    // 80.4371 gives 804.371 against 804 and passes.
    ASSERT_NE(dragged_width * 10, std::round(dragged_width * 10)) << "a drag leaves fractions";
    save_mockup_window(window);

    // The rounding expected of the editor: 80.4371 becomes 804.371, then 804, then 80.4.
    const double width = std::round(dragged_width * 10) / 10;
    const double height = std::round(dragged_height * 10) / 10;
    const pricing_engine::ItemRecord item = m_editor->items().first();
    const pricing_engine::ZoneRecord zone = item.value("zones").toList().first().toMap();
    EXPECT_DOUBLE_EQ(zone.value("width_mm").toDouble(), width);
    EXPECT_DOUBLE_EQ(zone.value("height_mm").toDouble(), height);
    const QVariantMap mockup = item.value("mockups").toList().first().toMap();
    // The mockup is rounded along with its zone; otherwise the print and the zone it stands for
    // would differ by a fraction.
    EXPECT_DOUBLE_EQ(mockup.value("print_width_mm").toDouble(), width);
    EXPECT_TRUE(cell(0, 1).contains(size_text(width, height))) << cell(0, 1).toStdString();
    EXPECT_EQ(text_of("zone_resize_label"),
              "Размер зоны «Зона 1» изменён по макету: 200 x 150 → " + size_text(width, height) + " мм");
    EXPECT_TRUE(find<QLabel>("zone_resize_label")->isVisible());
    // The explanation of the selected item is the new price's.
    const QString price = cell(0, ItemsTableModel::PRICE_COLUMN);
    // The smaller print must cost something else, or the checks of the new price would also pass
    // with the old one.
    EXPECT_NE(price, ordered_price);
    const QString explanation = find<QPlainTextEdit>("details_text")->toPlainText();
    EXPECT_EQ(explanation, item.value("pricing_details").toString());
    EXPECT_TRUE(explanation.contains("Итого по позиции: " + price)) << explanation.toStdString();
    // The window began on the demonstration artwork, and nobody replaced it.
    EXPECT_EQ(cell(0, MOCKUP_COLUMN), "образец");

    real_input::click(find<QPushButton>("save_button"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().kind, app::MessageKind::Warning);
    EXPECT_EQ(m_messages.front().text, "В макете позиции 1 стоит демонстрационный принт «Ваш логотип».");
    const QList<database::Row> zones = rows("SELECT width_mm, height_mm FROM order_item_zones");
    ASSERT_EQ(zones.size(), 1);
    EXPECT_DOUBLE_EQ(zones.first().value("width_mm").toDouble(), width);
    EXPECT_DOUBLE_EQ(zones.first().value("height_mm").toDouble(), height);
    const QList<database::Row> stored_items = rows("SELECT width_mm, price FROM order_items");
    ASSERT_EQ(stored_items.size(), 1);
    EXPECT_DOUBLE_EQ(stored_items.first().value("width_mm").toDouble(), width);
    // The table shows two decimals, so the stored number is written the same way before the
    // comparison.
    EXPECT_EQ(QString::number(stored_items.first().value("price").toDouble(), 'f', 2), price);
    const QList<database::Row> mockups =
        rows("SELECT print_width_mm, print_height_mm, is_placeholder FROM order_item_mockups");
    ASSERT_EQ(mockups.size(), 1);
    EXPECT_DOUBLE_EQ(mockups.first().value("print_width_mm").toDouble(), width);
    EXPECT_DOUBLE_EQ(mockups.first().value("print_height_mm").toDouble(), height);
    // The mark "образец" is kept in the database too, as a flag on the mockup.
    EXPECT_EQ(mockups.first().value("is_placeholder").toInt(), 1);
    // The order is saved and the editor is new again: the line went with it.
    EXPECT_FALSE(find<QLabel>("zone_resize_label")->isVisible());
}

// A size typed in the mockup window for the item still in the form: the line names it, the form
// takes it and prices it before "Добавить позицию"; the customer's own artwork is no sample.
TEST_F(MockupRoadTest, ATypedPrintSizeIsNamedAndPricedBeforeTheItemIsAdded)
{
    // A real file, because the window loads the artwork from the path that the hook returns.
    const QString artwork = QDir(m_root->base()).filePath("logo.png");
    QImage logo(120, 90, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(artwork));
    // Takes the place of the cancelling hook from SetUp. The path is captured by value, since the
    // hook stays set until TearDown, after this function's variables are gone.
    mockup_editor::set_open_file_hook(
        [artwork](QWidget*, const QString&, const QString&, const QString&) { return artwork; });
    fill_area_item();
    // The price line follows the fields through the event loop, so it is read after the events
    // have run.
    QApplication::processEvents();
    const QString ordered_price = text_of("item_price_label");
    ASSERT_TRUE(ordered_price.startsWith("Цена позиции: ")) << ordered_price.toStdString();

    auto* window = open_mockup_window();
    ASSERT_NE(window, nullptr);
    const std::pair<const char*, const char*> typed[] = {{"print_width_mm_entry", "50"},
                                                         {"print_height_mm_entry", "45"}};
    // Each size is left with Tab before the next is typed. The height comes second, and the width
    // of 50 is expected to stay as typed.
    for (const auto& [key, text] : typed) {
        auto* entry = window->findChild<QLineEdit*>(key);
        retype(entry, text);
        QTest::keyClick(entry, Qt::Key_Tab);
    }
    // The artwork is replaced after the sizes are typed, and the sizes checked below show that
    // they survive it.
    real_input::click(window->findChild<QPushButton*>("replace_artwork_button"));
    save_mockup_window(window);

    EXPECT_EQ(text_of("zone_resize_label"), "Размер зоны «Зона 1» изменён по макету: 200 x 150 → 50 x 45 мм");
    // No item exists yet, so the hand-back goes to the form's own size fields.
    EXPECT_EQ(text_of("width_entry"), "50");
    EXPECT_EQ(text_of("height_entry"), "45");
    QApplication::processEvents();
    const QString placed_price = text_of("item_price_label");
    EXPECT_NE(placed_price, ordered_price);

    real_input::click(find<QPushButton>("add_item_button"));
    ASSERT_EQ(m_editor->items().size(), 1);
    // The price promised before the item was added is the one the table gives.
    EXPECT_EQ(placed_price, "Цена позиции: " + cell(0, ItemsTableModel::PRICE_COLUMN) + " руб.");
    EXPECT_EQ(cell(0, MOCKUP_COLUMN), "да");
    real_input::click(find<QPushButton>("save_button"));
    // With the customer's own artwork there is nothing to warn about, unlike in the tests that
    // keep the demonstration print.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(rows("SELECT is_placeholder FROM order_item_mockups").first().value("is_placeholder").toInt(),
              0);
}

// Whatever precision a hand-back brings, the form and the listed item take the sizes to 0.1 mm.
TEST_F(EditorTest, PlacedSizesAreTakenToATenthOfAMillimetre)
{
    make_editor();
    choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
    // The hook holds a reference to this variable, so changing it later makes the second press
    // hand back another width.
    double placed_width = 54.3731;
    m_editor->set_mockup_editor_hook([&placed_width](qlonglong, QVariantList zones, QVariantList,
                                                     NewOrderFrame::MockupHandBack hand_back) {
        // Starts from the zone the editor passed in, so its name and other values come back
        // unchanged and just the sizes differ.
        QVariantMap zone = zones.first().toMap();
        zone["width_mm"] = placed_width;
        zone["height_mm"] = 45.04;
        QVariantMap mockup = sample_mockup("Зона 1", 1);
        mockup["print_width_mm"] = placed_width;
        mockup["print_height_mm"] = 45.04;
        // Called inside the hook, without a window, so the editor has taken the sizes by the time
        // the click returns.
        hand_back({zone}, {mockup});
    });
    real_input::click(find<QPushButton>("mockup_button"));
    ASSERT_EQ(m_editor->zones().size(), 1);
    // 54.3731 * 10 = 543.731, rounded to 544, gives 54.4; the height of 45.04 gives 450.4, then
    // 450, then 45.0.
    EXPECT_DOUBLE_EQ(m_editor->zones().first().value("width_mm").toDouble(), 54.4);
    EXPECT_DOUBLE_EQ(m_editor->zones().first().value("height_mm").toDouble(), 45.0);
    // The item is not added yet, so the rounded mockup waits in the form.
    EXPECT_DOUBLE_EQ(m_editor->pending_mockups().first().toMap().value("print_width_mm").toDouble(), 54.4);
    // A whole size is written without its decimal: 45, not 45.0.
    EXPECT_EQ(find<QTreeWidget>("zones_tree")->topLevelItem(0)->text(1), "54.4 x 45 мм");
    EXPECT_EQ(text_of("zone_resize_label"),
              "Размер зоны «Зона 1» изменён по макету: 100 x 100 → 54.4 x 45 мм");

    // Placed again on the item in the list.
    real_input::click(find<QPushButton>("add_item_button"));
    // A second placement on the same zone; 61.26 rounds up to 61.3.
    placed_width = 61.26;
    real_input::click(find<QPushButton>("mockup_button"));
    const pricing_engine::ItemRecord item = m_editor->items().first();
    // The zone, the item's own width and the mockup have to agree, as each is kept separately in
    // the record.
    EXPECT_DOUBLE_EQ(item.value("zones").toList().first().toMap().value("width_mm").toDouble(), 61.3);
    EXPECT_DOUBLE_EQ(item.value("width_mm").toDouble(), 61.3);
    EXPECT_DOUBLE_EQ(item.value("mockups").toList().first().toMap().value("print_width_mm").toDouble(), 61.3);
    // The old size in the line is the one from the first placement, not the 100 x 100 the zone
    // began with.
    EXPECT_EQ(text_of("zone_resize_label"),
              "Размер зоны «Зона 1» изменён по макету: 54.4 x 45 → 61.3 x 45 мм");
}

} // namespace
} // namespace editor_test
