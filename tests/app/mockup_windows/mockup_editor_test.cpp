/*
 * Drives the mockup editor from opening to handing its result back, on an initialised database and
 * real image files. Message boxes and file dialogs are answered by hooks from the fixture's
 * fields, so a test sets the answer or the chosen file before the click that needs it. Input goes
 * in through fields, buttons and mouse events on the canvas; results are read from the editor's
 * records, or after a save from the zones and mockups passed to the callback. Several tests also
 * look at the log, the rendered files or the database.
 */
#include "app/mockup_windows/editor_prompts.h"
#include "app/mockup_windows/mockup_editor_window.h"
#include "app/widgets/message_boxes.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "mockups/mockup_files.h"
#include "store/catalog_views_store.h"
#include "store/database.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/default_buttons.h"
#include "tests/test_support/qstring_printer.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace mockup_editor;
using app::Answer;

namespace {

struct Prompt
{
    QString title;
    QString text;
};

class MockupEditorTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        // Comes after the base set-up, so the log file that log_text reads is created under the
        // test's own data root.
        app_logging::setup_logging();
        app::set_message_box_hook([this](const app::MessageRequest& request) {
            // A box with a lone Ok button leaves nothing to decide and is kept as a message. Any
            // other box counts as a question and gets m_answer, so a test can tell a refusal from
            // a request for a decision.
            if (request.buttons == app::MessageButtons::Ok) {
                m_messages.append({request.title, request.text});
                return Answer::Ok;
            }
            m_questions.append({request.title, request.text});
            return m_answer;
        });
        // Counts the call even when no file is chosen. An empty m_chosen_file acts as a cancelled
        // dialog.
        set_open_file_hook([this](QWidget*, const QString&, const QString&, const QString&) {
            ++m_file_dialogs;
            return m_chosen_file;
        });
    }
    void TearDown() override
    {
        // The editor goes while its hooks are still set. The hooks capture the fixture and must be
        // cleared before it is gone.
        m_editor.reset();
        app::set_message_box_hook({});
        set_open_file_hook({});
        DataRootTest::TearDown();
    }

    // A name that is not in the catalogue yields 0 here instead of an error, because value(0) of
    // an empty result is an empty row.
    static qlonglong catalog_id(const QString& name)
    {
        database::sql::Connection db = database::connect();
        return database::query_rows(db, "SELECT id FROM catalog_items WHERE name = ?", {name})
            .value(0)
            .value("id")
            .toLongLong();
    }

    // Opens an editor in place of the previous one. The new one is built before the old one is
    // destroyed, and pointers from an earlier call are dead afterwards. The message lists and
    // m_hand_backs run on across calls, so a test that opens twice sees totals.
    MockupEditor* open(const QString& catalog_name, const QVariantList& zones,
                       const QVariantList& initial = {})
    {
        m_editor = std::make_unique<MockupEditor>(nullptr, catalog_id(catalog_name), zones, initial,
                                                  [this](QVariantList z, QVariantList m) {
                                                      m_handed_zones = z;
                                                      m_handed_mockups = m;
                                                      ++m_hand_backs;
                                                  });
        // Lifts the window's own minimum, so the resize to 1400 x 900 is not held back by it.
        m_editor->setMinimumSize(0, 0);
        m_editor->resize(1400, 900);
        m_editor->show();
        QApplication::processEvents();
        return m_editor.get();
    }

    // Fields are named after the record key they edit, so one key serves both this and value().
    QLineEdit* entry(const QString& key) const { return m_editor->findChild<QLineEdit*>(key + "_entry"); }

    // Types into the entry and presses Enter there; the exact offsets are shown first when hidden.
    void set_field(const QString& key, const QString& text, bool keypad = false)
    {
        QLineEdit* field = entry(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        if (!field->isVisible()) {
            // The box is a toggle, so it is clicked just when the field is hidden; a second click
            // would hide the offsets again.
            real_input::click(m_editor->findChild<QCheckBox*>("show_offsets_check"));
            ASSERT_TRUE(field->isVisible()) << key.toStdString();
        }
        real_input::retype(field, text);
        real_input::press_enter_in(field, keypad);
    }

    // Looks for the common base class, so it serves push buttons and radio buttons alike.
    void click(const QString& name)
    {
        auto* button = m_editor->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        real_input::click(button);
    }

    // Gives the number kept in the record, which can differ from the text shown in the field.
    double value(const QString& key, int index = 0) const
    {
        return _number(m_editor->records().at(index).value(key));
    }

    // A log that cannot be opened reads as empty text, so a check for an entry fails instead of
    // the read.
    static QString log_text()
    {
        QFile file(QDir(app_paths::LOGS_DIR()).filePath("uv_vestra.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Sends the event straight to the canvas and keeps fractions of a pixel. `buttons` is what is
    // still held once the event has happened: the left button for a press or a move, none for a
    // release.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, m_editor->canvas()->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(m_editor->canvas(), &event);
    }

    std::unique_ptr<MockupEditor> m_editor;
    QList<Prompt> m_messages;
    QList<Prompt> m_questions;
    // Declines unless a test says otherwise, so an unexpected question does not lead to a save.
    Answer m_answer = Answer::No;
    QString m_chosen_file;
    // Filled by the editor's callback when it saves, and overwritten by the next save.
    QVariantList m_handed_zones;
    QVariantList m_handed_mockups;
    int m_hand_backs = 0;
    int m_file_dialogs = 0;
};

// These must match the catalogue names exactly, since catalog_id looks items up by them.
const QString MUG = QStringLiteral("Прямая УФ - кружка");
const QString PHONE_CASE = QStringLiteral("Прямая УФ - чехол телефона");

QVariantList one_zone(double width, double height)
{
    return {QVariantMap{{"name", "Зона 1"}, {"width_mm", width}, {"height_mm", height}}};
}

} // namespace

TEST_F(MockupEditorTest, OpensOnTheMugWithThePlaceholderCentredInTheArea)
{
    MockupEditor* editor = open(MUG, one_zone(40, 30));
    ASSERT_TRUE(editor->is_ready());
    EXPECT_EQ(editor->windowTitle(), "Макет нанесения");
    ASSERT_EQ(editor->records().size(), 1);
    const MockupRecord& record = editor->records()[0];
    EXPECT_EQ(record.value("artwork_path"), placeholder_path());
    EXPECT_EQ(record.value("is_placeholder").toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(record.value("product_image_path").toString()));
    EXPECT_EQ(editor->findChild<QComboBox*>("view_combo")->currentText(), "Лицевая сторона");
    EXPECT_EQ(editor->findChild<QComboBox*>("zone_combo")->currentText(), "Зона 1");
    // The mug's area is 60 x 55 at (10, 20).
    EXPECT_DOUBLE_EQ(value("print_x_mm"), 10 + 10);
    // The print is centred on each axis: (60 - 40) / 2 = 10 and (55 - 30) / 2 = 12.5 are added to
    // the area's corner.
    EXPECT_DOUBLE_EQ(value("print_y_mm"), 20 + 12.5);
    EXPECT_EQ(editor->findChild<QLineEdit*>("print_y_mm_entry")->text(), "32.5");
    ASSERT_TRUE(editor->canvas()->mapping().has_value());
    // Making a record for the zone and placing the placeholder does not count as a change, so
    // closing now would have nothing to ask about.
    EXPECT_FALSE(editor->is_dirty());
    EXPECT_TRUE(log_text().contains("mockup_editor.open"));
    EXPECT_TRUE(log_text().contains("views=1"));

    // Saves a picture for viewing when the variable names a folder; the checks do not depend on
    // it.
    if (const QByteArray folder = qgetenv("UV_SCREENSHOT_DIR"); !folder.isEmpty()) {
        editor->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("mockup_editor.png"));
    }
}

