#pragma once

#include <QString>
#include <QStringList>

namespace rz::workorders {

// Work order status codes.
enum Status {
    kOpen = 1,
    kInProgress = 2,
    kWaitingForParts = 3,
    kWaitingForTools = 4,
    kWaitingForLabor = 5,
    kCompleted = 6,
    kVoided = 7,
    kEstimate = 8,
};

// "Open" ... "Estimate"; empty for any other code.
QString statusText(int code);
// The eight texts of the window's status list, in code order ("Estimate " with its trailing blank).
QStringList statusList();
// "Cash", "Credit/Debit Card", "Check/E-Check", "Coupon", "Paypal"; empty for any other code.
QString paymentText(int code);
QStringList paymentList();

// The money columns of a work order that the totals computation writes. Nothing is rounded.
struct Totals
{
    double partsTotal = 0;
    double laborTotal = 0;
    double special = 0; // miscellaneous charges
    double subtotal = 0;
    double discount = 0; // an amount, not a percentage
    double tax1 = 0;
    double tax2 = 0;
    double grandTotal = 0;
    double paid = 0;
    double accDeduction = 0;
    double custBalance = 0; // what remains unpaid; negative when more was paid than owed
    double change = 0;
};

// The totals from the three line sums. Both taxes apply to the discounted subtotal, and only while the status
// is below Completed: a completed or voided work order keeps the taxes it was completed with.
void computeTotals(Totals& t, double partsSum, double laborSum, double miscSum, int status, double tax1Rate,
                   double tax2Rate);
// Balance and change from the grand total, the deduction and the payment.
void applyBalanceRule(Totals& t);

// The discount amount for a percentage of the subtotal.
double discountForPercent(double subtotal, double percent);
// The percentage that a discount amount is of the subtotal, in the general number format; "0" when the
// subtotal is 0.
QString percentText(double discount, double subtotal);

// "Deduct From Customer's Account": the amount taken from an account balance for a grand total. A positive
// balance gives up to the grand total and the deduction becomes pending (made on acceptance); a zero balance
// gives 0; a negative balance leaves the current deduction as it is.
struct Deduction
{
    double amount = 0;
    bool pending = false;
};
Deduction deductionFor(double accountBalance, double grandTotal, double currentDeduction);

} // namespace rz::workorders
