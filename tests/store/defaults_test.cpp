#include "store/defaults.h"
#include "store/stored_files_store.h"
#include "tests/store/store_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace store_test;
using database::Row;

// category | code | name | value | value type | unit | note | sort order
const char* const EXPECTED_PRICE_RULES = R"(
Минимальные стоимости | min_uv_dtf | Минимальный заказ UV DTF | 700 | money | руб |  | 10
Минимальные стоимости | min_direct_own_blank | Минимальная прямая УФ-печать на нашей заготовке | 700 | money | руб |  | 20
Минимальные стоимости | min_direct_client_item | Минимальная прямая УФ-печать на изделии клиента | 1000 | money | руб |  | 30
Минимальные стоимости | min_custom_order | Минимальный нестандартный индивидуальный заказ | 1500 | money | руб |  | 40
Минимальные стоимости | test_print_fee | Тестовое нанесение | 500 | money | руб |  | 50
UV DTF листами | uv_dtf_a4_standard | UV DTF А4 стандарт | 700 | money | руб/лист |  | 110
UV DTF листами | uv_dtf_a3_standard | UV DTF А3 стандарт | 1200 | money | руб/лист |  | 120
UV DTF листами | uv_dtf_a3_complex | UV DTF А3 сложный / лак / плотная заливка | 1500 | money | руб/лист |  | 130
UV DTF А3 по количеству | uv_dtf_a3_qty_1_3 | UV DTF А3, 1-3 листа | 1200 | money | руб/лист |  | 210
UV DTF А3 по количеству | uv_dtf_a3_qty_4_10 | UV DTF А3, 4-10 листов | 900 | money | руб/лист |  | 220
UV DTF А3 по количеству | uv_dtf_a3_qty_11_30 | UV DTF А3, 11-30 листов | 700 | money | руб/лист |  | 230
UV DTF А3 по количеству | uv_dtf_a3_qty_31_50 | UV DTF А3, 31-50 листов | 600 | money | руб/лист |  | 240
UV DTF А3 по количеству | uv_dtf_a3_qty_51_plus | UV DTF А3, 51+ листов | 0 | manual | индивидуально | Индивидуальный расчёт | 250
UV DTF поштучные наклейки | uv_dtf_sticker_3x3_q1_9 | UV DTF наклейка до 3x3 см, 1-9 шт | 70 | money | руб/шт |  | 310
UV DTF поштучные наклейки | uv_dtf_sticker_3x3_q10_49 | UV DTF наклейка до 3x3 см, 10-49 шт | 45 | money | руб/шт |  | 311
UV DTF поштучные наклейки | uv_dtf_sticker_3x3_q50_99 | UV DTF наклейка до 3x3 см, 50-99 шт | 30 | money | руб/шт |  | 312
UV DTF поштучные наклейки | uv_dtf_sticker_3x3_q100_plus | UV DTF наклейка до 3x3 см, 100+ шт | 25 | money | руб/шт |  | 313
UV DTF поштучные наклейки | uv_dtf_sticker_5x5_q1_9 | UV DTF наклейка до 5x5 см, 1-9 шт | 90 | money | руб/шт |  | 320
UV DTF поштучные наклейки | uv_dtf_sticker_5x5_q10_49 | UV DTF наклейка до 5x5 см, 10-49 шт | 60 | money | руб/шт |  | 321
UV DTF поштучные наклейки | uv_dtf_sticker_5x5_q50_99 | UV DTF наклейка до 5x5 см, 50-99 шт | 40 | money | руб/шт |  | 322
UV DTF поштучные наклейки | uv_dtf_sticker_5x5_q100_plus | UV DTF наклейка до 5x5 см, 100+ шт | 30 | money | руб/шт |  | 323
UV DTF поштучные наклейки | uv_dtf_sticker_7x7_q1_9 | UV DTF наклейка до 7x7 см, 1-9 шт | 120 | money | руб/шт |  | 330
UV DTF поштучные наклейки | uv_dtf_sticker_7x7_q10_49 | UV DTF наклейка до 7x7 см, 10-49 шт | 80 | money | руб/шт |  | 331
UV DTF поштучные наклейки | uv_dtf_sticker_7x7_q50_99 | UV DTF наклейка до 7x7 см, 50-99 шт | 55 | money | руб/шт |  | 332
UV DTF поштучные наклейки | uv_dtf_sticker_7x7_q100_plus | UV DTF наклейка до 7x7 см, 100+ шт | 40 | money | руб/шт |  | 333
UV DTF поштучные наклейки | uv_dtf_sticker_10x10_q1_9 | UV DTF наклейка до 10x10 см, 1-9 шт | 180 | money | руб/шт |  | 340
UV DTF поштучные наклейки | uv_dtf_sticker_10x10_q10_49 | UV DTF наклейка до 10x10 см, 10-49 шт | 120 | money | руб/шт |  | 341
UV DTF поштучные наклейки | uv_dtf_sticker_10x10_q50_99 | UV DTF наклейка до 10x10 см, 50-99 шт | 80 | money | руб/шт |  | 342
UV DTF поштучные наклейки | uv_dtf_sticker_10x10_q100_plus | UV DTF наклейка до 10x10 см, 100+ шт | 55 | money | руб/шт |  | 343
UV DTF поштучные наклейки | uv_dtf_sticker_a6_q1_9 | UV DTF наклейка А6, 1-9 шт | 300 | money | руб/шт |  | 350
UV DTF поштучные наклейки | uv_dtf_sticker_a6_q10_49 | UV DTF наклейка А6, 10-49 шт | 220 | money | руб/шт |  | 351
UV DTF поштучные наклейки | uv_dtf_sticker_a6_q50_99 | UV DTF наклейка А6, 50-99 шт | 150 | money | руб/шт |  | 352
UV DTF поштучные наклейки | uv_dtf_sticker_a6_q100_plus | UV DTF наклейка А6, 100+ шт | 120 | money | руб/шт |  | 353
UV DTF поштучные наклейки | uv_dtf_sticker_a5_q1_9 | UV DTF наклейка А5, 1-9 шт | 500 | money | руб/шт |  | 360
UV DTF поштучные наклейки | uv_dtf_sticker_a5_q10_49 | UV DTF наклейка А5, 10-49 шт | 350 | money | руб/шт |  | 361
UV DTF поштучные наклейки | uv_dtf_sticker_a5_q50_99 | UV DTF наклейка А5, 50-99 шт | 230 | money | руб/шт |  | 362
UV DTF поштучные наклейки | uv_dtf_sticker_a5_q100_plus | UV DTF наклейка А5, 100+ шт | 180 | money | руб/шт |  | 363
UV DTF поштучные наклейки | uv_dtf_sticker_a4_q1_9 | UV DTF наклейка А4, 1-9 шт | 800 | money | руб/шт |  | 370
UV DTF поштучные наклейки | uv_dtf_sticker_a4_q10_49 | UV DTF наклейка А4, 10-49 шт | 600 | money | руб/шт |  | 371
UV DTF поштучные наклейки | uv_dtf_sticker_a4_q50_99 | UV DTF наклейка А4, 50-99 шт | 350 | money | руб/шт |  | 372
UV DTF поштучные наклейки | uv_dtf_sticker_a4_q100_plus | UV DTF наклейка А4, 100+ шт | 250 | money | руб/шт |  | 373
Перенос UV DTF на изделие | transfer_small_logo | Перенос UV DTF: маленький логотип на упаковку | 200 | money | руб |  | 410
Перенос UV DTF на изделие | transfer_cup | Перенос UV DTF: кружка / стакан / бутылка | 400 | money | руб |  | 420
Перенос UV DTF на изделие | transfer_phone_case | Перенос UV DTF: чехол телефона | 500 | money | руб |  | 430
Перенос UV DTF на изделие | transfer_complex_shape | Перенос UV DTF: сложная форма | 700 | money | руб |  | 440
Перенос UV DTF на изделие | transfer_custom_item_from | Перенос UV DTF: нестандартное изделие | 1000 | money_from | от руб |  | 450
Перенос UV DTF на изделие | transfer_client_item_pct | Перенос UV DTF: изделие клиента | 50 | percent | % | Надбавка | 460
Прямая УФ-печать по изделиям | direct_product_pen | Прямая УФ-печать: ручка | 200 | money | руб |  | 510
Прямая УФ-печать по изделиям | direct_product_keychain | Прямая УФ-печать: брелок / мелкий сувенир | 250 | money | руб |  | 520
Прямая УФ-печать по изделиям | direct_product_phone_case | Прямая УФ-печать: чехол телефона | 700 | money | руб |  | 530
Прямая УФ-печать по изделиям | direct_product_mug | Прямая УФ-печать: кружка | 700 | money | руб |  | 540
Прямая УФ-печать по изделиям | direct_product_bottle_glass | Прямая УФ-печать: бутылка / стакан | 800 | money | руб |  | 550
Прямая УФ-печать по изделиям | direct_product_thermo | Прямая УФ-печать: термокружка / термос | 1000 | money | руб |  | 560
Прямая УФ-печать по изделиям | direct_product_powerbank | Прямая УФ-печать: пауэрбанк | 1000 | money | руб |  | 570
Прямая УФ-печать по изделиям | direct_product_notebook_cover | Прямая УФ-печать: ежедневник / обложка | 900 | money | руб |  | 580
Прямая УФ-печать по изделиям | direct_product_plate_a5 | Прямая УФ-печать: табличка до А5 | 900 | money | руб |  | 590
Прямая УФ-печать по изделиям | direct_product_plate_a4 | Прямая УФ-печать: табличка А4 | 1500 | money | руб |  | 600
Прямая УФ-печать по изделиям | direct_product_custom_from | Прямая УФ-печать: нестандартное изделие | 1500 | money_from | от руб |  | 610
Прямая УФ-печать по площади | direct_area_10x15 | Прямая УФ-печать по площади: до 10x15 см | 700 | money | руб |  | 710
Прямая УФ-печать по площади | direct_area_a5 | Прямая УФ-печать по площади: А5 | 1000 | money | руб |  | 720
Прямая УФ-печать по площади | direct_area_a4 | Прямая УФ-печать по площади: А4 | 1500 | money | руб |  | 730
Прямая УФ-печать по площади | direct_area_a3 | Прямая УФ-печать по площади: А3 | 2500 | money | руб |  | 740
Прямая УФ-печать по площади | direct_area_to_1m2_m2 | Прямая УФ-печать по площади: до 1 м² | 5000 | money | руб/м² |  | 750
Прямая УФ-печать по площади | direct_area_to_1m2_min | Прямая УФ-печать по площади: до 1 м², минимум | 2000 | money | руб |  | 760
Прямая УФ-печать по площади | direct_area_1_3m2_m2 | Прямая УФ-печать по площади: 1-3 м² | 4500 | money | руб/м² |  | 770
Прямая УФ-печать по площади | direct_area_3_10m2_m2 | Прямая УФ-печать по площади: 3-10 м² | 4000 | money | руб/м² |  | 780
Прямая УФ-печать по площади | direct_area_10_plus_m2 | Прямая УФ-печать по площади: 10+ м² | 0 | manual | индивидуально | Индивидуальный расчёт | 790
Надбавки | client_item_pct | Изделие клиента | 50 | percent | % |  | 810
Надбавки | client_custom_item_pct | Нестандартное изделие клиента | 100 | percent | % |  | 820
Надбавки | urgency_today_pct | Срочно сегодня | 30 | percent | % |  | 830
Надбавки | urgency_2_3_hours_pct | Срочно в течение 2-3 часов | 50 | percent | % |  | 840
Надбавки | urgency_out_of_queue_pct | Вне очереди / очень срочно | 100 | percent | % |  | 850
Надбавки | white_solid_pct | Белая подложка сплошная | 40 | percent | % |  | 860
Надбавки | white_selective_pct | Белая подложка выборочная | 60 | percent | % |  | 870
Надбавки | varnish_solid_pct | Лак сплошной | 30 | percent | % |  | 880
Надбавки | varnish_selective_pct | Лак выборочный | 50 | percent | % |  | 890
Надбавки | varnish_volume_pct | Объёмный лак / несколько слоёв | 100 | percent | % |  | 900
Надбавки | complex_surface_pct | Сложная поверхность | 50 | percent | % |  | 910
Надбавки | cylindrical_surface_pct | Цилиндрическая поверхность | 50 | percent | % |  | 920
Надбавки | second_side_pct | Печать на второй стороне / второй зоне | 70 | percent | % |  | 930
Надбавки | extra_zone_after_second | Каждая дополнительная зона после второй | 0 | manual | индивидуально | Ручной расчёт | 940
Работа с макетом | artwork_check_ready | Проверка готового макета | 0 | money | руб |  | 1010
Работа с макетом | artwork_prep_fee | Простая подготовка макета | 300 | money | руб |  | 1020
Работа с макетом | artwork_fit_product | Подгонка макета под изделие | 500 | money | руб |  | 1030
Работа с макетом | artwork_complex_prep | Сложная подготовка макета | 1000 | money | руб |  | 1040
Работа с макетом | artwork_logo_restore_from | Отрисовка логотипа / восстановление | 1500 | money_from | от руб |  | 1050
Работа с макетом | layout_extra_fee | Персонализация / дополнительный макет | 100 | money | руб/макет | За каждый дополнительный макет | 1060
Скидки за тираж прямой УФ | direct_qty_discount_1_4 | Прямая УФ: 1-4 шт | 0 | percent | % | Без скидки | 1110
Скидки за тираж прямой УФ | direct_qty_discount_5_9 | Прямая УФ: 5-9 шт | 10 | percent | % |  | 1120
Скидки за тираж прямой УФ | direct_qty_discount_10_29 | Прямая УФ: 10-29 шт | 20 | percent | % |  | 1130
Скидки за тираж прямой УФ | direct_qty_discount_30_49 | Прямая УФ: 30-49 шт | 30 | percent | % |  | 1140
Скидки за тираж прямой УФ | direct_qty_discount_50_plus | Прямая УФ: 50+ шт | 0 | manual | индивидуально | Индивидуальный расчёт | 1150
)";

