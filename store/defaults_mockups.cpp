#include "base/app_paths.h"
#include "base/stored_paths.h"
#include "store/backups.h"
#include "store/defaults.h"
#include "store/stored_files_store.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace database {

namespace {

// Several rows may share one photograph, as the two plates do with different sizes. Sizes and
// print area are in one scale, and the area must fit inside the product: the A5 plate has 15 + 180
// + 15 = 210 across and 15 + 118 + 15 = 148 down.
const StarterMockup STARTER_MOCKUPS[] = {
    {"direct_product_pen", "pen.jpg", 140, 12, 40, 3, 70, 6, false},
    {"direct_product_keychain", "keychain.jpg", 35, 55, 5, 14, 25, 30, false},
    {"direct_product_phone_case", "phone-case.jpg", 75, 155, 10, 25, 55, 105, true},
    {"direct_product_mug", "mug.jpg", 95, 95, 10, 20, 60, 55, false},
    {"direct_product_bottle_glass", "bottle.jpg", 70, 220, 10, 65, 50, 85, false},
    {"direct_product_thermo", "thermos.jpg", 85, 210, 10, 55, 65, 90, false},
    {"direct_product_powerbank", "powerbank.jpg", 62, 94, 8, 8, 46, 78, true},
    {"direct_product_notebook_cover", "notebook.jpg", 150, 210, 20, 25, 105, 155, true},
    {"direct_product_plate_a5", "plate.jpg", 210, 148, 15, 15, 180, 118, false},
    {"direct_product_plate_a4", "plate.jpg", 297, 210, 18, 18, 261, 174, false},
    {"transfer_cup", "mug.jpg", 95, 95, 10, 20, 60, 55, false},
    {"transfer_phone_case", "phone-case.jpg", 75, 155, 10, 25, 55, 105, false},
};

QString join(const QString& folder, const QString& file)
{
    return QDir(folder).filePath(file);
}

void insert_views(sql::Connection& connection, qlonglong item_id, const StarterMockup& starter,
                  const QString& image_path)
{
    QList<QPair<QString, int>> views = {{STARTER_FRONT_VIEW, 1}};
    if (starter.has_back_view) {
        views.append({STARTER_BACK_VIEW, 2});
    }
    for (const auto& [name, sort_order] : views) {
        execute(connection,
                "INSERT INTO catalog_mockup_views (catalog_item_id, name, image_path, product_width_mm, "
                "product_height_mm, area_x_mm, area_y_mm, area_width_mm, area_height_mm, sort_order) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {item_id, name, app_paths::to_stored_path(image_path), starter.product_width_mm,
                 starter.product_height_mm, starter.area_x_mm, starter.area_y_mm, starter.area_width_mm,
                 starter.area_height_mm, sort_order});
    }
}

bool any_view_file_exists(sql::Connection& connection, qlonglong item_id)
{
    const QList<Row> views = query_rows(
        connection, "SELECT image_path FROM catalog_mockup_views WHERE catalog_item_id = ?", {item_id});
    for (const Row& view : views) {
        const QString path = app_paths::from_stored_path(view.value("image_path").toString());
        if (!path.isEmpty() && (QFileInfo::exists(path) || _has_stored_file(connection, path))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::span<const StarterMockup> starter_mockups()
{
    return STARTER_MOCKUPS;
}

QString _shipped_mockup_dir()
{
    return app_paths::_resource_path(QStringLiteral("assets/mockups"));
}

void _seed_starter_mockups(sql::Connection& connection)
{
    const QString product_dir = app_paths::MOCKUP_PRODUCT_DIR();
    if (!QDir().mkpath(product_dir)) {
        throw std::runtime_error(
            QStringLiteral("Не удалось создать папку фотографий изделий: %1").arg(product_dir).toStdString());
    }
    const QString shipped_dir = _shipped_mockup_dir();

    const QString shipped_placeholder = join(shipped_dir, PLACEHOLDER_ARTWORK_FILE);
    const QString placeholder = join(app_paths::MOCKUP_ASSETS_DIR(), PLACEHOLDER_ARTWORK_FILE);
    if (QFileInfo(shipped_placeholder).isFile() && !QFileInfo::exists(placeholder)) {
        _copy_file_keeping_times(shipped_placeholder, placeholder);
    }

    for (const StarterMockup& starter : STARTER_MOCKUPS) {
        const QString shipped_photo = join(shipped_dir, starter.photo_file);
        const QString photo = QFileInfo(join(product_dir, starter.photo_file)).absoluteFilePath();
        // On a server the photos are seeded once for every counter: one that finds them there leaves
        // the shipped ones alone and fetches the server's on first use.
        const bool on_server = _has_stored_file(connection, photo);
        if (!on_server) {
            if (QFileInfo(shipped_photo).isFile() && !QFileInfo::exists(photo)) {
                _copy_file_keeping_times(shipped_photo, photo);
            }
            _put_stored_file(connection, photo);
        }
        const QList<Row> items = query_rows(
            connection, "SELECT id FROM catalog_items WHERE price_rule_code = ? ORDER BY id LIMIT 1",
            {QString::fromUtf8(starter.price_rule_code)});
        if (items.isEmpty() || !(on_server || QFileInfo::exists(photo))) {
            continue;
        }
        const qlonglong item_id = items.first().value("id").toLongLong();
        execute(connection, "UPDATE catalog_items SET allow_mockup = 1 WHERE id = ?", {item_id});
        if (any_view_file_exists(connection, item_id)) {
            continue;
        }
        insert_views(connection, item_id, starter, photo);
    }

    QStringList placeholders;
    QVariantList codes;
    for (const StarterMockup& starter : STARTER_MOCKUPS) {
        placeholders.append(QStringLiteral("?"));
        codes.append(QString::fromUtf8(starter.price_rule_code));
    }
    execute(
        connection,
        QStringLiteral("UPDATE catalog_items SET allow_mockup = 1 WHERE price_rule_code IN (%1) AND EXISTS "
                       "(SELECT 1 FROM catalog_mockup_views v WHERE v.catalog_item_id = catalog_items.id)")
            .arg(placeholders.join(", ")),
        codes);
}

} // namespace database
