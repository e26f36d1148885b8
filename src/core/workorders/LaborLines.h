#pragma once

#include "core/base/Money.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace rz {

class MessageFunnel;
class RecordDataset;
class Session;
struct ShellState;

namespace workorders {

// The labor booked on a work order: rows of the shared labor dataset, each a piece of work of one technician
// (or none), of one work type, for a number of hours at a rate. Its cost is the rate times the hours, taken to
// the cent.

// Labor line status codes.
enum LaborStatus { kLaborOk = 1, kLaborWaiting = 2 };
// "Labor Ok " and "Labor Waiting", in code order: the labor line window's status list.
QStringList laborStatusList();

// Hours as the time window shows them: whole hours (rounded down) and the minutes of the rest, cut to whole
// minutes, not rounded: 2.25 is 2 h 15, 1.999 is 1 h 59. A number typed as hours and minutes comes back as the
// same hours and minutes, although it is not exactly a double (1 h 9 is 1.15, a hair below).
struct HoursAndMinutes
{
    int hours = 0;
    int minutes = 0;
};
HoursAndMinutes splitHours(double hours);

// The time window's "&Ok": the hours for what was typed, hours + minutes / 60. The minutes are checked first:
// not a whole number gives the plain message "Enter only whole numbers in the minutes field!", 60 or more the
// information "The minutes entered must be less than 60", below 0 the information "The minutes entered cannot be
// below 0"; then hours that are not a whole number give the plain message "Enter only whole numbers", below 0 the
// information "The hours entered cannot be below 0". Nothing after a message.
std::optional<double> hoursFromTime(const QString& hours, const QString& minutes, MessageFunnel& messages);

// A line's cost: its rate times its hours, rounded to the cent.
Money laborCost(const RecordDataset& line);

// Opening the labor line window on the current row of the shared labor dataset, which becomes the current record
// dataset. A new line (one without a description yet) starts now, today, and shows "Labor Ok "; an existing
// line shows its status. Returns the index the status list shows.
int openLaborLine(ShellState& state);

// The hours of the line, and its cost with them: typed, or given back by the time window.
void setLaborHours(RecordDataset& line, double hours);
// A rate typed on the line; the cost follows.
void setLaborRate(RecordDataset& line, Money rate);
// "Labor...": the work type with that key becomes the line's, with its name as the description, its rate and
// its hours, and the cost follows. False, and the line unchanged, when no work type has the key.
bool chooseWorkType(Session& session, RecordDataset& line, int lid);

// The warning that refuses the labor line window's OK ("One or more fields not filled!"): no description (no
// work type chosen), or a technician or work type key below 0. A line without a technician is taken. Then
// "The hours worked cannot be below 0." for negative hours. Empty when the line may be saved.
QString laborLineRefusal(const RecordDataset& line);
// After the checks: the cost from the rate and the hours as they stand (a rate typed by hand included), and the
// status chosen in the list (its index).
void settleLaborLine(RecordDataset& line, int statusIndex);

// The commands of the work order window's labor page. They run inside the transaction of the work order command
// when one is active, so cancelling the work order undoes them; each line works at a savepoint of its own. Each
// shows the labor line window through showWindow, which returns true for OK.

// A line of negative hours is never saved by these commands, whatever the window let through: the record
// command's failure, its work undone.

// "&Add...": new lines for the work order, one after another, until the window is cancelled or "Do you want to
// add another record?" is answered No.
void addLaborLines(ShellState& state, int workid, const std::function<bool()>& showWindow);
// "&Edit...": the line with that key; OK saves it, Cancel leaves it as it was.
void editLaborLine(ShellState& state, int workid, int ulid, const std::function<bool()>& showWindow);
// "&Delete": asks, then deletes the line with that key. True when it was deleted.
bool deleteLaborLine(ShellState& state, int ulid);

} // namespace workorders
} // namespace rz
