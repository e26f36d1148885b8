#pragma once

#include "core/base/Money.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rz {
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The work order window's "Payment" page: the totals of the row with the discount as a percentage and as an
// amount, the taxes under the outlet's tax names, the payment and what it leaves, and the deduction from the
// customer's account. The page edits the work order row; the window runs the totals computation whenever the
// page asks for it.
class WorkOrderPaymentPage : public QWidget
{
    Q_OBJECT
public:
    // The kinds of row of the page: an amount shown, the two discount boxes, the payment method, the card
    // number and the amount paid.
    enum class RowKind { Shown, Discount, Percent, Method, Details, Paid };

    WorkOrderPaymentPage(ShellState& shell, RecordDataset& row, QWidget* parent = nullptr);
    ~WorkOrderPaymentPage() override;

    // Fills the page from the row when the window opens: the payment method, the discount percentage and the
    // amount paid. existing: the row is a stored work order.
    void load(bool existing);
    // Shows the row's amounts again after they changed.
    void showAmounts();
    // The view-only window shows what completion did to the customer's account.
    void showAddBalance(bool shown);
    void alignPaidRight();

    int paymentIndex() const;
    QPushButton* deductButton() const { return m_deduct; }
    bool deductionPending() const { return m_deductionPending; }
    void clearPendingDeduction() { m_deductionPending = false; }

    // Acceptance: the text of a "Paid" box still being edited, for the save to read into PAID; nothing when
    // PAID holds what the box shows (a blank box then shows 0).
    std::optional<QString> paidAsTyped();
    // The save took the typed amount into PAID.
    void paidTaken();
    // The save refused the typed amount: the warning, with the focus back in the box and the text as typed.
    void refusePaid(const QString& reason);
    // A discount amount still being typed is taken as if the box had been left. False (after the message,
    // with the text as typed) when it is no amount.
    bool finishDiscount();

signals:
    // The discount changed or the deduction was taken: the totals are to be computed again.
    void totalsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control of a row of the page, by the kind of row (see the page's row table).
    QWidget* makeControl(const char* objectName, RowKind kind);
    void focusChanged(QObject* watched, bool in);
    void onPercentChanged(const QString& text);
    void enterPaid();
    // The amount in "Paid" (a blank box is 0); nothing, after the warning and with the focus back in the box,
    // when the text is no amount.
    std::optional<Money> typedPaid();
    void leavePaid();
    bool leaveDiscount();
    void showPercent();
    void onDeduct();

    ShellState& m_shell;
    RecordDataset& m_row;
    QHash<QString, QLineEdit*> m_amounts; // the boxes that show a field of the row, by field
    QLineEdit* m_percent;
    QLineEdit* m_paid;
    QLineEdit* m_details;
    QComboBox* m_paymentMethod;
    QLabel* m_tax1Label;
    QLabel* m_tax2Label;
    QLabel* m_addBalanceLabel;
    QPushButton* m_deduct;
    bool m_editingPaid = false;
    bool m_editingDiscount = false;
    bool m_deductionPending = false;
    bool m_warning = false; // a message is up: the focus changes it causes are not the user's
    class GuardedMessages;
    std::unique_ptr<GuardedMessages> m_messages; // every message of the page, with m_warning up while it shows
    // The percentage last typed into "Discount(%)": shown as typed for as long as it gives the discount.
    std::optional<double> m_typedPercent;
};

} // namespace rz::gui
