#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace rz {

class Session;
class RecordHelpers;
struct ShellState;

namespace login {

// The settings row's MSET, which is 1 when the program asks for a login at the start and at Log Off; nothing
// when the settings table holds no row (a database left half made). Throws rz::Error when it cannot be read.
std::optional<QVariant> loginSetting(RecordHelpers& helpers);

// The user name the login box starts with in a new shop, where the administrator is the only worker.
QString administratorName();

// True when the login box keeps "Admin": WORKER holds at most one row. Once the shop has added workers the
// box starts empty, so nobody is invited to try the administrator's account.
bool suggestsAdministrator(RecordHelpers& helpers);

enum class Outcome { LoggedIn, UnknownUser, WrongPassword };

struct Attempt
{
    Outcome outcome = Outcome::UnknownUser;
    int wid = 0; // the worker who logged in
};

// Checks what was typed in the login box against WORKER. The user name, trimmed, is compared as stored; when
// several workers share it, the first row the database returns is the one checked. The password is trimmed.
// A name longer than the column (counted in characters) is an unknown user. A worker still carrying an old
// 16-digit digest gets an Argon2id hash once the password has been proved.
// Throws rz::Error when the database refuses the look-up.
[[nodiscard]] Attempt check(Session& session, RecordHelpers& helpers, const QString& userName, const QString& password);

// The warning for a refused attempt: "Invalid username" or "Invalid password"; empty for a login.
QString refusalText(Outcome outcome);

// Makes the worker the current user: WID, the user name as typed (trimmed) for the status bar, and the
// worker's rights as they are now. The shared workers dataset moves to that worker when it is open.
void enter(ShellState& state, int wid, const QString& userName);

} // namespace login
} // namespace rz
