#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// What the "Отчёты" tab shows: the sums of a period's orders, items and proposals, by month, print
// type, status and customer. Read once as sums by stored date text (ReportSource); a period's
// report is then made from those sums without reading the orders again.
namespace database {

// The longest run of months the monthly chart shows: a longer period shows its last months.
inline constexpr int REPORT_MONTHS_SHOWN = 24;
inline constexpr int REPORT_TOP_CUSTOMERS = 10;

// Days of order and proposal dates, both ends included; an invalid end is open (all time).
struct ReportPeriod
{
    QDate from;
    QDate to;
};

// A customer's orders summed; the balance is revenue minus prepayment.
struct ReportCustomer
{
    qint64 id = 0;
    QString name;
    QString phone;
    qint64 orders = 0;
    double revenue = 0.0;
    double balance = 0.0;
};

// The stored rows summed by stored date text, each text read as a day once.
struct ReportSource
{
    struct Day
    {
        // Invalid when the text is no date.
        QDate date;
        // year * 12 + month - 1, of the date and of the date a year later.
        int month = 0;
        int month_a_year_on = 0;
        QDate a_year_on;
    };
    struct OrderGroup
    {
        qint64 customer_id = 0;
        int day = 0;    // into days
        int status = 0; // into statuses
        qint64 orders = 0;
        double revenue = 0.0;
        double prepayment = 0.0;
    };
    struct PrintTypeGroup
    {
        int day = 0;
        int print_type = 0; // into print_types
        double revenue = 0.0;
    };
    struct ProposalGroup
    {
        int day = 0;
        qint64 proposals = 0;
        qint64 accepted = 0;
    };

    // One per distinct stored date text of orders and proposals.
    std::vector<Day> days;
    QStringList statuses;
    QStringList print_types;
    // By customer.
    std::vector<OrderGroup> orders;
    // Of orders that are not cancelled.
    std::vector<PrintTypeGroup> print_type_revenue;
    std::vector<ProposalGroup> proposals;
    // Customers owing for ready or issued orders, whatever their dates; the largest balance first.
    QList<ReportCustomer> debtors;
};

struct ReportFigures
{
    // Orders in the period that are not cancelled, and their sums.
    qint64 orders = 0;
    double revenue = 0.0;
    double prepayment = 0.0;
    qint64 proposals = 0;
    qint64 accepted_proposals = 0;
    // Orders that are not cancelled and whose date text is no date: in no period.
    qint64 undated_orders = 0;
};

struct ReportMonth
{
    // The first day of the month.
    QDate month;
    double revenue = 0.0;
    // The same days of the year before.
    double year_before = 0.0;
};

struct ReportPrintType
{
    QString print_type;
    double revenue = 0.0;
};

struct ReportStatus
{
    QString status;
    qint64 orders = 0;
};

struct Report
{
    // As asked; for all time, the first and the last day any order is dated.
    ReportPeriod period;
    ReportFigures figures;
    // The months of the period, its last REPORT_MONTHS_SHOWN when longer; revenue within the period.
    QList<ReportMonth> months;
    // The largest revenue first, from the items' prices.
    QList<ReportPrintType> print_types;
    // Every order status in its standard order, then any other status stored, cancelled included.
    QList<ReportStatus> statuses;
    // The largest revenue first, at most REPORT_TOP_CUSTOMERS.
    QList<ReportCustomer> top_customers;
    QList<ReportCustomer> debtors;
};

// Reads the sums every period's report is made from, in one transaction.
ReportSource read_report_source();
// The report of the period. Reads only the names and phones of its top customers.
Report make_report(const ReportSource& source, const ReportPeriod& period);

} // namespace database
