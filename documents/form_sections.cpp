/*
 * Turns order items, customer data and settings into the HTML sections of a printed form. Zones
 * are first normalised by _zones_from_item, and _item_row then uses them for both the size and the
 * parameters column. Text is kept plain while it is put together and escaped once, where it enters
 * markup. Sections with images are returned as FormPage, which keeps only the image paths, so
 * those files must still be there when the page is written.
 */
#include "documents/form_sections.h"

#include "store/stored_files_store.h"

#include <QFileInfo>
#include <QStringList>

namespace order_form {

namespace {

// A missing key and a value of spaces both come back empty, so callers need a single test.
QString trimmed_setting(const Settings& settings, const QString& key)
{
    return settings.value(key).trimmed();
}

// The order of the keys is their priority. A value of spaces counts as empty and the next key is
// tried.
QString first_non_empty(const QVariantMap& record, std::initializer_list<const char*> keys,
                        const QString& fallback)
{
    for (const char* key : keys) {
        QString value = _text(record.value(QString::fromLatin1(key))).trimmed();
        if (!value.isEmpty()) {
            return value;
        }
    }
    return fallback;
}

QString size_text(double width, double height)
{
    return _short_number(width) + QStringLiteral(" x ") + _short_number(height) + QStringLiteral(" мм");
}

// The argument goes in as it is, so the caller must have escaped any plain text in it.
QString cell(const QString& markup)
{
    return QStringLiteral("<td>") + markup + QStringLiteral("</td>");
}

} // namespace

// Returns the zones with a positive width and height, each with a name. When the list yields none,
// the item's own width_mm and height_mm make a single zone; when these are not positive either,
// the result is empty.
QList<pricing_engine::ZoneRecord> _zones_from_item(const QVariantMap& item)
{
    QList<pricing_engine::ZoneRecord> zones;
    const QVariant list = item.value(QStringLiteral("zones"));
    if (list.metaType().id() == QMetaType::QVariantList) {
        int position = 0;
        for (const QVariant& entry : list.toList()) {
            // Counted before the checks, so skipped entries keep their number: an unnamed zone
            // after one bad entry is "Зона 2", matching its place in the list.
            ++position;
            const int entry_type = entry.metaType().id();
            if (entry_type != QMetaType::QVariantMap && entry_type != QMetaType::QVariantHash) {
                continue;
            }
            const QVariantMap zone = entry.toMap();
            double width = 0.0;
            double height = 0.0;
            // Both numbers have to be read before they are compared, and a zone that fails on
            // either side is dropped whole.
            if (!_read_number(zone.value(QStringLiteral("width_mm")), &width) ||
                !_read_number(zone.value(QStringLiteral("height_mm")), &height) || width <= 0.0 ||
                height <= 0.0) {
                continue;
            }
            QString name = _text(zone.value(QStringLiteral("name"))).trimmed();
            if (name.isEmpty()) {
                name = QStringLiteral("Зона %1").arg(position);
            }
            zones.append({{"name", name}, {"width_mm", width}, {"height_mm", height}});
        }
    }
    if (zones.isEmpty()) {
        const double width = _number(item.value(QStringLiteral("width_mm")));
        const double height = _number(item.value(QStringLiteral("height_mm")));
        if (width > 0.0 && height > 0.0) {
            zones.append({{"name", QStringLiteral("Зона 1")}, {"width_mm", width}, {"height_mm", height}});
        }
    }
    return zones;
}

// The result is plain text with the zone names unescaped; _item_row escapes it in both columns
// where it is shown.
QString _zones_text(const QList<pricing_engine::ZoneRecord>& zones)
{
    QStringList parts;
    for (const pricing_engine::ZoneRecord& zone : zones) {
        parts << zone.value(QStringLiteral("name")).toString() + QLatin1Char(' ') +
                     size_text(zone.value(QStringLiteral("width_mm")).toDouble(),
                               zone.value(QStringLiteral("height_mm")).toDouble());
    }
    return parts.join(QStringLiteral("; "));
}

// A logo that is not set, not a file or not named as JPEG or PNG gives an empty section, so the
// form is still made without it. The suffix is compared in lower case, so "LOGO.PNG" passes; the
// content is not looked at.
FormPage _logo_html(const Settings& settings)
{
    const QString path = trimmed_setting(settings, QStringLiteral("company_logo_path"));
    if (path.isEmpty()) {
        return QString();
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (!info.isFile() || (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg") &&
                           suffix != QLatin1String("png"))) {
        return QString();
    }
    FormPage logo(QStringLiteral("<img class=\"logo\" src=\""));
    // The image data lands between the quotes of src, so the text before it must end with the
    // opening quote and the text after it start with the closing one.
    logo.add_data_uri(path);
    logo += QStringLiteral("\" alt=\"logo\">");
    return logo;
}

FormPage _company_header_html(const Settings& settings)
{
    // The default applies only when the key is absent; a name stored as empty stays empty on the
    // form.
    const QString name = settings.contains(QStringLiteral("company_name"))
                             ? settings.value(QStringLiteral("company_name"))
                             : QStringLiteral("Фотолаборатория");
    struct Line
    {
        const char* label;
        const char* key;
        // Marks the rows that blank_show_company_details can hide; the others depend only on
        // having a value.
        bool details;
    };
    static const Line lines[] = {
        {"Телефон", "company_phone", false},
        {"Email", "company_email", false},
        {"Сайт", "company_site", false},
        {"Соцсети / мессенджеры", "company_social", false},
        {"Адрес", "company_address", false},
        {"ИНН / реквизиты", "company_tax_id", true},
        {"Доп. реквизиты", "company_legal_details", true},
    };
    const bool show_details = _enabled(settings, QStringLiteral("blank_show_company_details"));
    QString rows;
    for (const Line& line : lines) {
        if (line.details && !show_details) {
            continue;
        }
        const QString value = trimmed_setting(settings, QString::fromLatin1(line.key));
        if (value.isEmpty()) {
            continue;
        }
        rows += QStringLiteral("<div><b>") + _escape(QString::fromUtf8(line.label)) +
                QStringLiteral(":</b> ") + _escape(value) + QStringLiteral("</div>\n");
    }
    // Four div elements are open when the contact rows go in: brand, brand-left, the unnamed one
    // beside the logo, and company-lines. The four closing tags after the rows match them.
    FormPage header(QStringLiteral("<div class=\"brand\">\n<div class=\"brand-left\">\n"));
    header += _logo_html(settings);
    header += QStringLiteral("\n<div>\n<div class=\"company-name\">") + _escape(name) +
              QStringLiteral("</div>\n<div class=\"company-lines\">\n") + rows +
              QStringLiteral("</div>\n</div>\n</div>\n</div>\n");
    return header;
}

// Gives seven cells, or eight with comment_column, so the table head has to be built with the same
// choice or the price lands under the wrong heading.
QString _item_row(int index, const pricing_engine::ItemRecord& item, const Settings& settings,
                  bool comment_column)
{
    QString urgency = _text(item.value(QStringLiteral("urgency_level"))).trimmed();
    // The named level wins; the plain urgency flag counts only when no level is given, and then
    // reads as "сегодня". A level of "нет" is left out below even when the flag is set.
    if (urgency.isEmpty() && _flag(item.value(QStringLiteral("urgency")))) {
        urgency = QStringLiteral("сегодня");
    }
    const QList<pricing_engine::ZoneRecord> zones = _zones_from_item(item);
    // The summary is made only for two or more zones. A single zone shows in the size column
    // alone, without its name.
    const QString zones_summary = zones.size() > 1 ? _zones_text(zones) : QString();

    QStringList parameters;
    parameters << QStringLiteral("Изделие: ") + _text(item.value(QStringLiteral("product_source")));
    if (!zones_summary.isEmpty()) {
        parameters << QStringLiteral("Зоны: ") + zones_summary;
    }
    // Leaves out a parameter with no value, label included, while "Изделие" above is listed even
    // when empty.
    const auto add_labelled = [&](const QString& label, const QString& value) {
        if (!value.isEmpty()) {
            parameters << label + value;
        }
    };
    add_labelled(QStringLiteral("Поверхность: "), _text(item.value(QStringLiteral("surface_type"))));
    add_labelled(QStringLiteral("Белая: "), _text(item.value(QStringLiteral("white_underbase"))));
    add_labelled(QStringLiteral("Лак: "), _text(item.value(QStringLiteral("varnish"))));
    if (!urgency.isEmpty() && urgency != QStringLiteral("нет")) {
        parameters << QStringLiteral("Срочность: ") + urgency;
    }
    if (_flag(item.value(QStringLiteral("artwork_prep")))) {
        parameters << QStringLiteral("Подготовка макета");
    }
    if (_flag(item.value(QStringLiteral("test_print")))) {
        parameters << QStringLiteral("Тест");
    }
    // Each parameter is escaped before the join, so the <br> and span added to parameters_html
    // afterwards remain markup.
    QStringList escaped;
    for (const QString& parameter : parameters) {
        escaped << _escape(parameter);
    }
    QString parameters_html = escaped.join(QStringLiteral("; "));
    const QString details = _text(item.value(QStringLiteral("pricing_details")));
    if (_enabled(settings, QStringLiteral("blank_show_pricing_details")) && !details.isEmpty()) {
        // Escaping comes first, or the <br> tags would be escaped too. "\r\n" is replaced before
        // "\n", so "a\r\nb" becomes "a<br>b" with no stray "\r" left.
        QString lines = _escape(details);
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        lines.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        parameters_html += QStringLiteral("<br><span class=\"muted\">") + lines + QStringLiteral("</span>");
    }

    QString size;
    if (zones.size() > 1) {
        size = zones_summary;
    } else if (zones.size() == 1) {
        size = size_text(zones.first().value(QStringLiteral("width_mm")).toDouble(),
                         zones.first().value(QStringLiteral("height_mm")).toDouble());
    } else {
        // Reached only without a usable zone, which means the item's width or height is not
        // positive; the numbers are printed as they are, so the gap shows on the form.
        size = _plain_decimal(_number(item.value(QStringLiteral("width_mm")))) + QStringLiteral(" x ") +
               _plain_decimal(_number(item.value(QStringLiteral("height_mm")))) + QStringLiteral(" мм");
    }

    QString row = QStringLiteral("<tr>");
    row += cell(QString::number(index));
    row += cell(_escape(_text(item.value(QStringLiteral("print_type")))));
    row += cell(_escape(_text(item.value(QStringLiteral("material")))));
    row += cell(_escape(size));
    row += cell(_escape(_text(item.value(QStringLiteral("quantity")))));
    row += cell(parameters_html);
    if (comment_column) {
        row += cell(_escape(_text(item.value(QStringLiteral("comment")))));
    }
    row += cell(_money(_number(item.value(QStringLiteral("price")))));
    row += QStringLiteral("</tr>\n");
    return row;
}

// Makes one card for each mockup whose image is available, in item order. All cards of an item
// share its title, taken from the first filled key, from the catalogue name down to the print
// type.
FormPage _mockups_html(const QList<pricing_engine::ItemRecord>& items)
{
    FormPage cards;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const pricing_engine::ItemRecord& item = items.at(index);
        const QString title = first_non_empty(
            item, {"catalog_item_name", "catalog_item", "material", "print_type"}, QStringLiteral("Позиция"));
        for (const QVariant& entry : item.value(QStringLiteral("mockups")).toList()) {
            const QVariantMap mockup = entry.toMap();
            const QString path = _text(mockup.value(QStringLiteral("rendered_image_path")));
            // A mockup without its file is skipped here because add_data_uri only notes the path:
            // the missing image would otherwise raise during writing and cost the whole form.
            if (!database::ensure_local_file(path)) {
                continue;
            }
            QString zone = _text(mockup.value(QStringLiteral("zone_name"))).trimmed();
            if (zone.isEmpty()) {
                zone = QStringLiteral("Зона нанесения");
            }
            // The number counts all items, also those without mockups, so the first card may read
            // "Позиция 3". arg() works on the literal before the title is added, so a "%1" in a
            // title stays as typed.
            QString caption = QStringLiteral("Позиция %1: ").arg(index + 1) + title + QStringLiteral(" · ") +
                              _text(mockup.value(QStringLiteral("view_name"))) + QStringLiteral(" · ") +
                              zone + QStringLiteral(" · ") +
                              _short_number(_number(mockup.value(QStringLiteral("print_width_mm")))) +
                              QStringLiteral(" × ") +
                              _short_number(_number(mockup.value(QStringLiteral("print_height_mm")))) +
                              QStringLiteral(" мм");
            if (_flag(mockup.value(QStringLiteral("is_placeholder")))) {
                caption += QStringLiteral(" · демонстрационный принт «Ваш логотип»");
            }
            cards += QStringLiteral("<div class=\"mockup-card\"><img src=\"");
            cards.add_data_uri(path);
            cards += QStringLiteral("\" alt=\"Визуализация нанесения\"><div class=\"mockup-caption\">") +
                     _escape(caption) + QStringLiteral("</div></div>\n");
        }
    }
    // The heading and the note about colours appear only when there is at least one card.
    if (cards.is_empty()) {
        return FormPage();
    }
    FormPage section(QStringLiteral("<h2>Визуализация нанесения</h2>\n<div class=\"mockup-grid\">\n"));
    section += cards;
    section +=
        QStringLiteral("</div>\n<p class=\"muted\">Визуализация показывает размещение и масштаб нанесения. "
                       "Цвет готового изделия может отличаться от изображения на экране.</p>\n");
    return section;
}

// Needs both the setting and a comment that is more than spaces; otherwise the empty string adds
// nothing to the page.
QString _customer_comment_html(const QVariantMap& customer, const Settings& settings)
{
    const QString comment = _text(customer.value(QStringLiteral("comment"))).trimmed();
    if (!_enabled(settings, QStringLiteral("blank_show_customer_comment")) || comment.isEmpty()) {
        return QString();
    }
    return QStringLiteral("<p class=\"muted\">Комментарий клиента: ") + _escape(comment) +
           QStringLiteral("</p>\n");
}

// Switching blank_show_order_terms off hides the terms but leaves their text in the settings. Line
// breaks are not replaced here, unlike in the pricing details of _item_row.
QString _order_terms_html(const Settings& settings)
{
    const QString terms = trimmed_setting(settings, QStringLiteral("order_terms"));
    if (!_enabled(settings, QStringLiteral("blank_show_order_terms")) || terms.isEmpty()) {
        return QString();
    }
    return QStringLiteral("<p class=\"muted\">") + _escape(terms) + QStringLiteral("</p>\n");
}

} // namespace order_form
