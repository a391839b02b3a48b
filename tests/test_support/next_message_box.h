#pragma once

#include <QTimer>

#include <functional>

class QMessageBox;

namespace test_support {

// Watches for the next real message box (no hook installed) and hands it, once shown, to `user`,
// who looks at it and answers it; the box's event loop runs the watch.
class NextMessageBox
{
public:
    explicit NextMessageBox(std::function<void(QMessageBox* box)> user);

    bool seen() const { return m_seen; }

private:
    QTimer m_watcher;
    std::function<void(QMessageBox*)> m_user;
    bool m_seen = false;
};

} // namespace test_support
