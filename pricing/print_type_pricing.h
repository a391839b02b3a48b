#pragma once

#include "pricing/item_record.h"

#include <QString>

// The base price of a whole item (all pieces) for each print type, and the tables the branches read.
namespace pricing_engine {

// ISO 216 sheets in cm²; a print whose area equals a sheet's area fits that sheet.
inline constexpr double A3_AREA_CM2 = 1247.4;
inline constexpr double A4_AREA_CM2 = 623.7;
inline constexpr double A5_AREA_CM2 = 310.8;
inline constexpr double A6_AREA_CM2 = 155.4;

// A3 sheets for the whole job; a single piece that fits A4 on a plain job costs one A4 sheet.
double _calculate_uv_dtf_sheet(const ItemRecord& item, const PriceMap& prices, double area_cm2,
                               qint64 quantity);
// Stickers from the size grid, or A3 sheets when larger than A4.
double _calculate_uv_dtf_piece(const PriceMap& prices, double width_mm, double height_mm, qint64 quantity);
// Transfer onto a product, priced per piece by words in `material`.
double _calculate_uv_dtf_transfer(const ItemRecord& item, const PriceMap& prices, qint64 quantity);
// Direct print: by product kind when one matches with a price, else by the area of one piece.
double _calculate_direct_uv(const ItemRecord& item, const PriceMap& prices, double area_cm2, qint64 quantity);

// Price of one A3 sheet in the tier the sheet count falls in.
double _uv_dtf_a3_sheet_price(const PriceMap& prices, qint64 sheets);
// Smallest sticker class holding the print in either orientation ("3x3" ... "a4"); empty when larger.
QString _sticker_size_code(double width_mm, double height_mm);
// "q1_9", "q10_49", "q50_99" or "q100_plus".
QString _quantity_tier_code(qint64 quantity);
// Price of one piece by product kind; 0 when no kind matches or its rule is 0.
double _direct_product_price(const ItemRecord& item, const PriceMap& prices);
// Price of one piece by its area.
double _direct_area_price(const PriceMap& prices, double area_cm2);

} // namespace pricing_engine
