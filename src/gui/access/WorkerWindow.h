#pragma once

#include <QDialog>
#include <QList>
#include <QVariant>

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
// writes the boxes into the row and runs the checks; the command posts.
class WorkerWindow : public QDialog
{
    Q_OBJECT
public:
    WorkerWindow(ShellState& state, QWidget* parent = nullptr);

private:
    // A box bound to a column of the row: what it showed when the window opened, so that only what the user
    // changed is written back.
    struct Binding
    {
        QString column;
        QLineEdit* text = nullptr;
        QCheckBox* check = nullptr;
        QVariant shown;
    };

    QWidget* buildFields();
    QGroupBox* buildPrivileges();
    void load();
    void store();
    void onOk();

    ShellState& m_state;
    RecordDataset& m_workers;
    QList<Binding> m_bindings;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_repeatPassword = nullptr;
    QGroupBox* m_privileges = nullptr;
};

} // namespace rz::gui
