#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace rz {
struct ShellState;
}

namespace rz::gui {

// The miscellaneous charge window: description, cost and notes of the current row of the shared
// charges dataset, which the caller has put into insert or edit state. OK writes the boxes into the row;
// the caller posts it.
class MiscChargeWindow : public QDialog
{
    Q_OBJECT
public:
    explicit MiscChargeWindow(ShellState& shell, QWidget* parent = nullptr);

private:
    void onOk();

    ShellState& m_shell;
    QLineEdit* m_description;
    QLineEdit* m_cost;
    QPlainTextEdit* m_notes;
};

} // namespace rz::gui
