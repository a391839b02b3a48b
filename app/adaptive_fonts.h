#pragma once

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class QWidget;

// Fonts that shrink by one or two points when the main window is made narrow.
namespace app {

// -2 below 1050 px, -1 from 1050 up to 1139 px, 0 from 1140 px on.
int _font_delta_for_width(int width);
// max(8, base_size + delta): no managed font ever goes below 8 points.
int _adapted_font_size(int base_size, int delta);

// Qt's counterpart of shared named fonts: the application font, plus the per-class fonts the
// platform theme sets for menus, headers, tool tips, message boxes and the like
// (QApplication::font(className)). Every widget without a font of its own follows them.
// Base sizes are recorded once; the fonts are set again only when the window's width crosses
// into another band, always from the base sizes, so going back restores them exactly.
class AdaptiveFonts : public QObject
{
    Q_OBJECT

public:
    struct ManagedFont
    {
        QByteArray class_name; // empty: the application font
        QFont base;
        int base_size = 0;
    };

    // Records the base sizes, follows the window's resize events and schedules one update for
    // the moment the event loop is idle.
    explicit AdaptiveFonts(QWidget* window);
    // Gives the fonts back their base sizes: a window made later starts from them, not from
    // this window's adapted ones.
    ~AdaptiveFonts() override;

    const std::vector<ManagedFont>& fonts() const { return m_fonts; }
    // The delta applied last; none before the first update.
    std::optional<int> applied_delta() const { return m_delta; }

    void _update_adaptive_fonts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _apply(int delta);

    QPointer<QWidget> m_window;
    std::vector<ManagedFont> m_fonts;
    std::optional<int> m_delta;
};

} // namespace app
