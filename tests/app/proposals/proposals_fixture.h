#pragma once

#include "app/app.h"
#include "app/proposals/proposals_frame.h"
#include "store/sql_values.h"
#include "tests/test_support/gui_fixture.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace proposals_gui {

struct TrackedEvent
{
    QString name;
    usage_telemetry::Payload payload;
};

// A fresh seeded database (today 20-12-2026), a real main window with its App, and the proposals
// tab built on it; message boxes, the browser and usage events are recorded.
class ProposalsTest : public test_support::GuiFixture
{
protected:
    ProposalsTest() : GuiFixture({.main_window = true}) {}
    void TearDown() override;

public:
    // Builds the tab (after the test has inserted its data), 1400 x 900, not shown.
    ProposalsFrame* make_frame();

    template <typename T> T* find(const QString& name) const
    {
        T* widget = m_frame->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    void click(const QString& button_name);
    // Selects the shown row holding the proposal number; false when it is not shown.
    bool select_number(const QString& number);
    QStringList shown_numbers() const;

    qint64 insert_customer(const QString& name, const QString& phone);
    // A proposal with one item (price 1500) and one zone, created at the given stamp.
    qint64 insert_proposal(const QString& number, qint64 customer_id, const QString& status, double total,
                           const QString& created_at);
    QList<database::Row> rows(const QString& sql, const QVariantList& values = {}) const;
    void execute(const QString& sql, const QVariantList& values = {}) const;
    // Every row of the document tables, for "nothing changed" checks.
    QMap<QString, QList<database::Row>> snapshot() const;

    std::unique_ptr<ProposalsFrame> m_owned_frame;
    ProposalsFrame* m_frame = nullptr;
    std::vector<TrackedEvent> m_events;
};

} // namespace proposals_gui
