#include "mockups/mockup_files.h"

#include "base/app_paths.h"
#include "mockups/image_io.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

using vips::VImage;

namespace mockup_editor {

QString placeholder_path()
{
    return QDir(app_paths::MOCKUP_ASSETS_DIR()).filePath(QStringLiteral("your-logo.png"));
}

QString product_image_folder()
{
    const QString folder = app_paths::MOCKUP_PRODUCT_DIR();
    QDir().mkpath(folder);
    return folder;
}

QString _new_image_path(const QString& folder, const QString& category, const QString& suffix)
{
    QDir().mkpath(folder);
    const QString hex = QUuid::createUuid().toString(QUuid::Id128);
    return QDir(folder).filePath(QStringLiteral("%1_%2%3").arg(category, hex, suffix));
}

QString copy_image(const QString& source, const QString& category)
{
    const VImage image = _open_image(source, true);
    const bool as_png = image.has_alpha() ||
                        QFileInfo(source).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    const QString folder = category == QLatin1String("product") ? app_paths::MOCKUP_PRODUCT_DIR()
                                                                : app_paths::MOCKUP_ARTWORK_DIR();
    const QString target =
        _new_image_path(folder, category, as_png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    // One streamed pass from the decoder to the encoder (the pixels are only decoded while the copy is
    // written); an opaque image gets its alpha band only after the shrink, so the band is not resampled.
    _decoding(source, [&] {
        const VImage colour = image.has_alpha() ? _to_rgba(image) : _to_rgb(image);
        const VImage shrunk = _shrink_to_fit(colour, COPY_MAX_SIDE, COPY_MAX_SIDE);
        if (as_png) {
            _save_png(_to_rgba(shrunk), target);
        } else {
            _save_jpeg(_to_rgb(shrunk), target);
        }
    });
    return target;
}

} // namespace mockup_editor
