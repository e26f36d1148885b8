#pragma once

#include "core/purchasing/PurchaseOrders.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The purchase order workspace: the orders, newest first, above the items of the selected order, with the
// buttons of the order lifecycle (new, edit, delete / void / reverse, order, receive), of the items (new, edit,
// delete, order, receive, un-receive), printing and the suggested order list. Each button runs one lifecycle
// step of the core in a transaction of its own; a refusal says why, a failure is shown once it is rolled back.
class PurchaseWorkspace : public QDialog
{
    Q_OBJECT
public:
    explicit PurchaseWorkspace(ShellState& state, QWidget* parent = nullptr);
    ~PurchaseWorkspace() override;

    QueryModel* orders() const { return m_orders; }
    QueryModel* items() const { return m_items; }
    QTableView* orderGrid() const { return m_orderGrid; }
    QTableView* itemGrid() const { return m_itemGrid; }
    // The selected order's OID and the selected item's ODID; 0 when the list is empty.
    int selectedOid() const;
    int selectedOdid() const;
    // Selects an order in the list by its key (fetching as far as it is); false when it is not listed.
    bool selectOrder(int oid);

    void newOrder();
    void editOrder();
    void deleteOrder();
    void issueOrder();
    void receiveOrder();
    void newItem();
    void editItem();
    void deleteItem();
    void issueItem();
    void receiveItem();
    void unreceiveItem();
    void printOrder();
    void suggestedList();

private:
    QWidget* buildOrderHalf();
    QWidget* buildItemHalf();
    void filterOrders();
    void showItems();
    // The lists read again, the given order and item selected again; the shared parts dataset as well.
    void reread(int oid, int odid = 0);
    // The order's status as stored now; -1 when it is gone.
    int statusOf(int oid) const;
    // The selected order's printed page, or the message that printing is not there yet.
    void print(int oid);
    // Runs a step; a failure (already rolled back by the core) is shown.
    bool attempt(const std::function<void()>& step);
    // Tells what a single-item command's outcome asks to be told, if anything.
    void say(purchasing::ItemOutcome outcome);

    ShellState& m_state;
    QueryModel* m_orders = nullptr;
    QueryModel* m_items = nullptr;
    QTableView* m_orderGrid = nullptr;
    QTableView* m_itemGrid = nullptr;
    QLineEdit* m_orderFilter = nullptr;
    QComboBox* m_orderFilterField = nullptr;
    QLineEdit* m_itemFilter = nullptr;
    QComboBox* m_itemFilterField = nullptr;
    int m_shownOid = -1;
};

// "&Purchase Order...": the workspace, modally.
void openPurchaseWorkspace(ShellState& state, QWidget* parent);

} // namespace rz::gui
