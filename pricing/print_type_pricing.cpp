/*
 * Computes base prices for the print types: UV DTF by sheet, by piece or with transfer, and direct
 * UV by product or by area. Size, quantity or words in the material select a rule code, whose rate
 * comes from the price map; a code missing there prices as 0. Sheet work and oversized stickers
 * share the conversion of area into whole A3 sheets and the sheet price tiers. Surcharges,
 * quantity discounts and order minimums are not applied here.
 */
#include "pricing/print_type_pricing.h"

#include "pricing/pricing_values.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pricing_engine {

using namespace Qt::Literals::StringLiterals;

namespace {

// Summing zone areas in binary floating point can leave a print that exactly fills a sheet a hair
// above it; this margin keeps such a print inside, far below any real difference in size.
constexpr double AREA_TOLERANCE = 1e-9;

bool fits(double area_cm2, double limit_cm2)
{
    return area_cm2 <= limit_cm2 + AREA_TOLERANCE;
}

qint64 sheets_for(double total_area_cm2)
{
    // Taking the tolerance off before rounding up keeps a sum a hair above two full sheets at 2,
    // while 2.1 sheets still give 3.
    const double sheets = std::ceil(total_area_cm2 / A3_AREA_CM2 - AREA_TOLERANCE);
    // Written as a negation so that NaN is caught too: a zero, negative or NaN area is charged as
    // one sheet.
    if (!(sheets >= 1.0))
        return 1;
    // Far beyond any real job; only keeps the conversion defined.
    return sheets < 1.0e15 ? static_cast<qint64>(sheets) : static_cast<qint64>(1.0e15);
}

QString lowered_material(const ItemRecord& item)
{
    // The search words in the tables below are lowercase, so the material has to be as well.
    return _text(item.value(QStringLiteral("material"))).toLower();
}

bool contains_any(const QString& text, const QStringList& words)
{
    return std::any_of(words.cbegin(), words.cend(),
                       [&text](const QString& word) { return text.contains(word); });
}

bool is_plain_option(const ItemRecord& item, const QString& key)
{
    const QString value = _text(item.value(key)).trimmed();
    // A missing option counts as "нет", so an item without the key is priced as plain.
    return value.isEmpty() || value == QStringLiteral("нет");
}

} // namespace

double _uv_dtf_a3_sheet_price(const PriceMap& prices, qint64 sheets)
{
    // The tier's rate applies to the whole run, not just to the sheets above the threshold: with 4
    // sheets, all four take the 4_10 rate. The last code also serves counts above 50.
    if (sheets <= 3)
        return _price(prices, QStringLiteral("uv_dtf_a3_qty_1_3"));
    if (sheets <= 10)
        return _price(prices, QStringLiteral("uv_dtf_a3_qty_4_10"));
    if (sheets <= 30)
        return _price(prices, QStringLiteral("uv_dtf_a3_qty_11_30"));
    return _price(prices, QStringLiteral("uv_dtf_a3_qty_31_50"));
}

double _calculate_uv_dtf_sheet(const ItemRecord& item, const PriceMap& prices, double area_cm2,
                               qint64 quantity)
{
    // Areas are pooled before rounding up, so pieces share sheets: six pieces of a quarter sheet
    // each make 1.5 sheets and are charged as 2.
    const qint64 sheets = sheets_for(area_cm2 * static_cast<double>(quantity));
    const bool complex = !is_plain_option(item, u"white_underbase"_s) || !is_plain_option(item, u"varnish"_s);
    // The A4 price needs a single piece to fit A4 and the whole run to fit one A3 sheet. It is a
    // flat price, not multiplied by the quantity, and white underbase or varnish rules it out.
    if (sheets == 1 && fits(area_cm2, A4_AREA_CM2) && !complex)
        return _price(prices, QStringLiteral("uv_dtf_a4_standard"));
    if (complex)
        return static_cast<double>(sheets) * _price(prices, QStringLiteral("uv_dtf_a3_complex"));
    return static_cast<double>(sheets) * _uv_dtf_a3_sheet_price(prices, sheets);
}

QString _sticker_size_code(double width_mm, double height_mm)
{
    // Sorting the sides makes the code independent of orientation: 140 x 100 and 100 x 140 both
    // give a6.
    const double long_side = std::max(width_mm, height_mm);
    const double short_side = std::min(width_mm, height_mm);
    // Up to 100 mm the long side alone decides, so 90 x 20 is priced as 10x10. Beyond that the
    // short side must fit too: 140 x 120 is too wide for a6 and becomes a5.
    if (long_side <= 30)
        return QStringLiteral("3x3");
    if (long_side <= 50)
        return QStringLiteral("5x5");
    if (long_side <= 70)
        return QStringLiteral("7x7");
    if (long_side <= 100)
        return QStringLiteral("10x10");
    if (long_side <= 148 && short_side <= 105)
        return QStringLiteral("a6");
    if (long_side <= 210 && short_side <= 148)
        return QStringLiteral("a5");
    if (long_side <= 297 && short_side <= 210)
        return QStringLiteral("a4");
    // An empty code tells _calculate_uv_dtf_piece to price by sheets instead.
    return QString();
}

QString _quantity_tier_code(qint64 quantity)
{
    if (quantity <= 9)
        return QStringLiteral("q1_9");
    if (quantity <= 49)
        return QStringLiteral("q10_49");
    if (quantity <= 99)
        return QStringLiteral("q50_99");
    return QStringLiteral("q100_plus");
}

