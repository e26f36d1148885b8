#pragma once

#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

namespace rz {
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

class ChoiceGroup;

// The technician window: one technician's number, name, address, job and notes, over the current row of the
// shared technician dataset, which the calling command has put into insert or edit state. The pay fields are
// shown but kept elsewhere. "&Ok" runs the checks and hands the row back ready to post; the command posts or
// cancels it and owns the transaction.
class TechnicianWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TechnicianWindow(ShellState& state, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }

private:
    QWidget* buildMainPage();
    void fillDepartments();
    void chooseDepartment(int did);
    void pickDepartmentFromList();
    void onOk();

    ShellState& m_state;
    RecordDataset& m_technicians;
    RecordBinder m_binder;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_id = nullptr;
    QDateEdit* m_employed = nullptr;
    QComboBox* m_department = nullptr;
    ChoiceGroup* m_gender = nullptr;
};

} // namespace rz::gui
