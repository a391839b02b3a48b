/*
 * Shrinks the process-wide Qt fonts in steps as one window gets narrower. The constructor records
 * base fonts and sizes; after that the first zero timer and each resize of the window lead to
 * _update_adaptive_fonts, which turns the width into a delta and hands it to _apply when it
 * differs from the last one. The fonts live in QApplication, not in this object, so the destructor
 * has to undo a shrink that is still in force.
 */
#include "app/adaptive_fonts.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

// The classes Qt's platform themes give fonts of their own (QPlatformTheme::Font).
const char* const THEMED_FONT_CLASSES[] = {
    "QMenu",
    "QMenuBar",
    "QMenuItem",
    "QMessageBox",
    "QLabel",
    "QTipLabel",
    "QStatusBar",
    "QMdiSubWindowTitleBar",
    "QDockWidgetTitle",
    "QPushButton",
    "QCheckBox",
    "QRadioButton",
    "QToolButton",
    "QAbstractItemView",
    "QListView",
    "QHeaderView",
    "QListBox",
    "QComboMenuItem",
    "QComboLineEdit",
    "QSmallFont",
    "QMiniFont",
};

// Sizes in pixels count as points, as a size without unit would.
int size_of(const QFont& font)
{
    if (font.pointSizeF() > 0) {
        // Fractional point sizes are rounded, so 8.25 counts as 8.
        return qRound(font.pointSizeF());
    }
    // Qt reports -1 for a pixel size that is not set; it becomes 0, which the constructor takes as
    // no usable size.
    return std::max(0, font.pixelSize());
}

} // namespace

int _font_delta_for_width(int width)
{
    if (width < 1050) {
        return -2;
    }
    if (width < 1140) {
        return -1;
    }
    return 0;
}

int _adapted_font_size(int base_size, int delta)
{
    // A 9-point base at delta -2 gives 8, not 7.
    return std::max(8, base_size + delta);
}

AdaptiveFonts::AdaptiveFonts(QWidget* window) : QObject(window), m_window(window)
{
    setObjectName("adaptive_fonts");
    const QFont application_font = QApplication::font();
    if (size_of(application_font) > 0) {
        // The application font goes in first: _apply walks the list in order and must set it
        // before the class fonts.
        m_fonts.push_back({QByteArray(), application_font, size_of(application_font)});
    }
    for (const char* class_name : THEMED_FONT_CLASSES) {
        const QFont font = QApplication::font(class_name);
        // A class without a font of its own follows the application font.
        if (font != application_font && size_of(font) > 0) {
            m_fonts.push_back({QByteArray(class_name), font, size_of(font)});
        }
    }
    if (window != nullptr) {
        window->installEventFilter(this);
    }
    QTimer::singleShot(0, this, &AdaptiveFonts::_update_adaptive_fonts);
}

AdaptiveFonts::~AdaptiveFonts()
{
    if (m_delta.value_or(0) != 0) {
        _apply(0);
    }
}

bool AdaptiveFonts::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        _update_adaptive_fonts();
    }
    return false;
}

void AdaptiveFonts::_update_adaptive_fonts()
{
    if (m_window == nullptr) {
        return;
    }
    const int width = m_window->width();
    if (width <= 0) {
        return;
    }
    const int delta = _font_delta_for_width(width);
    // An empty m_delta equals no number, so the first update goes through even for delta 0. Later,
    // going from 1060 to 1130 px stays at -1 and stops here.
    if (m_delta == delta) {
        return;
    }
    // Stored before _apply, so a resize set off by the new fonts within the same band ends at the
    // comparison above.
    m_delta = delta;
    _apply(delta);
}

void AdaptiveFonts::_apply(int delta)
{
    // Setting the application font makes Qt forget the class fonts, so those follow it.
    bool application_font_changed = false;
    for (const ManagedFont& managed : m_fonts) {
        QFont target = managed.base;
        target.setPointSize(_adapted_font_size(managed.base_size, delta));
        if (managed.class_name.isEmpty()) {
            // Setting an equal font again would send needless font changes through the widgets.
            if (QApplication::font() != target) {
                QApplication::setFont(target);
                application_font_changed = true;
            }
        } else if (application_font_changed || QApplication::font(managed.class_name.constData()) != target) {
            QApplication::setFont(target, managed.class_name.constData());
        }
    }
}

} // namespace app
