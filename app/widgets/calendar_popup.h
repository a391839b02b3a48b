#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>

class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace app {

// "июнь 2026": the month's name in lower-case nominative and the four-digit year.
QString _calendar_month_title(const QDate& month);

} // namespace app

// The date picker of the date fields: a small modal window titled "Выбор даты" that opens at
// the pointer on the month of the field's date (today's month when the text is no date).
// Clicking a day writes it into the field as "27-06-2026" and closes; closing the window any
// other way leaves the field as it was.
class CalendarPopup : public QDialog
{
    Q_OBJECT

public:
    // Opens at once; deletes itself when closed.
    CalendarPopup(QWidget* parent, QLineEdit* field);

    // The first day of the month shown.
    QDate shown_month() const { return m_month; }

    void show_previous_month();
    void show_next_month();

private:
    void _rebuild_days();
    void _choose(int day);

    QPointer<QLineEdit> m_field;
    QDate m_month;
    QLabel* m_month_header = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_days = nullptr;
};
