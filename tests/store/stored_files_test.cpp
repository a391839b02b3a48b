// Files under assets/ shared through the server: each case that needs two counters gives the second
// one a data root of its own on the same database.
#include "store/catalog_views_store.h"
#include "store/defaults.h"
#include "store/documents_store.h"
#include "store/stored_files_store.h"
#include "tests/store/store_fixture.h"

#include <QDir>
#include <QMap>

#include <gtest/gtest.h>
#include <memory>

namespace {

using database::Row;
using store_test::count_rows;
using store_test::dump_database;
using store_test::scalar;

// Resolved against the data root in force at the time of the call. After a ScopedDataRoot is
// created, the same stored path therefore names a different file, which is how a test switches
// counters.
QString data_file(const QString& stored)
{
    return QDir(app_paths::APP_DIR()).filePath(stored);
}

// Every byte value, so an encoding that loses any of them shows.
QByteArray image_bytes(int variant)
{
    // The signature is followed by each byte value three times, rotated by the variant. Every
    // variant is 8 + 768 = 776 bytes long, so two variants differ in content but never in size,
    // and a comparison by size alone cannot tell them apart.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int index = 0; index < 3 * 256; ++index) {
        bytes.append(char((index + variant) % 256));
    }
    return bytes;
}

// Runs each case on both backends with a database that is set up but has an empty stored_files
// table. The functions under test open the database themselves, while m_db looks at the result
// from outside.
class StoredFilesTest : public store_test::StoreBackendTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal failure or a skip in the base SetUp() only returns from that function, so it has
        // to be checked here before the database is touched.
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        // Remembered misses belong to the process, not to the database, so those of an earlier
        // case would otherwise make a fetch fail here.
        database::_forget_stored_file_misses();
        database::init_db();
        m_db = std::make_unique<database::sql::Connection>(database::connect());
        // The starter photos init_db seeds on a server are not what these cases count.
        m_db->exec("DELETE FROM stored_files");
    }

    void TearDown() override
    {
        // The connection has to close before the base class takes down the backend it is connected
        // to.
        m_db.reset();
        StoreTest::TearDown();
    }

    std::unique_ptr<database::sql::Connection> m_db;
};

// The round trip the second counter makes: bytes, checksum and place under its own data root.
TEST_P(StoredFilesTest, AFilePutByOneCounterIsFetchedIntoTheOthersDataFolder)
{
    const QString stored = "assets/mockups/rendered/mockup_0123.png";
    const QByteArray bytes = image_bytes(7);
    test_support::write_file(data_file(stored), bytes);
    database::put_stored_file(data_file(stored));
    const QList<database::Row> listed =
        database::query_rows(*m_db, "SELECT path, sha256, size FROM stored_files ORDER BY path");
    if (!on_postgres()) {
        // The data folder is the only copy; the table is there, empty, to copy between backends.
        EXPECT_TRUE(listed.isEmpty());
        return;
    }
    // The row is keyed by the path relative to the data root although an absolute one was passed
    // in, so that another counter can resolve it under its own root.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().value("path").toString(), stored);
    EXPECT_EQ(listed.first().value("sha256").toString(), database::_sha256_hex(bytes));
    EXPECT_EQ(listed.first().value("size").toLongLong(), bytes.size());

    // From here to the end of the test the data root is a new, empty folder, while the database
    // stays the same.
    test_support::ScopedDataRoot second_counter;
    const QString here = data_file(stored);
    // Makes sure the file is not already there, or the fetch below would prove nothing.
    ASSERT_FALSE(QFileInfo::exists(here));
    EXPECT_TRUE(database::ensure_local_file(here));
    EXPECT_EQ(test_support::read_file(here), bytes);
    // The folder must hold the fetched file alone, with no temporary file left beside it.
    EXPECT_EQ(QDir(QFileInfo(here).absolutePath()).entryList(QDir::Files), QStringList{"mockup_0123.png"});
}

