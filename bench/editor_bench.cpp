#include "app/editor/new_order_frame.h"
#include "app/widgets/message_boxes.h"
#include "store/database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int ITEM_COUNT = 50;

const char* const WORKS[] = {"Прямая УФ - кружка", "Прямая УФ - по площади", "UV DTF лист А3 стандарт",
                             "UV DTF наклейки поштучно", "Перенос UV DTF - чехол телефона"};

// An order editor holding 50 items of mixed works on a seeded database of its own.
class FiftyItemOrder
{
public:
    FiftyItemOrder()
    {
        qputenv("LOCALAPPDATA", m_dir.path().toUtf8());
        database::init_db();
        m_editor = std::make_unique<NewOrderFrame>(nullptr, "order");
        m_editor->resize(1400, 900);
        m_editor->apply_customer({{"name", "Клиент"}, {"discount_percent", 5.0}});
        auto* catalog = m_editor->findChild<QComboBox*>("catalog_combo");
        for (int index = 0; index < ITEM_COUNT; ++index) {
            catalog->setCurrentIndex(catalog->findText(QString::fromUtf8(WORKS[index % 5])));
            m_editor->_apply_catalog_selection();
            m_editor->set_zone_mode(false);
            entry("width_entry")->setText(QString::number(40 + index));
            entry("height_entry")->setText(QString::number(30 + index % 7));
            entry("quantity_entry")->setText(QString::number(1 + index % 12));
            m_editor->add_item();
        }
    }

    QLineEdit* entry(const char* name) const { return m_editor->findChild<QLineEdit*>(name); }
    NewOrderFrame& editor() const { return *m_editor; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<NewOrderFrame> m_editor;
};

// Built in main, after the application object and destroyed before it.
std::unique_ptr<FiftyItemOrder> g_order;

FiftyItemOrder& order()
{
    if (!g_order) {
        g_order = std::make_unique<FiftyItemOrder>();
    }
    return *g_order;
}

// The user changes one item: opens it, types a new quantity and saves it; the whole document is
// priced again and the table and the total are redrawn.
void BM_EditOneOfFiftyItems(benchmark::State& state)
{
    FiftyItemOrder& fixture = order();
    auto* view = fixture.editor().findChild<QTableView*>("items_view");
    int quantity = 1;
    for (auto _ : state) {
        view->selectRow(17);
        fixture.editor().edit_selected_item();
        fixture.entry("quantity_entry")->setText(QString::number(quantity++ % 20 + 1));
        fixture.editor().add_item();
    }
    state.SetItemsProcessed(state.iterations() * ITEM_COUNT);
}
BENCHMARK(BM_EditOneOfFiftyItems)->Unit(benchmark::kMillisecond);

// The redraw alone, as after a change of the customer.
void BM_RepriceAndRedrawFiftyItems(benchmark::State& state)
{
    FiftyItemOrder& fixture = order();
    for (auto _ : state) {
        fixture.editor()._render_items();
    }
    state.SetItemsProcessed(state.iterations() * ITEM_COUNT);
}
BENCHMARK(BM_RepriceAndRedrawFiftyItems)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::set_message_box_hook([](const app::MessageRequest&) { return app::Answer::Ok; });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_order.reset();
    benchmark::Shutdown();
    return 0;
}
