#include "app/shell/single_instance.h"
#include "app/shell/start_window.h"
#include "app/widgets/message_boxes.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "store/database.h"
#include "support/feedback_sender.h"
#include "support/reporting_config.h"
#include "support/usage_telemetry.h"
#include "tests/support/local_http_server.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/scoped_env.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int PROCESS_WAIT_MS = 60000;

struct ShownMessage
{
    app::MessageKind kind;
    QString text;
};

// A fresh data root with a device token, the reporting address pointed where a test says, and
// message boxes recorded instead of shown.
class StartupTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The start-up sets the program's icon; other tests expect the one they had.
        m_saved_icon = QApplication::windowIcon();
        QDir().mkpath(app_paths::TELEMETRY_DIR());
        test_support::write_file(usage_telemetry::DEVICE_TOKEN_PATH(), "tok-1\n");
        app::set_message_box_hook([this](const app::MessageRequest& request) {
            m_messages.push_back({request.kind, request.text});
            return app::Answer::Ok;
        });
    }
    void TearDown() override
    {
        QApplication::setWindowIcon(m_saved_icon);
        app::set_message_box_hook({});
        DataRootTest::TearDown();
    }

    static void use_service(const QString& url)
    {
        qputenv(usage_telemetry::REPORTING_URL_VARIABLE, url.toUtf8());
    }

    // Feedback that failed to go out in an earlier run.
    static void queue_feedback(const QStringList& subjects)
    {
        usage_telemetry::UsageTelemetry telemetry(QString(), {}, {});
        usage_telemetry::FeedbackSender sender(
            QString(), [] { return QStringLiteral("tok-1"); }, {}, telemetry);
        for (const QString& subject : subjects) {
            usage_telemetry::FeedbackData data;
            data.subject = subject;
            data.message = "подробности";
            sender._queue_feedback(sender._build_record(data));
        }
    }

    // The program as the shop starts it, on this test's data root, without a reporting service.
    QProcessEnvironment program_environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LOCALAPPDATA", m_root->base());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("UV_VESTRA_DEV", "0");
        environment.insert(usage_telemetry::REPORTING_URL_VARIABLE, "");
        return environment;
    }

    std::vector<ShownMessage> m_messages;
    QIcon m_saved_icon;
    test_support::ScopedEnv m_reporting_url{usage_telemetry::REPORTING_URL_VARIABLE};
};

// A service that takes the connection and never answers costs the window nothing: it is built and
// idle while the first queued record is still waiting for its answer. Quitting then keeps every
// record, and a later start against a working service delivers them in their order.
TEST_F(StartupTest, WindowIsIdleWhileTheServiceHangsAndTheQueueGoesOutLater)
{
    queue_feedback({"раз", "два", "три"});
    const QByteArray queued = test_support::read_file(usage_telemetry::FEEDBACK_OUTBOX_PATH());
    {
        test_http::LocalServer silent;
        silent.respond(200, R"({"id": "late"})", 600000);
        use_service(silent.base_url());

        app::StartedWindow started = app::start_main_window();
        started.window->show();
        bool idle = false;
        QTimer::singleShot(0, started.window.get(), [&idle] { idle = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle && !silent.requests().empty(); }));
        EXPECT_FALSE(started.sender->finished());
        EXPECT_EQ(silent.requests().size(), 1u);
        EXPECT_TRUE(started.window->isVisible());

        EXPECT_TRUE(started.sender->stop(usage_telemetry::QUIT_WAIT_MS));
        EXPECT_EQ(test_support::read_file(usage_telemetry::FEEDBACK_OUTBOX_PATH()), queued);
        EXPECT_TRUE(test_support::read_file(usage_telemetry::OUTBOX_PATH()).contains("app_start"));
    }

    test_http::LocalServer working;
    use_service(working.base_url());
    app::StartedWindow started = app::start_main_window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.sender->finished(); }, 30000));
    const std::vector<test_http::ReceivedRequest> requests = working.requests();
    ASSERT_EQ(requests.size(), 4u);
    test_http::expect_feedback_then_batch(requests, {"раз", "два", "три"}, "tok-1");
    // Both starts' "app_start" in one batch.
    const std::string& batch = requests[3].body;
    const size_t first = batch.find("\"app_start\"");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(batch.find("\"app_start\"", first + 1), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(usage_telemetry::FEEDBACK_OUTBOX_PATH()));
    EXPECT_FALSE(QFileInfo::exists(usage_telemetry::OUTBOX_PATH()));
    EXPECT_TRUE(m_messages.empty());
}

// A second copy on the same data root says so and goes, leaving the database as it was.
TEST_F(StartupTest, SecondCopyOnTheSameDataFolderExitsWithTheMessage)
{
    const std::unique_ptr<QLockFile> first = app::claim_data_folder();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(m_messages.empty());
    database::init_db();
    const QByteArray database_before = test_support::read_file(app_paths::DB_PATH());
    const QDateTime modified_before = QFileInfo(app_paths::DB_PATH()).lastModified();

    // In this process: the box, and no lock.
    EXPECT_EQ(app::claim_data_folder(), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Warning);
    EXPECT_EQ(m_messages[0].text, QString::fromUtf8(app::ALREADY_RUNNING_TEXT));

    // The real program, started by hand a second time.
    QProcess second;
    second.setProcessEnvironment(program_environment());
    second.start(QStringLiteral(UV_VESTRA_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(PROCESS_WAIT_MS));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError())
                    .contains(QString::fromUtf8(app::ALREADY_RUNNING_TEXT)));
    EXPECT_EQ(test_support::read_file(app_paths::DB_PATH()), database_before);
    EXPECT_EQ(QFileInfo(app_paths::DB_PATH()).lastModified(), modified_before);
    EXPECT_FALSE(QFileInfo::exists(app_paths::DB_PATH() + "-journal"));
    EXPECT_FALSE(QFileInfo::exists(app_paths::LOG_PATH()));
}

// A copy killed outright leaves its lock file behind; the next start takes it over.
TEST_F(StartupTest, LockOfAKilledCopyDoesNotBlockTheNextStart)
{
    QProcess killed;
    killed.setProcessEnvironment(program_environment());
    killed.start(QStringLiteral(UV_VESTRA_BINARY), {});
    ASSERT_TRUE(killed.waitForStarted(PROCESS_WAIT_MS));
    // Running, with its window built.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return QFileInfo::exists(app::INSTANCE_LOCK_PATH()) && QFileInfo::exists(app_paths::LOG_PATH());
        },
        PROCESS_WAIT_MS));
    ASSERT_EQ(killed.state(), QProcess::Running);
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(PROCESS_WAIT_MS));
    ASSERT_TRUE(QFileInfo::exists(app::INSTANCE_LOCK_PATH()));

    const std::unique_ptr<QLockFile> next = app::claim_data_folder();
    EXPECT_NE(next, nullptr);
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