TEST_F(MockupEditorTest, DraggingOnTheCanvasMovesThePrintAndTheAreaHandles)
{
    MockupEditor* editor = open(MUG, one_zone(40, 30));
    // A copy of the pixels per millimetre on each axis, used below to turn pointer distances into
    // millimetres.
    const MockupCanvas::Mapping map = *editor->canvas()->mapping();
    const QPointF centre =
        editor->canvas()->to_canvas({value("print_x_mm"), value("print_y_mm"), 40, 30}).center();
    // Pressing at the centre takes hold of the whole print, so the move shifts it and leaves the
    // width at 40. At 5 pixels per millimetre, for instance, (40, -20) would bring x from 20 to 28
    // and y from 32.5 to 28.5.
    mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    mouse(QEvent::MouseMove, centre + QPointF(40, -20), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre + QPointF(40, -20), Qt::NoButton);
    EXPECT_NEAR(value("print_x_mm"), 20 + 40 / map.px_per_mm_x, 1e-4); // the fields keep 6 digits
    EXPECT_NEAR(value("print_y_mm"), 32.5 - 20 / map.px_per_mm_y, 1e-4);
    EXPECT_EQ(value("print_width_mm"), 40);
    EXPECT_TRUE(editor->is_dirty());
    EXPECT_EQ(editor->findChild<QLineEdit*>("print_x_mm_entry")->text(),
              general_number(20 + 40 / map.px_per_mm_x));

    // The area's side midpoints respond although only its corners are drawn.
    click("area_target_radio");
    ASSERT_TRUE(editor->findChild<QRadioButton*>("area_target_radio")->isChecked());
    const QRectF area = editor->canvas()->to_canvas({10, 20, 60, 55});
    const QPointF north(area.center().x(), area.top());
    mouse(QEvent::MouseButtonPress, north, Qt::LeftButton);
    // The top edge goes down by 10 mm, from 20 to 30, while the bottom stays at 75, so the height
    // drops from 55 to 45.
    mouse(QEvent::MouseMove, north + QPointF(0, 10 * map.px_per_mm_y), Qt::LeftButton);
    // Released back at the starting point on purpose of the check: the area keeps its 30, so the
    // position of a release is not applied.
    mouse(QEvent::MouseButtonRelease, north, Qt::NoButton);
    EXPECT_NEAR(value("area_y_mm"), 30, 1e-6);
    EXPECT_NEAR(value("area_height_mm"), 45, 1e-6);
    EXPECT_EQ(value("area_x_mm"), 10);
}

