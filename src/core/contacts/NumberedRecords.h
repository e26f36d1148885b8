#pragma once

#include "core/base/CatalogueText.h"
#include "core/data/Numbering.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class MessageFunnel;
class RecordDataset;
class RecordHelpers;
class Session;
class SharedDatasets;

namespace inventory {

// The records of the Setup menu that users know by a number of their own in the ID column (technicians,
// vendors): a row of a shared dataset with an integer key from the table's generator and a display number
// proposed from it. Each kind is one table; the commands below are the same for every kind.
struct NumberedTable
{
    // A box the record window may not leave blank, checked after the number: its column and the warning.
    struct Required
    {
        const char* column;
        Text warning;
    };

    QString table;     // as the statements name it: "tech", "Vendors"
    QString keyColumn; // "TID", "VENID"
    NumberKind kind;
    RecordDataset* SharedDatasets::*dataset; // the shared dataset the record window edits
    QList<Required> required;
};

// The technicians who book labor on work orders, joined to labor lines by their key (TID).
const NumberedTable& technicianTable();
// The vendors the shop buys parts from, known to parts and purchase orders by their key (VENID).
const NumberedTable& vendorTable();
// The kind's shared dataset, the one the record window and the commands below edit.
RecordDataset& numberedDataset(SharedDatasets& data, const NumberedTable& table);

// Opening the record window on the current row of the kind's shared dataset (row): the table's generator is brought up
// to the table, and a row without a number (a new record) is offered the display number after the highest key. True
// when the row is a new record.
bool openNumberedRecord(Session& session, RecordDataset& row, const NumberedTable& table);

// The warning that refuses the record window's "&Ok", with the column of the box it is about, in the order of
// the checks: a blank number, a required box left blank, a number that another record carries (blanks around it
// removed). typed gives what a box of the window holds; key is the key of the row being edited (0 or null for
// a new one). An empty text when the record may be saved.
struct Refusal
{
    QString text;
    QString column;
};
Refusal numberedRecordRefusal(RecordHelpers& helpers, const NumberedTable& table,
                              const std::function<QString(const QString& column)>& typed, const QVariant& key);

// After the window's checks: the number is kept without the blanks around it (the select dialogs look numbers up
// as typed, trimmed), and a new record draws its key.
void settleNumberedRecord(Session& session, RecordDataset& row, const NumberedTable& table);

// The commands below work on the kind's shared dataset (records: numberedDataset of the table).

// New records one after another, each in a transaction of its own, until a window is cancelled or "Do you want
// to add another record?" is answered No.
void addNumberedRecords(Session& session, MessageFunnel& messages, RecordDataset& records,
                        const std::function<bool()>& showWindow);

// The record with that number, edited in a transaction of its own: the dataset is filtered to the number while
// the window is open, and shows every record again afterwards, whatever happened. A failure is rolled back and
// shown.
void editNumberedRecord(Session& session, MessageFunnel& messages, RecordDataset& records, const QString& number,
                        const std::function<bool()>& showWindow);

// Asks, deletes every record of the table with that number and says so; a blank number does nothing. The
// records that name the deleted one keep its key (labor lines, parts, purchase orders). A failure is shown and
// nothing is deleted.
void deleteNumberedRecord(Session& session, MessageFunnel& messages, RecordHelpers& helpers, RecordDataset& records,
                          const NumberedTable& table, const QString& number);

// A department of the drop-down list of the technician window.
struct Department
{
    int did = 0;
    QString name;
};
// Every department by name: a short list the shop keeps for its staff.
QList<Department> departments(Session& session);

} // namespace inventory
} // namespace rz
