#pragma once

#include "core/purchasing/PurchaseOrders.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

// The purchase order window: one order's number, vendor, dates, ship-to block and terms. It reads the order
// (or, for a new one, proposes the next order number and the outlet's ship-to block) and hands back what was
// typed; the command saves it with the lifecycle functions, which own the transaction. "&Ok" refuses a blank
// number, a missing vendor and figures that are not numbers, and stays open; so it does when the save refuses.
class PurchaseOrderWindow : public QDialog
{
    Q_OBJECT
public:
    // oid 0: a new order.
    PurchaseOrderWindow(ShellState& state, int oid, QWidget* parent = nullptr);

    // A vendor chosen by the caller (the suggested order list); 0 or less changes nothing.
    void setPresetVendor(int venid);
    // An order that has been processed: everything shown, nothing can be changed; "&Ok" and "&Cancel" work.
    void setReadOnly();
    bool isReadOnly() const { return m_readOnly; }

    // What the window holds; valid after "&Ok".
    const purchasing::OrderFields& fields() const { return m_fields; }

    // Saves what "&Ok" hands back while the window is still open: when it throws rz::Error the window tells the
    // refusal and stays open with everything as typed. Without it "&Ok" only closes.
    void setSave(std::function<void(const purchasing::OrderFields&)> save) { m_save = std::move(save); }

private:
    QWidget* buildMainPage();
    void load();
    void showVendor(int venid);
    void chooseVendor();
    void onOk();

    ShellState& m_state;
    int m_oid;
    bool m_readOnly = false;
    purchasing::OrderFields m_fields;
    std::function<void(const purchasing::OrderFields&)> m_save;
    int m_venid = 0;

    QTabWidget* m_pages = nullptr;
    QWidget* m_main = nullptr;
    QLineEdit* m_id = nullptr;
    QLabel* m_orderedBy = nullptr;
    QLabel* m_vendorName = nullptr;
    QLabel* m_vendorLines[5] = {};
    QLineEdit* m_shipTo[9] = {};
    QDateEdit* m_orderDate = nullptr;
    QDateEdit* m_dateExpected = nullptr;
    QLineEdit* m_deliveredOn = nullptr;
    QLineEdit* m_terms = nullptr;
    QComboBox* m_shipMethod = nullptr;
    QLineEdit* m_shippingCost = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_tax1 = nullptr;
    QLineEdit* m_tax2 = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace rz::gui
