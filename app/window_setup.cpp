#include "app/window_setup.h"

#include "base/app_paths.h"
#include "base/log.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWidget>

namespace app {

namespace {

// Qt draws no scrollbar arrows once the arrow buttons are styled unless it is given images, so
// small triangles are drawn once per run into a private temporary folder.
const char* const ARROW_NAMES[4] = {"up", "down", "left", "right"};

void draw_arrow(const QString& path, int direction, const QColor& colour)
{
    QImage image(9, 9, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPolygonF down({QPointF(0.5, 2.5), QPointF(8.5, 2.5), QPointF(4.5, 6.5)});
    painter.translate(4.5, 4.5);
    painter.rotate(direction == 0 ? 180 : direction == 1 ? 0 : direction == 2 ? 90 : -90);
    painter.translate(-4.5, -4.5);
    painter.drawPolygon(down);
    painter.end();
    image.save(path, "PNG");
}

QString arrow_rules()
{
    static QTemporaryDir folder(QDir::tempPath() + "/uv_vestra_arrows-XXXXXX");
    if (!folder.isValid()) {
        return QString();
    }
    QString rules;
    for (int direction = 0; direction < 4; ++direction) {
        const QString name = QString::fromLatin1(ARROW_NAMES[direction]);
        const QString normal = folder.filePath(name + ".png");
        const QString hover = folder.filePath(name + "_hover.png");
        if (!QFileInfo::exists(normal)) {
            draw_arrow(normal, direction, QColor("#34424d"));
            draw_arrow(hover, direction, QColor("#111827"));
        }
        rules += QStringLiteral("QScrollBar::%1-arrow { image: url(\"%2\"); width: 9px; height: 9px; }\n"
                                "QScrollBar::%1-arrow:hover { image: url(\"%3\"); }\n")
                     .arg(name, normal, hover);
    }
    return rules;
}

// Gives each scrollbar the look as it is first polished. The sheet goes on the scrollbars
// alone: an application-wide style sheet would stop every widget from following changes of
// the application font, and so the adaptive fonts.
class ScrollbarStyler : public QObject
{
public:
    explicit ScrollbarStyler(QObject* parent) : QObject(parent) { setObjectName("scrollbar_styler"); }

    static void style(QObject* object)
    {
        auto* bar = qobject_cast<QScrollBar*>(object);
        if (bar != nullptr && bar->styleSheet().isEmpty()) {
            bar->setStyleSheet(_scrollbar_style_sheet());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            style(watched);
        }
        return false;
    }
};

// Every image of the file (an .ico holds several sizes); null when Qt can read none.
QIcon read_icon(const QString& path)
{
    QIcon icon;
    QImageReader reader(path);
    do {
        const QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

} // namespace

void _maximize_window(QWidget* window)
{
    if (window == nullptr) {
        return;
    }
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void _apply_window_icon(QWidget* window)
{
    const QString path = app_paths::_resource_path(QString::fromLatin1(WINDOW_ICON_RESOURCE));
    if (!QFileInfo(path).isFile()) {
        return;
    }
    const QIcon icon = read_icon(path);
    if (icon.isNull()) {
        app_logging::log_action("ui.icon.load_failed", app_logging::format_details({{"path", path}}));
        return;
    }
    QApplication::setWindowIcon(icon);
    if (window != nullptr) {
        window->setWindowIcon(icon);
    }
}

bool _apply_native_theme()
{
    const QString native = QStringLiteral("windowsvista");
    if (!QStyleFactory::keys().contains(native, Qt::CaseInsensitive)) {
        return false;
    }
    QStyle* style = QStyleFactory::create(native);
    if (style == nullptr) {
        return false;
    }
    QApplication::setStyle(style);
    return true;
}

QString _scrollbar_style_sheet()
{
    // Trough #edf0f3 with border #9aa8b3; handle and arrow buttons #c7d0d8 with the dark shade
    // #8fa0ad below and right and the light shade #e7ebef above and left; arrows #34424d.
    static const QString sheet = QStringLiteral(R"(
QScrollBar { background: #edf0f3; border: 1px solid #9aa8b3; }
QScrollBar:vertical { width: 18px; margin: 18px 0 18px 0; }
QScrollBar:horizontal { height: 18px; margin: 0 18px 0 18px; }
QScrollBar::handle, QScrollBar::add-line, QScrollBar::sub-line {
    background: #c7d0d8; border: 1px solid #8fa0ad; border-top-color: #e7ebef; border-left-color: #e7ebef;
}
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::handle:hover, QScrollBar::add-line:hover, QScrollBar::sub-line:hover { background: #aebbc6; }
QScrollBar::handle:pressed, QScrollBar::add-line:pressed, QScrollBar::sub-line:pressed { background: #91a3b1; }
QScrollBar::add-line:vertical { height: 18px; subcontrol-position: bottom; subcontrol-origin: margin; }
QScrollBar::sub-line:vertical { height: 18px; subcontrol-position: top; subcontrol-origin: margin; }
QScrollBar::add-line:horizontal { width: 18px; subcontrol-position: right; subcontrol-origin: margin; }
QScrollBar::sub-line:horizontal { width: 18px; subcontrol-position: left; subcontrol-origin: margin; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)") + arrow_rules();
    return sheet;
}

void _configure_scrollbar_style()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr ||
        application->findChild<QObject*>("scrollbar_styler", Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    application->installEventFilter(new ScrollbarStyler(application));
    for (QWidget* widget : QApplication::allWidgets()) {
        ScrollbarStyler::style(widget);
    }
}

} // namespace app
