/*
 * Shows one month as a grid of day buttons and writes the clicked day into the line edit it was
 * opened for. The state behind it is m_month, kept on the first of the month: the constructor
 * takes it from the field's text and the arrows shift it, and after either _rebuild_days has to
 * run to bring the title and the buttons in line. A click ends in _choose, which joins the
 * button's day to m_month and closes the dialog.
 */
#include "app/widgets/calendar_popup.h"

#include "app/widgets/form_values.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

const char* const MONTH_NAMES[12] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                     "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
const char* const WEEKDAY_NAMES[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

// Widths are given in characters of the widget's font, as the rest of the forms are.
int width_of_chars(const QWidget* widget, int chars)
{
    return widget->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12;
}

} // namespace

QString _calendar_month_title(const QDate& month)
{
    // The date must be valid: an invalid one has month 0 and would index before the table. The
    // year 987 is padded to "0987".
    return QString::fromUtf8(MONTH_NAMES[month.month() - 1]) + " " +
           QString::number(month.year()).rightJustified(4, QLatin1Char('0'));
}

} // namespace app

CalendarPopup::CalendarPopup(QWidget* parent, QLineEdit* field)
    : QDialog(parent != nullptr ? parent->window() : nullptr), m_field(field)
{
    setObjectName("calendar_popup");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Выбор даты");
    setWindowModality(Qt::ApplicationModal);

    const QDate first = app::_date_from_text(field != nullptr ? field->text() : QString());
    // Dropping the day (27-06-2026 becomes 1 June) lets dayOfWeek give the month's first weekday
    // and keeps addMonths from clipping a 31st.
    m_month = QDate(first.year(), first.month(), 1);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 8);
    m_layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable

    auto* navigation = new QHBoxLayout();
    auto* previous = new QPushButton("‹", this);
    previous->setObjectName("previous_month");
    previous->setFixedWidth(app::width_of_chars(previous, 3));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one.
    previous->setAutoDefault(false);
    m_month_header = new QLabel(this);
    m_month_header->setObjectName("month_header");
    m_month_header->setAlignment(Qt::AlignCenter);
    QFont header_font = m_month_header->font();
    header_font.setBold(true);
    header_font.setPointSize(10);
    m_month_header->setFont(header_font);
    auto* next = new QPushButton("›", this);
    next->setObjectName("next_month");
    next->setFixedWidth(app::width_of_chars(next, 3));
    next->setAutoDefault(false);
    navigation->addWidget(previous);
    navigation->addWidget(m_month_header, 1);
    navigation->addWidget(next);
    m_layout->addLayout(navigation);

    auto* weekdays = new QGridLayout();
    weekdays->setSpacing(1);
    for (int column = 0; column < 7; ++column) {
        auto* label = new QLabel(QString::fromUtf8(app::WEEKDAY_NAMES[column]), this);
        label->setAlignment(Qt::AlignCenter);
        // The weekday names and the days sit in separate grids, so both use four characters and a
        // spacing of 1 to line up.
        label->setFixedWidth(app::width_of_chars(label, 4));
        weekdays->addWidget(label, 0, column);
    }
    m_layout->addLayout(weekdays);

    QObject::connect(previous, &QPushButton::clicked, this, &CalendarPopup::show_previous_month);
    QObject::connect(next, &QPushButton::clicked, this, &CalendarPopup::show_next_month);
    // Needs m_month, m_month_header and m_layout set, and the weekday row already added, because
    // the days go to the layout's end.
    _rebuild_days();

    move(QCursor::pos());
    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void CalendarPopup::show_previous_month()
{
    m_month = m_month.addMonths(-1);
    _rebuild_days();
}

void CalendarPopup::show_next_month()
{
    m_month = m_month.addMonths(1);
    _rebuild_days();
}

void CalendarPopup::_rebuild_days()
{
    m_month_header->setText(app::_calendar_month_title(m_month));
    // Takes the old buttons along and leaves the layout by itself; on the first call it is null.
    // The arrows are children of the dialog, so the button whose click led here survives.
    delete m_days;
    m_days = new QWidget(this);
    m_days->setObjectName("days");
    auto* grid = new QGridLayout(m_days);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);

    // Whole weeks, Monday first; the cells of the neighbouring months stay blank and disabled.
    const int leading = m_month.dayOfWeek() - 1;
    const int days = m_month.daysInMonth();
    // Rounds up to whole weeks: August 2026 starts on a Saturday, so 5 blanks and 31 days give (5
    // + 31 + 6) / 7 = 6 rows, and cell 5 is day 1.
    const int rows = (leading + days + 6) / 7;
    for (int cell = 0; cell < rows * 7; ++cell) {
        const int day = cell - leading + 1;
        auto* button = new QPushButton(m_days);
        button->setFixedWidth(app::width_of_chars(button, 4));
        button->setAutoDefault(false);
        if (day >= 1 && day <= days) {
            button->setText(QString::number(day));
            button->setObjectName(QStringLiteral("day_%1").arg(day));
            // Only the day is captured; _choose reads the month from m_month, which holds because
            // a change of month replaces the buttons.
            QObject::connect(button, &QPushButton::clicked, this, [this, day] { _choose(day); });
        } else {
            button->setEnabled(false);
        }
        grid->addWidget(button, cell / 7, cell % 7);
    }
    m_layout->addWidget(m_days);
}

void CalendarPopup::_choose(int day)
{
    // The QPointer turns null if the field is destroyed while the dialog is open; the click then
    // just closes it.
    if (m_field != nullptr) {
        m_field->setText(app::_date_for_input(QDate(m_month.year(), m_month.month(), day)));
    }
    accept();
}
