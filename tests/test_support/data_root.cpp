/*
 * Points LOCALAPPDATA at a temporary folder and puts the old value back, with two small file
 * helpers beside it. DataRootTest creates the root in SetUp and, in TearDown, clears the clock and
 * error hooks before letting it go.
 */
#include "tests/test_support/data_root.h"

#include "base/clock.h"
#include "base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace test_support {

ScopedDataRoot::ScopedDataRoot()
    : m_dir(std::make_unique<QTemporaryDir>()), m_previous(qgetenv("LOCALAPPDATA"))
{
    qputenv("LOCALAPPDATA", m_dir->path().toUtf8());
}

ScopedDataRoot::~ScopedDataRoot()
{
    // Logging ends while the folder still exists: m_dir is destroyed only after this body.
    app_logging::shutdown_logging();
    qputenv("LOCALAPPDATA", m_previous);
}

QString ScopedDataRoot::base() const
{
    return m_dir->path();
}

void DataRootTest::SetUp()
{
    m_root = std::make_unique<ScopedDataRoot>();
}

void DataRootTest::TearDown()
{
    app_clock::set_now_function({});
    app_logging::set_error_reporter({});
    m_root.reset();
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

void write_file(const QString& path, const QByteArray& content)
{
    // QFile creates no missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
    }
}

} // namespace test_support
