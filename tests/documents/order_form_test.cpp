/*
 * Checks the HTML of the order and proposal forms, from the whole page down to single sections.
 * Records, customer, items and settings go into the render functions, and the tests look for exact
 * fragments in the returned text. The fixture supplies a temporary directory with one real
 * picture, because mockup cards and logos embed files from disk. Rendering takes settings as an
 * argument, so no database is needed, and a key left out of them falls back to its default.
 */
#include "documents/form_sections.h"
#include "documents/order_form.h"
#include "tests/documents/form_fixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace order_form;
using namespace form_fixtures;

// These keys are switched together by the option test. Mockups have a separate key for each form,
// so a test that turns them off on both pages has to set both.
const char* const ALL_OPTIONS[] = {
    "blank_show_company_details",  "blank_show_pricing_details", "blank_show_customer_comment",
    "blank_show_item_comments",    "blank_show_order_terms",     "blank_show_order_mockups",
    "blank_show_proposal_mockups",
};

class OrderFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // a usable directory.
        ASSERT_TRUE(m_dir.isValid());
        m_mockup_path = m_dir.filePath("mockup_front.png");
        write_image(m_mockup_path);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Company details and terms filled in; no option stored.
    Settings company_settings() const
    {
        // The company name is left out on purpose of the map, which lets the pages fall back to
        // "Фотолаборатория"; storing an empty name gives an empty heading instead. With no option
        // key present, the optional sections are shown.
        return {{"company_phone", "+7 495 000-00-00"}, {"company_email", "hello@example.com"},
                {"company_site", "example.com"},       {"company_social", "@studio"},
                {"company_address", "Москва"},         {"company_tax_id", "ИНН 7700000000"},
                {"company_legal_details", "ОГРН 1"},   {"order_terms", "Оплата при получении"}};
    }

    pricing_engine::ItemRecord item_with_mockup() const
    {
        pricing_engine::ItemRecord item = sample_item();
        item["catalog_item_name"] = "Кружка 330 мл";
        // The picture path points at the file written in SetUp. A card is produced for a picture
        // that exists, so a test that deletes the file also removes the card.
        item["mockups"] = QVariantList{QVariantMap{{"rendered_image_path", m_mockup_path},
                                                   {"view_name", "Вид спереди"},
                                                   {"zone_name", "Перед"},
                                                   {"print_width_mm", 80.0},
                                                   {"print_height_mm", 60.0},
                                                   {"is_placeholder", 0}}};
        return item;
    }

    QString order_html(const Settings& settings, const Items& items) const
    {
        return render_order_html(sample_order(), sample_customer(), "Анна", items, settings);
    }
    QString proposal_html(const Settings& settings, const Items& items) const
    {
        return render_proposal_html(sample_proposal(), sample_customer(), "Анна", items, settings);
    }

    QTemporaryDir m_dir;
    QString m_mockup_path;
};

// Checks that the markers follow one another in the page. The search for a marker starts one
// character past the start of the previous match, so a repeated marker needs its own later
// occurrence.
void expect_in_order(const QString& html, const QStringList& markers)
{
    qsizetype previous = -1;
    for (const QString& marker : markers) {
        const qsizetype at = html.indexOf(marker, previous + 1);
        EXPECT_GT(at, previous) << "missing or out of order: " << marker.toStdString();
        // After a miss the position stays where it was, so the remaining markers are still checked
        // against the last one found. Moving to -1 would restart the search at the top and hide a
        // wrong order.
        if (at > previous) {
            previous = at;
        }
    }
}

