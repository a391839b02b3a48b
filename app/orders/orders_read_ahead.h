#pragma once

#include "app/orders/orders_list_rules.h"
#include "app/widgets/cached_rows_model.h"
#include "store/data_version.h"

#include <QList>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

namespace app {

// The orders read and made into list entries on a thread of their own, so that the list's first
// showing finds them ready instead of reading ten years of orders while the user waits.
class OrdersReadAhead
{
public:
    struct Result
    {
        QList<OrderListEntry> entries;
        // The entries' text shapes, made on the reading thread too.
        RowShapes shapes;
        // This program's data version before the read, as a read on the spot keeps it.
        quint64 own_version = 0;
        // The change number the read holds everything up to.
        qint64 change_seq = 0;
    };

    // Starts at once; `finished` is called on the reading thread when it is done.
    explicit OrdersReadAhead(std::function<void()> finished);
    // Waits for the reading thread.
    ~OrdersReadAhead();
    OrdersReadAhead(const OrdersReadAhead&) = delete;
    OrdersReadAhead& operator=(const OrdersReadAhead&) = delete;

    // Waits for the read; its entries when it succeeded and the database is still as it was read
    // (by any program), none otherwise (the list then reads on the spot, and says why it fails).
    std::optional<Result> take();
    // True once the reading thread is done, before its `finished` call.
    bool done() const { return m_done.load(); }

private:
    QList<OrderListEntry> m_entries;
    RowShapes m_shapes;
    database::ReadStamp m_stamp;
    qint64 m_change_seq = 0;
    std::exception_ptr m_failure;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace app
