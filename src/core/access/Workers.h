#pragma once

#include "core/data/GridColumn.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class RecordDataset;
class RecordHelpers;
class Session;
struct ShellState;

namespace workers {

// The administrator is the worker with WID 1: it cannot be deleted, and its user name and rights stay as
// they are so that the shop can never lock itself out.
constexpr int kAdministrator = 1;
bool isAdministrator(const QVariant& wid);

// The list of workers: every worker with the key first, hidden, and the other columns titled with their own
// names.
GridQuery workerListGrid();

// What the worker window's boxes hold when "&Ok" is pressed.
struct Entry
{
    QString code;
    QString userName;
    QString password;
    QString repeatedPassword;
};

// Opening the worker window: a new worker is offered the code after the highest worker key (kept in step with the key
// generator).
void openRecord(ShellState& state);

// The warning of the first of the worker window's checks that refuses the entry, in the order the window
// runs them: a blank user name, a code that another worker has, two passwords that differ. Empty when the
// entry is accepted. wid is the key of the row being edited (null or 0 for a new worker).
QString refusal(RecordHelpers& helpers, const QVariant& wid, const Entry& entry);

// After the checks: PASS becomes the protected form of a typed password. With both password boxes empty a new
// worker has no password and an existing worker keeps the one stored; removePassword (the window's "Remove
// password") empties it whatever the boxes hold. A new worker draws its key.
void settle(Session& session, RecordDataset& workers, const QString& password, bool removePassword);

// The commands of the list of workers, each a RecordCommand on the shared workers dataset. Each shows the
// worker window through showWindow, which returns true for OK. A failure is rolled back and shown.
// New: a new worker starts with all sixteen rights; OK posts and commits, Cancel cancels and rolls back.
void addWorker(ShellState& state, const std::function<bool()>& showWindow);
// Edit the worker with that WID: OK posts, Cancel cancels, and the transaction is committed either way.
void editWorker(ShellState& state, int wid, const std::function<bool()>& showWindow);
// Asks first, then refuses the administrator and the worker who is logged in; true when the worker was
// deleted.
bool deleteWorker(ShellState& state, int wid);

} // namespace workers
} // namespace rz
