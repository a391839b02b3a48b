/*
 * Polls every 10 ms for a visible modal QMessageBox and hands it to the callback once.
 */
#include "tests/test_support/next_message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace test_support {

NextMessageBox::NextMessageBox(std::function<void(QMessageBox*)> user) : m_user(std::move(user))
{
    m_watcher.setInterval(10);
    QObject::connect(&m_watcher, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        // Stopped first, because m_user may run events and the timer would report the same box
        // again.
        m_watcher.stop();
        m_seen = true;
        m_user(box);
    });
    m_watcher.start();
}

} // namespace test_support