// name | print type | price rule code | default surface | sort order | note | several zones
const char* const EXPECTED_CATALOG = R"(
Прямая УФ - ручка | прямая УФ | direct_product_pen | плоская | 10 | Ручка | 1
Прямая УФ - брелок / мелкий сувенир | прямая УФ | direct_product_keychain | плоская | 20 | Брелок / мелкий сувенир | 1
Прямая УФ - чехол телефона | прямая УФ | direct_product_phone_case | плоская | 30 | Чехол телефона | 1
Прямая УФ - кружка | прямая УФ | direct_product_mug | цилиндрическая | 40 | Кружка | 1
Прямая УФ - бутылка / стакан | прямая УФ | direct_product_bottle_glass | цилиндрическая | 50 | Бутылка / стакан | 1
Прямая УФ - термокружка / термос | прямая УФ | direct_product_thermo | цилиндрическая | 60 | Термокружка / термос | 1
Прямая УФ - пауэрбанк | прямая УФ | direct_product_powerbank | плоская | 70 | Пауэрбанк | 1
Прямая УФ - ежедневник / обложка | прямая УФ | direct_product_notebook_cover | плоская | 80 | Ежедневник / обложка | 1
Прямая УФ - табличка до А5 | прямая УФ | direct_product_plate_a5 | плоская | 90 | Табличка до А5 | 1
Прямая УФ - табличка А4 | прямая УФ | direct_product_plate_a4 | плоская | 100 | Табличка А4 | 1
Прямая УФ - нестандартное изделие | прямая УФ | direct_product_custom_from | сложная | 110 | Нестандартное изделие | 1
Прямая УФ - по площади | прямая УФ |  | плоская | 120 | Расчёт по размеру печати | 0
UV DTF лист А4 стандарт | UV DTF листом | uv_dtf_a4_standard | плоская | 210 | UV DTF А4 стандарт | 0
UV DTF лист А3 стандарт | UV DTF листом | uv_dtf_a3_standard | плоская | 220 | UV DTF А3 стандарт | 0
UV DTF лист А3 сложный / лак / заливка | UV DTF листом | uv_dtf_a3_complex | плоская | 230 | UV DTF А3 сложный | 0
UV DTF наклейки поштучно | UV DTF поштучно |  | плоская | 310 | Размерная сетка наклеек | 0
Перенос UV DTF - логотип на упаковку | UV DTF с переносом | transfer_small_logo | плоская | 410 | Маленький логотип на упаковку | 1
Перенос UV DTF - кружка / стакан / бутылка | UV DTF с переносом | transfer_cup | цилиндрическая | 420 | Кружка / стакан / бутылка | 1
Перенос UV DTF - чехол телефона | UV DTF с переносом | transfer_phone_case | плоская | 430 | Чехол телефона | 1
Перенос UV DTF - сложная форма | UV DTF с переносом | transfer_complex_shape | сложная | 440 | Сложная форма | 1
Перенос UV DTF - нестандартное изделие | UV DTF с переносом | transfer_custom_item_from | сложная | 450 | Нестандартное изделие | 1
)";

