#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace app {

// The question before unsaved work would be left behind (Да / Нет / Отмена): Да runs `save` and goes
// on only when it succeeded, Нет runs `drop` (may be empty) and goes on, Отмена or a closed box keeps
// everything. True when the caller may go on.
bool settle_unsaved_work(QWidget* parent, const QString& title, const QString& question,
                         const std::function<bool()>& save, const std::function<void()>& drop = {});

} // namespace app