// A drag leaves any fraction of a millimetre; what is handed back to be priced and stored is a tenth.
TEST_F(MockupEditorTest, APrintSizedByDragIsHandedBackToATenthOfAMillimetre)
{
    MockupEditor* editor = open(MUG, one_zone(40, 30));
    // The lower right corner of the print is the handle that changes both sides at once.
    const QPointF corner =
        editor->canvas()->to_canvas({value("print_x_mm"), value("print_y_mm"), 40, 30}).bottomRight();
    mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    // Fractional pixel distances make it likely that neither side comes out as a whole tenth of a
    // millimetre.
    mouse(QEvent::MouseMove, corner + QPointF(13.7, 9.3), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, corner + QPointF(13.7, 9.3), Qt::NoButton);
    const double width = value("print_width_mm");
    const double height = value("print_height_mm");
    // If the width were already a whole tenth, the checks of the rounding below would prove
    // nothing.
    ASSERT_NE(width * 10, std::round(width * 10)) << "the drag left a fraction";

    click("save_button");
    ASSERT_EQ(m_hand_backs, 1);
    const QVariantMap zone = m_handed_zones.first().toMap();
    const QVariantMap mockup = m_handed_mockups.first().toMap();
    // A width of 42.74, for example, has to arrive as 42.7, and the zone and the mockup must agree
    // on it.
    EXPECT_DOUBLE_EQ(zone.value("width_mm").toDouble(), std::round(width * 10) / 10);
    EXPECT_DOUBLE_EQ(zone.value("height_mm").toDouble(), std::round(height * 10) / 10);
    EXPECT_DOUBLE_EQ(mockup.value("print_width_mm").toDouble(), std::round(width * 10) / 10);
    EXPECT_DOUBLE_EQ(mockup.value("print_height_mm").toDouble(), std::round(height * 10) / 10);
}

TEST_F(MockupEditorTest, SaveStopsOnInvalidRecordsWithTheZoneAndReason)
{
    struct Case
    {
        const char* name;
        const char* key;
        const char* text;
        QString message;
    };
    // Text that is no number becomes 0 and breaks the rule that sizes are above zero. An area
    // starting at -1 begins left of the product's edge.
    const Case cases[] = {
        {"text in a size field reads as 0", "print_width_mm", "abc",
         "Зона 1: Все размеры изделия, области и принта должны быть больше нуля."},
        {"area beyond the product", "area_x_mm", "-1", "Зона 1: Область печати выходит за габариты изделия."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_messages.clear();
        // A new editor for each case, so the bad value of the previous one is not still in the
        // record.
        open(MUG, one_zone(40, 30));
        set_field(row.key, row.text);
        click("save_button");
        EXPECT_TRUE(m_editor->isVisible());
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_EQ(m_messages[0].title, "Макет нанесения");
        // The reason is preceded by the zone's name, so the user knows which record to correct.
        EXPECT_EQ(m_messages[0].text, row.message);
        EXPECT_TRUE(m_questions.isEmpty());
        EXPECT_EQ(m_hand_backs, 0);
    }
    EXPECT_TRUE(log_text().contains("mockup.save.validation_failed"));

    open(MUG, one_zone(40, 30));
    // A comma is accepted as the decimal sign.
    set_field("print_width_mm", "12,5");
    EXPECT_EQ(value("print_width_mm"), 12.5);
}

TEST_F(MockupEditorTest, PrintOutsideTheAreaAsksBeforeSaving)
{
    open(MUG, one_zone(40, 30));
    // The area spans 10 to 70, so a 40 mm wide print placed at 70 begins where the area ends. This
    // is allowed after a question, unlike the invalid records that stop a save.
    set_field("print_x_mm", "70");
    set_field("rotation_deg", "20");
    if (const QByteArray folder = qgetenv("UV_SCREENSHOT_DIR"); !folder.isEmpty()) {
        m_editor->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("mockup_outside.png"));
    }
    m_answer = Answer::No;
    click("save_button");
    // If the save was refused with a message instead, that message is printed to explain the
    // failure.
    ASSERT_EQ(m_questions.size(), 1) << (m_messages.isEmpty() ? QString() : m_messages[0].text).toStdString();
    EXPECT_EQ(m_questions[0].text,
              "Зона 1: принт выходит за область печати.\nСохранить макет с предупреждением?");
    EXPECT_EQ(m_hand_backs, 0);
    EXPECT_TRUE(m_editor->isVisible());

    // Saying no left the editor open with its record unchanged, so the same save can be tried
    // again with the other answer.
    m_answer = Answer::Yes;
    click("save_button");
    EXPECT_EQ(m_hand_backs, 1);
    EXPECT_FALSE(m_editor->isVisible());
    EXPECT_TRUE(log_text().contains("mockup.save.print_outside_warning"));
}

