#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace rz {

class Session;

namespace reports {

struct DateRange;

// How finely the takings of a range are told.
enum class Grain { Day, Week, Month };

// The grain a range reads best in: a day at a time up to 31 days, a week at a time up to 26 weeks, else a month.
Grain grainFor(const QDate& from, const QDate& to);
// "Day", "Week", "Month".
QString grainName(Grain grain);

// One day, week (Monday to Sunday) or month of the range, cut to the range at either end.
struct RevenuePeriod
{
    QDate from;
    QDate to;
    QString label;      // "3/5/26", "Week of 3/2/26", "March 2026"
    QString shortLabel; // for a chart's axis: "5", "Mar 2", "Mar 26"
    int workOrders = 0; // completed in the period
    Money takings;      // collections less change, by the revenue sheet's rules
};

// Every period of the range in order, those without takings included (at zero).
QVector<RevenuePeriod> revenueOverTime(Session& session, const DateRange& range, Grain grain);

} // namespace reports
} // namespace rz
