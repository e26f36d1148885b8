#pragma once

class QWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

// The login at start-up. Shows the login window until a worker logs in (true) or the user quits (false, the
// application ends); there is no limit on attempts. On success the shell state holds the worker's WID, the
// trimmed user name (for "User: " in the status bar) and the worker's rights. A database error propagates to
// the start-up sequence.
[[nodiscard]] bool runLoginLoop(ShellState& state, QWidget* parent = nullptr);

// The same loop as Log Off runs it, once the settings row has allowed it: a database error during one attempt
// is shown and the window comes back. The previous user's rights stay in force until the new login succeeds.
[[nodiscard]] bool runLogOffLogin(ShellState& state, QWidget* parent = nullptr);

enum class LogOffOutcome {
    LoggedIn,  // the shell state now holds the new current user, user name and rights
    Unchanged, // the settings row does not allow logging in: the current user stays
    Quit,      // the application ends: the user quit the login window, or the data could not be read
};

// "Log Off..." in the "&File" menu, whole: opens the shared datasets that are not open yet, reads the
// settings row (MCODE 100) and, when its MSET is 1, runs the login again (runLogOffLogin). A failure to read
// the data is shown as a plain message before Quit.
[[nodiscard]] LogOffOutcome logOff(ShellState& state, QWidget* parent = nullptr);

} // namespace rz::gui