TEST_F(MockupEditorTest, SaveRendersOnePngPerZoneAndHandsBackThePlacedSizes)
{
    const QVariantList zones = {QVariantMap{{"name", "Лицо"}, {"width_mm", 50}, {"height_mm", 40}},
                                QVariantMap{{"name", "Спина"}, {"width_mm", 30}, {"height_mm", 30}}};
    MockupEditor* editor = open(PHONE_CASE, zones);
    ASSERT_EQ(editor->records().size(), 2);
    // The item has two views, and the two zones start on different ones.
    EXPECT_NE(editor->records()[0].value("view_name"), editor->records()[1].value("view_name"));
    // The fields edit the current record, the first one, so the second zone must come back with
    // its 30 unchanged.
    set_field("print_width_mm", "52");
    set_field("print_height_mm", "41,5");

    click("save_button");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.value(0).text.toStdString();
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(m_hand_backs, 1);
    ASSERT_EQ(m_handed_zones.size(), 2);
    ASSERT_EQ(m_handed_mockups.size(), 2);
    EXPECT_EQ(m_handed_zones[0].toMap().value("width_mm").toDouble(), 52);
    EXPECT_EQ(m_handed_zones[0].toMap().value("height_mm").toDouble(), 41.5);
    EXPECT_EQ(m_handed_zones[0].toMap().value("name"), "Лицо");
    // The zones handed back carry the sizes of the placed prints, not those the editor was opened
    // with: 50 became 52 in the first, and here nothing was edited.
    EXPECT_EQ(m_handed_zones[1].toMap().value("width_mm").toDouble(), 30);
    for (int i = 0; i < 2; ++i) {
        const QVariantMap mockup = m_handed_mockups[i].toMap();
        // Sort orders count from 1, one above the index in the list.
        EXPECT_EQ(mockup.value("zone_sort_order").toInt(), i + 1);
        const QString rendered = mockup.value("rendered_image_path").toString();
        EXPECT_EQ(QFileInfo(rendered).absolutePath(),
                  QFileInfo(app_paths::MOCKUP_RENDERED_DIR()).absoluteFilePath());
        // Loading the picture proves more than its existence: the file must be a readable image.
        EXPECT_FALSE(QImage(rendered).isNull()) << rendered.toStdString();
    }
    EXPECT_EQ(m_handed_mockups[0].toMap().value("zone_name"), "Лицо");
    EXPECT_EQ(QDir(app_paths::MOCKUP_RENDERED_DIR()).entryList({"mockup_*.png"}, QDir::Files).size(), 2);
    EXPECT_TRUE(log_text().contains("mockup.save.success"));
}

TEST_F(MockupEditorTest, CloseRequestAsksOnlyAboutUnsavedChanges)
{
    open(MUG, one_zone(40, 30));
    set_field("rotation_deg", "15");
    m_answer = Answer::Cancel;
    // Goes through the window's close request, as the title bar does. Cancel keeps both the window
    // and the edit.
    m_editor->close();
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0].text, "Сохранить изменения в макете перед закрытием?");
    EXPECT_TRUE(m_editor->isVisible());
    EXPECT_EQ(value("rotation_deg"), 15);

    click("cancel_button");
    // Still one question: the cancel button drops the changes without asking, where the close
    // request asks first.
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_FALSE(m_editor->isVisible());
    EXPECT_EQ(m_hand_backs, 0);
}

