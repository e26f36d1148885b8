#pragma once

#include "core/base/Money.h"
#include "core/purchasing/PurchaseOrders.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

namespace rz {
struct ShellState;
}

namespace rz::gui {

class ChoiceGroup;

// The purchase order item window: one part on an order, its quantity, expected cost and retail price, and on
// the "Vendors Invoice" page what was received at which price. What can change follows the item's progress:
// an item of an Entered order is open; an issued item keeps everything but its memo; a received item also lets
// its condition be told; receiving books the invoice page. The window reads the item and hands back what was
// typed; the command saves it.
class PurchaseItemWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Mode {
        Open,      // an item of an Entered order (odid 0: a new one)
        Issued,    // ordered from the vendor: only the memo
        Received,  // received: the memo and the condition
        Receiving, // booking or correcting the receipt: the invoice page
    };

    // oid: the order the item belongs to; odid 0 for a new item.
    PurchaseItemWindow(ShellState& state, int oid, int odid, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    QTabWidget* pages() const { return m_pages; }

    // What the window holds; valid after "&Ok".
    const purchasing::ItemFields& fields() const { return m_fields; }
    int quantityReceived() const { return m_quantityReceived; }
    Money vendorsPrice() const { return m_vendorsPrice; }
    QDate invoiceDate() const { return m_invoiceDate; }

private:
    QWidget* buildMainPage();
    QWidget* buildInvoicePage();
    void load();
    void showPart(int pid);
    void selectPart();
    void onOk();

    ShellState& m_state;
    int m_oid;
    int m_odid;
    Mode m_mode;
    int m_orderVendor = 0;
    QString m_orderVendorName;
    int m_pid = 0;
    purchasing::ItemFields m_fields;
    int m_quantityReceived = 0;
    Money m_vendorsPrice;
    QDate m_invoiceDate;

    QTabWidget* m_pages = nullptr;
    QWidget* m_main = nullptr;
    QWidget* m_invoicePage = nullptr;
    QGroupBox* m_invoiceGroup = nullptr;
    QLineEdit* m_orderNumber = nullptr;
    QLineEdit* m_partNumber = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_vendor = nullptr;
    QLineEdit* m_category = nullptr;
    QLineEdit* m_cost = nullptr;
    QLineEdit* m_retail = nullptr;
    QPushButton* m_selectPart = nullptr;
    ChoiceGroup* m_condition = nullptr;
    QLineEdit* m_ordered = nullptr;
    QDateEdit* m_orderDate = nullptr;
    QTimeEdit* m_orderTime = nullptr;
    QCheckBox* m_placed = nullptr;
    QPushButton* m_now = nullptr;
    QLabel* m_stock[5] = {};
    QLineEdit* m_invoiceNumber = nullptr;
    QLineEdit* m_received = nullptr;
    QLineEdit* m_price = nullptr;
    QDateEdit* m_receivedOn = nullptr;
    QCheckBox* m_receivedBox = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace rz::gui
