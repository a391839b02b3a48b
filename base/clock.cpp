#include "base/clock.h"

namespace app_clock {

namespace {
NowFunction& slot()
{
    static NowFunction function;
    return function;
}
} // namespace

QDateTime now()
{
    return slot() ? slot()() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void set_now_function(NowFunction function)
{
    slot() = std::move(function);
}

} // namespace app_clock
