#include "store/database.h"
#include "store/defaults.h"
#include "store/sql/statement.h"

namespace database {

namespace {

// Sort numbers leave gaps of ten, and the print types occupy separate ranges: 10 to 120, 210 to
// 230, 310, and 410 to 450. Because the ranges don't overlap, the folders built from the lowest
// number of each type come out in this same order.
const DefaultCatalogItem DEFAULT_CATALOG_ITEMS[] = {
    {"Прямая УФ - ручка", "прямая УФ", "direct_product_pen", "плоская", 10, "Ручка"},
    {"Прямая УФ - брелок / мелкий сувенир", "прямая УФ", "direct_product_keychain", "плоская", 20,
     "Брелок / мелкий сувенир"},
    {"Прямая УФ - чехол телефона", "прямая УФ", "direct_product_phone_case", "плоская", 30, "Чехол телефона"},
    {"Прямая УФ - кружка", "прямая УФ", "direct_product_mug", "цилиндрическая", 40, "Кружка"},
    {"Прямая УФ - бутылка / стакан", "прямая УФ", "direct_product_bottle_glass", "цилиндрическая", 50,
     "Бутылка / стакан"},
    {"Прямая УФ - термокружка / термос", "прямая УФ", "direct_product_thermo", "цилиндрическая", 60,
     "Термокружка / термос"},
    {"Прямая УФ - пауэрбанк", "прямая УФ", "direct_product_powerbank", "плоская", 70, "Пауэрбанк"},
    {"Прямая УФ - ежедневник / обложка", "прямая УФ", "direct_product_notebook_cover", "плоская", 80,
     "Ежедневник / обложка"},
    {"Прямая УФ - табличка до А5", "прямая УФ", "direct_product_plate_a5", "плоская", 90, "Табличка до А5"},
    {"Прямая УФ - табличка А4", "прямая УФ", "direct_product_plate_a4", "плоская", 100, "Табличка А4"},
    {"Прямая УФ - нестандартное изделие", "прямая УФ", "direct_product_custom_from", "сложная", 110,
     "Нестандартное изделие"},
    {"Прямая УФ - по площади", "прямая УФ", "", "плоская", 120, "Расчёт по размеру печати"},
    {"UV DTF лист А4 стандарт", "UV DTF листом", "uv_dtf_a4_standard", "плоская", 210, "UV DTF А4 стандарт"},
    {"UV DTF лист А3 стандарт", "UV DTF листом", "uv_dtf_a3_standard", "плоская", 220, "UV DTF А3 стандарт"},
    {"UV DTF лист А3 сложный / лак / заливка", "UV DTF листом", "uv_dtf_a3_complex", "плоская", 230,
     "UV DTF А3 сложный"},
    {"UV DTF наклейки поштучно", "UV DTF поштучно", "", "плоская", 310, "Размерная сетка наклеек"},
    {"Перенос UV DTF - логотип на упаковку", "UV DTF с переносом", "transfer_small_logo", "плоская", 410,
     "Маленький логотип на упаковку"},
    {"Перенос UV DTF - кружка / стакан / бутылка", "UV DTF с переносом", "transfer_cup", "цилиндрическая",
     420, "Кружка / стакан / бутылка"},
    {"Перенос UV DTF - чехол телефона", "UV DTF с переносом", "transfer_phone_case", "плоская", 430,
     "Чехол телефона"},
    {"Перенос UV DTF - сложная форма", "UV DTF с переносом", "transfer_complex_shape", "сложная", 440,
     "Сложная форма"},
    {"Перенос UV DTF - нестандартное изделие", "UV DTF с переносом", "transfer_custom_item_from", "сложная",
     450, "Нестандартное изделие"},
};

// Local copies of the print types and methods the zone rule looks at; the store does not depend on the
// pricing engine's vocabulary for its own seeding.
const QString PRINT_DIRECT = QStringLiteral("прямая УФ");
const QString PRINT_UV_DTF_SHEET = QStringLiteral("UV DTF листом");
const QString PRINT_UV_DTF_PIECE = QStringLiteral("UV DTF поштучно");
const QString PRINT_UV_DTF_TRANSFER = QStringLiteral("UV DTF с переносом");

// These methods rule out several zones whatever the entry's print type, because they are tested
// before the transfer and multi-zone checks.
const QStringList SINGLE_ZONE_METHODS = {QStringLiteral("Расчёт по площади"),
                                         QStringLiteral("Размерная сетка UV DTF")};
const QStringList MULTI_ZONE_METHODS = {
    QStringLiteral("Фиксированная цена"), QStringLiteral("Перенос UV DTF по изделию"),
    QStringLiteral("Ручной расчёт"), QStringLiteral("Индивидуальный расчёт")};

// Suffix of the folder used when an entry that is not a folder already holds the print type's name.
const QString TAKEN_NAME_FOLDER_SUFFIX = QStringLiteral(" (папка)");

// Attempts run from the plain name to numbered ones: for "UV DTF листом" they give "UV DTF
// листом", "UV DTF листом (папка)", then "UV DTF листом (папка 2)". The sequence must stay the
// same between starts, or an existing folder would no longer be found under its candidate name.
QString folder_name_candidate(const QString& print_type, int attempt)
{
    if (attempt == 0) {
        return print_type;
    }
    if (attempt == 1) {
        return print_type + TAKEN_NAME_FOLDER_SUFFIX;
    }
    return QStringLiteral("%1 (папка %2)").arg(print_type).arg(attempt);
}

// Catalog names are unique over folders and items: when an item already bears the print type's name, the
// folder takes the next free name instead of failing the start-up. A folder found under a candidate name
// is reused, so later starts keep filing into the same one.
qlonglong folder_for_print_type(sql::Connection& connection, const QString& print_type, qlonglong sort_order)
{
    for (int attempt = 0;; ++attempt) {
        const QString name = folder_name_candidate(print_type, attempt);
        const QList<Row> folders = query_rows(
            connection, "SELECT id FROM catalog_items WHERE is_folder = 1 AND name = ? ORDER BY id LIMIT 1",
            {name});
        if (!folders.isEmpty()) {
            return folders.first().value("id").toLongLong();
        }
        if (!query_rows(connection, "SELECT 1 FROM catalog_items WHERE name = ? LIMIT 1", {name}).isEmpty()) {
            continue;
        }
        return insert_returning_id(
            connection,
            "INSERT INTO catalog_items (name, parent_id, is_folder, print_type, price_rule_code, "
            "calc_method, "
            "fixed_price, default_surface_type, is_active, allow_multiple_zones, allow_mockup, sort_order, "
            "note) VALUES (?, NULL, 1, '', '', '', NULL, '', 1, 0, 0, ?, '')",
            {name, sort_order - 1});
    }
}

} // namespace

std::span<const DefaultCatalogItem> default_catalog_items()
{
    return DEFAULT_CATALOG_ITEMS;
}

// The first matching rule wins, so the order of the checks is part of the result. Exclusions by
// print type, method and name come first, then the cases that allow several zones, and whatever
// matches nothing gets 0.
int _default_catalog_allow_multiple_zones(const Row& item)
{
    const QString print_type = item.value("print_type").toString();
    const QString method = item.value("calc_method").toString();
    if (print_type == PRINT_UV_DTF_SHEET || print_type == PRINT_UV_DTF_PIECE) {
        return 0;
    }
    if (SINGLE_ZONE_METHODS.contains(method)) {
        return 0;
    }
    // The name can override the method: "Прямая УФ - по площади" gives 0 even with a fixed price
    // method. Lowercasing makes the match independent of letter case.
    if (item.value("name").toString().toLower().contains(QStringLiteral("по площади"))) {
        return 0;
    }
    if (print_type == PRINT_UV_DTF_TRANSFER) {
        return 1;
    }
    if (MULTI_ZONE_METHODS.contains(method)) {
        return 1;
    }
    // Direct printing without a multi-zone method still qualifies through its per-product price
    // rule. "Прямая УФ - ручка" with code direct_product_pen and no method gives 1; the same entry
    // with an empty code falls through to 0.
    if (print_type == PRINT_DIRECT &&
        item.value("price_rule_code").toString().startsWith("direct_product_")) {
        return 1;
    }
    return 0;
}

void _ensure_catalog_tree(sql::Connection& connection)
{
    if (!_column_exists(connection, "catalog_items", "parent_id") ||
        !_column_exists(connection, "catalog_items", "is_folder")) {
        return;
    }
    const QList<Row> groups =
        query_rows(connection, "SELECT print_type, MIN(sort_order) AS min_sort FROM catalog_items "
                               "WHERE COALESCE(is_folder, 0) = 0 AND parent_id IS NULL "
                               "AND TRIM(COALESCE(print_type, '')) <> '' "
                               "GROUP BY print_type ORDER BY min_sort, print_type");
    for (const Row& group : groups) {
        const QString print_type = group.value("print_type").toString();
        const qlonglong folder =
            folder_for_print_type(connection, print_type, group.value("min_sort").toLongLong());
        execute(connection,
                "UPDATE catalog_items SET parent_id = ? "
                "WHERE parent_id IS NULL AND COALESCE(is_folder, 0) = 0 AND print_type = ?",
                {folder, print_type});
    }
}

} // namespace database
