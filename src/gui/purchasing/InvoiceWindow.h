#pragma once

#include "core/purchasing/PurchaseOrders.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace rz {
class MessageFunnel;
}

namespace rz::gui {

// The vendor's invoice a whole order is received against: its number (required), notes, the invoice date and
// the day the goods arrived, both today to begin with.
class InvoiceWindow : public QDialog
{
    Q_OBJECT
public:
    explicit InvoiceWindow(MessageFunnel& messages, QWidget* parent = nullptr);

    // Valid after "&Ok".
    purchasing::Invoice invoice() const;

private:
    void onOk();

    MessageFunnel& m_messages;
    QLineEdit* m_number = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QDateEdit* m_invoiceDate = nullptr;
    QDateEdit* m_deliveredOn = nullptr;
};

} // namespace rz::gui
