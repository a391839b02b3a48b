/*
 * Checks how a print area drawn on a product photo becomes a calibrated template view. The first
 * test covers the pixel-to-millimetre arithmetic alone; the others drive a real editor window with
 * mouse and keyboard events. In those, a drag on the canvas gives a pixel box, Enter in a size
 * entry turns it into millimetres, and saving writes a row that is read back from the database.
 * Hooks stand in for message boxes and the file dialog, so no test waits for a person.
 */
#include "app/mockup_windows/editor_prompts.h"
#include "app/mockup_windows/template_canvas.h"
#include "app/mockup_windows/template_editor.h"
#include "app/widgets/message_boxes.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "store/catalog_views_store.h"
#include "store/database.h"
#include "store/sql_values.h"
#include "tests/test_support/damaged_images.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/default_buttons.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using namespace mockup_editor;

// The box is 400 x 200 pixels of a 2000 x 1000 photo. A real width of 40 mm means 0.1 mm per
// pixel, so the product is 200 mm wide and the area starts at 80. Each axis has its own scale: a
// height of 10 mm gives 0.05 mm per pixel, hence 50 and 15.
TEST(TemplateGeometry, DrawnAreaAndItsRealSizeGiveTheProductSize)
{
    struct Case
    {
        const char* name;
        double area_w, area_h;
        const char *product_w, *product_h, *x, *y;
    };
    const Case cases[] = {
        {"same scale on both axes", 40, 20, "200.0", "100.0", "80.0", "30.0"},
        {"axes scaled independently", 40, 10, "200.0", "50.0", "80.0", "15.0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto mm = _area_to_mm({800, 300, 1200, 500}, QSize(2000, 1000), row.area_w, row.area_h);
        // Stops here on an empty result, since the lines below dereference it.
        ASSERT_TRUE(mm.has_value());
        EXPECT_EQ(mm->value("product_width_mm"), row.product_w);
        EXPECT_EQ(mm->value("product_height_mm"), row.product_h);
        EXPECT_EQ(mm->value("area_x_mm"), row.x);
        EXPECT_EQ(mm->value("area_y_mm"), row.y);
    }
    // A real width of zero gives no scale, so there is no result.
    EXPECT_FALSE(_area_to_mm({0, 0, 10, 10}, QSize(20, 20), 0, 5).has_value());
    // A whole double keeps its ".0" while an integer does not, so the stored form matches the
    // texts the calibration produces.
    EXPECT_EQ(_stored_text(QVariant(100.0)), "100.0");
    EXPECT_EQ(_stored_text(QVariant(12.5)), "12.5");
    EXPECT_EQ(_stored_text(QVariant(qlonglong(3))), "3");
}

namespace {

// Gives each test its own catalog item, photo and visible editor. The hooks and the change
// callback write into the members below, so the fixture must outlive the editor and the hooks.
class TemplateEditorTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        app_logging::setup_logging();
        database::sql::Connection db = database::connect();
        database::execute(db, "INSERT INTO catalog_items (name, print_type) VALUES ('Значок', 'прямая УФ')",
                          {});
        // Must be read on the connection that did the insert, before another insert on it.
        m_item = db.last_insert_id();
        // Every question is answered "Да".
        app::set_message_box_hook([this](const app::MessageRequest& request) {
            // Only plain notices are recorded. Questions are answered without a trace, so the
            // message counts in the tests cover notices alone.
            if (request.buttons == app::MessageButtons::Ok) {
                m_messages.append(request.text);
            }
            return app::Answer::Yes;
        });
        set_open_file_hook([this](QWidget*, const QString&, const QString&, const QString&) {
            // The count lets a test prove that no file dialog was opened.
            ++m_file_dialogs;
            return m_chosen;
        });
        // The proportions match the geometry test: the box 800,300 to 1200,500 with a size of 40 x
        // 20 mm comes to 0.1 mm per pixel on both axes.
        QImage photo(2000, 1000, QImage::Format_RGB32);
        photo.fill(QColor(230, 230, 230));
        m_chosen = QDir(m_root->base()).filePath("badge.png");
        ASSERT_TRUE(photo.save(m_chosen));
        // There is no parent widget, so the unique_ptr is the only owner.
        m_editor = std::make_unique<TemplateEditor>(nullptr, m_item, "Значок", [this] { ++m_changes; });
        m_editor->show();
        // Delivers the pending show and layout events before a test starts clicking.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The editor goes first, while the hooks and the data root still exist. The hooks capture
        // this fixture, so they must be cleared before it is destroyed. If SetUp stopped early the
        // pointer is null and reset does nothing.
        m_editor.reset();
        app::set_message_box_hook({});
        set_open_file_hook({});
        DataRootTest::TearDown();
    }

    // Entries are found by object name, the field key plus "_entry"; an unknown key gives null.
    QLineEdit* entry(const QString& key) const { return m_editor->findChild<QLineEdit*>(key + "_entry"); }
    void type(const QString& key, const QString& text) { real_input::retype(entry(key), text); }
    void press_enter(const QString& key, bool keypad = false)
    {
        real_input::press_enter_in(entry(key), keypad);
    }
    void click(const QString& name) { real_input::click(m_editor->findChild<QPushButton*>(name)); }

    // Drags from one photo pixel to another on the canvas.
    void draw_area(QPointF from_px, QPointF to_px)
    {
        TemplateCanvas* canvas = m_editor->canvas();
        // The mapping is copied when the drag starts, so an image must already be loaded, and both
        // ends of the drag use the same scale.
        const TemplateCanvas::Mapping map = canvas->pixel_mapping;
        const auto at = [&map](QPointF px) {
            return QPointF(map.offset_x + px.x() * map.scale_x, map.offset_y + px.y() * map.scale_y);
        };
        // The last argument is the buttons still held, which is why the release passes NoButton.
        // sendEvent returns after the canvas has handled the event, so the result can be checked
        // at once.
        const auto send = [canvas](QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
            QMouseEvent event(type, pos, canvas->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        };
        send(QEvent::MouseButtonPress, at(from_px), Qt::LeftButton);
        send(QEvent::MouseMove, at(to_px), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at(to_px), Qt::NoButton);
    }

    // Reads the database, not the editor, so it shows what was really stored.
    QList<database::Row> views() const { return database::list_catalog_mockup_views(m_item); }

    qlonglong m_item = 0;
    std::unique_ptr<TemplateEditor> m_editor;
    QStringList m_messages;
    QString m_chosen;
    // Counts calls of the callback given to the editor.
    int m_changes = 0;
    int m_file_dialogs = 0;
};

} // namespace

