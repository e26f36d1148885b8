#pragma once

#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace rz {
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The labor line window ("Labor Line"): who did the work, which standard task, how long and at what rate, over
// the current row of the shared labor dataset, which the caller has put into insert or edit state. The hours
// and the rate can be typed; the cost follows them. OK hands the row back ready to post; the caller posts it.
class LaborLineWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LaborLineWindow(ShellState& shell, QWidget* parent = nullptr);

private:
    QWidget* buildTechnicianGroup();
    QWidget* buildWorkGroup();
    void showTechnician();
    // The work boxes from the row; the box being typed in keeps what is typed.
    void showWork(const QLineEdit* typing = nullptr);
    void chooseTechnician();
    void chooseWorkType();
    void enterTime();
    void hoursTyped();
    void rateTyped();
    void onOk();

    ShellState& m_shell;
    RecordDataset& m_line;
    RecordBinder m_binder;
    QLineEdit* m_techId = nullptr;
    QLineEdit* m_techName = nullptr;
    QLineEdit* m_techRole = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_hours = nullptr;
    QLineEdit* m_rate = nullptr;
    QLineEdit* m_total = nullptr;
    QComboBox* m_status = nullptr;
    // The hours or the rate typed since the line last set them: OK takes them as typed.
    bool m_hoursTyped = false;
    bool m_rateTyped = false;
};

} // namespace rz::gui
