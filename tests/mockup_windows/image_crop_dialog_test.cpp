/*
 * These tests drive the crop dialog without a mouse: they build it around a generated photo, set a
 * selection in canvas coordinates and click the apply button or reject the dialog. The dialog
 * hands the saved file's path to the callback given at construction, so each test captures that
 * path, or the fact of a call, in a local variable. The expected size is then compared with the
 * file on disk, not with what the canvas shows. The canvas must have its final size before a
 * selection is computed, so the dialog is shown and events are processed first.
 */
#include "app/logging/app_paths.h"
#include "mockups/editor/image_crop_dialog.h"
#include "tests/test_support/data_root.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace mockup_editor;

namespace {

class ImageCropDialogTest : public test_support::DataRootTest
{
protected:
    QString make_photo(int width, int height)
    {
        QImage photo(width, height, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        const QString path = QDir(m_root->base()).filePath("photo.png");
        // EXPECT and not ASSERT, because a fatal assertion can be used only in a function
        // returning void.
        EXPECT_TRUE(photo.save(path));
        return path;
    }
};

} // namespace

TEST_F(ImageCropDialogTest, SelectionIsCutToTheImageAndTinyOnesUseTheWholePhoto)
{
    struct Case
    {
        const char* name;
        QRectF selection; // relative to the image's top-left on the canvas
        QSize saved;
    };
    // The first selection spans x -20 to 100 and y -30 to 50, so clipping at 0 leaves 100 x 50.
    // The second has negative sizes and normalises to x 50 to 150, y 60 to 120, which is 100 x 60.
    const Case cases[] = {
        {"from outside the top-left corner", QRectF(-20, -30, 120, 80), QSize(100, 50)},
        {"dragged backwards", QRectF(150, 120, -100, -60), QSize(100, 60)},
        {"8 pixels wide is ignored", QRectF(10, 0, 8, 200), QSize(300, 200)},
    };
    const QString photo = make_photo(300, 200);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QString delivered;
        ImageCropDialog dialog(nullptr, photo, [&delivered](const QString& path) { delivered = path; });
        EXPECT_EQ(dialog.windowTitle(), "Обрезка изображения изделия");
        dialog.show();
        QApplication::processEvents();
        const QWidget* canvas = dialog.findChild<QWidget*>("crop_canvas");
        ASSERT_NE(canvas, nullptr);
        // At 900 x 680 a 300 x 200 photo is shown at scale 1, centred.
        const QPointF origin((canvas->width() - 300) / 2, (canvas->height() - 200) / 2);
        // The table's rectangles start from the image's corner, while the dialog expects canvas
        // coordinates, hence the shift by the origin.
        dialog.set_selection(row.selection.translated(origin));
        dialog.findChild<QPushButton*>("apply_crop_button")->click();
        ASSERT_FALSE(delivered.isEmpty());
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
    dialog.reject();
    EXPECT_FALSE(called);
    // A folder that does not exist also lists as empty, so this holds whether or not the dialog
    // created it.
    EXPECT_TRUE(QDir(app_paths::MOCKUP_PRODUCT_DIR()).entryList({"product_*"}, QDir::Files).isEmpty());
}

TEST_F(ImageCropDialogTest, ALargePhotoIsCutAtItsOwnResolution)
{
    QString delivered;
    ImageCropDialog dialog(nullptr, make_photo(3000, 2000),
                           [&delivered](const QString& path) { delivered = path; });
    dialog.show();
    QApplication::processEvents();
    const QWidget* canvas = dialog.findChild<QWidget*>("crop_canvas");
    // Shown within (width - 30) x (height - 30), proportions kept.
    const double scale = std::min((canvas->width() - 30) / 3000.0, (canvas->height() - 30) / 2000.0);
    const QPointF origin((canvas->width() - std::round(3000 * scale)) / 2.0,
                         (canvas->height() - std::round(2000 * scale)) / 2.0);
    // The right half of the photo's upper half, dragged 50 canvas pixels past the right edge. On a
    // 930 x 630 canvas the scale would be 0.3 and the origin (15, 15), so the selection would
    // start at x 465 and be 500 wide; clipped and scaled back it gives 3000 - 1500 = 1500 photo
    // pixels.
    dialog.set_selection(QRectF(origin + QPointF(1500 * scale, 0), QSizeF(1500 * scale + 50, 1000 * scale)));
    dialog.findChild<QPushButton*>("apply_crop_button")->click();
    const QSize saved = QImage(delivered).size();
    EXPECT_EQ(saved.width(), 1500);
    // The lower edge falls inside the photo, so its height may be off by a pixel after the trip
    // through the scale.
    EXPECT_NEAR(saved.height(), 1000, 1);
}
