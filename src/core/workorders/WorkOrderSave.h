#pragma once

#include <QString>
#include <optional>

namespace rz {

class RecordDataset;
class RecordHelpers;
class Session;

namespace workorders {

// What the work order window's OK hands over besides the row: what the user typed or chose that the row does
// not hold yet.
struct SaveRequest
{
    QString typedNumber;              // the "Work Order#" box
    int status = 0;                   // the status the lines gave, as the window shows it
    int paymentMethod = 0;            // the payment method as stored: the list's index + 1
    std::optional<QString> typedPaid; // "Paid" while the user is typing in it; nothing when PAID holds it already
    bool deductionPending = false;    // "Deduct From Customer's Account" was pressed and is not made yet
};

enum class SaveOutcome {
    Saved,
    NumberBlank,
    NoCustomer,
    NoVehicle,
    PaidNotANumber,
    NumberTaken, // another work order carries the number
};

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::Saved;
    QString reason; // what the user is told; empty when saved

    bool saved() const { return outcome == SaveOutcome::Saved; }
};

// What the user is told when "Paid" holds no amount ("nan", "inf" and "1e400" are refused like "12x").
QString paidRefusal();

// The work order window's OK, on its row, in the transaction of the command that opened the window. Every
// check comes before anything changes: the number, the customer, the vehicle, the amount paid, the number's
// uniqueness; a refusal leaves the row and the customer's account as they were. Then, in this order: the
// status and the payment method, the amount paid, the balance rule, the pending deduction taken from the
// customer's account (made here, and so once), the number without blanks around it, and a new work order's
// key. A failure of the database on the way is thrown (rz::Error) with nothing of the steps before it kept:
// the account is as it was, the row holds what it held, and the deduction is still pending. Saved: the row is
// ready to post.
[[nodiscard]] SaveResult saveWorkOrder(Session& session, RecordHelpers& helpers, RecordDataset& workOrder,
                                       const SaveRequest& request);

} // namespace workorders
} // namespace rz