// price rule code | photo | product width | product height | area x | area y | area width | area height |
// views
const char* const EXPECTED_STARTERS = R"(
direct_product_pen | pen.jpg | 140 | 12 | 40 | 3 | 70 | 6 | Лицевая сторона
direct_product_keychain | keychain.jpg | 35 | 55 | 5 | 14 | 25 | 30 | Лицевая сторона
direct_product_phone_case | phone-case.jpg | 75 | 155 | 10 | 25 | 55 | 105 | Лицевая сторона, Оборот
direct_product_mug | mug.jpg | 95 | 95 | 10 | 20 | 60 | 55 | Лицевая сторона
direct_product_bottle_glass | bottle.jpg | 70 | 220 | 10 | 65 | 50 | 85 | Лицевая сторона
direct_product_thermo | thermos.jpg | 85 | 210 | 10 | 55 | 65 | 90 | Лицевая сторона
direct_product_powerbank | powerbank.jpg | 62 | 94 | 8 | 8 | 46 | 78 | Лицевая сторона, Оборот
direct_product_notebook_cover | notebook.jpg | 150 | 210 | 20 | 25 | 105 | 155 | Лицевая сторона, Оборот
direct_product_plate_a5 | plate.jpg | 210 | 148 | 15 | 15 | 180 | 118 | Лицевая сторона
direct_product_plate_a4 | plate.jpg | 297 | 210 | 18 | 18 | 261 | 174 | Лицевая сторона
transfer_cup | mug.jpg | 95 | 95 | 10 | 20 | 60 | 55 | Лицевая сторона
transfer_phone_case | phone-case.jpg | 75 | 155 | 10 | 25 | 55 | 105 | Лицевая сторона
)";

