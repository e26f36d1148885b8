#pragma once

#include "core/base/Money.h"

#include <QString>
#include <QStringList>
#include <optional>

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

// Completed and voided work orders keep the taxes they were completed with; every other one, an estimate
// among them, is priced at the rates of the day.
bool taxesFrozen(int status);
// Completed and voided work orders open view only; an estimate opens to be worked on like any other.
bool opensViewOnly(int status);

// "Open" ... "Estimate"; empty for any other code.
QString statusText(int code);
// The eight texts of the window's status list, in code order ("Estimate " with its trailing blank).
QStringList statusList();
// "Cash", "Credit/Debit Card", "Check/E-Check", "Coupon", "Paypal"; empty for any other code.
QString paymentText(int code);
QStringList paymentList();

// The money columns of a work order that the totals computation writes, in whole cents. Each amount is
// rounded to the cent when it is computed, so what is shown, stored, summed and compared is the same figure.
// A caller that reads the row takes each stored value to the cent first (Money::fromStored).
struct Totals
{
    Money partsTotal;
    Money laborTotal;
    Money special; // miscellaneous charges
    Money subtotal;
    Money discount; // an amount, not a percentage
    Money tax1;
    Money tax2;
    Money grandTotal;
    Money paid;
    Money accDeduction;
    Money custBalance; // what remains unpaid; negative when more was paid than owed
    Money change;
};

// The totals from the three line sums, reading discount, paid and accDeduction from t (and, for a completed,
// voided or estimate work order, its frozen taxes) and writing every other member:
//   subtotal   = parts + labor + misc
//   tax1, tax2 = rate % of (subtotal - discount), each rounded to the cent - unless the taxes are frozen
//                (completed or voided): then the taxes in t stay as they were completed
//   grandTotal = subtotal - discount + tax1 + tax2
// then the balance rule. Example: 10.01 of parts, tax1 8.25 %, tax2 0 % give tax1 0.83 and grand total 10.84.
void computeTotals(Totals& t, Money partsSum, Money laborSum, Money miscSum, int status, double tax1Rate,
                   double tax2Rate);
// The balance rule: custBalance = grandTotal - accDeduction - paid; change = -custBalance when that is below
// zero, else 0. Reads grandTotal, accDeduction and paid; writes custBalance and change.
void applyBalanceRule(Totals& t);

// The discount amount for a percentage of the subtotal, rounded to the cent (12.5 % of 77.85 is 9.73).
Money discountForPercent(Money subtotal, double percent);
// The percentage that a discount amount is of the subtotal, in the general number format (up to 15
// significant digits, no trailing zeros); "0" when the subtotal is 0. Read back by discountForPercent it
// gives the same amount: 10 of 30 is "33.3333333333333", which is 10.00 of 30 again.
QString percentText(Money discount, Money subtotal);
// What "Discount(%)" shows for a discount: the percentage the user typed while it still gives this discount
// (7.5 typed shows "7.50", not the 7.50037880701046 that the discount rounded to the cent is of the subtotal);
// otherwise the shortest percentage with at least two decimals that gives the discount back ("33.33" for 10 of
// 30, "12.3456" for 1,234.56 of 10,000). "0.00" when the subtotal is 0.
QString percentShown(Money discount, Money subtotal, std::optional<double> typed = std::nullopt);

// "Deduct From Customer's Account": the amount taken from an account balance for a grand total. A positive
// balance gives up to the grand total and the deduction becomes pending (made on acceptance); a zero balance
// gives 0; a negative balance leaves the current deduction as it is.
struct Deduction
{
    Money amount;
    bool pending = false;
};
Deduction deductionFor(Money accountBalance, Money grandTotal, Money currentDeduction);

} // namespace rz::workorders
