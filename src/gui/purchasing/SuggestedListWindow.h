#pragma once

#include "core/purchasing/PurchaseLists.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The suggested order list: the parts that have fallen to their reorder point with nothing on order, by
// vendor, narrowed by up to three searches, and "Create Purchase Order..." for every listed part of the
// selected row's vendor at once.
class SuggestedListWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SuggestedListWindow(ShellState& state, QWidget* parent = nullptr);
    ~SuggestedListWindow() override;

    QueryModel* list() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    // Says, once the window is on screen, that nothing is to be ordered.
    void sayWhenEmpty() { m_sayWhenEmpty = true; }

    // The part chosen with "&OK".
    QString chosenNumber() const { return m_chosenNumber; }
    int chosenPid() const { return m_chosenPid; }

    // "Create Purchase Order...": asks, then opens the purchase order window for the selected row's vendor;
    // its OK makes the order with the parts the list shows (under the searches in force) for the vendor chosen
    // there. The key of the order made, or 0.
    int createOrder();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<purchasing::SuggestedSearch> searches() const;
    void search();
    void onOk();
    int selectedRow() const;

    ShellState& m_state;
    QueryModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QComboBox* m_fields[3] = {};
    QLineEdit* m_texts[3] = {};
    QString m_chosenNumber;
    int m_chosenPid = 0;
    bool m_sayWhenEmpty = false;
};

// Who opens the list: someone who asked for it (the menu, the workspace's button), or the work order side once
// a part has run short.
enum class SuggestedOpening { Asked, PartRunShort };

// Opens the list modally. Asked for, an empty list opens too and says that it is empty; offered because a part
// ran short, an empty list (the part is on order already) is not shown at all.
void openSuggestedList(ShellState& state, QWidget* parent, SuggestedOpening opening = SuggestedOpening::Asked);

} // namespace rz::gui
