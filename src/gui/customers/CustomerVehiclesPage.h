#pragma once

#include <QWidget>

class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The customer window's page of the customer's vehicles (its caption is the shop's item term): a grid and
// "&New...", "&Edit..." and "&Delete", which work on the shared vehicle dataset inside the customer command's
// transaction.
class CustomerVehiclesPage : public QWidget
{
    Q_OBJECT
public:
    CustomerVehiclesPage(ShellState& state, QWidget* parent = nullptr);

    // Reads the current customer's vehicles again and selects the one with that key (the first when none).
    void reload(int vid);
    // The key of the vehicle selected in the grid; 0 when none is.
    int selectedVehicle() const;

private:
    bool showVehicleWindow();
    void onNew();
    void onEdit();
    void onDelete();

    ShellState& m_state;
    QueryModel* m_model;
    QTableView* m_grid;
};

} // namespace rz::gui