TEST_F(TemplateEditorTest, DrawingTheAreaAndTypingItsSizeSavesACalibratedView)
{
    EXPECT_EQ(m_editor->windowTitle(), "Шаблон визуализации: Значок");
    // Nothing is chosen yet, so the save is refused. value(0) gives an empty text if no notice
    // came, which fails the check without an out-of-range access.
    click("save_template_button");
    EXPECT_EQ(m_messages.value(0), "Выберите изображение изделия.");

    click("new_view_button");
    click("image_button");
    // The field points into the product image folder, not at the chosen badge.png.
    EXPECT_TRUE(
        m_editor->field("image_path").startsWith(QDir(app_paths::MOCKUP_PRODUCT_DIR()).filePath("product_")));
    draw_area({800, 300}, {1200, 500});
    // Left, top, right and bottom in photo pixels, not screen pixels.
    EXPECT_EQ(m_editor->field("_area_px_box"), "800,300,1200,500");
    click("save_template_button");
    EXPECT_EQ(m_messages.value(1), "Укажите ширину и высоту области печати в миллиметрах.");

    type("area_width_mm", "40");
    type("area_height_mm", "20");
    // Enter applies the typed size to the drawn box: 2000 pixels at 0.1 mm are 200.0, and the top
    // at 300 pixels is 30.0.
    press_enter("area_height_mm");
    EXPECT_EQ(m_editor->field("product_width_mm"), "200.0");
    EXPECT_EQ(m_editor->field("area_y_mm"), "30.0");
    // A picture of the window is written only when this variable is set.
    if (const QByteArray folder = qgetenv("UV_SCREENSHOT_DIR"); !folder.isEmpty()) {
        m_editor->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("template_editor.png"));
    }
    click("save_template_button");
    // Still the two earlier notices, so this save was accepted.
    EXPECT_EQ(m_messages.size(), 2);
    ASSERT_EQ(views().size(), 1);
    const database::Row view = views()[0];
    // No name was typed; this is the default.
    EXPECT_EQ(view.value("name"), "Лицевая сторона");
    EXPECT_DOUBLE_EQ(view.value("product_width_mm").toDouble(), 200);
    EXPECT_DOUBLE_EQ(view.value("product_height_mm").toDouble(), 100);
    EXPECT_DOUBLE_EQ(view.value("area_x_mm").toDouble(), 80);
    // The two refused saves did not call back.
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(m_editor->edit_id(), view.value("id").toLongLong());
    EXPECT_EQ(m_editor->findChild<QTableWidget*>("views_table")->rowCount(), 1);
    database::sql::Connection db = database::connect();
    // Saving a view also switches the item's allow_mockup on; the insert in SetUp did not set it.
    EXPECT_EQ(database::query_rows(db, "SELECT allow_mockup FROM catalog_items WHERE id = ?", {m_item})
                  .value(0)
                  .value("allow_mockup")
                  .toInt(),
              1);

    // Reopened, it shows the stored texts; retyping the size changes the area size only.
    click("new_view_button");
    EXPECT_EQ(m_editor->field("product_width_mm"), "");
    auto* table = m_editor->findChild<QTableWidget*>("views_table");
    // Item rectangles are in viewport coordinates, so the click has to go to the viewport.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(0, 0)).center());
    EXPECT_EQ(m_editor->edit_id(), view.value("id").toLongLong());
    EXPECT_EQ(m_editor->field("product_width_mm"), "200.0");
    type("area_width_mm", "30");
    press_enter("area_width_mm");
    // Calibrating again from the 400-pixel box would have given 30 / 400 * 2000 = 150.
    EXPECT_EQ(m_editor->field("product_width_mm"), "200.0");

    // Deleting also leaves the editor with no current view.
    click("delete_view_button");
    EXPECT_TRUE(views().isEmpty());
    EXPECT_FALSE(m_editor->edit_id().has_value());
}

