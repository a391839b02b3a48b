/*
 * Makes up customers and orders from an index and a seeded random generator, and writes them
 * through the store in batches. generate first upserts the customers, then builds each order with
 * make_order_draft, which calls make_item for its items and make_customer for its customer, and
 * numbers it before saving. One generator is passed by reference through all the order builders,
 * so the order of the draws is part of the data: an added, removed or moved draw changes what
 * follows it.
 */
#include "bench/data_generator.h"

#include "pricing/item_enums.h"
#include "store/customers_store.h"
#include "store/database.h"
#include "store/sql/transaction.h"

#include <QDate>
#include <QHash>

namespace bench_data {

namespace {

// The lengths of these arrays are repeated as plain divisors where they are indexed (6, 8 and 4),
// so a change to an array needs the same change there.
const char* const FIRST_NAMES[] = {"Иван", "Мария", "Пётр", "Анна", "Олег", "Елена", "Сергей", "Ольга"};
const char* const LAST_NAMES[] = {"Иванов", "Смирнова", "Кузнецов", "Попова", "Соколов", "Лебедева"};
const char* const ORGANIZATIONS[] = {"ООО Ромашка", "ИП Сидоров", "АО Вектор", "ООО Сувенир-Плюс"};
const char* const ZONE_NAMES[] = {"Лицо", "Спина", "Левый бок", "Правый бок"};

template <typename T> const T& pick(QRandomGenerator& random, const QList<T>& values)
{
    // The upper bound of `bounded` is exclusive, so the index stays inside the list; the list must
    // not be empty.
    return values.at(static_cast<qsizetype>(random.bounded(static_cast<quint32>(values.size()))));
}

double size_mm(QRandomGenerator& random)
{
    // Whole tens from 20 to 290 mm: the draw is 0 to 27, and 27 gives 20 + 270.
    return 20.0 + random.bounded(28) * 10.0;
}

QVariantMap mockup_record(int zone_sort_order, const QString& zone_name)
{
    return {{"zone_sort_order", zone_sort_order},
            {"zone_name", zone_name},
            {"view_name", "Лицевая сторона"},
            {"product_image_path", "/data/mug.jpg"},
            {"artwork_path", "/data/logo.png"},
            {"rendered_image_path", "/data/rendered.png"},
            {"product_width_mm", 95.0},
            {"product_height_mm", 95.0},
            {"area_x_mm", 10.0},
            {"area_y_mm", 20.0},
            {"area_width_mm", 60.0},
            {"area_height_mm", 55.0},
            {"print_x_mm", 12.0},
            {"print_y_mm", 22.0},
            {"print_width_mm", 40.0},
            {"print_height_mm", 30.0},
            {"rotation_deg", 30.0},
            {"artwork_fit_mode", "fit"},
            {"is_placeholder", 0}};
}

QString date_text(const QDate& date)
{
    // generate parses this text back with the same format to find the year, so the two formats
    // must change together.
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace

database::Row make_customer(int index)
{
    // The name pairs repeat every 24 customers; the index at the end keeps the names distinct.
    const QString name = QString::fromUtf8(LAST_NAMES[index % 6]) + ' ' +
                         QString::fromUtf8(FIRST_NAMES[index % 8]) + ' ' + QString::number(index);
    // The first three groups hold the digits of the index, so phones differ for indexes below
    // 10,000,000. Index 12345 gives +7 (945) 123-00-63: 12345 % 100, 12345 / 100 % 1000, 12345 /
    // 100000 % 100 and 12345 % 89.
    const QString phone = QStringLiteral("+7 (9%1) %2-%3-%4")
                              .arg(index % 100, 2, 10, QChar('0'))
                              .arg(index / 100 % 1000, 3, 10, QChar('0'))
                              .arg(index / 100000 % 100, 2, 10, QChar('0'))
                              .arg(index % 89, 2, 10, QChar('0'));
    return {{"name", name},
            {"phone", phone},
            {"messenger", index % 3 == 0 ? QStringLiteral("@client%1").arg(index) : QString()},
            {"organization", index % 5 == 0 ? QString::fromUtf8(ORGANIZATIONS[index / 5 % 4]) : QString()},
            {"comment", QString()}};
}

pricing_engine::ItemRecord make_item(QRandomGenerator& random, int zones, int mockups)
{
    QVariantList zone_list;
    QVariantList mockup_list;
    for (int index = 0; index < zones; ++index) {
        const QString name = QString::fromUtf8(ZONE_NAMES[index % 4]);
        // Braced initializers are evaluated from left to right, so the width is drawn before the
        // height and a seed gives the same sizes each time.
        zone_list.append(
            QVariantMap{{"name", name}, {"width_mm", size_mm(random)}, {"height_mm", size_mm(random)}});
        // A mockup needs its zone, so `mockups` above `zones` gives no more than one per zone.
        if (index < mockups) {
            mockup_list.append(mockup_record(index + 1, name));
        }
    }
    // The item's own size repeats that of its first zone, so `zones` must be at least 1.
    const QVariantMap first_zone = zone_list.first().toMap();
    // One item in ten draws from the whole list, which includes the first level, so fewer than one
    // in ten ends up urgent. The "urgency" flag below is derived from this text, which keeps the
    // two in agreement.
    const QString urgency = random.bounded(10) == 0 ? pick(random, pricing_engine::URGENCY_LEVELS)
                                                    : pricing_engine::URGENCY_LEVELS.first();
    // The draws inside this list happen in the order of its entries. Reordering them changes the
    // data for a given seed and calls for a higher GENERATOR_VERSION.
    return {{"print_type", pricing_engine::PRINT_TYPES.first()},
            {"product_source", pick(random, pricing_engine::PRODUCT_SOURCES)},
            {"product_cost", random.bounded(5) == 0 ? 150.0 : 0.0},
            {"material", "пластик"},
            {"surface_type", pick(random, pricing_engine::SURFACE_TYPES)},
            {"width_mm", first_zone.value("width_mm")},
            {"height_mm", first_zone.value("height_mm")},
            {"zones", zone_list},
            {"allow_multiple_zones", zones > 1},
            {"quantity", 1 + random.bounded(200)},
            {"layout_count", 1},
            {"white_underbase", pick(random, pricing_engine::WHITE_TYPES)},
            {"varnish", pick(random, pricing_engine::VARNISH_TYPES)},
            {"urgency_level", urgency},
            {"urgency", urgency != pricing_engine::URGENCY_LEVELS.first()},
            {"artwork_prep", random.bounded(4) == 0},
            {"test_print", false},
            {"manual_discount", 0.0},
            {"manual_markup", 0.0},
            {"manual_adjustment_reason", QString()},
            {"comment", random.bounded(3) == 0 ? QStringLiteral("по макету клиента") : QString()},
            {"mockups", mockup_list}};
}

database::DocumentDraft make_order_draft(QRandomGenerator& random, int customer_index, const QString& number,
                                         int items, int mockups)
{
    database::DocumentDraft draft;
    draft.kind = database::ORDER_KIND;
    // Offsets run from 0 to 3649 days, so the dates fall between 01-01-2016 and 28-12-2025.
    const QDate date = QDate(2016, 1, 1).addDays(random.bounded(3650));
    draft.header.number = number;
    draft.header.date = date_text(date);
    draft.header.due_date = date_text(date.addDays(3));
    draft.header.status = pick(random, database::ORDER_STATUSES);
    draft.header.prepayment = random.bounded(3) == 0 ? 500.0 : 0.0;
    draft.header.comment = random.bounded(4) == 0 ? QStringLiteral("позвонить перед выдачей") : QString();
    draft.customer = make_customer(customer_index);
    for (int index = 0; index < items; ++index) {
        // One item in four has two zones, the others one.
        const int zones = 1 + (random.bounded(4) == 0 ? 1 : 0);
        draft.items.append(make_item(random, zones, index < mockups ? 1 : 0));
    }
    return draft;
}

void generate(const GeneratorOptions& options)
{
    database::init_db();
    QRandomGenerator random(options.seed);
    database::sql::Connection connection = database::connect();
    // One transaction per batch: a commit per document would spend the time in syncing the file.
    for (int start = 0; start < options.customers; start += options.batch) {
        database::sql::Transaction transaction(connection);
        // qMin cuts the last batch short: 2500 customers in batches of 1000 are written as 1000,
        // 1000 and 500. `batch` must be above zero, or `start` would not advance.
        for (int index = start; index < qMin(options.customers, start + options.batch); ++index) {
            database::upsert_customer(connection, make_customer(index));
        }
        transaction.commit();
    }
    QHash<int, int> sequence_by_year;
    for (int start = 0; start < options.orders; start += options.batch) {
        database::sql::Transaction transaction(connection);
        for (int index = start; index < qMin(options.orders, start + options.batch); ++index) {
            // qMax keeps the bound at 1 or more when no customers were asked for; the orders then
            // all use index 0.
            const int customer =
                static_cast<int>(random.bounded(static_cast<quint32>(qMax(1, options.customers))));
            // The number is left empty here because it depends on the year of the date drawn
            // inside.
            database::DocumentDraft draft =
                make_order_draft(random, customer, QString(), options.items_per_order);
            // Numbered as the shop's own: a sequence of its own in each year.
            const int year = QDate::fromString(draft.header.date, QStringLiteral("dd-MM-yyyy")).year();
            // A year not yet in the hash starts from 0, so its first order gets 0001, as in
            // UV-2016-0001.
            draft.header.number =
                QStringLiteral("UV-%1-%2").arg(year).arg(++sequence_by_year[year], 4, 10, QChar('0'));
            database::save_document(draft, connection);
        }
        transaction.commit();
    }
}

} // namespace bench_data
