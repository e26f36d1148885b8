#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class RecordDataset;
class RecordHelpers;
class Session;
struct ShellState;

namespace inventory {

// The technicians who book labor on work orders: rows of the shared technician dataset, known to users by
// their number (ID) and joined to labor lines by their key (TID).

// A technician's gender as stored in SEX.
enum Gender { kMale = 0, kFemale = 1 };

// Opening the technician window on the current row of the shared technician dataset: it becomes the current
// record dataset, the technicians' key generator is brought up to the table, and a row without a number (a new
// technician) is offered the display number after the highest key. True when the row is a new technician.
bool openTechnicianRecord(ShellState& state);

// The warning that refuses the technician window's "&Ok", in the order of the checks: a blank number, then a
// number that another technician carries. tid is the key of the row being edited (0 or null for a new one).
// Empty when the technician may be saved.
QString technicianRefusal(RecordHelpers& helpers, const QString& typedNumber, const QVariant& tid);

// After the checks: the gender chosen in the window (its position: 0 a man, 1 a woman) goes into the row, the
// number is kept without blanks around it, and a new technician draws its key.
void settleTechnician(Session& session, RecordDataset& technician, int gender);

// A department of the drop-down list of the technician window.
struct Department
{
    int did = 0;
    QString name;
};
// Every department by name: a short list the shop keeps for its staff.
QList<Department> departments(Session& session);

// "&New Technician...": new technicians one after another, each in its own transaction.
void addTechnicians(ShellState& state, const std::function<bool()>& showWindow);
// "&Edit Technician...": the technician with that number, the technician list filtered to it meanwhile.
void editTechnician(ShellState& state, const QString& number, const std::function<bool()>& showWindow);
// "&Delete...": asks, then deletes the technicians with that number. Their labor lines keep the key and show
// no technician any more.
void deleteTechnician(ShellState& state, const QString& number);

} // namespace inventory
} // namespace rz
