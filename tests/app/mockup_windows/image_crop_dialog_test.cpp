/*
 * Works the crop dialog as a user would: draws a selection on the canvas, presses a button or
 * Enter, and then looks at the file delivered and at the folder of product photos. The dialog
 * takes the path of a photo and a callback, which receives the path of the saved picture. The
 * tests work out where the photo lies from the size of the canvas, so the dialog has to be shown
 * and laid out before a drag is aimed.
 */
#include "app/mockup_windows/image_crop_dialog.h"
#include "base/app_paths.h"
#include "mockups/image_io.h"
#include "tests/test_support/damaged_images.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/default_buttons.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace mockup_editor;

namespace {

class ImageCropDialogTest : public test_support::DataRootTest
{
protected:
    // Each call writes the same photo.png again. The picture is one flat colour, so the tests can
    // tell crops apart by size but not by content.
    QString make_photo(int width, int height)
    {
        QImage photo(width, height, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        const QString path = QDir(m_root->base()).filePath("photo.png");
        EXPECT_TRUE(photo.save(path));
        return path;
    }
    static QWidget* canvas_of(QDialog& dialog) { return dialog.findChild<QWidget*>("crop_canvas"); }
    static void click(QDialog& dialog, const char* name)
    {
        real_input::click(dialog.findChild<QPushButton*>(name));
    }
    // Counts by the prefix that saved pictures carry, so a test can compare the number before and
    // after a step.
    static int saved_photos()
    {
        return QDir(app_paths::MOCKUP_PRODUCT_DIR()).entryList({"product_*"}, QDir::Files).size();
    }
};

} // namespace

TEST_F(ImageCropDialogTest, SelectionIsCutToTheImageAndTinyOnesUseTheWholePhoto)
{
    struct Case
    {
        const char* name;
        QPointF from, to; // relative to the image's top-left on the canvas
        QSize saved;
    };
    // The first selection loses its part outside the photo and keeps (0, 0) to (100, 50). The
    // second is turned round: 150 - 50 = 100 wide and 120 - 60 = 60 high. The third is tall but
    // just 8 wide, so the whole 300 x 200 photo is saved.
    const Case cases[] = {
        {"from outside the top-left corner", {-20, -30}, {100, 50}, QSize(100, 50)},
        {"dragged backwards", {150, 120}, {50, 60}, QSize(100, 60)},
        {"8 pixels wide is ignored", {10, 0}, {18, 200}, QSize(300, 200)},
    };
    const QString photo = make_photo(300, 200);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QString delivered;
        ImageCropDialog dialog(nullptr, photo, [&delivered](const QString& path) { delivered = path; });
        EXPECT_EQ(dialog.windowTitle(), "Обрезка изображения изделия");
        dialog.show();
        QApplication::processEvents();
        QWidget* canvas = canvas_of(dialog);
        ASSERT_NE(canvas, nullptr);
        // At 900 x 680 a 300 x 200 photo is shown at scale 1, centred.
        const QPointF origin((canvas->width() - 300) / 2, (canvas->height() - 200) / 2);
        real_input::drag(canvas, origin + row.from, origin + row.to);
        click(dialog, "apply_crop_button");
        ASSERT_FALSE(delivered.isEmpty());
        // Both sides are made absolute, so the comparison does not depend on how the folder is
        // spelled.
        EXPECT_EQ(QFileInfo(delivered).absolutePath(),
                  QFileInfo(app_paths::MOCKUP_PRODUCT_DIR()).absoluteFilePath());
        EXPECT_TRUE(
            QFileInfo(delivered).fileName().contains(QRegularExpression("^product_[0-9a-f]{32}\\.jpg$")));
        EXPECT_EQ(QImage(delivered).size(), row.saved);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(ImageCropDialogTest, ClosingWritesNothing)
{
    bool called = false;
    ImageCropDialog dialog(nullptr, make_photo(50, 40), [&called](const QString&) { called = true; });
    dialog.show();
    QApplication::processEvents();
    dialog.close();
    EXPECT_FALSE(called);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(saved_photos(), 0);
}

TEST_F(ImageCropDialogTest, ADamagedPhotoFailsToOpenNamingItAndWritesNothing)
{
    for (const test_support::ImageFile& damaged : test_support::write_damaged_images(QDir(m_root->base()))) {
        SCOPED_TRACE(damaged.label.toStdString());
        bool called = false;
        // The constructor itself has to throw. Reaching the line after it means the damaged photo
        // was accepted.
        try {
            ImageCropDialog dialog(nullptr, damaged.path, [&called](const QString&) { called = true; });
            ADD_FAILURE() << "opened";
        } catch (const ImageError& error) {
            // The message is UTF-8 and shows the path with the platform's separators, so the path
            // is converted before the search.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QDir::toNativeSeparators(damaged.path)));
        }
        EXPECT_FALSE(called);
        // Hidden files are listed too, so a half-written temporary file would also be noticed.
        EXPECT_EQ(QDir(app_paths::MOCKUP_PRODUCT_DIR()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(ImageCropDialogTest, ALargePhotoIsCutAtItsOwnResolution)
{
    QString delivered;
    ImageCropDialog dialog(nullptr, make_photo(3000, 2000),
                           [&delivered](const QString& path) { delivered = path; });
    dialog.show();
    QApplication::processEvents();
    QWidget* canvas = canvas_of(dialog);
    // Shown within (width - 30) x (height - 30), proportions kept.
    const double scale = std::min((canvas->width() - 30) / 3000.0, (canvas->height() - 30) / 2000.0);
    // On a canvas of 930 x 630, for example, the scale is 0.3, the photo is shown at 900 x 600 and
    // its corner lies at (15, 15).
    const QPointF origin((canvas->width() - std::round(3000 * scale)) / 2.0,
                         (canvas->height() - std::round(2000 * scale)) / 2.0);
    const QPointF from = origin + QPointF(1500 * scale, 0);
    // Runs from the middle of the top edge to 50 pixels past the right edge. The cut at the
    // photo's edge makes the width exactly 1500, while the lower edge ends inside the photo, where
    // rounding to screen pixels may shift it by one.
    real_input::drag(canvas, from, from + QPointF(1500 * scale + 50, 1000 * scale));
    click(dialog, "apply_crop_button");
    const QSize saved = QImage(delivered).size();
    EXPECT_EQ(saved.width(), 1500);
    EXPECT_NEAR(saved.height(), 1000, 1);
}

TEST_F(ImageCropDialogTest, EnterNeitherSavesNorCloses)
{
    struct Case
    {
        const char* name;
        bool with_selection;
        const char* focused; // a button's objectName, or nothing for where the dialog puts the focus
        bool keypad;
    };
    // Covers both Enter keys, with and without a selection, and also Enter pressed on a focused
    // button, which must not trigger it either.
    const Case cases[] = {
        {"no selection, Return", false, nullptr, false},
        {"no selection, keypad Enter", false, nullptr, true},
        {"selection drawn, Return", true, nullptr, false},
        {"on the apply button", true, "apply_crop_button", true},
        {"on the whole-photo button", false, "use_whole_button", false},
    };
    const QString photo = make_photo(300, 200);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        bool called = false;
        // Measured anew for each case, so the check does not rest on the folder being empty.
        const int photos_before = saved_photos();
        ImageCropDialog dialog(nullptr, photo, [&called](const QString&) { called = true; });
        dialog.show();
        // The dialog must be the active window, or there would be no focus widget to send the key
        // to.
        real_input::activate(&dialog);
        if (row.with_selection) {
            QWidget* canvas = canvas_of(dialog);
            const QPointF origin((canvas->width() - 300) / 2, (canvas->height() - 200) / 2);
            real_input::drag(canvas, origin + QPointF(20, 20), origin + QPointF(120, 90));
        }
        QWidget* target = row.focused != nullptr ? dialog.findChild<QPushButton*>(row.focused)
                                                 : QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        real_input::press_enter_in(target, row.keypad);
        EXPECT_FALSE(called);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(saved_photos(), photos_before);
    }
}

TEST_F(ImageCropDialogTest, NoButtonIsAnAccidentalDefault)
{
    ImageCropDialog dialog(nullptr, make_photo(50, 40), [](const QString&) {});
    // Joining the names makes a failure say which buttons are at fault. No exception is passed,
    // since this dialog is to have no default button at all.
    EXPECT_EQ(test_support::accidental_default_buttons(&dialog).join(", ").toStdString(), "");
}