// key | seeded value
const char* const EXPECTED_SETTINGS = R"(
company_name | Фотолаборатория
currency | руб.
company_logo_path |
company_phone |
company_email |
company_site |
company_social |
company_address |
company_tax_id |
company_legal_details |
order_terms |
blank_show_company_details | 1
blank_show_pricing_details | 1
blank_show_customer_comment | 1
blank_show_item_comments | 1
blank_show_order_terms | 1
blank_show_order_mockups | 1
blank_show_proposal_mockups | 1
app_version | 0.8.5-beta
min_artwork_dpi | 150
)";

// Cells of a table written as "a | b | c" lines; an empty cell is empty text.
QList<QStringList> table(const char* text)
{
    // Cells are addressed by number in the tests, so a column inserted in the text tables shifts
    // the indexes used there. A cell cannot contain a vertical bar, since there is no escape for
    // it.
    QList<QStringList> rows;
    // SkipEmptyParts drops the empty pieces made by the line break after the opening R"( and the
    // one before the closing )", which would otherwise become rows with a single empty cell. The
    // list returned by split() owns its strings, so looping over it is fine after the temporary
    // QString is gone.
    for (const QString& line : QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts)) {
        QStringList cells;
        // Here empty parts are kept, which holds the column positions steady. The min_uv_dtf line
        // gives 8 cells: cell 3 is "700", cell 6 is the empty note and cell 7 is "10". A settings
        // line such as "company_phone |" still gives two cells, so reading cell 1 is valid.
        for (const QString& cell : line.split('|')) {
            // The blanks around the bars are layout, so they are cut off before comparing; a note
            // written as two spaces becomes empty text.
            cells.append(cell.trimmed());
        }
        rows.append(cells);
    }
    return rows;
}

// Price rule codes of the catalog items that are seeded with mockup views. The catalog test uses
// the list to work out allow_mockup, so that flag has no column of its own in EXPECTED_CATALOG.
QStringList starter_codes()
{
    QStringList codes;
    for (const QStringList& starter : table(EXPECTED_STARTERS)) {
        codes.append(starter[0]);
    }
    return codes;
}

class DefaultsTest : public StoreBackendTest
{
};

TEST_P(DefaultsTest, FirstStartSeedsThePriceList)
{
    database::init_db();
    database::sql::Connection db = database::connect();
    const QList<Row> rows = database::query_rows(db, "SELECT category, code, name, value, value_type, unit, "
                                                     "note, sort_order FROM price_rules ORDER BY id");
    const QList<QStringList> expected = table(EXPECTED_PRICE_RULES);
    EXPECT_EQ(rows.size(), 92);
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        const QStringList& want = expected[index];
        SCOPED_TRACE(want[1].toStdString());
        EXPECT_EQ(row["category"].toString(), want[0]);
        EXPECT_EQ(row["code"].toString(), want[1]);
        EXPECT_EQ(row["name"].toString(), want[2]);
        EXPECT_DOUBLE_EQ(row["value"].toDouble(), want[3].toDouble());
        EXPECT_EQ(row["value_type"].toString(), want[4]);
        EXPECT_EQ(row["unit"].toString(), want[5]);
        EXPECT_FALSE(row["note"].isNull());
        EXPECT_EQ(row["note"].toString(), want[6]);
        EXPECT_EQ(row["sort_order"].toInt(), want[7].toInt());
    }
}

