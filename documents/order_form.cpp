/*
 * Builds the printable order and proposal pages and, in the build functions, writes them to disk.
 * Both renderers follow one sequence: page_start opens the document with styles and company
 * header, then come the title block, item table, mockups, totals and terms, and page_end closes
 * it. Pieces are appended in reading order, so moving a call moves the section on the page.
 * FormKind affects only the width of the totals table; the other differences between the two forms
 * are in the renderers themselves.
 */
#include "documents/order_form.h"

#include "documents/form_sections.h"

#include <QStringList>

namespace order_form {

namespace {

enum class FormKind
{
    order,
    proposal
};

// Printing rules, after the screen rules so that they win where both apply. The body's print
// margin gives the sides; the page's own top and bottom margins repeat on every sheet, which the
// body's do not. The right-hand column of the title block has no element per line, so the whole
// column is kept unwrapped (its lines are short and end in <br>, the phone among them); when it
// and the title no longer fit side by side, it moves below the title instead of squeezing both.
QString print_rules()
{
    // The heading rule keeps an h2 on the sheet where its table starts, and the row rule keeps an
    // item that fits on one sheet from being split between two. Each is given twice because
    // page-break-* is the older name of the break-* property.
    const QStringList rules = {
        QStringLiteral("@page { size: A4; margin: 12mm 0; }"),
        QStringLiteral("@media print {"),
        QStringLiteral("h1, h2 { break-after: avoid; page-break-after: avoid; }"),
        QStringLiteral("tr { break-inside: avoid; page-break-inside: avoid; }"),
        QStringLiteral(".top { flex-wrap: wrap; }"),
        QStringLiteral(".top h1, .top > div:last-child { white-space: nowrap; }"),
        QStringLiteral("}"),
    };
    return rules.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The class names tie these rules to the markup below: print-button comes from page_start, muted
// from muted_line, top and summary from the two renderers. Renaming print-button on one side only
// would put the button on the printed sheet. The bold first cell of a totals row is the label
// because summary_row writes it first.
QString style_sheet(FormKind kind)
{
    const QString summary_width = kind == FormKind::order ? QStringLiteral("320px") : QStringLiteral("360px");
    const QStringList rules = {
        QStringLiteral("body { font-family: Arial, sans-serif; color: #1f2933; margin: 32px; }"),
        QStringLiteral(".brand { display: flex; justify-content: space-between; gap: 24px; align-items: "
                       "flex-start; border-bottom: 1px solid #cfd6dd; padding-bottom: 14px; margin-bottom: "
                       "18px; }"),
        QStringLiteral(".brand-left { display: flex; gap: 16px; align-items: flex-start; }"),
        QStringLiteral(".logo { max-width: 160px; max-height: 90px; object-fit: contain; }"),
        QStringLiteral(".company-name { font-size: 20px; font-weight: 700; margin-bottom: 6px; }"),
        QStringLiteral(".company-lines div { margin: 2px 0; }"),
        QStringLiteral(".top { display: flex; justify-content: space-between; gap: 24px; align-items: "
                       "flex-start; }"),
        QStringLiteral("h1 { margin: 0 0 8px; font-size: 26px; }"),
        QStringLiteral("h2 { margin: 26px 0 10px; font-size: 18px; }"),
        QStringLiteral(".muted { color: #5b6673; }"),
        QStringLiteral("table { width: 100%; border-collapse: collapse; margin-top: 10px; }"),
        QStringLiteral(
            "th, td { border: 1px solid #cfd6dd; padding: 8px; vertical-align: top; font-size: 13px; }"),
        QStringLiteral("th { background: #eef2f5; text-align: left; }"),
        QStringLiteral(".summary { margin-left: auto; width: ") + summary_width + QStringLiteral("; }"),
        QStringLiteral(".summary td:first-child { font-weight: 700; }"),
        QStringLiteral(".print-button { margin-bottom: 20px; padding: 10px 14px; border: 1px solid #74808c; "
                       "background: white; cursor: pointer; }"),
        QStringLiteral(".mockup-grid { display: grid; grid-template-columns: repeat(2, minmax(0, 1fr)); gap: "
                       "14px; margin-top: 10px; }"),
        QStringLiteral(".mockup-card { break-inside: avoid; border: 1px solid #cfd6dd; padding: 10px; }"),
        QStringLiteral(".mockup-card img { display: block; width: 100%; max-height: 420px; object-fit: "
                       "contain; background: #f5f7f8; }"),
        QStringLiteral(".mockup-caption { margin-top: 7px; font-size: 12px; color: #44515c; }"),
        QStringLiteral("@media print { .print-button { display: none; } body { margin: 12mm; } }"),
    };
    return QStringLiteral("<style>\n") + rules.join(QLatin1Char('\n')) + QLatin1Char('\n') + print_rules() +
           QStringLiteral("</style>\n");
}

// A missing key gives an invalid QVariant and so empty text, not an error. A double keeps its
// decimals: a number stored as 12.0 prints as "12.0", one stored as the integer 12 as "12".
QString value_text(const Record& record, const char* key)
{
    return _text(record.value(QString::fromLatin1(key)));
}

// Escapes both parts itself, so callers pass plain text; a value escaped beforehand would show its
// references literally on the page.
QString muted_line(const QString& label, const QString& value)
{
    return QStringLiteral("<div class=\"muted\">") + _escape(label) + _escape(value) +
           QStringLiteral("</div>\n");
}

// Only the values are escaped, since the labels are fixed text. A line with an empty value is
// kept, so the block has the same five lines on both forms. The div returned here has to stay the
// last child of the title block: print_rules finds it by that position to keep its lines
// unwrapped.
QString people_block(const Record& customer, const QString& employee)
{
    const QList<std::pair<QString, QString>> lines = {
        {QStringLiteral("Сотрудник:"), employee},
        {QStringLiteral("Клиент:"), value_text(customer, "name")},
        {QStringLiteral("Телефон:"), value_text(customer, "phone")},
        {QStringLiteral("Мессенджер:"), value_text(customer, "messenger")},
        {QStringLiteral("Организация:"), value_text(customer, "organization")},
    };
    QStringList parts;
    for (const auto& [label, value] : lines) {
        parts << QStringLiteral("<b>") + label + QStringLiteral("</b> ") + _escape(value);
    }
    return QStringLiteral("<div>\n") + parts.join(QStringLiteral("<br>\n")) + QStringLiteral("\n</div>\n");
}

QString summary_row(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td>") + _escape(label) + QStringLiteral("</td><td>") + _escape(value) +
           QStringLiteral("</td></tr>\n");
}

QString amount(double value)
{
    return _money(value) + QStringLiteral(" руб.");
}

// Gives a complete table row or nothing, so the renderers append it without a check. A percent of
// 5 and an amount of 150 print as "Скидка клиента 5%" and "-150.00 руб."; the minus is added here,
// so the amount is expected without a sign. A value that is absent or unreadable counts as 0, and
// a zero in either one drops the row.
QString discount_row(const Record& document)
{
    const double percent = _number(document.value(QStringLiteral("customer_discount_percent")));
    const double discount = _number(document.value(QStringLiteral("customer_discount_amount")));
    if (percent == 0.0 || discount == 0.0) {
        return QString();
    }
    return summary_row(QStringLiteral("Скидка клиента ") + _short_number(percent) + QLatin1Char('%'),
                       QLatin1Char('-') + amount(discount));
}

// The headers have to stay in the order in which _item_row writes its cells. comment_column goes
// to the header and to the rows alike: seven columns without comments, eight with them, the
// comment standing before the price. With no items the table still has its header and an empty
// body.
QString items_table(const Items& items, const Settings& settings, bool comment_column)
{
    QStringList headers = {QStringLiteral("#"),      QStringLiteral("Тип"),    QStringLiteral("Материал"),
                           QStringLiteral("Размер"), QStringLiteral("Кол-во"), QStringLiteral("Параметры")};
    if (comment_column) {
        headers << QStringLiteral("Комментарий");
    }
    headers << QStringLiteral("Цена");
    QString html = QStringLiteral("<table>\n<thead><tr>");
    for (const QString& header : headers) {
        html += QStringLiteral("<th>") + header + QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (qsizetype index = 0; index < items.size(); ++index) {
        html += _item_row(static_cast<int>(index + 1), items.at(index), settings, comment_column);
    }
    html += QStringLiteral("</tbody>\n</table>\n");
    return html;
}

// Leaves the body element open, so the caller must finish with page_end. The title is taken as
// plain text and escaped here, while the company header is appended as ready markup.
FormPage page_start(FormKind kind, const QString& title, const Settings& settings)
{
    FormPage page(
        QStringLiteral("<!doctype html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
        _escape(title) + QStringLiteral("</title>\n") + style_sheet(kind) +
        QStringLiteral("</head>\n<body>\n<button class=\"print-button\" onclick=\"window.print()\">"
                       "Печать / сохранить в PDF</button>\n"));
    page += _company_header_html(settings);
    return page;
}

QString page_end()
{
    return QStringLiteral("</body>\n</html>\n");
}

// _write_page raises when it fails, so a path is returned only for a page that was written.
QString write_and_return(const QString& path, const FormPage& page)
{
    _write_page(path, page);
    return path;
}

} // namespace

FormPage render_order_page(const Record& order, const Record& customer, const QString& employee,
                           const Items& items, const Settings& settings)
{
    const QString title = QStringLiteral("Бланк заказа ") + value_text(order, "order_number");
    FormPage html = page_start(FormKind::order, title, settings);
    html += QStringLiteral("<div class=\"top\">\n<div>\n<h1>") + _escape(title) + QStringLiteral("</h1>\n");
    html += muted_line(QStringLiteral("Дата: "), _format_date(order.value(QStringLiteral("order_date"))));
    html += muted_line(QStringLiteral("Срок готовности: "),
                       _format_date(order.value(QStringLiteral("due_date"))));
    html += muted_line(QStringLiteral("Статус: "), value_text(order, "status"));
    // The first closing div ends the left column opened with the heading, people_block adds the
    // right column, and the last div closes the title block. Both columns must stay its direct
    // children for the side-by-side layout to work.
    html += QStringLiteral("</div>\n") + people_block(customer, employee) + QStringLiteral("</div>\n");

    html += QStringLiteral("<h2>Позиции</h2>\n") + items_table(items, settings, false);
    if (_enabled(settings, QStringLiteral("blank_show_order_mockups"))) {
        html += _mockups_html(items);
    }

    // Absent or unreadable sums count as 0, so without a prepayment the remainder equals the
    // total. A total of 5000 and a prepayment of 2000 leave "3000.00 руб."; a prepayment above the
    // total gives a negative remainder.
    const double total = _number(order.value(QStringLiteral("total")));
    const double prepayment = _number(order.value(QStringLiteral("prepayment")));
    // The discount row only informs: nothing is subtracted here, and the total is printed as the
    // order stores it.
    html += QStringLiteral("<h2>Итог</h2>\n<table class=\"summary\">\n") + discount_row(order);
    html += summary_row(QStringLiteral("Итого"), amount(total));
    html += summary_row(QStringLiteral("Предоплата"), amount(prepayment));
    html += summary_row(QStringLiteral("Остаток"), amount(total - prepayment));
    html += QStringLiteral("</table>\n");

    html += QStringLiteral("<h2>Комментарий</h2>\n<p>") + _escape(value_text(order, "comment")) +
            QStringLiteral("</p>\n");
    html += _customer_comment_html(customer, settings);
    html += _order_terms_html(settings);
    html += page_end();
    return html;
}

// Follows render_order_page but has no status, prepayment, remainder or comment section; comments
// can appear per item instead, in a column that a setting turns off. Mockups have a setting of
// their own here, so they can be hidden on one form and shown on the other.
FormPage render_proposal_page(const Record& proposal, const Record& customer, const QString& employee,
                              const Items& items, const Settings& settings)
{
    const QString title =
        QStringLiteral("Коммерческое предложение ") + value_text(proposal, "proposal_number");
    FormPage html = page_start(FormKind::proposal, title, settings);
    html += QStringLiteral("<div class=\"top\">\n<div>\n<h1>") + _escape(title) + QStringLiteral("</h1>\n");
    html +=
        muted_line(QStringLiteral("Дата: "), _format_date(proposal.value(QStringLiteral("proposal_date"))));
    html += muted_line(QStringLiteral("Действительно до: "),
                       _format_date(proposal.value(QStringLiteral("valid_until"))));
    html += QStringLiteral("</div>\n") + people_block(customer, employee) + QStringLiteral("</div>\n");

    const bool comment_column = _enabled(settings, QStringLiteral("blank_show_item_comments"));
    html += QStringLiteral("<h2>Расчёт</h2>\n") + items_table(items, settings, comment_column);
    if (_enabled(settings, QStringLiteral("blank_show_proposal_mockups"))) {
        html += _mockups_html(items);
    }

    html += QStringLiteral("<h2>Итог</h2>\n<table class=\"summary\">\n") + discount_row(proposal);
    html +=
        summary_row(QStringLiteral("Итого по КП"), amount(_number(proposal.value(QStringLiteral("total")))));
    html += QStringLiteral("</table>\n");
    html += _order_terms_html(settings);
    html += page_end();
    return html;
}

QString render_order_html(const Record& order, const Record& customer, const QString& employee,
                          const Items& items, const Settings& settings)
{
    return render_order_page(order, customer, employee, items, settings).to_string();
}

QString render_proposal_html(const Record& proposal, const Record& customer, const QString& employee,
                             const Items& items, const Settings& settings)
{
    return render_proposal_page(proposal, customer, employee, items, settings).to_string();
}

QString build_order_html(const Record& order, const Record& customer, const QString& employee,
                         const Items& items, const QString& path, const Settings& settings)
{
    const QString target = path.isEmpty() ? _default_order_path(order) : path;
    // The page is rendered in full before write_and_return starts, so an exception while rendering
    // leaves an existing file at the target untouched.
    return write_and_return(target, render_order_page(order, customer, employee, items, settings));
}

QString build_proposal_html(const Record& proposal, const Record& customer, const QString& employee,
                            const Items& items, const QString& path, const Settings& settings)
{
    const QString target = path.isEmpty() ? _default_proposal_path(proposal) : path;
    return write_and_return(target, render_proposal_page(proposal, customer, employee, items, settings));
}

} // namespace order_form