TEST_P(StoredFilesTest, OnlyFilesUnderAssetsAreKeptAndTheSameBytesAreNotSentAgain)
{
    // Three paths must be passed over without an error: an existing file outside assets, a path
    // outside it with no file, and a path under assets with no file.
    const QString outside = QDir(app_paths::EXPORTS_DIR()).filePath("order.html");
    test_support::write_file(outside, "<html>");
    database::put_stored_file(outside);
    database::put_stored_file(QDir(m_root->base()).filePath("elsewhere.png"));
    database::put_stored_file("assets/mockups/products/not_here.jpg");
    EXPECT_EQ(count_rows(*m_db, "stored_files"), 0);
    if (!on_postgres()) {
        return;
    }

    const QString stored = "assets/mockups/products/product_ab.jpg";
    test_support::write_file(data_file(stored), image_bytes(1));
    // The path is given relative here and absolute below; both must lead to the same row.
    database::put_stored_file(stored);
    // The old time serves as a marker: sending the file again would overwrite it, so finding it
    // unchanged shows that the second put wrote nothing.
    database::execute(*m_db, "UPDATE stored_files SET stored_at = '2000-01-01 00:00:00'");
    database::put_stored_file(data_file(stored));
    EXPECT_EQ(scalar(*m_db, "SELECT stored_at FROM stored_files").toString(), "2000-01-01 00:00:00");

    // A rewrite changes the modification time (set here, as two writes may share a millisecond).
    test_support::write_file(data_file(stored), image_bytes(2));
    store_test::set_file_time(data_file(stored), store_test::shipped_file_time());
    database::put_stored_file(data_file(stored));
    // The new content replaces the row for this path instead of adding a second one.
    EXPECT_EQ(count_rows(*m_db, "stored_files"), 1);
    EXPECT_EQ(scalar(*m_db, "SELECT sha256 FROM stored_files").toString(),
              database::_sha256_hex(image_bytes(2)));
    EXPECT_EQ(scalar(*m_db, "SELECT bytes FROM stored_files").toByteArray(), image_bytes(2));
    // The marker is gone, so the changed file really was sent.
    EXPECT_NE(scalar(*m_db, "SELECT stored_at FROM stored_files").toString(), "2000-01-01 00:00:00");
}

