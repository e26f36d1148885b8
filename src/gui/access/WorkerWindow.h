#pragma once

#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace rz {
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The worker window: one worker's code, names, login name, password and rights, over the current row of the
// shared workers dataset, which the list's New or Edit command has put into insert or edit state. "&Ok"
// writes the boxes into the row and runs the checks; the command posts. The password boxes are not bound:
// left empty they keep the stored password, and "Remove password" clears it.
class WorkerWindow : public QDialog
{
    Q_OBJECT
public:
    WorkerWindow(ShellState& state, QWidget* parent = nullptr);

private:
    QWidget* buildFields();
    QGroupBox* buildPrivileges();
    void onRemovePassword(bool remove);
    void onOk();

    ShellState& m_state;
    RecordDataset& m_workers;
    RecordBinder m_binder;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_repeatPassword = nullptr;
    QCheckBox* m_removePassword = nullptr;
    QGroupBox* m_privileges = nullptr;
};

} // namespace rz::gui
