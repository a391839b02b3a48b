#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <array>

namespace mockup_editor {

// One placement of one zone's artwork on one product view, keyed by the item-mockup columns.
using MockupRecord = QVariantMap;

// The keys of a record, in column order.
inline constexpr std::array<const char*, 19> MOCKUP_RECORD_KEYS = {
    "zone_sort_order",     "zone_name",        "view_name",         "product_image_path", "artwork_path",
    "rendered_image_path", "product_width_mm", "product_height_mm", "area_x_mm",          "area_y_mm",
    "area_width_mm",       "area_height_mm",   "print_x_mm",        "print_y_mm",         "print_width_mm",
    "print_height_mm",     "rotation_deg",     "artwork_fit_mode",  "is_placeholder"};

// Fit mode codes in the order the editors offer them.
inline const QStringList ARTWORK_MODES = {"fit", "fill", "stretch"};
inline const QMap<QString, QString> ARTWORK_MODE_LABELS = {
    {"fit", "Вписать"}, {"fill", "Заполнить"}, {"stretch", "Растянуть"}};
inline const QMap<QString, QString> ARTWORK_MODE_BY_LABEL = {
    {"Вписать", "fit"}, {"Заполнить", "fill"}, {"Растянуть", "stretch"}};

inline constexpr const char* PRINT_OUTSIDE_REASON = "Принт выходит за допустимую область печати.";

// File dialog filter of the mockup screens: (name, patterns) in order.
inline const QList<QPair<QString, QString>> IMAGE_TYPES = {{"Изображения", "*.png *.jpg *.jpeg"},
                                                           {"Все файлы", "*.*"}};
// IMAGE_TYPES in the form Qt file dialogs take ("Изображения (*.png *.jpg *.jpeg);;Все файлы (*.*)").
QString image_file_filter();

// A number from a record value: its text with "," read as ".", blanks around it ignored.
// Unreadable, absent or non-finite values give the default.
double _number(const QVariant& value, double default_value = 0.0);

// A size as a placement hands it on: to 0.1 mm, as a shop measures (a drag leaves any fraction).
double _placed_size_mm(double value);
// The record with its print width and height through _placed_size_mm.
MockupRecord _with_placed_print_size(MockupRecord record);

// Every numeric key of a record read through _number with the default 0.
struct MockupGeometry
{
    double product_width_mm = 0;
    double product_height_mm = 0;
    double area_x_mm = 0;
    double area_y_mm = 0;
    double area_width_mm = 0;
    double area_height_mm = 0;
    double print_x_mm = 0;
    double print_y_mm = 0;
    double print_width_mm = 0;
    double print_height_mm = 0;
    double rotation_deg = 0;
};
MockupGeometry mockup_geometry(const MockupRecord& record);

// The record's fit mode code; empty and unknown codes count as "fit".
QString artwork_fit_mode(const MockupRecord& record);

} // namespace mockup_editor