TEST_P(StoredFilesTest, ADamagedOrUnknownFileIsNotWritten)
{
    // On SQLite there is no other copy to fetch from, so a file missing from the data folder stays
    // missing.
    if (!on_postgres()) {
        EXPECT_FALSE(database::ensure_local_file(data_file("assets/mockups/artwork/artwork_x.png")));
        return;
    }
    const QString stored = "assets/mockups/artwork/artwork_x.png";
    test_support::write_file(data_file(stored), image_bytes(3));
    database::put_stored_file(stored);
    // The row now holds the bytes of variant 4 beside the checksum of variant 3. The size still
    // matches, so only the checksum gives the damage away.
    database::execute(*m_db, "UPDATE stored_files SET bytes = ?", {image_bytes(4)});

    test_support::ScopedDataRoot second_counter;
    EXPECT_FALSE(database::_fetch_stored_file(*m_db, stored));
    EXPECT_FALSE(database::ensure_local_file(data_file(stored)));
    EXPECT_FALSE(database::ensure_local_file(data_file("assets/mockups/artwork/artwork_unknown.png")));
    // Hidden files are listed too, so that a partly written temporary file would also be noticed.
    EXPECT_TRUE(QDir(app_paths::MOCKUP_ARTWORK_DIR()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A miss is remembered: the repaired row is only asked for after a while (or a reset).
    database::execute(*m_db, "UPDATE stored_files SET bytes = ?", {image_bytes(3)});
    EXPECT_FALSE(database::ensure_local_file(data_file(stored)));
    database::_forget_stored_file_misses();
    EXPECT_TRUE(database::ensure_local_file(data_file(stored)));
    EXPECT_EQ(test_support::read_file(data_file(stored)), image_bytes(3));
}

// The rows that refer to a file bring it along in their own transaction; a failed save brings nothing.
TEST_P(StoredFilesTest, SavingARowThatRefersToAFileStoresTheFileWithIt)
{
    const QString photo = "assets/mockups/products/product_cd.jpg";
    test_support::write_file(data_file(photo), image_bytes(5));
    // Any item that init_db() created will do; the view only needs an existing one to refer to.
    const qint64 item_id = scalar(*m_db, "SELECT id FROM catalog_items ORDER BY id LIMIT 1").toLongLong();
    const Row view = {{"catalog_item_id", item_id}, {"name", "Сбоку"}, {"image_path", data_file(photo)}};

    const QStringList before = dump_database(*m_db);
    Row orphan = view;
    // Refers to an item that does not exist, so the save has to fail.
    orphan.insert("catalog_item_id", item_id + 100000);
    EXPECT_THROW(database::save_catalog_mockup_view(orphan), std::exception);
    // The dump covers every row of nearly all tables, stored_files among them, so a file stored by
    // the failed save would show as a difference.
    EXPECT_EQ(dump_database(*m_db), before);

    database::save_catalog_mockup_view(view);
    EXPECT_EQ(count_rows(*m_db, "stored_files"), on_postgres() ? 1 : 0);

    // The photo is already stored through the view, while the artwork and the render are new. Only
    // saving the order can bring those two into the table.
    const QString artwork = "assets/mockups/artwork/artwork_ef.png";
    const QString render = "assets/mockups/rendered/mockup_ef.png";
    test_support::write_file(data_file(artwork), image_bytes(6));
    test_support::write_file(data_file(render), image_bytes(7));
    database::DocumentDraft draft;
    draft.header.number = "UV-2027-0001";
    draft.header.date = "03-01-2027";
    draft.header.status = "в работе";
    draft.customer = {{"name", "Фирма"}};
    draft.items = {{{"print_type", "прямая УФ"},
                    {"width_mm", 100.0},
                    {"height_mm", 50.0},
                    {"quantity", 10},
                    {"mockups", QVariantList{QVariantMap{{"zone_name", "Лицо"},
                                                         {"view_name", "Сбоку"},
                                                         {"product_image_path", data_file(photo)},
                                                         {"artwork_path", data_file(artwork)},
                                                         {"rendered_image_path", data_file(render)}}}}}};
    // The trigger rejects the insert into order_history, which makes the save fail partway through
    // rather than at its input checks. PostgreSQL needs a function for the trigger to call, while
    // SQLite takes the failing statement directly.
    m_db->exec(on_postgres()
                   ? "CREATE FUNCTION injected_failure() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "RAISE EXCEPTION 'injected'; END $$; CREATE TRIGGER fail BEFORE INSERT ON "
                     "order_history FOR EACH ROW EXECUTE FUNCTION injected_failure()"
                   : "CREATE TRIGGER fail BEFORE INSERT ON order_history BEGIN SELECT RAISE(ABORT, "
                     "'injected'); END");
    const QStringList without_order = dump_database(*m_db);
    EXPECT_THROW(database::save_document(draft), std::exception);
    // Neither the order's rows nor its two new files may remain after the failure.
    EXPECT_EQ(dump_database(*m_db), without_order);
    // PostgreSQL names a trigger together with its table, while SQLite drops it by name alone.
    m_db->exec(on_postgres() ? "DROP TRIGGER fail ON order_history" : "DROP TRIGGER fail");

    // The same draft is saved again now that nothing stops it, so the earlier failure came from
    // the trigger and not from the draft.
    database::save_document(draft);
    QStringList paths;
    for (const Row& row : database::query_rows(*m_db, "SELECT path FROM stored_files ORDER BY path")) {
        paths.append(row.value("path").toString());
    }
    // The expected list is in path order, artwork, products, rendered, to match the query. The
    // photo appears once although both the view and the order refer to it.
    EXPECT_EQ(paths, on_postgres() ? QStringList({artwork, photo, render}) : QStringList());
}

// Views an older version wrote, or a database copied onto the server: the first start of a counter
// sends the files it has and the server lacks; later ones leave that to the saves.
TEST_P(StoredFilesTest, ACountersFirstStartStoresTheFilesRowsReferToThatTheServerLacks)
{
    const QString kept = "assets/mockups/products/product_old.jpg";
    const QString gone = "assets/mockups/products/product_gone.jpg";
    const QString later = "assets/mockups/products/product_later.jpg";
    const qint64 item_id = scalar(*m_db, "SELECT id FROM catalog_items ORDER BY id LIMIT 1").toLongLong();
    // Inserts the row with plain SQL instead of save_catalog_mockup_view(), which would store the
    // file along with it and leave nothing for the start to send.
    const auto add_view = [&](const QString& path) {
        database::execute(*m_db,
                          "INSERT INTO catalog_mockup_views (catalog_item_id, name, image_path) VALUES "
                          "(?, 'Старый', ?)",
                          {item_id, path});
    };
    add_view(kept);
    add_view(gone);

    // A new data root has no record of files already sent, so the next init_db() counts as this
    // counter's first start.
    test_support::ScopedDataRoot older_counter;
    // This counter has the kept and the later file on disk but not the gone one.
    test_support::write_file(data_file(kept), image_bytes(8));
    test_support::write_file(data_file(later), image_bytes(9));
    if (!on_postgres()) {
        return; // its SQLite file is another database
    }
    database::init_db();
    const QString stored_bytes = "SELECT bytes FROM stored_files WHERE path = ?";
    EXPECT_EQ(scalar(*m_db, stored_bytes, {kept}).toByteArray(), image_bytes(8));
    // A file that is not on disk is passed over without failing the start; scalar() gives a null
    // when no row is found.
    EXPECT_TRUE(scalar(*m_db, stored_bytes, {gone}).isNull());

    add_view(later);
    database::init_db();
    // The file is on disk and a row refers to it, yet the second start leaves it alone because the
    // first one was recorded.
    EXPECT_TRUE(scalar(*m_db, stored_bytes, {later}).isNull());
    // Removing that record makes the next start count as a first one again, and the later file is
    // then sent.
    QFile::remove(database::_stored_files_sent_path());
    database::init_db();
    EXPECT_EQ(scalar(*m_db, stored_bytes, {later}).toByteArray(), image_bytes(9));
}

UV_INSTANTIATE_STORE_BACKENDS(StoredFilesTest);

// The rows of the views and the files, which a second start must leave as they are.
QStringList seeded_photos(database::sql::Connection& db)
{
    QStringList lines;
    for (const QString& line : dump_database(db)) {
        if (line.startsWith("catalog_mockup_views:") || line.startsWith("stored_files:")) {
            lines.append(line);
        }
    }
    return lines;
}

// Always runs on PostgreSQL. It uses the plain StoreTest setup, so the seeded stored_files rows
// are kept, and the test itself has to forget the misses and call init_db().
class StarterPhotosOnServerTest : public store_test::StoreTest
{
protected:
    test_support::Backend backend() const override { return test_support::Backend::PostgreSQL; }
};

// The first counter seeds the photos into the database; the second, whose shipped photos differ, gets
// the server's on first use and adds no second set of views.
TEST_F(StarterPhotosOnServerTest, StarterPhotosAreSeededOncePerDatabase)
{
    database::_forget_stored_file_misses();
    database::init_db();
    database::sql::Connection db = database::connect();
    // One row per shipped photo, and no more: the shipped logo is not among them.
    ASSERT_EQ(count_rows(db, "stored_files"), store_test::SHIPPED_PHOTOS.size());
    for (const QString& photo : store_test::SHIPPED_PHOTOS) {
        SCOPED_TRACE(photo.toStdString());
        EXPECT_EQ(scalar(db, "SELECT bytes FROM stored_files WHERE path = ?", {stored_product_photo(photo)})
                      .toByteArray(),
                  test_support::read_file(shipped(photo)));
    }
    const QStringList seeded = seeded_photos(db);

    test_support::ScopedDataRoot second_counter;
    // Both counters in this test share one shipped folder, so the first one's bytes are kept
    // before the files are overwritten for the second.
    QMap<QString, QByteArray> first_shipped;
    for (const QString& photo : store_test::SHIPPED_PHOTOS) {
        first_shipped.insert(photo, test_support::read_file(shipped(photo)));
        write_shipped(photo, "other shipped " + photo.toUtf8());
    }
    database::init_db();
    EXPECT_EQ(seeded_photos(db), seeded);
    // The second start copies no photo into its own folder; a photo arrives only when
    // ensure_local_file() asks for it.
    EXPECT_TRUE(QDir(app_paths::MOCKUP_PRODUCT_DIR()).entryList(QDir::Files).isEmpty());

    const QList<Row> views = database::list_catalog_mockup_views(
        scalar(db, "SELECT catalog_item_id FROM catalog_mockup_views WHERE image_path = ?",
               {stored_product_photo("mug.jpg")})
            .toLongLong());
    ASSERT_FALSE(views.isEmpty());
    const QString mug = views.first().value("image_path").toString();
    // The database holds the relative path, and the listing turns it into an absolute one under
    // the second counter's root.
    EXPECT_EQ(mug, product_photo("mug.jpg"));
    EXPECT_TRUE(database::ensure_local_file(mug));
    // The bytes must be those the first counter seeded, not the "other shipped" ones that lie in
    // the folder now.
    EXPECT_EQ(test_support::read_file(mug), first_shipped.value("mug.jpg"));
}

} // namespace