TEST_F(OrderFormTest, PageSkeletonAndStyleRules)
{
    const QString html = order_html({}, {sample_item()});
    EXPECT_TRUE(html.startsWith("<!doctype html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                                "<title>Бланк заказа UV-2025-0007</title>\n"));
    // The rules are compared as one block, so a changed rule, a moved rule or a different line
    // break fails the test. The closing style tag is left out because the printing rules come
    // between this block and the tag.
    const QString styles = QStringLiteral(
        "<style>\n"
        "body { font-family: Arial, sans-serif; color: #1f2933; margin: 32px; }\n"
        ".brand { display: flex; justify-content: space-between; gap: 24px; align-items: flex-start; "
        "border-bottom: 1px solid #cfd6dd; padding-bottom: 14px; margin-bottom: 18px; }\n"
        ".brand-left { display: flex; gap: 16px; align-items: flex-start; }\n"
        ".logo { max-width: 160px; max-height: 90px; object-fit: contain; }\n"
        ".company-name { font-size: 20px; font-weight: 700; margin-bottom: 6px; }\n"
        ".company-lines div { margin: 2px 0; }\n"
        ".top { display: flex; justify-content: space-between; gap: 24px; align-items: flex-start; }\n"
        "h1 { margin: 0 0 8px; font-size: 26px; }\n"
        "h2 { margin: 26px 0 10px; font-size: 18px; }\n"
        ".muted { color: #5b6673; }\n"
        "table { width: 100%; border-collapse: collapse; margin-top: 10px; }\n"
        "th, td { border: 1px solid #cfd6dd; padding: 8px; vertical-align: top; font-size: 13px; }\n"
        "th { background: #eef2f5; text-align: left; }\n"
        ".summary { margin-left: auto; width: 320px; }\n"
        ".summary td:first-child { font-weight: 700; }\n"
        ".print-button { margin-bottom: 20px; padding: 10px 14px; border: 1px solid #74808c; background: "
        "white; cursor: pointer; }\n"
        ".mockup-grid { display: grid; grid-template-columns: repeat(2, minmax(0, 1fr)); gap: 14px; "
        "margin-top: 10px; }\n"
        ".mockup-card { break-inside: avoid; border: 1px solid #cfd6dd; padding: 10px; }\n"
        ".mockup-card img { display: block; width: 100%; max-height: 420px; object-fit: contain; background: "
        "#f5f7f8; }\n"
        ".mockup-caption { margin-top: 7px; font-size: 12px; color: #44515c; }\n"
        "@media print { .print-button { display: none; } body { margin: 12mm; } }\n");
    // This has to be fatal: the later slice starts at the position of this block, and a failed
    // search would give it a meaningless start.
    ASSERT_TRUE(html.contains(styles));
    QString proposal_styles = styles;
    // The summary table is 360 pixels wide on the proposal and 320 on the order; the rest of the
    // block has to be identical.
    proposal_styles.replace("width: 320px;", "width: 360px;");
    const QString proposal = proposal_html({}, {sample_item()});
    ASSERT_TRUE(proposal.contains(proposal_styles));
    // Only printing rules follow, the same in both forms (what they do shows in the browser test).
    const auto rules_after = [](const QString& page, const QString& block) {
        // Returns the text between the end of the given block and the closing style tag, which
        // lets the two pages be compared although their blocks differ in the width.
        const qsizetype start = page.indexOf(block) + block.size();
        return page.mid(start, page.indexOf("</style>\n", start) - start);
    };
    const QString print_rules = rules_after(html, styles);
    EXPECT_TRUE(print_rules.startsWith("@page { size: A4;")) << print_rules.toStdString();
    EXPECT_EQ(rules_after(proposal, proposal_styles), print_rules);
    EXPECT_TRUE(proposal.contains("<title>Коммерческое предложение KP-2025-0003</title>"));

    EXPECT_TRUE(html.contains("<button class=\"print-button\" onclick=\"window.print()\">"
                              "Печать / сохранить в PDF</button>"));
    EXPECT_TRUE(html.contains("<div class=\"muted\">Дата: 07-03-2025</div>\n"
                              "<div class=\"muted\">Срок готовности: 10-03-2025</div>\n"
                              "<div class=\"muted\">Статус: новый</div>"));
    EXPECT_TRUE(html.contains("<b>Сотрудник:</b> Анна<br>\n<b>Клиент:</b> Иван Петров<br>\n"
                              "<b>Телефон:</b> +7 900 000-00-00<br>\n<b>Мессенджер:</b> @ivan<br>\n"
                              "<b>Организация:</b> ООО Ромашка"));
    EXPECT_TRUE(proposal.contains("<div class=\"muted\">Дата: 07-03-2025</div>\n"
                                  "<div class=\"muted\">Действительно до: 21-03-2025</div>"));
    // Fixes the reading order of the page: print button, company header, title block, items,
    // summary, and then the document comment before the customer's comment.
    expect_in_order(html, {"<body>", "class=\"print-button\"", "<div class=\"brand\">", "<div class=\"top\">",
                           "<h1>Бланк заказа UV-2025-0007</h1>", "<h2>Позиции</h2>", "<h2>Итог</h2>",
                           "<h2>Комментарий</h2>\n<p>Забрать после обеда</p>",
                           "Комментарий клиента:", "</body>\n</html>"});
    expect_in_order(proposal, {"class=\"print-button\"", "<div class=\"brand\">", "<h2>Расчёт</h2>",
                               "<h2>Итог</h2>", "<td>Итого по КП</td><td>2500.00 руб.</td>"});
    // The proposal carries neither the document comment nor the customer's.
    EXPECT_FALSE(proposal.contains("<h2>Комментарий</h2>"));
    EXPECT_FALSE(proposal.contains("Комментарий клиента"));
}

TEST_F(OrderFormTest, EverySectionShownWithNoOptionsStored)
{
    const Items items = {item_with_mockup()};
    const QString order = order_html(company_settings(), items);
    const QString proposal = proposal_html(company_settings(), items);
    // Both pages go through the same checks for the sections they share. The line break in the
    // price details has to become a br tag, since a bare newline would show as a space in the
    // browser.
    for (const QString& html : {order, proposal}) {
        EXPECT_TRUE(html.contains("<div class=\"company-name\">Фотолаборатория</div>"));
        EXPECT_TRUE(html.contains("<div><b>ИНН / реквизиты:</b> ИНН 7700000000</div>"));
        EXPECT_TRUE(html.contains("<br><span class=\"muted\">База: 900.00<br>Белая: 100.00</span>"));
        EXPECT_TRUE(html.contains("<p class=\"muted\">Оплата при получении</p>"));
        EXPECT_TRUE(html.contains("<h2>Визуализация нанесения</h2>"));
    }
    // The comments differ between the forms: the order shows the customer's comment, while the
    // proposal gives the item comments a column of their own.
    EXPECT_TRUE(order.contains("<p class=\"muted\">Комментарий клиента: Постоянный клиент</p>"));
    EXPECT_TRUE(proposal.contains("<th>Комментарий</th>"));
    EXPECT_TRUE(proposal.contains("<td>Логотип по центру</td>"));
}

TEST_F(OrderFormTest, OptionValuesSwitchSections)
{
    const std::pair<const char*, bool> values[] = {{"Нет", false}, {" FALSE ", false}, {"0", false},
                                                   {"да", true},   {"1", true},        {"on", true}};
    const Items items = {item_with_mockup()};
    for (const auto& [value, on] : values) {
        SCOPED_TRACE(value);
        Settings settings = company_settings();
        for (const char* key : ALL_OPTIONS) {
            // All the switches get the same value, so one pass sees each optional section either
            // shown or hidden. The values are stored as text, with mixed case and blanks, the way
            // the switch helper has to accept them.
            settings.insert(key, QString::fromUtf8(value));
        }
        const QString order = order_html(settings, items);
        const QString proposal = proposal_html(settings, items);
        for (const QString& html : {order, proposal}) {
            EXPECT_EQ(html.contains("ИНН / реквизиты"), on);
            EXPECT_EQ(html.contains("Доп. реквизиты"), on);
            EXPECT_TRUE(html.contains("<b>Телефон:</b> +7 495 000-00-00")); // never optional
            EXPECT_EQ(html.contains("<span class=\"muted\">База: 900.00"), on);
            EXPECT_EQ(html.contains("Оплата при получении"), on);
            EXPECT_EQ(html.contains("<div class=\"mockup-card\">"), on);
        }
        EXPECT_EQ(order.contains("Комментарий клиента"), on);
        // Both the heading and the cell text are checked, because a header without its cells, or
        // cells without a header, would shift the table.
        EXPECT_EQ(proposal.contains("<th>Комментарий</th>"), on);
        EXPECT_EQ(proposal.contains("Логотип по центру"), on);
    }
}

TEST_F(OrderFormTest, ColumnCountsPerForm)
{
    const Items items = {sample_item(), sample_item()};
    for (const char* option : {"1", "0"}) {
        SCOPED_TRACE(option);
        const Settings settings = {{"blank_show_item_comments", option}};
        const bool on = QString::fromLatin1(option) == "1";
        struct Form
        {
            QString html;
            int columns;
        };
        // The order has seven columns whatever the option says. The proposal has eight with item
        // comments on and seven with them off.
        const Form forms[] = {{order_html(settings, items), 7}, {proposal_html(settings, items), on ? 8 : 7}};
        for (const Form& form : forms) {
            const qsizetype thead = form.html.indexOf("<thead>");
            const QString header = form.html.mid(thead, form.html.indexOf("</thead>") - thead);
            EXPECT_EQ(header.count("<th>"), form.columns);
            // A numeric first cell marks an item row, which keeps the summary rows out since those
            // begin with a label. The lazy match stops at the first closing tag, and because a dot
            // doesn't match a newline, the row has to stay on one line.
            const QRegularExpression row_pattern("<tr><td>\\d+</td>.*?</tr>");
            auto rows = row_pattern.globalMatch(form.html);
            int row_count = 0;
            while (rows.hasNext()) {
                EXPECT_EQ(rows.next().captured(0).count("<td>"), form.columns);
                ++row_count;
            }
            // Without this count the loop would also pass on a page where no row matched.
            EXPECT_EQ(row_count, 2);
        }
        EXPECT_FALSE(order_html(settings, items).contains("Логотип по центру"));
    }
}

TEST_F(OrderFormTest, DiscountAndSummaryRows)
{
    struct Case
    {
        const char* name;
        double percent;
        double amount;
        const char* expected_row; // nullptr: no discount row
    };
    // The discount row needs both a percent and an amount above zero. The amount is printed with a
    // minus sign and two decimals, so 99.999 reads -100.00, while the percent drops a needless
    // decimal: 10.0 reads 10% and 12.5 stays 12.5%.
    const Case cases[] = {
        {"ten percent", 10.0, 150.0, "<tr><td>Скидка клиента 10%</td><td>-150.00 руб.</td></tr>"},
        {"fraction", 12.5, 99.999, "<tr><td>Скидка клиента 12.5%</td><td>-100.00 руб.</td></tr>"},
        {"zero percent", 0.0, 150.0, nullptr},
        {"zero amount", 10.0, 0.0, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Record order = sample_order();
        Record proposal = sample_proposal();
        // The loop goes over pointers so that the inserts reach the two records; a list of the
        // records themselves would hold copies.
        for (Record* document : {&order, &proposal}) {
            document->insert("customer_discount_percent", row.percent);
            document->insert("customer_discount_amount", row.amount);
        }
        const QString order_page = render_order_html(order, sample_customer(), "", {}, {});
        const QString proposal_page = render_proposal_html(proposal, sample_customer(), "", {}, {});
        for (const QString& html : {order_page, proposal_page}) {
            if (row.expected_row) {
                // Joining the table's opening tag to the row requires the discount to be the first
                // line of the summary.
                EXPECT_TRUE(
                    html.contains("<table class=\"summary\">\n" + QString::fromUtf8(row.expected_row)));
            } else {
                EXPECT_FALSE(html.contains("Скидка клиента"));
            }
        }
    }
}

TEST_F(OrderFormTest, RemainderMayBeNegative)
{
    Record order = sample_order();
    order["total"] = 1000;
    // The prepayment is text and the total an integer, yet both must be read as numbers. The
    // remainder is 1000 - 1500 = -500 and isn't held at zero, so an overpayment stays visible.
    order["prepayment"] = "1500";
    const QString html = render_order_html(order, {}, "", {}, {});
    EXPECT_TRUE(html.contains("<tr><td>Итого</td><td>1000.00 руб.</td></tr>\n"
                              "<tr><td>Предоплата</td><td>1500.00 руб.</td></tr>\n"
                              "<tr><td>Остаток</td><td>-500.00 руб.</td></tr>"));
}

// Every amount on the forms takes printf's rounding: an exact half goes to the even hundredth.
TEST_F(OrderFormTest, AmountsRoundAsPrintf)
{
    Record order = sample_order();
    // Both values are exact in binary, so they are true halves: 0.125 goes down to 0.12 and 0.375
    // goes up to 0.38. With no prepayment the remainder is 0.125 as well and has to print like the
    // total.
    order["total"] = 0.125;
    order["prepayment"] = 0.0;
    order["customer_discount_percent"] = 5;
    order["customer_discount_amount"] = 0.375;
    pricing_engine::ItemRecord item = sample_item();
    item["price"] = 0.125;
    const QString html = render_order_html(order, {}, "", {item}, {});
    // The item price carries no currency, unlike the summary rows, so this fragment can match just
    // the last cell of the item.
    EXPECT_TRUE(html.contains("<td>0.12</td></tr>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<tr><td>Скидка клиента 5%</td><td>-0.38 руб.</td></tr>\n"
                              "<tr><td>Итого</td><td>0.12 руб.</td></tr>\n"
                              "<tr><td>Предоплата</td><td>0.00 руб.</td></tr>\n"
                              "<tr><td>Остаток</td><td>0.12 руб.</td></tr>"));
    Record proposal = sample_proposal();
    // The nearest binary value lies a little below 2.675, so it isn't a half and prints as 2.67.
    proposal["total"] = 2.675;
    EXPECT_TRUE(render_proposal_html(proposal, {}, "", {}, {})
                    .contains("<tr><td>Итого по КП</td><td>2.67 руб.</td></tr>"));
}

TEST_F(OrderFormTest, DatesInTitleBlock)
{
    const std::pair<const char*, const char*> cases[] = {{"2025-03-07", "07-03-2025"},
                                                         {"7.3.2025", "07-03-2025"},
                                                         {"после праздников", "после праздников"},
                                                         {"", ""}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        Record order = sample_order();
        order["order_date"] = QString::fromUtf8(stored);
        const QString html = render_order_html(order, {}, "", {}, {});
        EXPECT_TRUE(html.contains("<div class=\"muted\">Дата: " + QString::fromUtf8(shown) + "</div>"));
    }
    Record order = sample_order();
    // A missing key is treated like an empty date: the label stays and nothing follows it.
    order.remove("due_date");
    EXPECT_TRUE(
        render_order_html(order, {}, "", {}, {}).contains("<div class=\"muted\">Срок готовности: </div>"));
}

TEST_F(OrderFormTest, ZonesInSizeCellAndParameters)
{
    struct Case
    {
        const char* name;
        QVariant zones;
        QVariant width;
        QVariant height;
        const char* size_cell;
        const char* zones_parameter; // nullptr: none
    };
    // The second zone has an empty name and a width given as text. It is listed as "Зона 2", after
    // its position, with the width read as 90.
    const QVariantList two = {QVariantMap{{"name", "Перед"}, {"width_mm", 90}, {"height_mm", 50.0}},
                              QVariantMap{{"name", ""}, {"width_mm", "90"}, {"height_mm", 50}}};
    // Of the five entries, the second and fourth are usable. The first has a width that is no
    // number, the third isn't a map and the last has a zero width. The fallback names count the
    // original positions, giving "Зона 2" and "Зона 4" rather than 1 and 2.
    const QVariantList skipped = {QVariantMap{{"name", "Плохая"}, {"width_mm", "abc"}, {"height_mm", 5}},
                                  QVariantMap{{"width_mm", 10}, {"height_mm", 20}}, QString("не зона"),
                                  QVariantMap{{"name", "  "}, {"width_mm", 12.5}, {"height_mm", 40}},
                                  QVariantMap{{"name", "Ноль"}, {"width_mm", 0}, {"height_mm", 40}}};
    // Zone names appear in the size cell and among the parameters once two usable zones exist.
    // With one zone the cell shows a bare size, and with none it shows the item's own width and
    // height. A missing or zero side prints as "0.0".
    const Case cases[] = {
        {"two zones", two, 90, 50, "Перед 90 x 50 мм; Зона 2 90 x 50 мм",
         "Зоны: Перед 90 x 50 мм; Зона 2 90 x 50 мм"},
        {"skipped entries keep their positions", skipped, 10, 20, "Зона 2 10 x 20 мм; Зона 4 12.5 x 40 мм",
         "Зоны: Зона 2 10 x 20 мм; Зона 4 12.5 x 40 мм"},
        {"one zone", QVariantList{QVariantMap{{"name", "Перед"}, {"width_mm", 100}, {"height_mm", 100}}}, 100,
         100, "100 x 100 мм", nullptr},
        {"own size only", QVariantList{}, 40, 60, "40 x 60 мм", nullptr},
        {"no size", QVariant(), QVariant(), QVariant(), "0.0 x 0.0 мм", nullptr},
        {"half a size", QVariantList{}, 12.5, 0, "12.5 x 0.0 мм", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        pricing_engine::ItemRecord item = sample_item();
        item["zones"] = row.zones;
        item["width_mm"] = row.width;
        item["height_mm"] = row.height;
        // The arguments are the row number, the item, the settings and whether to add the comment
        // cell. Empty settings leave the price details on.
        const QString html = _item_row(1, item, {}, false);
        EXPECT_TRUE(html.contains("<td>" + QString::fromUtf8(row.size_cell) + "</td>")) << html.toStdString();
        if (row.zones_parameter) {
            // The fragment spans the neighbours, so the zone list must stand between the product
            // source and the surface.
            EXPECT_TRUE(html.contains("<td>Изделие: изделие клиента; " +
                                      QString::fromUtf8(row.zones_parameter) + "; Поверхность:"));
        } else {
            EXPECT_FALSE(html.contains("Зоны:"));
        }
    }
}

TEST_F(OrderFormTest, ParametersAndUrgency)
{
    struct Case
    {
        const char* name;
        QVariant level;
        QVariant flag;
        const char* urgency; // nullptr: no urgency parameter
    };
    // The level decides first: "нет" hides urgency even when the flag is 1, and any other text is
    // shown trimmed even when the flag is 0. The flag matters when the level is empty or absent,
    // and then reads as "сегодня".
    const Case cases[] = {
        {"level нет", "нет", 1, nullptr},
        {"flag only", "", 1, "Срочность: сегодня"},
        {"flag only, level absent", QVariant(), true, "Срочность: сегодня"},
        {"level kept", " 2-3 часа ", 0, "Срочность: 2-3 часа"},
        {"neither", "", 0, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        pricing_engine::ItemRecord item = sample_item();
        item["urgency_level"] = row.level;
        item["urgency"] = row.flag;
        const QString html = _item_row(1, item, {}, false);
        if (row.urgency) {
            EXPECT_TRUE(html.contains("; " + QString::fromUtf8(row.urgency)));
        } else {
            EXPECT_FALSE(html.contains("Срочность"));
        }
    }

    pricing_engine::ItemRecord item = sample_item();
    item["urgency_level"] = "сегодня";
    item["artwork_prep"] = 1;
    item["test_print"] = "1";
    item["surface_type"] = "";
    // One line ends in a bare newline and the next in a carriage return with newline; both have to
    // give a single br tag, with no stray character left over. The empty surface type drops out
    // along with its label and separator.
    item["pricing_details"] = "Строка 1\nСтрока 2\r\nСтрока 3";
    EXPECT_EQ(
        _item_row(3, item, {}, true),
        "<tr><td>3</td><td>прямая УФ</td><td>Кружка белая</td><td>100 x 100 мм</td><td>10</td>"
        "<td>Изделие: изделие клиента; Белая: сплошная; Лак: нет; Срочность: сегодня; Подготовка макета; "
        "Тест<br><span class=\"muted\">Строка 1<br>Строка 2<br>Строка 3</span></td>"
        "<td>Логотип по центру</td><td>1000.00</td></tr>\n");

    // An item with no fields still yields a complete row of seven cells. The product label remains
    // with nothing after it, the other parameters vanish, and the missing price prints as 0.00.
    pricing_engine::ItemRecord bare;
    EXPECT_EQ(_item_row(1, bare, {{"blank_show_pricing_details", "0"}}, false),
              "<tr><td>1</td><td></td><td></td><td>0.0 x 0.0 мм</td><td></td><td>Изделие: </td>"
              "<td>0.00</td></tr>\n");
}

TEST_F(OrderFormTest, TypedMarkupShownLiterally)
{
    const QString script = "<script>alert('x')</script>";
    const QString shown = "&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt;";
    Record order = sample_order();
    order["order_number"] = script;
    order["comment"] = script;
    order["status"] = script;
    Record customer = sample_customer();
    // The same script text goes into nearly every field a user can type, so a field that reaches
    // the page unescaped brings a literal script tag with it.
    for (const char* key : {"name", "phone", "messenger", "organization", "comment"}) {
        customer[key] = script;
    }
    pricing_engine::ItemRecord item = item_with_mockup();
    for (const char* key : {"print_type", "material", "product_source", "surface_type", "white_underbase",
                            "varnish", "urgency_level", "comment", "pricing_details", "quantity"}) {
        item[key] = script;
    }
    // Converting out of the variant gives a copy, so the changed map has to be put back into the
    // item to take effect.
    QVariantMap mockup = item["mockups"].toList().first().toMap();
    mockup["view_name"] = script;
    // The leading quote and bracket would close an attribute and its tag if the text were put into
    // markup as it is. It is expected on the page with both characters escaped.
    mockup["zone_name"] = "\"><img src=x onerror=alert(1)>";
    item["mockups"] = QVariantList{mockup};
    // Two zones are needed here, since the name of a single zone isn't printed and its escaping
    // would go untested.
    item["zones"] = QVariantList{QVariantMap{{"name", script}, {"width_mm", 1}, {"height_mm", 1}},
                                 QVariantMap{{"name", script}, {"width_mm", 2}, {"height_mm", 2}}};
    Settings settings = company_settings();
    for (const char* key : {"company_name", "company_phone", "company_tax_id", "order_terms"}) {
        settings[key] = script;
    }
    Record proposal = sample_proposal();
    proposal["proposal_number"] = script;

    const QString pages[] = {render_order_html(order, customer, script, {item}, settings),
                             render_proposal_html(proposal, customer, script, {item}, settings)};
    for (const QString& html : pages) {
        EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
        // The escaped form ends in "&gt;", so a plain bracket right after the call means that the
        // text became a real tag.
        EXPECT_FALSE(html.contains("onerror=alert(1)>"));
        EXPECT_TRUE(html.contains(shown));
        EXPECT_TRUE(html.contains("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"));
        // The only image is the program's own mockup, as a data URI.
        EXPECT_EQ(html.count("<img"), 1);
        EXPECT_TRUE(html.contains("<img src=\"data:image/png;base64,"));
    }
    EXPECT_TRUE(pages[0].contains("<title>Бланк заказа " + shown + "</title>"));
}

TEST_F(OrderFormTest, MockupCardsAndCaptions)
{
    const QString jpeg = path("second.jpg");
    write_image(jpeg, QColor(10, 120, 200));
    const QString gone = path("deleted.png");
    pricing_engine::ItemRecord first = item_with_mockup();
    QVariantList mockups = first["mockups"].toList();
    // Of the four mockups, the first and last point at existing pictures. The missing file and the
    // empty path give no card, so two cards remain.
    mockups << QVariantMap{{"rendered_image_path", gone}, {"zone_name", "Зад"}}
            << QVariantMap{{"rendered_image_path", ""}}
            << QVariantMap{{"rendered_image_path", jpeg}, {"view_name", ""},       {"zone_name", ""},
                           {"print_width_mm", 33.333333}, {"print_height_mm", 10}, {"is_placeholder", 1}};
    first["mockups"] = mockups;

    // The item without mockups comes first and gets no card but still takes position 1, so the
    // captions below say "Позиция 2" and match the row numbers of the item table.
    const QString html = _mockups_html({sample_item(), first}).to_string();
    EXPECT_EQ(html.count("<div class=\"mockup-card\">"), 2);
    EXPECT_TRUE(
        html.contains("<div class=\"mockup-caption\">Позиция 2: Кружка 330 мл · Вид спереди · Перед · "
                      "80 × 60 мм</div>"));
    // An empty view name leaves its separators in place, while an empty zone name is replaced by a
    // general one. The width 33.333333 is cut to six significant digits, and the placeholder flag
    // adds the closing remark.
    EXPECT_TRUE(html.contains("<div class=\"mockup-caption\">Позиция 2: Кружка 330 мл ·  · Зона нанесения · "
                              "33.3333 × 10 мм · демонстрационный принт «Ваш логотип»</div>"));
    QFile file(m_mockup_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected text is encoded from the file itself, so the picture has to be embedded with
    // its bytes unchanged.
    EXPECT_TRUE(html.contains("<img src=\"data:image/png;base64," +
                              QString::fromLatin1(file.readAll().toBase64()) +
                              "\" alt=\"Визуализация нанесения\">"));
    EXPECT_TRUE(html.contains("<img src=\"data:image/jpeg;base64,"));
    EXPECT_TRUE(html.startsWith("<h2>Визуализация нанесения</h2>\n<div class=\"mockup-grid\">\n"));
    EXPECT_TRUE(
        html.endsWith("</div>\n<p class=\"muted\">Визуализация показывает размещение и масштаб "
                      "нанесения. Цвет готового изделия может отличаться от изображения на экране.</p>\n"));

    // Every file gone: no section, no heading.
    QFile::remove(m_mockup_path);
    QFile::remove(jpeg);
    // The same records are rendered again, so the difference comes from the files alone: their
    // existence is checked at rendering.
    EXPECT_EQ(_mockups_html({first}).to_string(), "");
    EXPECT_FALSE(render_order_html(sample_order(), {}, "", {first}, {}).contains("Визуализация"));
}

TEST_F(OrderFormTest, MockupTitleFallbacks)
{
    struct Case
    {
        QVariantMap keys;
        const char* title;
    };
    // The title is the first of catalog item name, catalog item, material and print type that
    // isn't blank. A lone space counts as blank, so the fourth row passes over the material, and
    // an item with none of them is called "Позиция".
    const Case cases[] = {
        {{{"catalog_item_name", "Кружка"}, {"catalog_item", "Работа"}, {"material", "Металл"}}, "Кружка"},
        {{{"catalog_item_name", ""}, {"catalog_item", "Работа"}, {"material", "Металл"}}, "Работа"},
        {{{"material", "Металл"}, {"print_type", "прямая УФ"}}, "Металл"},
        {{{"material", " "}, {"print_type", "прямая УФ"}}, "прямая УФ"},
        {{}, "Позиция"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title);
        pricing_engine::ItemRecord item = row.keys;
        item["mockups"] =
            QVariantList{QVariantMap{{"rendered_image_path", m_mockup_path}, {"zone_name", "Z"}}};
        // The view name is absent, which leaves two separators with nothing between them, so the
        // title has to end directly before that gap.
        EXPECT_TRUE(_mockups_html({item}).to_string().contains("Позиция 1: " + QString::fromUtf8(row.title) +
                                                               " ·  · Z · "));
    }
}

TEST_F(OrderFormTest, CompanyHeaderAndLogo)
{
    Settings settings = company_settings();
    // An empty name that is stored is kept as an empty heading, and a site made of blanks loses
    // its whole line. The empty line inside the left block is where the logo would go.
    settings["company_name"] = "";
    settings["company_site"] = "   ";
    EXPECT_EQ(
        _company_header_html(settings).to_string(),
        "<div class=\"brand\">\n<div class=\"brand-left\">\n\n<div>\n<div class=\"company-name\"></div>\n"
        "<div class=\"company-lines\">\n"
        "<div><b>Телефон:</b> +7 495 000-00-00</div>\n<div><b>Email:</b> hello@example.com</div>\n"
        "<div><b>Соцсети / мессенджеры:</b> @studio</div>\n<div><b>Адрес:</b> Москва</div>\n"
        "<div><b>ИНН / реквизиты:</b> ИНН 7700000000</div>\n<div><b>Доп. реквизиты:</b> ОГРН 1</div>\n"
        "</div>\n</div>\n</div>\n</div>\n");

    const QString png = path("logo.png");
    write_image(png);
    const QString upper_jpeg = path("logo.JPG");
    write_image(upper_jpeg);
    const QString gif = path("logo.gif");
    write_image(png);
    // The copy has valid picture bytes under a gif extension. It yields no logo, so the extension
    // has to be an accepted one even when the content could be shown.
    QFile::copy(png, gif);
    const std::pair<QString, const char*> cases[] = {
        {png, "<img class=\"logo\" src=\"data:image/png;base64,"},
        {"  " + upper_jpeg + "  ", "<img class=\"logo\" src=\"data:image/jpeg;base64,"},
        {gif, nullptr},
        {path("missing.png"), nullptr},
        {"", nullptr},
    };
    for (const auto& [logo, expected] : cases) {
        SCOPED_TRACE(logo.toStdString());
        const QString html = _logo_html({{"company_logo_path", logo}}).to_string();
        if (expected) {
            EXPECT_TRUE(html.startsWith(QString::fromUtf8(expected)));
            EXPECT_TRUE(html.endsWith("\" alt=\"logo\">"));
            // The encoded picture has to stay on one line inside the attribute.
            EXPECT_FALSE(html.contains('\n'));
        } else {
            EXPECT_EQ(html, "");
        }
    }
}

TEST_F(OrderFormTest, CustomerCommentAndTerms)
{
    // A blank comment gives no paragraph at all, so the page never shows the label alone.
    EXPECT_EQ(_customer_comment_html({{"comment", "  "}}, {}), "");
    EXPECT_EQ(_customer_comment_html({{"comment", " Звонить заранее "}}, {}),
              "<p class=\"muted\">Комментарий клиента: Звонить заранее</p>\n");
    // The newline in the terms stays a newline, whereas the price details turn theirs into br
    // tags.
    EXPECT_EQ(_order_terms_html({{"order_terms", "Строка 1\nСтрока 2"}}),
              "<p class=\"muted\">Строка 1\nСтрока 2</p>\n");
    EXPECT_EQ(_order_terms_html({{"order_terms", " "}}), "");
}

} // namespace
