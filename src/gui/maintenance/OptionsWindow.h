#pragma once

#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QTabWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

// The options window: the outlet's name and address, the two taxes and the business type; the prefixes and
// widths of the display numbers; the labels of the vehicles' custom fields. Every box is bound to the one row
// of the shared options dataset, which the calling command has put into edit state; "&Ok" checks the numbers
// and hands the row back ready to post.
class OptionsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsWindow(ShellState& state, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }

private:
    QWidget* buildOutletPage();
    QWidget* buildIdsPage();
    QWidget* buildOtherPage();
    // A text box for a column of the options row, as long as the column allows; number columns take only
    // the characters of a number.
    QWidget* box(const char* column, const QString& caption, const char* objectName, QWidget* parent);
    void onOk();

    ShellState& m_state;
    RecordBinder m_binder;
    QTabWidget* m_pages = nullptr;
};

// The options command: in one transaction the options row is put into edit state and the window shown; OK posts
// and commits, Cancel (or closing the window) rolls back. A failure is rolled back, the row read again as it is
// stored, and then shown. The caller reloads the option cache afterwards in every case.
void editOptions(ShellState& state, QWidget* parent);

} // namespace rz::gui
