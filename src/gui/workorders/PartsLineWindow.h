#pragma once

#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rz {
struct ShellState;
namespace workorders {
class PartsLineEditor;
}
} // namespace rz

namespace rz::gui {

// The parts line window ("Used Parts!"): the part, quantity, unit price, status and notes of the current row
// of the shared parts lines dataset, which the command has put into insert or edit state. A new line gets its
// part through "Select Part..." (a part made with "New Part..." is chosen afterwards); an existing line opens
// locked, with only its status and notes to change. OK writes the boxes into the row and, for a new line,
// takes the quantity from stock; the command posts the row.
class PartsLineWindow : public QDialog
{
    Q_OBJECT
public:
    PartsLineWindow(ShellState& shell, workorders::PartsLineEditor& editor, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectPart();
    void newPart();
    // Leaving "Qty": a text that is no whole number is refused there; 0 or less becomes 1.
    bool leaveQuantity();
    void onOk();
    void warn(const QString& text);

    ShellState& m_shell;
    workorders::PartsLineEditor& m_editor;
    RecordBinder m_binder;
    QLineEdit* m_description;
    QLineEdit* m_quantity;
    QLineEdit* m_price;
    QComboBox* m_status;
    QPushButton* m_select;
    QPushButton* m_new;
    bool m_warning = false;
};

} // namespace rz::gui
