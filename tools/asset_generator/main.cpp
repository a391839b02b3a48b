#include "tools/asset_generator/brand_images.h"
#include "tools/asset_generator/product_photos.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextStream>

#include <exception>

// Usage: asset_generator <assets folder> [--show-print-areas]
// Rewrites the starter product photos and the demonstration logo in <assets>/mockups and the
// window icon in <assets>/branding. --show-print-areas outlines each print area, for checking the
// geometry by eye; never ship those copies.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList arguments = application.arguments().mid(1);
    const bool show_print_areas = arguments.contains(QStringLiteral("--show-print-areas"));
    QStringList folders = arguments;
    folders.removeAll(QStringLiteral("--show-print-areas"));
    if (folders.size() != 1) {
        err << "usage: asset_generator <assets folder> [--show-print-areas]\n";
        return 2;
    }
    const QDir root(folders.front());

    try {
        QStringList written =
            asset_generator::write_product_photos(root.filePath(QStringLiteral("mockups")), show_print_areas);
        written.append(asset_generator::write_logo(root.filePath(QStringLiteral("mockups"))));
        written.append(asset_generator::write_icon(root.filePath(QStringLiteral("branding"))));
        for (const QString& path : written) {
            QImageReader reader(path);
            out << path;
            for (int i = 0; i < reader.imageCount(); ++i) {
                const QSize size = reader.read().size();
                out << "  " << size.width() << "x" << size.height();
                reader.jumpToNextImage();
            }
            out << "\n";
        }
    } catch (const std::exception& error) {
        err << "asset_generator: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