double _calculate_uv_dtf_piece(const PriceMap& prices, double width_mm, double height_mm, qint64 quantity)
{
    const QString size_code = _sticker_size_code(width_mm, height_mm);
    if (!size_code.isEmpty()) {
        // For example, 60 x 40 mm and 12 pieces give uv_dtf_sticker_7x7_q10_49.
        const QString code =
            QStringLiteral("uv_dtf_sticker_%1_%2").arg(size_code, _quantity_tier_code(quantity));
        return static_cast<double>(quantity) * _price(prices, code);
    }
    // Dividing by 100 turns square millimetres into square centimetres: 400 x 300 mm is 1200 cm² a
    // piece.
    const qint64 sheets = sheets_for(width_mm * height_mm / 100.0 * static_cast<double>(quantity));
    return static_cast<double>(sheets) * _uv_dtf_a3_sheet_price(prices, sheets);
}

double _calculate_uv_dtf_transfer(const ItemRecord& item, const PriceMap& prices, qint64 quantity)
{
    // The first row with a matching word wins, so the row order is part of the rule:
    // "нестандартный чехол" is priced as a phone case, because that row comes before the custom
    // one.
    static const std::pair<QStringList, QString> rows[] = {
        {{QStringLiteral("логотип"), QStringLiteral("упаков")}, u"transfer_small_logo"_s},
        {{QStringLiteral("чех")}, u"transfer_phone_case"_s},
        {{QStringLiteral("слож"), QStringLiteral("форма")}, u"transfer_complex_shape"_s},
        {{QStringLiteral("нестандарт")}, u"transfer_custom_item_from"_s},
    };
    const QString material = lowered_material(item);
    // The cup rate is the default for a material that matches no row, an empty one included.
    QString code = QStringLiteral("transfer_cup");
    for (const auto& [words, row_code] : rows) {
        if (contains_any(material, words)) {
            code = row_code;
            break;
        }
    }
    return _price(prices, code) * static_cast<double>(quantity);
}

double _direct_product_price(const ItemRecord& item, const PriceMap& prices)
{
    // The custom row stands last so that it catches only materials no earlier row recognises:
    // "нестандартная ручка" is priced as a pen.
    static const std::pair<QStringList, QString> rows[] = {
        {{QStringLiteral("ручк")}, u"direct_product_pen"_s},
        {{QStringLiteral("брел"), QStringLiteral("сувенир")}, u"direct_product_keychain"_s},
        {{QStringLiteral("чех")}, u"direct_product_phone_case"_s},
        {{QStringLiteral("круж")}, u"direct_product_mug"_s},
        {{QStringLiteral("бутыл"), QStringLiteral("стакан")}, u"direct_product_bottle_glass"_s},
        {{QStringLiteral("термо"), QStringLiteral("термос")}, u"direct_product_thermo"_s},
        {{QStringLiteral("пауэр"), QStringLiteral("power")}, u"direct_product_powerbank"_s},
        {{QStringLiteral("ежеднев"), QStringLiteral("облож")}, u"direct_product_notebook_cover"_s},
        {{QStringLiteral("таблич")}, u"direct_product_plate_a5"_s},
        {{QStringLiteral("нестандарт")}, u"direct_product_custom_from"_s},
    };
    const QString material = lowered_material(item);
    // Plates are settled before the table because the size named in the text picks the rate. A
    // plate without a named size falls through to its table row and takes the A5 rate.
    const bool plate = material.contains(QStringLiteral("таблич"));
    // Latin and Cyrillic letters look alike here; people type either.
    if (plate && contains_any(material, {QStringLiteral("a4"), QStringLiteral("а4")}))
        return _price(prices, QStringLiteral("direct_product_plate_a4"));
    if (plate && contains_any(material, {QStringLiteral("a5"), QStringLiteral("а5")}))
        return _price(prices, QStringLiteral("direct_product_plate_a5"));
    for (const auto& [words, code] : rows) {
        if (contains_any(material, words))
            return _price(prices, code);
    }
    return 0.0;
}

double _direct_area_price(const PriceMap& prices, double area_cm2)
{
    const double square_metres = area_cm2 / 10000.0;
    // Up to A3 the price is flat for each format; above it the area is charged by the square
    // metre. A print of 5000 cm² costs half the metre rate, but not less than the stated minimum.
    if (fits(area_cm2, 150.0))
        return _price(prices, QStringLiteral("direct_area_10x15"));
    if (fits(area_cm2, A5_AREA_CM2))
        return _price(prices, QStringLiteral("direct_area_a5"));
    if (fits(area_cm2, A4_AREA_CM2))
        return _price(prices, QStringLiteral("direct_area_a4"));
    if (fits(area_cm2, A3_AREA_CM2))
        return _price(prices, QStringLiteral("direct_area_a3"));
    if (fits(area_cm2, 10000.0))
        return std::max(square_metres * _price(prices, QStringLiteral("direct_area_to_1m2_m2")),
                        _price(prices, QStringLiteral("direct_area_to_1m2_min")));
    if (fits(area_cm2, 30000.0))
        return square_metres * _price(prices, QStringLiteral("direct_area_1_3m2_m2"));
    // Takes every larger area, above 10 m² as well, and has no minimum.
    return square_metres * _price(prices, QStringLiteral("direct_area_3_10m2_m2"));
}

double _calculate_direct_uv(const ItemRecord& item, const PriceMap& prices, double area_cm2, qint64 quantity)
{
    const double product_price = _direct_product_price(item, prices);
    // Zero means either that no product was recognised or that its rule is missing or 0; both
    // cases fall back to the area price.
    if (product_price > 0.0)
        return product_price * static_cast<double>(quantity);
    // The area tier is chosen from area_cm2 alone and the quantity only multiplies the result, so
    // a larger run does not move to another tier.
    return _direct_area_price(prices, area_cm2) * static_cast<double>(quantity);
}

} // namespace pricing_engine
