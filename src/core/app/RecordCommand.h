#pragma once

#include "core/base/CatalogueText.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class Error;
class MessageFunnel;
class RecordDataset;
class Session;

// A command that adds, edits or deletes one record of a shared dataset through a modal record window. Every
// such command goes through here, so that a failure is undone and told the same way everywhere:
//
//     const RecordCommand vendors{.session = session, .messages = messages, .dataset = vendors,
//                                 .window = showVendorWindow};
//     vendors.add(RecordCommand::Repeat::AskForAnother);  // "&New Vendor..."
//     vendors.edit(venid);                                // "&Edit Vendor..."
//     vendors.remove(venid, Text::ConfirmDeleteSelected); // "&Delete Vendor..."
//
// Each record is one unit of work. Run on its own, a command starts a transaction per record and commits it;
// run from another command's window (a vehicle from the customer window, a charge from the work order
// window) it marks a savepoint in that command's transaction instead, and the outer command's OK or Cancel
// decides over everything at the end. Windows never post: OK makes the command post the row and keep the
// record's work, Cancel cancels the row and undoes whatever the window ran.
//
// A record saved with a count that moved on another workstation meanwhile (the stock) tells the user what the
// count came to (RecordDataset::notices()).
//
// A failure at any step (the engine refusing the post, a row deleted on another workstation meanwhile, a cost
// or balance set there while the user typed another)
// undoes that record's work alone, reads the dataset again from what is stored, back on the row it was on,
// and is shown: "The data or key already exists in the database!" when a key is taken, the error's own words
// otherwise. The command then goes on as after OK (an add asks about another record).
struct RecordCommand
{
    enum class Repeat {
        Once,          // one window
        AskForAnother, // after OK or a failure, "Do you want to add another record?" Yes opens the next window
    };
    enum class OnCancel {
        RollBack, // Cancel undoes everything the window ran
        Commit,   // Cancel drops only the row's changes; what the window ran is kept ("Search by <items>...")
    };
    enum class Outcome { Saved, Cancelled, Failed };

    Session& session;        // the connection whose transaction the records are saved in
    MessageFunnel& messages; // where failures, notices and the questions go
    RecordDataset& dataset;
    // The modal record window over the dataset's current row; true for OK. Needed by add and edit.
    std::function<bool()> window = {};
    // Runs on the row once it is in insert or edit state, before the window opens: a new record's defaults,
    // the record it belongs to.
    std::function<void(RecordDataset&)> prepare = {};
    // Runs after OK, just before the post: what the window leaves to the command, such as drawing a new
    // record's key.
    std::function<void(RecordDataset&)> beforePost = {};
    OnCancel onCancel = OnCancel::RollBack;

    // New records, until a window is cancelled or (AskForAnother) the question is answered No; a cancelled
    // window asks nothing. The key of the last record saved; null when none was.
    QVariant add(Repeat repeat) const;

    // The record with that key. A key that no row has any more is a failure. A table of one row without a key
    // (the options) has its row read again and edited, whatever the key.
    Outcome edit(const QVariant& key) const;

    // Asks the question (a catalogue entry), naming the record ("Delete part P000123 Brake disc?"); on Yes shows
    // refusal (information) when it is not empty and
    // stops, otherwise deletes the row with that key. beforeDelete runs first on the row found, for the
    // records that belong to it. True when the row was deleted.
    bool remove(const QVariant& key, Text question, const QString& refusal = {},
                const std::function<void(RecordDataset&)>& beforeDelete = {}) const;
};

// How a record command tells a failure: the key message for a key that is taken; for a row another workstation
// holds, which record it is when the table is given ("This customer is being changed on another workstation");
// the error's own words for anything else.
void showRecordFailure(MessageFunnel& messages, const Error& error, const QString& table = {});

} // namespace rz
