#pragma once

#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QTabWidget;

namespace rz {
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

class CustomerVehiclesPage;

// The customer window: one customer's details, shipping address, vehicles and notes, over the current row of the
// shared customer dataset, which the calling command has put into insert or edit state. "&Ok" runs the checks
// and hands the row back ready to post; the command posts or cancels it and owns the transaction.
class CustomerWindow : public QDialog
{
    Q_OBJECT
public:
    // withVehicles is false for a new customer: its vehicles can be added only once the customer is stored.
    CustomerWindow(ShellState& state, bool withVehicles, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    CustomerVehiclesPage* vehiclesPage() const { return m_vehicles; }

private:
    QWidget* buildMainPage();
    QWidget* buildOtherPage();
    void onOk();

    ShellState& m_state;
    RecordDataset& m_customers;
    RecordBinder m_binder;
    QTabWidget* m_pages = nullptr;
    CustomerVehiclesPage* m_vehicles = nullptr;
    QLineEdit* m_id = nullptr;
    QDateEdit* m_birthDate = nullptr;
};

} // namespace rz::gui