TEST_F(MockupEditorTest, ReplacingTheArtworkCopiesTheChosenImage)
{
    open(MUG, one_zone(40, 30));
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30, 255));
    // Lies outside the artwork folder, so the path in the record shows whether the image was
    // copied or merely referred to.
    m_chosen_file = QDir(m_root->base()).filePath("logo.png");
    ASSERT_TRUE(logo.save(m_chosen_file));
    click("replace_artwork_button");
    const QString artwork = m_editor->records()[0].value("artwork_path").toString();
    EXPECT_TRUE(artwork.startsWith(QDir(app_paths::MOCKUP_ARTWORK_DIR()).filePath("artwork_")));
    EXPECT_EQ(m_editor->records()[0].value("is_placeholder").toInt(), 0);
    // Going back to the placeholder has to restore the path and the flag together, as the two
    // describe the same choice.
    click("placeholder_button");
    EXPECT_EQ(m_editor->records()[0].value("artwork_path"), placeholder_path());
    EXPECT_EQ(m_editor->records()[0].value("is_placeholder").toInt(), 1);
}

TEST_F(MockupEditorTest, AnItemWithoutAPhotoAsksForTheFirstOne)
{
    // The mug's only view loses its photo: it counts as no view.
    for (const database::Row& view : database::list_catalog_mockup_views(catalog_id(MUG))) {
        // Just the file goes; the view's row stays in the database.
        ASSERT_TRUE(QFile::remove(view.value("image_path").toString()));
    }
    // Stands for a file dialog that was cancelled, which leaves the editor without a photo and
    // therefore not ready.
    m_chosen_file.clear();
    open(MUG, one_zone(40, 30));
    EXPECT_FALSE(m_editor->is_ready());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].text, "Для изделия ещё нет изображения в базе. Добавьте первое фото изделия.");

    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::white);
    m_chosen_file = QDir(m_root->base()).filePath("new_mug.jpg");
    ASSERT_TRUE(photo.save(m_chosen_file));
    // The crop dialog waits for an answer: take the whole photo as soon as it shows.
    QTimer::singleShot(0, [] {
        // open() does not return until the crop dialog is answered, so the timer is set before it
        // and fires inside that dialog's event loop. The editor is not in m_editor yet, hence the
        // search through the top-level windows.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "image_crop_dialog" && window->isVisible()) {
                real_input::click(window->findChild<QPushButton*>("use_whole_button"));
            }
        }
    });
    open(MUG, one_zone(40, 30));
    ASSERT_TRUE(m_editor->is_ready());
    EXPECT_EQ(m_editor->findChild<QComboBox*>("view_combo")->currentText(), "Лицевая сторона");
    // Product 100 x 100 with the area at (5, 5), 90 x 90.
    EXPECT_EQ(value("area_width_mm"), 90);
    // A print 40 wide in an area 90 wide leaves (90 - 40) / 2 = 25 on each side.
    EXPECT_EQ(value("print_x_mm"), 5 + 25);
    EXPECT_TRUE(m_editor->records()[0]
                    .value("product_image_path")
                    .toString()
                    .startsWith(QDir(app_paths::MOCKUP_PRODUCT_DIR()).filePath("product_")));
}

TEST_F(MockupEditorTest, ChangingTheViewCopiesItAndCentresThePrint)
{
    const QVariantList zones = {QVariantMap{{"name", "Лицо"}, {"width_mm", 50}, {"height_mm", 40}}};
    open(PHONE_CASE, zones);
    // Moves the print away from the centre first, so the centring done by the change of view can
    // be seen.
    set_field("print_x_mm", "0");
    auto* views = m_editor->findChild<QComboBox*>("view_combo");
    ASSERT_EQ(views->count(), 2);
    // The choice is made with the keyboard, so the change comes through the combo box as it would
    // from a user.
    real_input::focus(views);
    QTest::keyClick(views, Qt::Key_Down);
    EXPECT_EQ(m_editor->records()[0].value("view_name"), views->itemText(1));
    EXPECT_EQ(value("print_width_mm"), 50);
    // In an area that starts at 10 and is 55 wide, a print of 50 leaves 2.5 on each side. The
    // print's size is kept.
    EXPECT_EQ(value("print_x_mm"), 10 + 2.5);
    EXPECT_TRUE(m_editor->is_dirty());
}

