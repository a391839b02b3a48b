// The orders list's rows as read: read ahead after start, read again when something was committed,
// and kept current with what changed since, without a whole read where the change numbers allow.
#include "app/orders/orders_frame.h"
#include "app/orders/orders_read_ahead.h"
#include "app/orders/orders_table_model.h"
#include "store/data_version.h"
#include "store/orders_list_store.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <utility>

void OrdersFrame::read_ahead()
{
    if (m_entries != nullptr || m_ahead != nullptr) {
        return;
    }
    m_ahead = std::make_unique<app::OrdersReadAhead>([this] {
        QMetaObject::invokeMethod(
            this, [this] { _take_read_ahead(); }, Qt::QueuedConnection);
    });
}

bool OrdersFrame::read_ahead_done() const
{
    return m_ahead != nullptr && m_ahead->done();
}

void OrdersFrame::_take_read_ahead()
{
    if (m_ahead == nullptr) {
        return;
    }
    const std::unique_ptr<app::OrdersReadAhead> ahead = std::move(m_ahead);
    std::optional<app::OrdersReadAhead::Result> result = ahead->take();
    if (result && m_entries == nullptr) {
        m_entries = std::make_shared<QList<app::OrderListEntry>>(std::move(result->entries));
        m_entries_shapes = std::move(result->shapes);
        m_keys.clear();
        m_read_version = result->own_version;
        m_change_seq = result->change_seq;
        // The read is still current, so no replacement came between it and now.
        m_change_generation = database::database_generation();
    }
}

void OrdersFrame::_read_if_changed(bool always)
{
    _take_read_ahead();
    const quint64 version = database::data_version();
    if (!always && m_entries != nullptr && m_read_version == version) {
        return;
    }
    // Another save, here or at another counter, changed only a few orders: those are read.
    if (!always && m_entries != nullptr) {
        try {
            if (_merge_changes()) {
                m_read_version = version;
                return;
            }
        } catch (...) {
            _clear_cache();
            throw;
        }
    }
    // Cleared first: a failed read leaves an empty table rather than stale rows.
    _clear_cache();
    qint64 change_seq = 0;
    const quint64 generation = database::database_generation();
    m_entries = std::make_shared<QList<app::OrderListEntry>>(
        app::_order_list_entries(database::list_order_rows(nullptr, &change_seq)));
    m_read_version = version;
    m_change_seq = change_seq;
    m_change_generation = generation;
}

void OrdersFrame::_clear_cache()
{
    m_model->clear();
    m_row_ids.clear();
    m_entries.reset();
    m_entries_shapes.clear();
    m_keys.clear();
}

bool OrdersFrame::_reread_entry(int position)
{
    const qint64 order_id = (*m_entries)[position].row.id;
    std::optional<database::OrderListRow> stored = database::read_order_row(order_id);
    if (!stored) {
        return false;
    }
    app::OrderListEntry updated = app::_order_list_entry(std::move(*stored));
    // Changed in place: the model shares the rows, and refresh() resets it right after.
    app::OrderListEntry& cached = (*m_entries)[position];
    m_keys.replace(position, cached, updated);
    cached = std::move(updated);
    m_model->row_changed(position);
    return true;
}

bool OrdersFrame::_merge_changes()
{
    // A restored database numbers its changes afresh.
    if (m_change_seq <= 0 || m_change_generation != database::database_generation()) {
        return false;
    }
    database::OrderRowChanges changes = database::list_order_changes(m_change_seq);
    if (changes.whole_table_deleted) {
        return false;
    }
    QHash<qint64, int> positions;
    positions.reserve(m_entries->size());
    for (int position = 0; position < m_entries->size(); ++position) {
        positions.insert((*m_entries)[position].row.id, position);
    }
    // Changed orders in place, as a status change here does; new ones kept aside.
    QList<app::OrderListEntry> added;
    for (database::OrderListRow& row : changes.rows) {
        app::OrderListEntry updated = app::_order_list_entry(std::move(row));
        const auto found = positions.constFind(updated.row.id);
        if (found == positions.constEnd()) {
            added.append(std::move(updated));
            continue;
        }
        app::OrderListEntry& cached = (*m_entries)[*found];
        m_keys.replace(*found, cached, updated);
        cached = std::move(updated);
        m_model->row_changed(*found);
    }
    QSet<qint64> deleted;
    for (const qint64 id : changes.deleted_ids) {
        if (positions.contains(id)) {
            deleted.insert(id);
        }
    }
    m_change_seq = changes.change_seq;
    if (added.isEmpty() && deleted.isEmpty()) {
        return true;
    }
    // New and deleted orders move the positions: the entries are put together anew in the reading
    // order (newest created first, then the higher id), which both lists are in already. The model
    // keeps the old list until the next showing hands it this one.
    const auto reads_before = [](const app::OrderListEntry& one, const app::OrderListEntry& other) {
        return one.row.created_at != other.row.created_at ? one.row.created_at > other.row.created_at
                                                          : one.row.id > other.row.id;
    };
    auto merged = std::make_shared<QList<app::OrderListEntry>>();
    merged->reserve(m_entries->size() + added.size() - deleted.size());
    qsizetype next_added = 0;
    for (const app::OrderListEntry& entry : *m_entries) {
        if (deleted.contains(entry.row.id)) {
            continue;
        }
        while (next_added < added.size() && reads_before(added[next_added], entry)) {
            merged->append(std::move(added[next_added++]));
        }
        merged->append(entry);
    }
    while (next_added < added.size()) {
        merged->append(std::move(added[next_added++]));
    }
    m_entries = std::move(merged);
    m_entries_shapes.clear();
    m_keys.clear();
    return true;
}
