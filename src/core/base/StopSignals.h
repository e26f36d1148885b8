#pragma once

#include <QObject>
#include <functional>

namespace rz::stopsignals {

// Ending the program from outside - a logout or shutdown of the desktop, kill, Ctrl+C in a terminal - sends it
// SIGTERM, SIGHUP or SIGINT. The program takes these signals itself so that it ends as its own close does
// (what is open rolled back, the database detached) instead of being cut off. The database client installs
// handlers of its own when it attaches, which would drop the connection and leave the program running without
// it; the connection therefore puts the program's handling back after every attach (reinstall()).
//
// The handler only notes the signal and writes a byte into a socket pair; the program acts on it in its own
// time, on its own thread.

// Takes the three signals from now on. Safe to call more than once.
void install();
// Puts the program's handling back where something else replaced it. Does nothing before install().
void reinstall();
// The first signal that arrived since install(), 0 while none did.
int received();
// The exit status of a program that ends because of the signal: 128 plus its number, as shells report it.
int exitStatus(int signal);

// Calls onStop(signal) on the thread that owns parent, from its event loop, once a signal has arrived (also
// for one that arrived before this call). install() first.
QObject* notifyOnStop(QObject* parent, std::function<void(int)> onStop);

} // namespace rz::stopsignals
