#pragma once

#include <QString>
#include <functional>

class QDialog;
class QFileDialog;
class QTableView;

namespace rz {
class QueryModel;
}

namespace rz::gui {

// Runs a modal window and gives its result: the windows pass the program's execDialog, through which tests
// script the save dialog (the shared widgets do not reach up to the program's shell themselves).
using RunDialog = std::function<int(QDialog&)>;

// Gives a list's grid the "Export..." command: an entry of its context menu (action "exportAction") and
// Ctrl+E while the grid has the focus. name is what the list is called in the file name offered ("work
// orders").
void enableExport(QTableView* grid, QueryModel* model, const QString& name, RunDialog runDialog);

// The command itself: asks for the file in a save dialog (a second file type adds the byte-order mark that
// spreadsheet programs look for), asks before replacing a file, then writes every row of the grid's statement
// as it runs now - its values, filter and order, the declared columns in the grid's order - while a progress
// window with Cancel counts the rows; says how many rows were saved, or what failed, through the message funnel.
void exportGrid(QTableView* grid, QueryModel* model, const QString& name, const RunDialog& runDialog);

// The grid's save dialog (kept between runs, so it offers the last folder again; made at the first run).
QFileDialog& exportFileDialog(QTableView* grid);
// The file type of the save dialog that writes the byte-order mark.
QString spreadsheetFileType();

} // namespace rz::gui
