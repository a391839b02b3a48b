#include "app/widgets/field_widths.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

int chars_width(const QWidget* field, int chars)
{
    return field->fontMetrics().averageCharWidth() * chars;
}

// Sets the cap now and again whenever the font or the layout it depends on changes.
class WidthCap : public QObject
{
public:
    WidthCap(QWidget* capped, QWidget* field, int chars)
        : QObject(capped), m_capped(capped), m_field(field), m_chars(chars)
    {
        capped->installEventFilter(this);
        if (field != capped) {
            field->installEventFilter(this);
        }
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::FontChange || type == QEvent::StyleChange ||
            (watched == m_capped && m_capped != m_field && type == QEvent::LayoutRequest)) {
            apply();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        if (m_field == nullptr) {
            return;
        }
        const int field_cap = std::max(m_field->minimumSizeHint().width(), chars_width(m_field, m_chars));
        int cap = field_cap;
        if (m_capped != m_field) {
            // The part at its preferred width holds the field at its preferred width; the field's
            // growth up to its cap is all the part may add.
            const int field_preferred = std::max(m_field->sizeHint().width(), m_field->minimumWidth());
            cap = m_capped->sizeHint().width() + std::max(0, field_cap - field_preferred);
        }
        if (m_capped->maximumWidth() != cap) {
            m_capped->setMaximumWidth(cap);
        }
    }

    QWidget* m_capped;
    QPointer<QWidget> m_field;
    int m_chars;
};

} // namespace

void _cap_field_width(QWidget* field, int chars)
{
    new WidthCap(field, field, chars);
}

void _cap_part_at_field(QWidget* part, QWidget* field, int chars)
{
    new WidthCap(part, field, chars);
}

} // namespace app
