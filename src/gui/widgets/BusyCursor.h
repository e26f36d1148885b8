#pragma once

#include <QApplication>
#include <QCursor>

namespace rz::gui {

// The hourglass while a command works on the interface thread for a moment (the figures of a report over a
// long range), put back however the work ends.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace rz::gui
