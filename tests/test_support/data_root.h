#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace test_support {

// Points LOCALAPPDATA at a fresh temporary folder for as long as it lives.
class ScopedDataRoot
{
public:
    ScopedDataRoot();
    ~ScopedDataRoot();
    ScopedDataRoot(const ScopedDataRoot&) = delete;
    ScopedDataRoot& operator=(const ScopedDataRoot&) = delete;

    // The LOCALAPPDATA folder (the data root is "UV Vestra" inside it).
    QString base() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_previous;
};

// Fixture: every test gets its own empty data root; the log is detached afterwards.
class DataRootTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<ScopedDataRoot> m_root;
};

// Reads a whole file (empty when missing).
QByteArray read_file(const QString& path);
void write_file(const QString& path, const QByteArray& content);

} // namespace test_support
