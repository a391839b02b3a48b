/*
 * Reads the orders on a thread the constructor starts and moves the outcome out through take(),
 * which joins that thread first, so the plain members it fills need no lock.
 */
#include "app/orders/orders_read_ahead.h"

#include "app/orders/orders_table_model.h"
#include "store/orders_list_store.h"

#include <utility>

namespace app {

OrdersReadAhead::OrdersReadAhead(std::function<void()> finished)
{
    m_thread = std::thread([this, finished = std::move(finished)] {
        try {
            m_entries = _order_list_entries(database::list_order_rows(&m_stamp, &m_change_seq));
            m_shapes = OrdersTableModel::shapes_of(m_entries);
        } catch (...) {
            m_failure = std::current_exception();
        }
        // Set after a failed read too, and before the callback, so a `finished` that asks done()
        // already gets true.
        m_done.store(true);
        if (finished) {
            finished();
        }
    });
}

OrdersReadAhead::~OrdersReadAhead()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::optional<OrdersReadAhead::Result> OrdersReadAhead::take()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_failure || !m_stamp.still_current()) {
        return std::nullopt;
    }
    Result result{std::move(m_entries), std::move(m_shapes), m_stamp.own_version(), m_change_seq};
    // The stamp holds the reading connection open; once asked, it is not needed.
    m_stamp = database::ReadStamp();
    return result;
}

} // namespace app
