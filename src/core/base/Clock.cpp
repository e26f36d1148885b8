/*
 * Reads the date and time through one shared moment: while that moment is valid, every reader sees
 * it instead of the system clock.
 */
#include "core/base/Clock.h"

namespace rz::clock {

namespace {
QDateTime g_fixed;
}

QDateTime current()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return current().date();
}

QTime now()
{
    return current().time();
}

void setFixed(const QDateTime& moment)
{
    g_fixed = moment;
}

} // namespace rz::clock
