#pragma once

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace mockup_editor {

class CropCanvas;

// Cuts the product out of a photo; the accepted result is saved as a new JPEG in the product folder.
class ImageCropDialog : public QDialog
{
    Q_OBJECT

public:
    // Throws when the photo cannot be read.
    ImageCropDialog(QWidget* parent, const QString& photo_path, std::function<void(const QString&)> callback);

    // The selection in canvas pixels, as drawn.
    void set_selection(const QRectF& selection);
    // Photo pixels of the selection cut to the image: (left, top, right, bottom).
    QRect selection_in_photo() const;
    // Saves the selection (or the whole photo when there is none or it is 10 pixels or less).
    void apply_crop();
    void use_whole();

private:
    void finish(const QRect& box);

    QString m_photo_path;
    QSize m_photo_size;
    std::function<void(const QString&)> m_callback;
    CropCanvas* m_canvas = nullptr;
};

} // namespace mockup_editor