TEST_P(DefaultsTest, FirstStartSeedsCatalogEmployeeAndSettings)
{
    database::init_db();
    database::sql::Connection db = database::connect();

    const QList<Row> items = database::query_rows(db, "SELECT * FROM catalog_items ORDER BY id");
    const QList<QStringList> expected = table(EXPECTED_CATALOG);
    ASSERT_EQ(items.size(), 21);
    ASSERT_EQ(expected.size(), 21);
    const QStringList starters = starter_codes();
    for (qsizetype index = 0; index < items.size(); ++index) {
        const Row& item = items[index];
        const QStringList& want = expected[index];
        SCOPED_TRACE(want[0].toStdString());
        EXPECT_EQ(item["name"].toString(), want[0]);
        EXPECT_EQ(item["print_type"].toString(), want[1]);
        EXPECT_FALSE(item["price_rule_code"].isNull());
        EXPECT_EQ(item["price_rule_code"].toString(), want[2]);
        EXPECT_EQ(item["default_surface_type"].toString(), want[3]);
        EXPECT_EQ(item["sort_order"].toInt(), want[4].toInt());
        EXPECT_EQ(item["note"].toString(), want[5]);
        EXPECT_EQ(item["allow_multiple_zones"].toInt(), want[6].toInt());
        EXPECT_EQ(item["allow_mockup"].toInt(), starters.contains(want[2]) ? 1 : 0);
        EXPECT_TRUE(item["parent_id"].isNull());
        EXPECT_EQ(item["is_folder"].toInt(), 0);
        EXPECT_EQ(item["is_active"].toInt(), 1);
        EXPECT_TRUE(item["calc_method"].isNull());
        EXPECT_TRUE(item["fixed_price"].isNull());
    }

    const QList<Row> employees = database::query_rows(db, "SELECT name, is_active FROM employees");
    ASSERT_EQ(employees.size(), 1);
    EXPECT_EQ(employees[0]["name"].toString(), "Администратор");
    EXPECT_EQ(employees[0]["is_active"].toInt(), 1);

    const QList<Row> settings = database::query_rows(db, "SELECT key, value FROM settings ORDER BY id");
    const QList<QStringList> expected_settings = table(EXPECTED_SETTINGS);
    ASSERT_EQ(settings.size(), 20);
    ASSERT_EQ(expected_settings.size(), 20);
    for (qsizetype index = 0; index < settings.size(); ++index) {
        SCOPED_TRACE(expected_settings[index][0].toStdString());
        EXPECT_EQ(settings[index]["key"].toString(), expected_settings[index][0]);
        EXPECT_EQ(settings[index]["value"].toString(), expected_settings[index][1]);
    }
}

TEST_P(DefaultsTest, FirstStartGivesStarterItemsTheirViewsAndPhotos)
{
    database::init_db();
    database::sql::Connection db = database::connect();
    const QList<Row> views = database::query_rows(
        db, "SELECT v.*, c.price_rule_code, c.allow_mockup FROM catalog_mockup_views v "
            "JOIN catalog_items c ON c.id = v.catalog_item_id ORDER BY c.id, v.sort_order");
    EXPECT_EQ(views.size(), 15);
    qsizetype next = 0;
    for (const QStringList& starter : table(EXPECTED_STARTERS)) {
        SCOPED_TRACE(starter[0].toStdString());
        const QStringList names = starter[8].split(", ");
        for (qsizetype view_index = 0; view_index < names.size(); ++view_index, ++next) {
            ASSERT_LT(next, views.size());
            const Row& view = views[next];
            SCOPED_TRACE(names[view_index].toStdString());
            EXPECT_EQ(view["price_rule_code"].toString(), starter[0]);
            EXPECT_EQ(view["allow_mockup"].toInt(), 1);
            EXPECT_EQ(view["name"].toString(), names[view_index]);
            EXPECT_EQ(view["sort_order"].toInt(), view_index + 1);
            EXPECT_EQ(view["image_path"].toString(), stored_product_photo(starter[1]));
            const char* columns[] = {"product_width_mm", "product_height_mm", "area_x_mm",
                                     "area_y_mm",        "area_width_mm",     "area_height_mm"};
            for (int column = 0; column < 6; ++column) {
                EXPECT_DOUBLE_EQ(view[columns[column]].toDouble(), starter[2 + column].toDouble())
                    << columns[column];
            }
        }
    }
    EXPECT_EQ(next, views.size());

    for (const QString& photo : SHIPPED_PHOTOS) {
        SCOPED_TRACE(photo.toStdString());
        EXPECT_EQ(test_support::read_file(product_photo(photo)), test_support::read_file(shipped(photo)));
        EXPECT_EQ(QFileInfo(product_photo(photo)).lastModified(), shipped_file_time());
    }
    const QString placeholder = QDir(app_paths::MOCKUP_ASSETS_DIR()).filePath("your-logo.png");
    EXPECT_EQ(test_support::read_file(placeholder), test_support::read_file(shipped("your-logo.png")));
}

