#pragma once

#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace rz {
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

class VehicleHistoryPanel;

// TFormVehicle: one vehicle (or other item) of a customer, over the current row of the shared vehicle
// dataset, which the customer window's vehicles page has put into insert or edit state. "&Ok" runs the checks
// and hands the row back ready to post; the page posts it inside the customer command's transaction.
class VehicleWindow : public QDialog
{
    Q_OBJECT
public:
    VehicleWindow(ShellState& state, QWidget* parent = nullptr);
    VehicleHistoryPanel* history() const { return m_history; }

private:
    QWidget* buildMainPage();
    QWidget* buildOtherPage();
    QWidget* buildCustomDataPage();
    void fillLists();
    void onOk();

    ShellState& m_state;
    RecordDataset& m_vehicles;
    RecordBinder m_binder;
    QLineEdit* m_registration = nullptr;
    QComboBox* m_year = nullptr;
    QString m_yearShown; // the year as the window opened with it
    QList<QDateEdit*> m_dates;
    VehicleHistoryPanel* m_history = nullptr; // none for a new vehicle
};

} // namespace rz::gui
