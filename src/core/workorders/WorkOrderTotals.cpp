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
    if (code < 1 || code > 8)
        return {};
    return code == kEstimate ? QStringLiteral("Estimate") : statusList().at(code - 1);
}

QStringList paymentList()
{
    return {QStringLiteral("Cash"), QStringLiteral("Credit/Debit Card"), QStringLiteral("Check/E-Check"),
            QStringLiteral("Coupon"), QStringLiteral("Paypal")};
}

QString paymentText(int code)
{
    return code >= 1 && code <= 5 ? paymentList().at(code - 1) : QString();
}

void computeTotals(Totals& t, double partsSum, double laborSum, double miscSum, int status, double tax1Rate,
                   double tax2Rate)
{
    t.partsTotal = partsSum;
    t.laborTotal = laborSum;
    t.special = miscSum;
    t.subtotal = partsSum + laborSum + miscSum;
    if (status < kCompleted) {
        t.tax1 = (t.subtotal - t.discount) * (0.01 * tax1Rate);
        t.tax2 = (t.subtotal - t.discount) * (0.01 * tax2Rate);
    }
    t.grandTotal = t.subtotal - t.discount + t.tax1 + t.tax2;
    applyBalanceRule(t);
}

void applyBalanceRule(Totals& t)
{
    t.custBalance = t.grandTotal - t.accDeduction - t.paid;
    t.change = t.custBalance < 0 ? -t.custBalance : 0;
}

double discountForPercent(double subtotal, double percent)
{
    return subtotal * (percent * 0.01);
}

QString percentText(double discount, double subtotal)
{
    if (subtotal == 0)
        return QStringLiteral("0");
    return format::general(discount / subtotal * 100);
}

Deduction deductionFor(double accountBalance, double grandTotal, double currentDeduction)
{
    if (accountBalance > 0)
        return {accountBalance >= grandTotal ? grandTotal : accountBalance, true};
    if (accountBalance == 0)
        return {0, false};
    return {currentDeduction, false};
}

} // namespace rz::workorders
