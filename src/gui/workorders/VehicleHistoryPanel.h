#pragma once

#include <QGroupBox>

class QLabel;
class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

// Beside the vehicle in the work order window: what was done to it before (its other work orders, newest
// first, read a batch at a time) and the customer's balance and last visit, so that a returning customer's car
// shows its history before anything is typed. A double click shows that work order printed, read only.
class VehicleHistoryPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit VehicleHistoryPanel(ShellState& shell, QWidget* parent = nullptr);

    // The vehicle and customer shown; the work order being edited is left out of its own history.
    void show(int vid, int cid, int currentWorkid);
    QueryModel* model() const { return m_model; }
    QLabel* glance() const { return m_glance; }

private:
    ShellState& m_shell;
    QueryModel* m_model;
    QTableView* m_grid;
    QLabel* m_glance;
};

} // namespace rz::gui
