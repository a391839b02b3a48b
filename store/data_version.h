#pragma once

#include "store/sql/connection.h"

#include <QVariant>
#include <QtGlobal>

#include <memory>

namespace database {

// Grows whenever a write is committed on a connection of this program (and when a file is put in
// place of the database); a list read at one version holds what the database holds while the
// version stays the same.
quint64 data_version();
// Counts a change that no commit of ours reports.
void _note_data_changed();
// Grows whenever another database takes the place of the one read (a restore, a move onto a
// server): change numbers read before then say nothing about the rows now there.
quint64 database_generation();
// Counts such a replacement, and the change it is.
void _note_database_replaced();
// How many write transactions this program's connections committed since the start (a part of
// data_version(), which also counts the changes noted).
quint64 _own_commits();
// Makes every commit on the connection count as a change.
void _watch_commits(sql::Connection& connection);

// Whether a read still holds what the database holds, asked later of the database itself: the
// commit marker of the connection the read was made on (store/dialect.h) changes with every commit
// of any other connection, of this program or another, and this program's own count covers a file put in
// place of the database. A read made on one thread may be asked about on another, one at a time.
class ReadStamp
{
public:
    ReadStamp() = default;
    // Stamps a read made in the open transaction on `connection`, with `own_version` taken before
    // the transaction began.
    ReadStamp(std::shared_ptr<sql::Connection> connection, quint64 own_version);

    // False for an empty stamp, and when the database cannot be asked.
    bool still_current() const;
    quint64 own_version() const { return m_own_version; }

private:
    std::shared_ptr<sql::Connection> m_connection;
    QVariant m_marker;
    quint64 m_own_version = 0;
};

} // namespace database
