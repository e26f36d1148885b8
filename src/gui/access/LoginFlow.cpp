/*
 * Shows the login window again and again until a worker is let in or the user quits. It has two
 * error policies: at start-up a database error is rethrown, while under Log Off it is shown and
 * the window comes back. logOff reads the login setting first and runs the loop only when that
 * setting is 1.
 */
#include "gui/access/LoginFlow.h"

#include "core/access/Login.h"
#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordHelpers.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/access/LoginWindow.h"
#include "gui/shell/DialogRunner.h"

namespace rz::gui {

namespace {

enum class OnError { Propagate, ShowAndRetry };

bool runLogin(ShellState& state, QWidget* parent, OnError onError)
{
    LoginWindow window(parent);
    try {
        // The window opens with the administrator's name filled in. When the helper does not
        // suggest it, the box is emptied and gets the focus.
        if (!login::suggestsAdministrator(*state.helpers))
            window.setUserName({});
    } catch (const rz::Error& e) {
        if (onError == OnError::Propagate)
            throw;
        // Under Log Off, a failure here is only warned about and the window still opens.
        state.messages->warn(e.userMessage());
    }

    for (;;) {
        // Quit, or closing the window, ends the loop with false.
        if (execDialog(window) != QDialog::Accepted)
            return false;
        const QString userName = window.userName().trimmed();
        try {
            const login::Attempt attempt = login::check(*state.session, *state.helpers, userName, window.password());
            if (attempt.outcome == login::Outcome::LoggedIn) {
                login::enter(state, attempt.wid, userName);
                return true;
            }
            // A refusal is shown and the loop shows the window again, with the boxes as the user
            // left them.
            state.messages->warn(login::refusalText(attempt.outcome));
        } catch (const rz::Error& e) {
            if (onError == OnError::Propagate)
                throw;
            state.messages->warn(e.userMessage());
        }
    }
}

} // namespace

bool runLoginLoop(ShellState& state, QWidget* parent)
{
    return runLogin(state, parent, OnError::Propagate);
}

bool runLogOffLogin(ShellState& state, QWidget* parent)
{
    return runLogin(state, parent, OnError::ShowAndRetry);
}

LogOffOutcome logOff(ShellState& state, QWidget* parent)
{
    QVariant loginEnabled;
    try {
        if (const std::optional<QVariant> setting = login::loginSetting(*state.helpers))
            loginEnabled = *setting;
    } catch (const rz::Error& e) {
        state.messages->plain(e.userMessage());
        // When the setting cannot be read, the outcome is Quit after a plain message.
        return LogOffOutcome::Quit;
    }
    // A missing setting or any value other than 1 leaves the current user in place.
    if (loginEnabled.isNull() || loginEnabled.toInt() != 1)
        return LogOffOutcome::Unchanged;
    return runLogOffLogin(state, parent) ? LogOffOutcome::LoggedIn : LogOffOutcome::Quit;
}

} // namespace rz::gui