TEST_P(DefaultsTest, SecondStartFilesTheCatalogIntoFourFolders)
{
    database::init_db();
    database::init_db();
    database::sql::Connection db = database::connect();
    const QList<Row> folders =
        database::query_rows(db, "SELECT * FROM catalog_items WHERE is_folder = 1 ORDER BY sort_order");
    const QList<QPair<QString, int>> expected = {
        {"прямая УФ", 9}, {"UV DTF листом", 209}, {"UV DTF поштучно", 309}, {"UV DTF с переносом", 409}};
    ASSERT_EQ(folders.size(), expected.size());
    QHash<QString, qlonglong> folder_ids;
    for (qsizetype index = 0; index < folders.size(); ++index) {
        const Row& folder = folders[index];
        SCOPED_TRACE(expected[index].first.toStdString());
        EXPECT_EQ(folder["name"].toString(), expected[index].first);
        EXPECT_EQ(folder["sort_order"].toInt(), expected[index].second);
        EXPECT_TRUE(folder["parent_id"].isNull());
        for (const char* empty :
             {"print_type", "price_rule_code", "calc_method", "default_surface_type", "note"}) {
            EXPECT_EQ(folder[empty], QVariant(QString())) << empty;
        }
        EXPECT_TRUE(folder["fixed_price"].isNull());
        EXPECT_EQ(folder["is_active"].toInt(), 1);
        EXPECT_EQ(folder["allow_multiple_zones"].toInt(), 0);
        EXPECT_EQ(folder["allow_mockup"].toInt(), 0);
        folder_ids.insert(folder["name"].toString(), folder["id"].toLongLong());
    }
    const QList<Row> items = database::query_rows(db, "SELECT * FROM catalog_items WHERE is_folder = 0");
    EXPECT_EQ(items.size(), 21);
    for (const Row& item : items) {
        SCOPED_TRACE(item["name"].toString().toStdString());
        EXPECT_EQ(item["parent_id"].toLongLong(), folder_ids.value(item["print_type"].toString(), -1));
    }
    EXPECT_EQ(count_rows(db, "price_rules"), 92);
    EXPECT_EQ(count_rows(db, "settings"), 20);
    EXPECT_EQ(count_rows(db, "employees"), 1);
    EXPECT_EQ(count_rows(db, "catalog_mockup_views"), 15);

    // From now on a start has nothing left to do.
    const QStringList before = dump_database(db);
    const QStringList backups = backup_files();
    database::init_db();
    EXPECT_EQ(dump_database(db), before);
    EXPECT_EQ(backup_files(), backups);
}

TEST_P(DefaultsTest, UserChangesSurviveAndAppVersionIsRefreshed)
{
    database::init_db();
    {
        database::sql::Connection db = database::connect();
        database::execute(db, "UPDATE price_rules SET value = 900, name = 'Мой минимум', note = 'своя' WHERE "
                              "code = 'min_uv_dtf'");
        database::execute(db, "UPDATE settings SET value = 'Моя лаборатория' WHERE key = 'company_name'");
        database::execute(db, "UPDATE settings SET value = '0.1-old' WHERE key = 'app_version'");
        database::execute(db, "UPDATE employees SET is_active = 0");
        database::execute(db,
                          "UPDATE catalog_items SET note = 'Моя ручка', default_surface_type = 'сложная', "
                          "allow_multiple_zones = 0 WHERE name = 'Прямая УФ - ручка'");
        database::execute(
            db, "UPDATE catalog_items SET name = 'Кружка большая' WHERE name = 'Прямая УФ - кружка'");
    }
    database::init_db();
    database::init_db();
    database::sql::Connection db = database::connect();
    const Row rule = database::query_rows(db, "SELECT * FROM price_rules WHERE code = 'min_uv_dtf'").value(0);
    EXPECT_DOUBLE_EQ(rule["value"].toDouble(), 900);
    EXPECT_EQ(rule["name"].toString(), "Мой минимум");
    EXPECT_EQ(rule["note"].toString(), "своя");
    EXPECT_EQ(setting(db, "company_name"), "Моя лаборатория");
    EXPECT_EQ(setting(db, "app_version"), "0.8.5-beta");
    EXPECT_EQ(scalar(db, "SELECT is_active FROM employees WHERE name = 'Администратор'").toInt(), 0);
    const Row pen =
        database::query_rows(db, "SELECT * FROM catalog_items WHERE name = 'Прямая УФ - ручка'").value(0);
    EXPECT_EQ(pen["note"].toString(), "Моя ручка");
    EXPECT_EQ(pen["default_surface_type"].toString(), "сложная");
    EXPECT_EQ(pen["allow_multiple_zones"].toInt(), 0);
    // A renamed default no longer holds its name: the default comes back beside it.
    EXPECT_EQ(
        scalar(db, "SELECT COUNT(*) FROM catalog_items WHERE price_rule_code = 'direct_product_mug'").toInt(),
        2);
    EXPECT_EQ(count_rows(db, "price_rules"), 92);
    EXPECT_EQ(count_rows(db, "settings"), 20);
}

