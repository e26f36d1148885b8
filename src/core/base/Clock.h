#pragma once

#include <QDateTime>

namespace rz::clock {

// Today's date and the time of day as the program sees them. Numbering, completion dates, service dates and
// reports read the clock here, so a test can fix it.
QDate today();
QTime now();
QDateTime current();

// Fixes the clock (tests); an invalid value lets it run again.
void setFixed(const QDateTime& moment);

} // namespace rz::clock
