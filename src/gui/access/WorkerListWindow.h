#pragma once

#include <QDialog>

class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The list of workers: the workers of the shop with New, Edit and Delete. The grid reads through its own query; the
// commands change the shared workers dataset and the grid is read again afterwards.
class WorkerListWindow : public QDialog
{
    Q_OBJECT
public:
    WorkerListWindow(ShellState& state, QWidget* parent = nullptr);

private:
    // The WID of the selected row, or 0 when nothing is selected.
    int selectedWorker() const;
    // Reads the grid again and selects the worker with that WID, or the row at fallbackRow when it is gone.
    void reload(int wid, int fallbackRow = 0);
    bool showWorkerWindow();
    void onNew();
    void onEdit();
    void onDelete();

    ShellState& m_state;
    QueryModel* m_model;
    QTableView* m_grid;
};

// "&Users..." (Ctrl+U) in the "&File" menu: the rights check for Modify Users, then the list of workers.
void openWorkerList(ShellState& state, QWidget* parent = nullptr);

} // namespace rz::gui
