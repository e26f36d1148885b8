#pragma once

#include "core/purchasing/PurchaseOrders.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The steps of the workspace and the checks that come before a question or window; what each needs and what
// each outcome says is the table in the workspace's source.
enum class PurchaseStep {
    Issue,
    WhatDeleteDoes,
    Reverse,
    Void,
    Delete,
    CanReceive,
    Receive,
    CanEdit,
    Edit,
    CanAddItems,
    EditItem,
    IssueItem,
    DeleteItem,
    CanReceiveItem,
    ReceiveItem,
    UnreceiveItem,
    CanPrint,
};

// The chosen order or item, and what was gathered for a step.
struct PurchaseChoice;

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
    // The selected order as the shop names it in a question: "purchase order PO-00012 Belt House".
    QString selectedOrderTitle() const;
    // The selected order's printed page, or the message that printing is not there yet.
    void print(int oid);
    // Whether the user holds the right the step needs; a refusal is told.
    bool allowed(PurchaseStep step) const;
    // Asks the step's question, runs its core call on the order and item with what gather adds, and tells
    // what the outcome says. Nothing when the user said no or the call failed (the failure is told, already
    // rolled back by the core).
    std::optional<purchasing::Why> run(PurchaseStep step, int oid, int odid = 0,
                                       const std::function<void(PurchaseChoice&)>& gather = {});
    // Tells what the step's outcome says, if anything; gives the reason back.
    purchasing::Why tell(PurchaseStep step, purchasing::Why why, int oid);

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