TEST_P(DefaultsTest, DeletedDefaultItemComesBackWithItsViews)
{
    database::init_db();
    database::init_db();
    {
        database::sql::Connection db = database::connect();
        database::execute(db, "DELETE FROM catalog_items WHERE name = 'Прямая УФ - кружка'");
    }
    database::init_db();
    database::sql::Connection db = database::connect();
    const Row mug =
        database::query_rows(db, "SELECT * FROM catalog_items WHERE name = 'Прямая УФ - кружка'").value(0);
    ASSERT_FALSE(mug.isEmpty());
    EXPECT_TRUE(mug["parent_id"].isNull());
    EXPECT_EQ(mug["allow_mockup"].toInt(), 1);
    const QList<Row> views =
        database::query_rows(db, "SELECT * FROM catalog_mockup_views WHERE catalog_item_id = ?", {mug["id"]});
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views[0]["name"].toString(), "Лицевая сторона");
    EXPECT_EQ(views[0]["image_path"].toString(), stored_product_photo("mug.jpg"));
    EXPECT_DOUBLE_EQ(views[0]["area_height_mm"].toDouble(), 55);

    database::init_db();
    EXPECT_EQ(scalar(db, "SELECT f.name FROM catalog_items i JOIN catalog_items f ON f.id = i.parent_id "
                         "WHERE i.name = 'Прямая УФ - кружка'")
                  .toString(),
              "прямая УФ");
}

TEST_P(DefaultsTest, ClearedMockupFlagIsSetAgainWhileThePhotoExists)
{
    database::init_db();
    {
        database::sql::Connection db = database::connect();
        database::execute(db, "UPDATE catalog_items SET allow_mockup = 0");
    }
    database::init_db();
    database::sql::Connection db = database::connect();
    EXPECT_EQ(scalar(db, "SELECT allow_mockup FROM catalog_items WHERE name = 'Прямая УФ - ручка'").toInt(),
              1);
    EXPECT_EQ(scalar(db, "SELECT SUM(allow_mockup) FROM catalog_items").toInt(), 12);
    EXPECT_EQ(count_rows(db, "catalog_mockup_views"), 15);
}

TEST_P(DefaultsTest, MissingProductPhotoIsCopiedAgainFromTheShippedFolder)
{
    database::init_db();
    ASSERT_TRUE(QFile::remove(product_photo("pen.jpg")));
    database::init_db();
    if (on_postgres()) {
        // A server holds the photo for every counter: it comes back from there when it is first used.
        EXPECT_FALSE(QFileInfo::exists(product_photo("pen.jpg")));
        EXPECT_TRUE(database::ensure_local_file(product_photo("pen.jpg")));
    }
    EXPECT_EQ(test_support::read_file(product_photo("pen.jpg")), test_support::read_file(shipped("pen.jpg")));
    database::sql::Connection db = database::connect();
    EXPECT_EQ(count_rows(db, "catalog_mockup_views"), 15);

    // Without the shipped photo either, the item is left as it is.
    ASSERT_TRUE(QFile::remove(product_photo("pen.jpg")));
    ASSERT_TRUE(QFile::remove(shipped("pen.jpg")));
    const QString pen_rows = "SELECT c.allow_mockup, v.* FROM catalog_items c JOIN catalog_mockup_views v "
                             "ON v.catalog_item_id = c.id WHERE c.name = 'Прямая УФ - ручка'";
    const QList<Row> before = database::query_rows(db, pen_rows);
    database::init_db();
    EXPECT_EQ(database::query_rows(db, pen_rows), before);
    EXPECT_FALSE(QFileInfo::exists(product_photo("pen.jpg")));
}

TEST_P(DefaultsTest, BrokenViewsGetANewSetBesideThem)
{
    database::init_db();
    const QString phone_views = "SELECT v.name, v.image_path, v.sort_order FROM catalog_mockup_views v JOIN "
                                "catalog_items c ON c.id = v.catalog_item_id "
                                "WHERE c.name = 'Прямая УФ - чехол телефона' ORDER BY v.id";
    {
        database::sql::Connection db = database::connect();
        database::execute(
            db, "UPDATE catalog_mockup_views SET image_path = '/nowhere/phone.jpg' WHERE catalog_item_id = "
                "(SELECT id FROM catalog_items WHERE name = 'Прямая УФ - чехол телефона')");
    }
    database::init_db();
    database::sql::Connection db = database::connect();
    const QList<Row> views = database::query_rows(db, phone_views);
    ASSERT_EQ(views.size(), 4);
    EXPECT_EQ(views[0]["image_path"].toString(), "/nowhere/phone.jpg");
    EXPECT_EQ(views[1]["image_path"].toString(), "/nowhere/phone.jpg");
    EXPECT_EQ(views[2]["name"].toString(), "Лицевая сторона");
    EXPECT_EQ(views[2]["sort_order"].toInt(), 1);
    EXPECT_EQ(views[3]["name"].toString(), "Оборот");
    EXPECT_EQ(views[3]["sort_order"].toInt(), 2);
    EXPECT_EQ(views[3]["image_path"].toString(), stored_product_photo("phone-case.jpg"));
    // The new set is in place: the next start adds nothing.
    database::init_db();
    EXPECT_EQ(database::query_rows(db, phone_views).size(), 4);
}

