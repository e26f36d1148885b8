#pragma once

#include "core/app/Rights.h"

#include <QString>

class QWidget;

namespace rz {
struct ShellState;
namespace inventory {
struct NumberedTable;
}
} // namespace rz

namespace rz::gui {

class MainWindow;
struct NumberedForm;

// A kind of numbered record of the Setup menu (technicians, vendors) as the program offers it: its table, its
// window, the right its three commands need, the menu items they stand behind and the select dialog that picks
// a record by number. A further kind is one more such table.
struct NumberedRecordKind
{
    const inventory::NumberedTable& table;
    const NumberedForm& form;
    Right right;
    const char* newAction;
    const char* editAction;
    const char* deleteAction;
    QString (*pick)(ShellState& state, QWidget* parent, int& key);
};

const NumberedRecordKind& technicians();
const NumberedRecordKind& vendors();

// "&New ...": new records one after another.
void newNumberedRecords(const NumberedRecordKind& kind, ShellState& state, QWidget* parent);
// "&Edit ...": a record picked by number.
void editNumberedRecord(const NumberedRecordKind& kind, ShellState& state, QWidget* parent);
// "&Delete ...": a record picked by number, deleted after a question.
void deleteNumberedRecord(const NumberedRecordKind& kind, ShellState& state, QWidget* parent);

// Plugs the three commands of every kind into the main window's Setup menu.
void installNumberedRecordCommands(MainWindow& window);

} // namespace rz::gui
