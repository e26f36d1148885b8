#pragma once

#include "core/data/Numbering.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class RecordDataset;
class RecordHelpers;
class Session;
struct ShellState;

namespace inventory {

// The records of the Setup menu that users know by a number of their own in the ID column (technicians,
// vendors): a row of a shared dataset with an integer key from the table's generator and a display number
// proposed from it. The technician and vendor commands are these, with their own table and window.
struct NumberedTable
{
    QString table;     // as the statements name it: "tech", "Vendors"
    QString keyColumn; // "TID", "VENID"
    NumberKind kind;
};

// Opening the record window: the table's generator is brought up to the table, and a row without a number (a
// new record) is offered the display number after the highest key. True when the row is a new record.
bool proposeNumber(Session& session, RecordDataset& row, const NumberedTable& table);

// "The ID, CODE or REF you entered already exists!" when a record other than the one with that key carries the
// typed number (blanks around it removed); empty otherwise. A new record's key is 0 or null.
QString numberTakenRefusal(RecordHelpers& helpers, const NumberedTable& table, const QString& typedNumber,
                           const QVariant& key);

// After the window's checks: the number is kept without the blanks around it (the select dialogs look numbers up
// as typed, trimmed), and a new record draws its key.
void settleNumberedRecord(Session& session, RecordDataset& row, const NumberedTable& table);

// New records one after another, each in a transaction of its own, until a window is cancelled or "Do you want
// to add another record?" is answered No.
void addNumberedRecords(ShellState& state, RecordDataset& dataset, const std::function<bool()>& showWindow);

// The record with that number, edited in a transaction of its own: the dataset is filtered to the number while
// the window is open, and shows every record again afterwards, whatever happened. A failure is rolled back and
// shown.
void editNumberedRecord(ShellState& state, RecordDataset& dataset, const QString& number,
                        const std::function<bool()>& showWindow);

// Asks, deletes every record of the table with that number and says so; a blank number does nothing. The
// records that name the deleted one keep its key. A failure is shown and nothing is deleted.
void deleteNumberedRecord(ShellState& state, RecordDataset& dataset, const NumberedTable& table, const QString& number);

} // namespace inventory
} // namespace rz