TEST_F(MockupEditorTest, AddedProductPhotoBecomesANewViewOfTheCurrentRecord)
{
    open(MUG, one_zone(40, 30));
    // Hands the suggested name back with spaces around it; the name is expected without them
    // further down.
    set_text_hook([](QWidget*, const QString&, const QString& prompt, const QString& initial) {
        EXPECT_EQ(prompt, "Название вида изделия:");
        return std::optional<QString>("  " + initial + " ");
    });
    QImage photo(300, 300, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    m_chosen_file = QDir(m_root->base()).filePath("side.jpg");
    ASSERT_TRUE(photo.save(m_chosen_file));
    click("add_photo_button");
    // This crop dialog does not block: the click has returned, and the dialog can be found as a
    // child of the editor.
    auto* crop = m_editor->findChild<QDialog*>("image_crop_dialog");
    ASSERT_NE(crop, nullptr);
    real_input::click(crop->findChild<QPushButton*>("use_whole_button"));
    // The hook was set by this test alone and is not among those TearDown clears.
    set_text_hook({});

    auto* views = m_editor->findChild<QComboBox*>("view_combo");
    ASSERT_EQ(views->count(), 2);
    EXPECT_EQ(views->currentText(), "Свой шаблон");
    EXPECT_EQ(m_editor->records()[0].value("view_name"), "Свой шаблон");
    EXPECT_TRUE(m_editor->records()[0].value("product_image_path").toString().contains("product_"));
    // The new view takes the record's calibration: the mug's area stays, the print is centred in it.
    EXPECT_DOUBLE_EQ(value("print_x_mm"), 20);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].text, "Фото изделия добавлено в базу и выбрано для текущего макета.");
    // Reads the table directly to show that the view was stored and not merely added to the combo
    // box. It is put after the existing one and takes over the mug's area width of 60.
    database::sql::Connection db = database::connect();
    const QList<database::Row> stored = database::query_rows(
        db,
        "SELECT name, sort_order, area_width_mm FROM catalog_mockup_views WHERE catalog_item_id = ? "
        "ORDER BY sort_order",
        {catalog_id(MUG)});
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].value("name"), "Свой шаблон");
    EXPECT_EQ(stored[1].value("sort_order").toInt(), 2);
    EXPECT_EQ(stored[1].value("area_width_mm").toDouble(), 60);
}

