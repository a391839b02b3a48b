#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The one seam through which "now" enters the program, so tests can fix it.
namespace app_clock {

using NowFunction = std::function<QDateTime()>;

QDateTime now();
QDate today();
// Replaces the clock; an empty function restores the system clock.
void set_now_function(NowFunction function);

} // namespace app_clock