TEST_F(TemplateEditorTest, SizesWithoutADrawnAreaAskForTheMark)
{
    click("new_view_button");
    click("image_button");
    type("area_width_mm", "40");
    type("area_height_mm", "20");
    click("save_template_button");
    EXPECT_EQ(m_messages.value(0), "Обведите область печати в большом окне редактора.");
    // A box of 3 screen pixels or less is no area.
    const TemplateCanvas::Mapping map = m_editor->canvas()->pixel_mapping;
    // Dividing by the scale makes the box exactly 3 screen pixels wide. It is 300 photo pixels
    // high, so one narrow side is enough to reject it.
    draw_area({100, 100}, {100 + 3 / map.scale_x, 400});
    EXPECT_EQ(m_editor->field("_area_px_box"), "");
    EXPECT_TRUE(views().isEmpty());
}

TEST_F(TemplateEditorTest, AnUnreadableImageIsReportedAndChangesNothing)
{
    click("new_view_button");
    click("image_button");
    const QString kept = m_editor->field("image_path");
    // Hidden files are listed too, so a leftover of a failed import would show up.
    const QStringList products = QDir(app_paths::MOCKUP_PRODUCT_DIR()).entryList(QDir::Files | QDir::Hidden);
    QList<test_support::ImageFile> files = test_support::write_damaged_images(QDir(m_root->base()));
    files.append({"text named .jpg", QDir(m_root->base()).filePath("broken.jpg")});
    test_support::write_file(files.last().path, "not a picture");
    for (const test_support::ImageFile& file : files) {
        SCOPED_TRACE(file.label.toStdString());
        // Cleared for each file, so that exactly one notice can be expected every time.
        m_messages.clear();
        m_chosen = file.path;
        click("image_button");
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(m_messages[0].startsWith("Не удалось загрузить изображение:\n"))
            << m_messages[0].toStdString();
        EXPECT_TRUE(m_messages[0].contains(QDir::toNativeSeparators(file.path)));
        EXPECT_EQ(m_editor->field("image_path"), kept);
        EXPECT_EQ(QDir(app_paths::MOCKUP_PRODUCT_DIR()).entryList(QDir::Files | QDir::Hidden), products);
    }
}

