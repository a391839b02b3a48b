/*
 * Builds the sample records and pictures that the form tests share. The functions return fresh
 * values, so a test can change a field without affecting another test. The sample dates come in
 * several notations and the item carries a multi-line price breakdown, which gives the renderers
 * something to convert.
 */
#pragma once

#include "documents/order_form.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace form_fixtures {

// A small picture saved under path (format from the extension).
inline void write_image(const QString& path, const QColor& color = QColor(200, 40, 40), int width = 40,
                        int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(path);
}

inline order_form::Record sample_order()
{
    // The order date is year first and the due date is dotted; on the page they read 07-03-2025
    // and 10-03-2025. Total less prepayment leaves 600.
    return {{"order_number", "UV-2025-0007"},
            {"order_date", "2025-03-07"},
            {"due_date", "10.03.2025"},
            {"status", "новый"},
            {"total", 1000.0},
            {"prepayment", 400.0},
            {"comment", "Забрать после обеда"}};
}

inline order_form::Record sample_proposal()
{
    return {{"proposal_number", "KP-2025-0003"},
            {"proposal_date", "2025-03-07"},
            {"valid_until", "21-03-2025"},
            {"total", 2500.0}};
}

inline order_form::Record sample_customer()
{
    return {{"name", "Иван Петров"},
            {"phone", "+7 900 000-00-00"},
            {"messenger", "@ivan"},
            {"organization", "ООО Ромашка"},
            {"comment", "Постоянный клиент"}};
}

// One direct-print item with a single 100 x 100 zone.
inline pricing_engine::ItemRecord sample_item()
{
    // The item's own size equals its single zone, so the size cell reads "100 x 100 мм" and no
    // zone list appears among the parameters. Tests that need zone names on the page must supply
    // two zones.
    return {
        {"print_type", "прямая УФ"},
        {"material", "Кружка белая"},
        {"quantity", 10},
        {"product_source", "изделие клиента"},
        {"surface_type", "цилиндрическая"},
        {"white_underbase", "сплошная"},
        {"varnish", "нет"},
        {"urgency_level", "нет"},
        {"urgency", 0},
        {"artwork_prep", 0},
        {"test_print", 0},
        {"comment", "Логотип по центру"},
        {"price", 1000.0},
        {"pricing_details", "База: 900.00\nБелая: 100.00"},
        {"width_mm", 100.0},
        {"height_mm", 100.0},
        {"zones", QVariantList{QVariantMap{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}}}}};
}

} // namespace form_fixtures
