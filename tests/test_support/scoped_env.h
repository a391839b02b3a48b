#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace test_support {

// Restores one environment variable, or its absence, when it goes.
class ScopedEnv
{
public:
    explicit ScopedEnv(const char* name)
        : m_name(name), m_set(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
    }
    ~ScopedEnv()
    {
        if (m_set) {
            qputenv(m_name, m_value);
        } else {
            qunsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_set;
    QByteArray m_value;
};

} // namespace test_support
