#pragma once

#include "app/editor/new_order_frame.h"
#include "store/sql_values.h"
#include "support/usage_telemetry.h"
#include "tests/test_support/gui_fixture.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace editor_test {

// Default catalog works the tests use.
inline const QString AREA_WORK = "Прямая УФ - по площади";
inline const QString MUG_WORK = "Прямая УФ - кружка";

struct TrackedEvent
{
    QString name;
    usage_telemetry::Payload values;
};

// A fresh, seeded database per test; today is 20-12-2026; message boxes, browser and usage
// events are recorded instead of shown, opened or sent; questions are answered "Нет" unless a test
// says otherwise.
class EditorTest : public test_support::GuiFixture
{
protected:
    EditorTest() : GuiFixture({.question_answer = false}) {}
    void TearDown() override;

public:
    // A real editor window of the given kind, 1400 x 900, shown and active.
    NewOrderFrame* make_editor(const QString& kind = "order");

    template <typename T> T* find(const QString& name) const
    {
        T* widget = m_editor->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    void set_text(const QString& entry_name, const QString& text);
    void choose(const QString& combo_name, const QString& text);
    // A left click on the button, as the mouse gives it.
    void click(const QString& button_name);
    // A click on a row of the items table; with twice, the double click that opens it for editing.
    void click_item_row(int row, bool twice = false);
    void choose_catalog(const QString& name);
    // Fills the item form with a size and a quantity, then presses "Добавить позицию".
    void add_catalog_item(const QString& catalog_name, const QString& width, const QString& height,
                          const QString& quantity);
    QString text_of(const QString& widget_name) const;
    // Puts the focus into the field and leaves it with Tab.
    void leave_field(const QString& entry_name);
    void press_key(const QString& widget_name, int key);
    // One rendered placement as the mockup editor hands it back.
    static QVariantMap sample_mockup(const QString& zone_name, int zone_sort_order);
    // Makes the mockup button hand back the given zones and one mockup per zone at once.
    void hand_back_mockups_on_open(const QVariantList& zones);

    qint64 insert_customer(const QString& name, const QString& phone, double discount = 0.0,
                           bool can_reduce_minimum = false, const QString& organization = QString());
    qint64 catalog_id(const QString& name) const;
    QList<database::Row> rows(const QString& sql, const QVariantList& values = {}) const;
    qint64 count(const QString& table) const;
    // Every table's row count, for "nothing changed" checks.
    QMap<QString, qint64> table_counts() const;

    std::unique_ptr<NewOrderFrame> m_frame;
    NewOrderFrame* m_editor = nullptr;
    std::vector<TrackedEvent> m_events;
    int m_saved_callbacks = 0;
};

} // namespace editor_test