TEST_P(DefaultsTest, TreeStepReusesAUserFolderAndFilesUserEntries)
{
    database::init_db();
    {
        database::sql::Connection db = database::connect();
        database::execute(
            db,
            "INSERT INTO catalog_items (name, is_folder, print_type, sort_order) VALUES ('Мои', 1, '', 5)");
        const qlonglong mine = db.last_insert_id();
        database::execute(db,
                          "INSERT INTO catalog_items (name, parent_id, is_folder, print_type) VALUES "
                          "('прямая УФ', ?, 1, '')",
                          {mine});
        database::execute(db, "INSERT INTO catalog_items (name, print_type, is_active, sort_order) "
                              "VALUES ('Мой лист', 'UV DTF листом', 0, 215)");
        database::execute(
            db, "INSERT INTO catalog_items (name, print_type, sort_order) VALUES ('Пустой тип', '  ', 1)");
    }
    database::init_db();
    database::sql::Connection db = database::connect();
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM catalog_items WHERE name = 'прямая УФ'").toInt(), 1);
    const QString parent_of =
        "SELECT f.name FROM catalog_items i JOIN catalog_items f ON f.id = i.parent_id WHERE i.name = ?";
    EXPECT_EQ(scalar(db, parent_of, {"Прямая УФ - ручка"}).toString(), "прямая УФ");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM catalog_items i JOIN catalog_items f ON f.id = i.parent_id "
                         "WHERE f.name = 'прямая УФ' AND f.parent_id IS NOT NULL")
                  .toInt(),
              12);
    EXPECT_EQ(scalar(db, parent_of, {"Мой лист"}).toString(), "UV DTF листом");
    EXPECT_TRUE(scalar(db, "SELECT parent_id FROM catalog_items WHERE name = 'Пустой тип'").isNull());
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM catalog_items WHERE is_folder = 1").toInt(), 5);
}

TEST_P(DefaultsTest, ItemHoldingAPrintTypeNameGetsItsFolderUnderAnotherName)
{
    database::init_db();
    {
        database::sql::Connection db = database::connect();
        database::execute(db, "INSERT INTO catalog_items (name, print_type, sort_order) "
                              "VALUES ('UV DTF поштучно', 'UV DTF поштучно', 500)");
    }
    database::init_db();
    database::sql::Connection db = database::connect();
    const Row folder =
        database::query_rows(db, "SELECT * FROM catalog_items WHERE name = 'UV DTF поштучно (папка)'")
            .value(0);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder["is_folder"].toInt(), 1);
    EXPECT_EQ(folder["sort_order"].toInt(), 309);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM catalog_items WHERE parent_id = ?", {folder["id"]}).toInt(),
              2);
    EXPECT_EQ(scalar(db, "SELECT is_folder FROM catalog_items WHERE name = 'UV DTF поштучно'").toInt(), 0);

    const QStringList before = dump_database(db);
    database::init_db();
    EXPECT_EQ(dump_database(db), before);
}

// The rule answers 1 or 0 for whether an item may have several print zones. It works on a Row
// built in memory, so this is a plain TEST without the store fixture. Several cases match two
// rules with opposite answers, and those fix the order of the checks.
TEST(DefaultZoneRule, FirstMatchingRuleWins)
{
    // The cases are best read in pairs. A fixed price gives 1 with no print type but 0 with sheet
    // film, so the print type is looked at first. Likewise direct_product_mug would give 1, but
    // the area method overrides it. For direct printing both parts are needed: direct_area_a4 with
    // the right type gives 0, and so does direct_product_pen with another type.
    struct Case
    {
        // Shown in failure messages through SCOPED_TRACE; it is not passed to the rule.
        const char* label;
        const char* name;
        const char* print_type;
        const char* code;
        const char* method;
        int expected;
    };
    const Case cases[] = {
        {"sheet film beats a fixed method", "Лист", "UV DTF листом", "", "Фиксированная цена", 0},
        {"piece film", "Наклейки", "UV DTF поштучно", "", "Индивидуальный расчёт", 0},
        {"area method beats a product code", "Кружка", "прямая УФ", "direct_product_mug", "Расчёт по площади",
         0},
        {"grid method beats transfer", "Перенос", "UV DTF с переносом", "transfer_cup",
         "Размерная сетка UV DTF", 0},
        {"name by area", "Табличка по площади", "прямая УФ", "direct_product_plate_a4", "", 0},
        {"name by area in capitals", "Табличка ПО ПЛОЩАДИ", "прямая УФ", "direct_product_plate_a4", "", 0},
        {"transfer", "Перенос на пакет", "UV DTF с переносом", "", "", 1},
        {"fixed price", "Сувенир", "", "", "Фиксированная цена", 1},
        {"transfer method", "Сувенир", "", "", "Перенос UV DTF по изделию", 1},
        {"older manual method", "Сувенир", "", "", "Ручной расчёт", 1},
        {"individual method", "Сувенир", "", "", "Индивидуальный расчёт", 1},
        {"direct product code", "Ручка", "прямая УФ", "direct_product_pen", "", 1},
        {"direct without product code", "Лист", "прямая УФ", "direct_area_a4", "", 0},
        {"direct without code", "Что-то", "прямая УФ", "", "", 0},
        {"product code of another print type", "Ручка", "сувенир", "direct_product_pen", "", 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        // The keys are the catalog column names, so the rule sees the same fields as in a row from
        // the database. The texts are UTF-8 literals and are decoded explicitly, since the rule
        // compares Cyrillic words, in one case regardless of capitals.
        const Row item = {{"name", QString::fromUtf8(row.name)},
                          {"print_type", QString::fromUtf8(row.print_type)},
                          {"price_rule_code", QString::fromUtf8(row.code)},
                          {"calc_method", QString::fromUtf8(row.method)}};
        EXPECT_EQ(database::_default_catalog_allow_multiple_zones(item), row.expected);
    }
    // A Row without any keys matches none of the rules and gets 0, so missing fields are accepted
    // and the answer falls back to a single zone.
    EXPECT_EQ(database::_default_catalog_allow_multiple_zones(Row()), 0);
}

UV_INSTANTIATE_STORE_BACKENDS(DefaultsTest);

} // namespace
