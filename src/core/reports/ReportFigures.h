#pragma once

#include "core/base/Money.h"

#include <QPair>
#include <QString>
#include <QVector>

namespace rz {

class Session;

namespace reports {

struct DateRange;

// What the completed work orders of a range brought in, how it was paid and what is still owed either way.
// Only completed work orders count; sums over none are 0.00.
struct RevenueFigures
{
    // What completion booked to customers' accounts: receivables are what customers were debited (they owe
    // the shop), payables what they were credited; the net is signed, negative when customers owe more.
    Money accReceivables;
    Money accPayables;
    Money netPayable;

    Money partsTotal;
    Money laborTotal;
    Money miscTotal;
    Money revTotal; // parts + labor + miscellaneous

    Money discounts;
    Money tax1;
    Money tax2;
    Money totalExpenditure; // discounts + both taxes

    // Change handed back in cash on work orders that left nothing on the customer's account.
    Money change;

    // Takings by payment method.
    Money cash;
    Money cards;
    Money checks;
    Money coupons;
    Money paypal;

    Money netCash;             // cash less change
    Money subtotalCollections; // all takings less change
    Money totalCollections;    // less the net account bookings too
    Money netRevenue;          // collections less both taxes
};

RevenueFigures revenueFigures(Session& session, const DateRange& range);

// The figures under the names the revenue sheet reads them by (matched without regard to case).
QVector<QPair<QString, Money>> revenueParameters(const RevenueFigures& figures);

// One technician's labor on the completed work orders of a range: every labor line booked to them summed.
struct TechnicianFigures
{
    int techid = 0;
    double hours = 0;
    Money laborValue;
    QString number;
    QString firstName;
    QString lastName;
    QString title;
    QString department;
};

// One row per technician who booked labor in the range, ordered by first name and last name.
QVector<TechnicianFigures> technicianPerformance(Session& session, const DateRange& range);

} // namespace reports
} // namespace rz
