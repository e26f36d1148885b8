/*
 * Maps stored status and payment codes to the texts of the window's lists, and does the money
 * arithmetic of a work order. computeTotals fills the line totals and the subtotal, works out the
 * taxes again unless the status freezes them, forms the grand total and then calls
 * applyBalanceRule for the balance and the change. percentText and percentShown turn a discount
 * amount back into a percentage that discountForPercent maps to the same amount. deductionFor
 * decides how much a customer's account gives toward the grand total.
 */
#include "core/workorders/WorkOrderTotals.h"

#include "core/base/Formats.h"

namespace rz::workorders {

QStringList statusList()
{
    return {QStringLiteral("Open"),
            QStringLiteral("In Progress"),
            QStringLiteral("Waiting For Parts"),
            QStringLiteral("Waiting For Tools"),
            QStringLiteral("Waiting For Labor"),
            QStringLiteral("Completed"),
            QStringLiteral("Voided"),
            QStringLiteral("Estimate ")};
}

QString statusText(int code)
{
    // Codes are list positions plus one. The estimate's text is returned without the trailing
    // blank that its list entry carries.
    if (code < 1 || code > 8)
        return {};
    return code == kEstimate ? QStringLiteral("Estimate") : statusList().at(code - 1);
}

bool taxesFrozen(int status)
{
    // Of codes 1 to 8, only 6 (completed) and 7 (voided) are frozen.
    return status >= kCompleted && status != kEstimate;
}

bool opensViewOnly(int status)
{
    return status > kWaitingForLabor && status != kEstimate;
}

QStringList paymentList()
{
    return {QStringLiteral("Cash"), QStringLiteral("Credit/Debit Card"), QStringLiteral("Check/E-Check"),
            QStringLiteral("Coupon"), QStringLiteral("Paypal")};
}

QString paymentText(int code)
{
    // Stored payment codes are the list index plus one, so 1 is "Cash" and 5 is "Paypal".
    return code >= 1 && code <= 5 ? paymentList().at(code - 1) : QString();
}

void computeTotals(Totals& t, Money partsSum, Money laborSum, Money miscSum, int status, double tax1Rate,
                   double tax2Rate)
{
    t.partsTotal = partsSum;
    t.laborTotal = laborSum;
    t.special = miscSum;
    t.subtotal = partsSum + laborSum + miscSum;
    // When the taxes are frozen, tax1 and tax2 keep whatever the caller loaded into t.
    if (!taxesFrozen(status)) {
        // Taxes are charged after the discount: a subtotal of 100 with a discount of 10 at 8 %
        // gives a tax of 7.20.
        const Money taxed = t.subtotal - t.discount;
        t.tax1 = taxed.percent(tax1Rate);
        t.tax2 = taxed.percent(tax2Rate);
    }
    t.grandTotal = t.subtotal - t.discount + t.tax1 + t.tax2;
    applyBalanceRule(t);
}

void applyBalanceRule(Totals& t)
{
    t.custBalance = t.grandTotal - t.accDeduction - t.paid;
    // With a grand total of 50, no deduction and 60 paid, the balance is -10 and the change is 10.
    // With 40 paid, the balance is 10 and the change is 0.
    t.change = t.custBalance.isNegative() ? -t.custBalance : Money();
}

Money discountForPercent(Money subtotal, double percent)
{
    return subtotal.percent(percent);
}

QString percentText(Money discount, Money subtotal)
{
    if (subtotal.isZero())
        return QStringLiteral("0");
    return format::general(discount.percentOf(subtotal));
}

QString percentShown(Money discount, Money subtotal, std::optional<double> typed)
{
    if (subtotal.isZero())
        return QStringLiteral("0.00");
    // A percentage written with at least two decimals and no more than it needs.
    const auto written = [](double p) {
        // Tries 2 to 14 decimals and keeps the first text that reads back to exactly p, so 7.5
        // gives "7.50".
        for (int decimals = 2; decimals < 15; ++decimals) {
            const QString s = QString::number(p, 'f', decimals);
            if (s.toDouble() == p)
                return s;
        }
        return format::general(p);
    };
    // The typed percentage is kept only while it still yields this discount, for example until the
    // subtotal changes.
    if (typed && discountForPercent(subtotal, *typed) == discount)
        return written(*typed);
    const double exact = discount.percentOf(subtotal);
    // Rounds the exact ratio to more and more decimals and stops at the first precision whose
    // percentage gives back the stored discount.
    for (int decimals = 2; decimals < 15; ++decimals) {
        const double p = QString::number(exact, 'f', decimals).toDouble();
        if (discountForPercent(subtotal, p) == discount)
            return QString::number(p, 'f', decimals);
    }
    // No precision up to 14 decimals gave the discount back, so the general format is used.
    return percentText(discount, subtotal);
}

Deduction deductionFor(Money accountBalance, Money grandTotal, Money currentDeduction)
{
    // A balance of 30 against a grand total of 50 deducts 30. A balance of 80 deducts 50. Either
    // way the deduction is pending.
    if (accountBalance.isPositive())
        return {accountBalance >= grandTotal ? grandTotal : accountBalance, true};
    if (accountBalance.isZero())
        return {Money(), false};
    return {currentDeduction, false};
}

} // namespace rz::workorders
