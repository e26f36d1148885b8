#include "core/access/Login.h"

#include "core/access/Passwords.h"
#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/app/Rights.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"

namespace rz::login {

namespace {

// Replaces a proved password's old digest by a hash of today's strength. The row is only touched while it
// still holds the digest that was checked, so a password changed meanwhile in the worker window stays.
void upgradePassword(Session& session, int wid, const QString& stored, const QString& password)
{
    try {
        const QString upgraded = passwords::storedForm(password);
        TransactionGuard guard(session);
        session.execute(QStringLiteral("update WORKER set PASS = ? where WID = ? and PASS = ?"),
                        {upgraded, wid, stored});
        guard.commit();
    } catch (const rz::Error&) {
        // The worker has logged in with a valid password; the old digest keeps working and the upgrade is
        // tried again at the next login, so a busy row or a read-only database must not lock the worker out.
    }
}

} // namespace

QString administratorName()
{
    return QStringLiteral("Admin");
}

std::optional<QVariant> loginSetting(RecordHelpers& helpers)
{
    if (helpers.runQuery(QStringLiteral("select mset from settings where mcode=100")) == 0)
        return std::nullopt;
    return helpers.rows().first();
}

bool suggestsAdministrator(RecordHelpers& helpers)
{
    return helpers.runQuery(QStringLiteral("select * from worker")) <= 1;
}

Attempt check(Session& session, RecordHelpers& helpers, const QString& userName, const QString& password)
{
    const QString name = userName.trimmed();
    // No worker can carry a name longer than the column, and the engine refuses to even compare one.
    const int longest = schema::table(QStringLiteral("WORKER"))->column(QStringLiteral("USERNAME"))->length;
    if (name.toUcs4().size() > longest)
        return {Outcome::UnknownUser, 0};
    if (helpers.runQuery(QStringLiteral("select * from worker where username=?"), {name}) == 0)
        return {Outcome::UnknownUser, 0};

    const db::QueryResult& rows = helpers.rows();
    const QString stored = rows.value(0, QStringLiteral("PASS")).toString();
    const int wid = rows.value(0, QStringLiteral("WID")).toInt();
    if (!passwords::matches(stored, password))
        return {Outcome::WrongPassword, 0};

    if (passwords::needsUpgrade(stored))
        upgradePassword(session, wid, stored, password);
    return {Outcome::LoggedIn, wid};
}

QString refusalText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::UnknownUser:
        return catalogue::text(Text::InvalidUserName);
    case Outcome::WrongPassword:
        return catalogue::text(Text::InvalidPassword);
    case Outcome::LoggedIn:
        break;
    }
    return {};
}

void enter(ShellState& state, int wid, const QString& userName)
{
    state.currentUser = wid;
    state.userName = userName.trimmed();
    state.rights = loadRights(*state.session, wid);
    RecordDataset* workers = state.data ? state.data->workers : nullptr;
    // The workers' working copy stands on the user who logged in (it opens for that if it was not open yet);
    // one being edited is left alone.
    if (workers && workers->state() != RecordDataset::State::Insert && workers->state() != RecordDataset::State::Edit)
        workers->locateKey(wid);
}

} // namespace rz::login
