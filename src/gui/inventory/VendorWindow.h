#pragma once

#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QLineEdit;
class QTabWidget;

namespace rz {
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The vendor window: one vendor's number, name, addresses and notes, over the current row of the shared vendor
// dataset, which the calling command has put into insert or edit state. "&Ok" runs the checks and hands the row
// back ready to post; the command posts or cancels it and owns the transaction.
class VendorWindow : public QDialog
{
    Q_OBJECT
public:
    explicit VendorWindow(ShellState& state, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }

private:
    QWidget* buildMainPage();
    void onOk();

    ShellState& m_state;
    RecordDataset& m_vendors;
    RecordBinder m_binder;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_id = nullptr;
    QLineEdit* m_name = nullptr;
};

} // namespace rz::gui
