/*
 * Splits a date range into day, week or month periods and sums each period's completed work orders
 * and takings. grainFor picks the grain from the range's length, and periodStart and periodEnd set
 * a period's calendar bounds. revenueOverTime reads per-day totals in one snapshot, lays out every
 * period of the range, then adds each day's figures to the period that holds it.
 */
#include "core/reports/RevenueOverTime.h"

#include "core/data/Session.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"
#include "core/reports/DateRange.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QLocale>
#include <QMap>
#include <memory>

namespace rz::reports {

namespace {

constexpr int kDailyUpTo = 31;      // days
constexpr int kWeeklyUpTo = 26 * 7; // days

QDate periodStart(const QDate& day, Grain grain)
{
    switch (grain) {
    case Grain::Day:
        break;
    case Grain::Week:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday steps back two days.
        return day.addDays(1 - day.dayOfWeek()); // the Monday
    case Grain::Month:
        return QDate(day.year(), day.month(), 1);
    }
    return day;
}

QDate periodEnd(const QDate& start, Grain grain)
{
    switch (grain) {
    case Grain::Day:
        break;
    case Grain::Week:
        return start.addDays(6);
    case Grain::Month:
        // This is the day before the next month's first, so a month starting on the 1st ends on
        // its last day.
        return start.addMonths(1).addDays(-1);
    }
    return start;
}

} // namespace

Grain grainFor(const QDate& from, const QDate& to)
{
    // Both ends count. A 31-day range reads by day, 32 days and 182 days (26 weeks) read by week,
    // and 183 days read by month.
    const qint64 days = from.daysTo(to) + 1;
    if (days <= kDailyUpTo)
        return Grain::Day;
    if (days <= kWeeklyUpTo)
        return Grain::Week;
    return Grain::Month;
}

QString grainName(Grain grain)
{
    switch (grain) {
    case Grain::Day:
        break;
    case Grain::Week:
        return QStringLiteral("Week");
    case Grain::Month:
        return QStringLiteral("Month");
    }
    return QStringLiteral("Day");
}

QVector<RevenuePeriod> revenueOverTime(Session& session, const DateRange& range, Grain grain)
{
    // The revenue sheet's rules, a day at a time: what completed work orders took in, less the change handed
    // back on cash payments that left nothing on the customer's account.
    db::Connection& connection = session.connection();
    db::Transaction snapshot(connection, db::TransactionMode::Snapshot);
    auto query = [&](const QString& sql, QVariantList values) {
        values += range.values;
        const auto statement = std::make_shared<db::Statement>(connection, sql);
        return statement->query(snapshot, values);
    };
    // The status is bound first because its placeholder comes before the range's in the statement;
    // the query lambda appends the range's values after it.
    const db::QueryResult paid =
        query(QStringLiteral("select DATECOMP, count(*), sum(PAID) from WORKORDERS where STATUS = ? and ") +
                  range.condition + QStringLiteral(" group by DATECOMP"),
              {workorders::kCompleted});
    const db::QueryResult change =
        query(QStringLiteral("select DATECOMP, sum(CHANGE) from WORKORDERS where STATUS = ? and PAYMENTMETHOD = 1 "
                             "and CHANGE > 0 and ADDBALANCE = 0 and ") +
                  range.condition + QStringLiteral(" group by DATECOMP"),
              {workorders::kCompleted});
    snapshot.commit();

    QVector<RevenuePeriod> periods;
    // The queries have already run by this check. An empty or inverted range still yields no
    // periods.
    if (!range.from.isValid() || !range.to.isValid() || range.to < range.from)
        return periods;
    const QLocale locale;
    QMap<QDate, int> at; // period start -> index
    // The first period can start before the range. Its from is cut to the range, but the map keeps
    // the uncut start, which is what periodStart gives for any day inside it.
    for (QDate start = periodStart(range.from, grain); start <= range.to; start = periodEnd(start, grain).addDays(1)) {
        RevenuePeriod p;
        p.from = qMax(start, range.from);
        p.to = qMin(periodEnd(start, grain), range.to);
        switch (grain) {
        case Grain::Day:
            p.label = locale.toString(p.from, QLocale::ShortFormat);
            p.shortLabel = locale.toString(p.from, QStringLiteral("MMM d"));
            break;
        case Grain::Week:
            p.label = QStringLiteral("Week of ") + locale.toString(p.from, QLocale::ShortFormat);
            p.shortLabel = locale.toString(p.from, QStringLiteral("MMM d"));
            break;
        case Grain::Month:
            p.label = locale.toString(p.from, QStringLiteral("MMMM yyyy"));
            p.shortLabel = locale.toString(p.from, QStringLiteral("MMM ''yy")); // "Mar '26": fits under a bar
            break;
        }
        at.insert(start, static_cast<int>(periods.size()));
        periods.append(p);
    }
    // A day whose period start is not in the map gives null, and its row is skipped.
    auto periodOf = [&](const QVariant& day) -> RevenuePeriod* {
        const auto found = at.constFind(periodStart(day.toDate(), grain));
        return found == at.constEnd() ? nullptr : &periods[found.value()];
    };
    for (const db::Row& row : paid.rows)
        if (RevenuePeriod* p = periodOf(row[0])) {
            p->workOrders += row[1].toInt();
            p->takings += Money::fromStored(row[2]);
        }
    // Change is taken off after the paid sums are added, so a period's takings are its paid total
    // less its cash change.
    for (const db::Row& row : change.rows)
        if (RevenuePeriod* p = periodOf(row[0]))
            p->takings -= Money::fromStored(row[1]);
    return periods;
}

} // namespace rz::reports