TEST_F(TemplateEditorTest, EnterInAnEntryOnlyRefreshesThePreview)
{
    click("new_view_button");
    click("image_button");
    draw_area({800, 300}, {1200, 500});
    type("area_width_mm", "40");
    type("area_height_mm", "20");
    const QString image = m_editor->field("image_path");
    // Choosing the image has already opened a dialog, so later checks compare with this count, not
    // with zero.
    const int file_dialogs = m_file_dialogs;

    struct Case
    {
        const char* key;
        const char* text;
        bool keypad;
    };
    // The sizes are retyped with the same values, so the calibration has to stay the same. The
    // name changes, and its last text is the one expected in the database at the end.
    const Case cases[] = {
        {"name", "Крышка", false},     {"name", "Крышка сверху", true}, {"area_width_mm", "40", false},
        {"area_width_mm", "40", true}, {"area_height_mm", "20", false}, {"area_height_mm", "20", true},
    };
    const auto enter_everywhere = [&](const char* stage) {
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(stage) + ": " + row.key + (row.keypad ? ", keypad Enter" : ", Return"));
            const std::optional<qlonglong> edit_id = m_editor->edit_id();
            const QString px_box = m_editor->field("_area_px_box");
            type(row.key, row.text);
            // Taken after typing and before Enter, so any difference can only come from the key
            // press.
            QMap<QString, QString> before;
            for (const char* key : {"name", "area_width_mm", "area_height_mm"}) {
                before[key] = m_editor->field(key);
            }
            press_enter(row.key, row.keypad);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(m_file_dialogs, file_dialogs);
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.value(0).toStdString();
            EXPECT_TRUE(m_editor->isVisible());
            EXPECT_EQ(m_editor->field("image_path"), image);
            EXPECT_EQ(m_editor->field("_area_px_box"), px_box);
            EXPECT_EQ(m_editor->edit_id(), edit_id);
            for (auto it = before.begin(); it != before.end(); ++it) {
                EXPECT_EQ(m_editor->field(it.key()), it.value()) << it.key().toStdString();
            }
        }
    };

    // Run once with no edit id and again after saving, because Enter must neither create a view
    // nor leave the one being edited.
    enter_everywhere("drawn, not saved");
    // Enter in a size entry has turned the drawn area into millimetres.
    EXPECT_EQ(m_editor->field("product_width_mm"), "200.0");
    EXPECT_EQ(m_editor->field("area_y_mm"), "30.0");
    EXPECT_TRUE(views().isEmpty());

    click("save_template_button");
    ASSERT_EQ(views().size(), 1);
    enter_everywhere("saved view");
    // Saving again updates the same row, so there is still one view, now with the last typed name.
    click("save_template_button");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.value(0).toStdString();
    ASSERT_EQ(views().size(), 1);
    EXPECT_EQ(views()[0].value("name"), "Крышка сверху");
}

TEST_F(TemplateEditorTest, NoButtonIsAnAccidentalDefault)
{
    click("new_view_button");
    // Qt makes push buttons in a dialog auto-default, and Enter in a line edit can then press one.
    // Joining the names makes a failure list the buttons concerned.
    EXPECT_EQ(test_support::accidental_default_buttons(m_editor.get()).join(", ").toStdString(), "");
}
