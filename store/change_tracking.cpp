#include "store/change_tracking.h"

#include "store/sql/statement.h"

#include <string>

namespace database {

namespace {

const char* const TRACKED_TABLES[] = {"orders", "customers"};

// SQLite runs one writer at a time, so a counter row numbers the changes in commit order.
// recursive_triggers is off: the triggers' own UPDATE fires no trigger again, and the WHEN clause
// would stop it if it did.
const char* const SQLITE_TABLES_SQL = R"SQL(
CREATE TABLE IF NOT EXISTS change_counter (id INTEGER PRIMARY KEY, seq INTEGER NOT NULL);
INSERT OR IGNORE INTO change_counter (id, seq) VALUES (1, 0);
CREATE TABLE IF NOT EXISTS deleted_rows (
    seq INTEGER NOT NULL,
    table_name TEXT NOT NULL,
    row_id INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_deleted_rows_seq ON deleted_rows(seq);
)SQL";

const char* const SQLITE_TRIGGERS_SQL = R"SQL(
CREATE INDEX IF NOT EXISTS idx_@_change_seq ON @(change_seq);
CREATE TRIGGER IF NOT EXISTS @_change_insert AFTER INSERT ON @ BEGIN
    UPDATE change_counter SET seq = seq + 1 WHERE id = 1;
    UPDATE @ SET change_seq = (SELECT seq FROM change_counter WHERE id = 1) WHERE id = NEW.id;
END;
CREATE TRIGGER IF NOT EXISTS @_change_update AFTER UPDATE ON @ WHEN NEW.change_seq IS OLD.change_seq BEGIN
    UPDATE change_counter SET seq = seq + 1 WHERE id = 1;
    UPDATE @ SET change_seq = (SELECT seq FROM change_counter WHERE id = 1) WHERE id = NEW.id;
END;
CREATE TRIGGER IF NOT EXISTS @_change_delete AFTER DELETE ON @ BEGIN
    UPDATE change_counter SET seq = seq + 1 WHERE id = 1;
    INSERT INTO deleted_rows (seq, table_name, row_id) SELECT seq, '@', OLD.id FROM change_counter WHERE id = 1;
END;
)SQL";

// On PostgreSQL two writers run at once, so numbers from a sequence would come in statement order, not
// commit order: a transaction that took 10 could commit after one that took 11, and a list that had
// read 11 would never ask for 10. The number is therefore the counter that every write moves anyway,
// moved and locked by the statement before its rows are written; the lock is held to the commit, so
// the next writer's numbers all come after. (A sequence would also change what lastval() gives the
// writer for its new id.)
const char* const POSTGRES_TABLES_SQL = R"SQL(
CREATE TABLE IF NOT EXISTS deleted_rows (
    seq bigint NOT NULL,
    table_name text COLLATE "C" NOT NULL,
    row_id bigint NOT NULL
);
CREATE OR REPLACE FUNCTION uv_number_changes() RETURNS trigger LANGUAGE plpgsql AS $number$
DECLARE
    number bigint;
BEGIN
    UPDATE data_changes SET counter = counter + 1 WHERE id = 1 RETURNING counter INTO number;
    PERFORM set_config('uv.change_seq', number::text, true);
    RETURN NULL;
END
$number$;
CREATE OR REPLACE FUNCTION uv_stamp_change() RETURNS trigger LANGUAGE plpgsql AS $stamp$
BEGIN
    NEW.change_seq := current_setting('uv.change_seq')::bigint;
    RETURN NEW;
END
$stamp$;
CREATE OR REPLACE FUNCTION uv_log_deletion() RETURNS trigger LANGUAGE plpgsql AS $log$
BEGIN
    INSERT INTO deleted_rows (seq, table_name, row_id)
        VALUES (current_setting('uv.change_seq')::bigint, TG_TABLE_NAME, OLD.id);
    RETURN NULL;
END
$log$;
-- TRUNCATE deletes no row one by one: it is logged as row id 0, which no row has, meaning all of them.
CREATE OR REPLACE FUNCTION uv_log_truncation() RETURNS trigger LANGUAGE plpgsql AS $log$
BEGIN
    INSERT INTO deleted_rows (seq, table_name, row_id)
        VALUES (current_setting('uv.change_seq')::bigint, TG_TABLE_NAME, 0);
    RETURN NULL;
END
$log$;
CREATE INDEX IF NOT EXISTS idx_deleted_rows_seq ON deleted_rows(seq);
)SQL";

// Asked first, as CREATE TRIGGER takes a lock that would wait for the other counters' transactions.
const char* const POSTGRES_TRIGGERS_SQL = R"SQL(
CREATE INDEX IF NOT EXISTS idx_@_change_seq ON @(change_seq);
DO $triggers$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = 'uv_number_changes' AND tgrelid = '@'::regclass) THEN
        CREATE TRIGGER uv_number_changes BEFORE INSERT OR UPDATE OR DELETE OR TRUNCATE ON @
            FOR EACH STATEMENT EXECUTE FUNCTION uv_number_changes();
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = 'uv_log_truncation' AND tgrelid = '@'::regclass) THEN
        CREATE TRIGGER uv_log_truncation AFTER TRUNCATE ON @
            FOR EACH STATEMENT EXECUTE FUNCTION uv_log_truncation();
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = 'uv_stamp_change' AND tgrelid = '@'::regclass) THEN
        CREATE TRIGGER uv_stamp_change BEFORE INSERT OR UPDATE ON @
            FOR EACH ROW EXECUTE FUNCTION uv_stamp_change();
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = 'uv_log_deletion' AND tgrelid = '@'::regclass) THEN
        CREATE TRIGGER uv_log_deletion AFTER DELETE ON @
            FOR EACH ROW EXECUTE FUNCTION uv_log_deletion();
    END IF;
END
$triggers$;
)SQL";

std::string for_table(const char* sql, const char* table)
{
    std::string text(sql);
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 1, table);
    }
    return text;
}

} // namespace

void _track_row_changes(sql::Connection& connection)
{
    const bool on_sqlite = connection.backend() == sql::Backend::SQLite;
    connection.exec(on_sqlite ? SQLITE_TABLES_SQL : POSTGRES_TABLES_SQL);
    for (const char* table : TRACKED_TABLES) {
        connection.exec(for_table(on_sqlite ? SQLITE_TRIGGERS_SQL : POSTGRES_TRIGGERS_SQL, table));
    }
}

qint64 _last_change_seq(sql::Connection& connection)
{
    sql::Statement query(connection, "SELECT max(seq) FROM (SELECT max(change_seq) AS seq FROM orders "
                                     "UNION ALL SELECT max(change_seq) FROM customers "
                                     "UNION ALL SELECT max(seq) FROM deleted_rows) AS numbered");
    return query.execute_step() && !query.column_is_null(0) ? query.column_int64(0) : 0;
}

} // namespace database