TEST_F(MockupEditorTest, FitModeRadioAndWheelOverThePanel)
{
    open(MUG, one_zone(40, 30));
    click("fill_radio");
    EXPECT_EQ(m_editor->records()[0].value("artwork_fit_mode"), "fill");
    EXPECT_TRUE(m_editor->is_dirty());

    auto* scroll = m_editor->findChild<QScrollArea*>("panel_scroll");
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // If the panel fitted without scrolling, the wheel could not move it and the check below would
    // mean nothing.
    ASSERT_GT(bar->maximum(), 0);
    auto* combo = m_editor->findChild<QComboBox*>("zone_combo");
    const QPointF at(10, 10);
    // A delta of -240 is two notches of 120 towards the user, which makes two single steps of the
    // scroll bar.
    QWheelEvent down(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Sent to the combo box itself: it must pass the wheel on to the panel and keep its selection.
    QApplication::sendEvent(combo, &down);
    EXPECT_EQ(bar->value(), 2 * bar->singleStep());
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(MockupEditorTest, CloseRequestYesSavesAndNoDiscards)
{
    open(MUG, one_zone(40, 30));
    set_field("print_width_mm", "30");
    m_answer = Answer::Yes;
    m_editor->close();
    EXPECT_EQ(m_hand_backs, 1);
    EXPECT_EQ(m_handed_zones[0].toMap().value("width_mm").toDouble(), 30);
    EXPECT_FALSE(m_editor->isVisible());

    open(MUG, one_zone(40, 30));
    set_field("print_width_mm", "20");
    m_answer = Answer::No;
    m_editor->close();
    // Still 1 from the first editor: answering no closes the window without handing anything back.
    EXPECT_EQ(m_hand_backs, 1);
    EXPECT_FALSE(m_editor->isVisible());
}

TEST_F(MockupEditorTest, EnterInANumberFieldOnlyAppliesIt)
{
    open(MUG, one_zone(40, 30));
    const QStringList keys = {"product_width_mm", "product_height_mm", "area_x_mm",   "area_y_mm",
                              "area_width_mm",    "area_height_mm",    "print_x_mm",  "print_y_mm",
                              "print_width_mm",   "print_height_mm",   "rotation_deg"};
    // Remembered because Enter in a dialog can press a button; a changed artwork or photo would
    // give such a press away.
    const QString artwork = m_editor->records()[0].value("artwork_path").toString();
    const QString photo = m_editor->records()[0].value("product_image_path").toString();
    for (const QString& key : keys) {
        for (const bool keypad : {false, true}) {
            SCOPED_TRACE(key.toStdString() + (keypad ? ", keypad Enter" : ", Return"));
            // The two rounds use different values, so the second Enter has to apply something new
            // and cannot pass on what the first one left.
            const QString text = keypad ? QStringLiteral("7") : QStringLiteral("12,5");
            set_field(key, text, keypad);
            EXPECT_EQ(value(key), keypad ? 7 : 12.5);
            EXPECT_EQ(entry(key)->text(), text);
            // The editor is still the innermost modal window, so Enter opened no other dialog over
            // it.
            EXPECT_EQ(QApplication::activeModalWidget(), m_editor.get());
            EXPECT_EQ(m_file_dialogs, 0);
            // Some of these values make no valid layout, yet nothing is reported here, since the
            // records are checked on saving.
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.value(0).text.toStdString();
            EXPECT_TRUE(m_questions.isEmpty());
            EXPECT_EQ(m_hand_backs, 0);
            EXPECT_TRUE(m_editor->isVisible());
            EXPECT_TRUE(m_editor->is_dirty());
            EXPECT_EQ(m_editor->records()[0].value("artwork_path"), artwork);
            EXPECT_EQ(m_editor->records()[0].value("product_image_path"), photo);
            for (const QString& other : keys) {
                // Applying one field refreshes the form, which must not leave another field blank.
                EXPECT_FALSE(entry(other)->text().isEmpty()) << other.toStdString();
            }
        }
    }
}

TEST_F(MockupEditorTest, NoButtonIsAnAccidentalDefault)
{
    open(MUG, one_zone(40, 30));
    // No name is excused: the editor is to have no default button.
    EXPECT_EQ(test_support::accidental_default_buttons(m_editor.get()).join(", ").toStdString(), "");
}

TEST_F(MockupEditorTest, AViewNoLongerListedKeepsItsNameThroughASave)
{
    open(PHONE_CASE, one_zone(50, 40));
    click("save_button");
    ASSERT_EQ(m_handed_mockups.size(), 1);
    // A record saved by the editor itself, with just the view's name changed, so everything else
    // about it is valid for reopening.
    QVariantMap record = m_handed_mockups[0].toMap();
    record["view_name"] = "Вид снят с продажи";

    MockupEditor* editor = open(PHONE_CASE, one_zone(50, 40), {record});
    auto* views = editor->findChild<QComboBox*>("view_combo");
    // Nothing is selected, as the name is not among the views; the placeholder text shows it
    // without offering it as a choice.
    EXPECT_EQ(views->currentIndex(), -1);
    EXPECT_EQ(views->placeholderText(), "Вид снят с продажи");
    // A real edit before saving, so the name has to last through applying the form as well as
    // through the save.
    set_field("print_width_mm", "45");
    click("save_button");
    ASSERT_EQ(m_handed_mockups.size(), 1);
    EXPECT_EQ(m_handed_mockups[0].toMap().value("view_name"), "Вид снят с продажи")
        << "the form's caption names the view the print was placed on";
}

namespace {

// An opaque square artwork of the given side, chosen through "Заменить принт...".
void place_square_artwork(const QString& folder, QString& chosen, int side)
{
    QImage logo(side, side, QImage::Format_RGB32);
    logo.fill(QColor(30, 60, 200));
    // Points the file hook at the picture. The artwork changes once the caller clicks the replace
    // button.
    chosen = QDir(folder).filePath("logo.png");
    ASSERT_TRUE(logo.save(chosen));
}

QColor text_colour(QLabel* label)
{
    // Colours from a style sheet reach the palette when the widget is polished, so this must come
    // before the palette is read.
    label->ensurePolished();
    return label->palette().color(label->foregroundRole());
}

} // namespace

TEST_F(MockupEditorTest, PrintResolutionFollowsThePrintSizeAndTheShopsThreshold)
{
    open(MUG, one_zone(100, 100));
    place_square_artwork(m_root->base(), m_chosen_file, 1000);
    click("replace_artwork_button");
    auto* label = m_editor->findChild<QLabel*>("resolution_label");
    ASSERT_NE(label, nullptr);
    const auto screenshot = [&](const char* name) {
        if (const QByteArray folder = qgetenv("UV_SCREENSHOT_DIR"); !folder.isEmpty()) {
            // The label may be scrolled out of sight in the panel, so it is brought into view
            // before the picture is taken.
            m_editor->findChild<QScrollArea*>("panel_scroll")->ensureWidgetVisible(label);
            m_editor->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
        }
    };
    EXPECT_TRUE(label->isVisible());
    // The mug's area is 60 x 55: the print opens within it, at 1000 px over 55 mm.
    EXPECT_EQ(label->text(), "Разрешение принта: 462 dpi");
    // 1000 pixels over 100 mm are 1000 * 25.4 / 100 = 254 dpi. Doubling the size halves this to
    // 127, and at 500 mm it is 50.8, shown as 51.
    set_field("print_width_mm", "100");
    set_field("print_height_mm", "100");
    EXPECT_EQ(label->text(), "Разрешение принта: 254 dpi");
    const QColor good = text_colour(label);

    set_field("print_width_mm", "200");
    set_field("print_height_mm", "200");
    EXPECT_EQ(label->text(), "Разрешение принта: 127 dpi\n— печать может быть нечёткой");
    const QColor amber = text_colour(label);
    EXPECT_EQ(amber, QColor("#b45309"));
    screenshot("resolution_amber.png");

    set_field("print_width_mm", "500");
    set_field("print_height_mm", "500");
    EXPECT_EQ(label->text(), "Разрешение принта: 51 dpi\n— печать может быть нечёткой");
    // The canvas gives the same warning on a single line, with a space where the label breaks.
    EXPECT_EQ(m_editor->canvas()->note(), "Разрешение принта: 51 dpi — печать может быть нечёткой");
    EXPECT_EQ(text_colour(label), QColor("#b91c1c"));
    EXPECT_NE(good, amber);
    // A low resolution is just displayed; it never interrupts with a box.
    EXPECT_TRUE(m_messages.isEmpty());
    screenshot("resolution_red.png");

    // The shop asks for more: the same print is amber where 150 dpi would pass it.
    m_editor.reset();
    database::sql::Connection db = database::connect();
    // Changed while no editor is open, so the next one starts with the new threshold.
    database::execute(db, "UPDATE settings SET value = '300' WHERE key = 'min_artwork_dpi'");
    open(MUG, one_zone(100, 100));
    // m_chosen_file still names the same picture, so the new editor gets the same 1000 pixel
    // artwork.
    click("replace_artwork_button");
    set_field("print_width_mm", "100");
    set_field("print_height_mm", "100");
    label = m_editor->findChild<QLabel*>("resolution_label");
    EXPECT_EQ(label->text(), "Разрешение принта: 254 dpi\n— печать может быть нечёткой");
    EXPECT_EQ(text_colour(label), QColor("#b45309"));
}

TEST_F(MockupEditorTest, PrintResolutionChangesWhileTheCornerIsDragged)
{
    open(MUG, one_zone(40, 40));
    place_square_artwork(m_root->base(), m_chosen_file, 400);
    click("replace_artwork_button");
    auto* label = m_editor->findChild<QLabel*>("resolution_label");
    ASSERT_NE(label, nullptr);
    // The 40 mm print fits into the area as it is, and 400 * 25.4 / 40 gives 254.
    EXPECT_EQ(label->text(), "Разрешение принта: 254 dpi");

    // The south-east corner pulled outwards: the figure follows before the button is let go.
    const QRectF frame = m_editor->canvas()->to_canvas({value("print_x_mm"), value("print_y_mm"), 40, 40});
    const QPointF corner = frame.bottomRight();
    mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    // Pulling by the full size of the frame aims at about twice the print, near 80 mm and 127 dpi.
    // The later check asks for more than 60, which leaves room for limits on the drag.
    mouse(QEvent::MouseMove, corner + QPointF(frame.width(), frame.height()), Qt::LeftButton);
    QApplication::processEvents();
    const double width = value("print_width_mm");
    ASSERT_GT(width, 60);
    // The square artwork is fitted inside the print, so the shorter side decides its drawn size: a
    // print of 80 x 79 would give 400 * 25.4 / 79, rounded to 129.
    const int expected =
        static_cast<int>(std::lround(400 * 25.4 / std::min(width, value("print_height_mm"))));
    // Makes sure the expected figure really moved; otherwise a label that never changed would
    // pass.
    EXPECT_NE(expected, 254);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Разрешение принта: %1 dpi").arg(expected)))
        << label->text().toStdString();
    // The canvas under the pointer says the same, in case the panel is scrolled away from it.
    EXPECT_EQ(m_editor->canvas()->note(), QString(label->text()).replace("\n", " "));
    mouse(QEvent::MouseButtonRelease, corner + QPointF(frame.width(), frame.height()), Qt::NoButton);
    // Letting go of the button must leave the figure as it was during the drag.
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Разрешение принта: %1 dpi").arg(expected)));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(m_questions.isEmpty());
}
