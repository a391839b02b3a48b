#pragma once

#include <QPainter>

// Each function paints one product on a transparent layer whose painter is already scaled to
// millimetres: (0, 0) is the product's top-left corner and the layer spans exactly the product's
// real width and height, so print areas given in millimetres land on the drawn face.
namespace asset_generator {

void draw_mug(QPainter& p);     // 95 x 95
void draw_bottle(QPainter& p);  // 70 x 220
void draw_thermos(QPainter& p); // 85 x 210

void draw_pen(QPainter& p);        // 140 x 12
void draw_keychain(QPainter& p);   // 35 x 55
void draw_phone_case(QPainter& p); // 75 x 155
void draw_powerbank(QPainter& p);  // 62 x 94

void draw_notebook(QPainter& p); // 150 x 210
void draw_plate(QPainter& p);    // 297 x 210

} // namespace asset_generator
