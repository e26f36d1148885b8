/*
 * Turns a range choice into dates, and then into what a date-bound report binds. rangeDates fills
 * the pickers from a given today. dateRange reads the clock, checks a custom span and builds the
 * completion-date condition, its values and its printed text.
 */
#include "core/reports/DateRange.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"

#include <QLocale>

namespace rz::reports {

namespace {

QString longDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

} // namespace

RangeDates rangeDates(RangeChoice choice, const QDate& today, const QDate& customFrom, const QDate& customTo)
{
    // For a today on the 17th of a month, MonthToDate gives the 1st to the 17th, and YearToDate
    // gives the first of January to the 17th.
    switch (choice) {
    case RangeChoice::Today:
        return {today, today};
    case RangeChoice::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case RangeChoice::MonthToDate:
        return {QDate(today.year(), today.month(), 1), today};
    case RangeChoice::YearToDate:
        return {QDate(today.year(), 1, 1), today};
    case RangeChoice::Custom:
        break;
    }
    return {customFrom, customTo};
}

QString invalidRangeText()
{
    return catalogue::text(Text::InvalidDateRange);
}

DateRange dateRange(RangeChoice choice, const QDate& customFrom, const QDate& customTo)
{
    const RangeDates dates = rangeDates(choice, clock::today(), customFrom, customTo);
    // Only Custom is checked, since the fixed choices are built from the clock's today with from
    // never after to.
    if (choice == RangeChoice::Custom && (!dates.from.isValid() || !dates.to.isValid() || dates.to < dates.from))
        throw Error(invalidRangeText());

    const QString column = QStringLiteral("Datecomp");
    DateRange range;
    range.from = dates.from;
    range.to = dates.to;
    // Single-day choices bind one date with an equality. Every other choice, including a one-day
    // Custom span, binds two dates.
    if (choice == RangeChoice::Today || choice == RangeChoice::Yesterday) {
        range.condition = column + QStringLiteral("=?");
        range.values = {dates.from};
        range.text = longDate(dates.from);
    } else {
        range.condition = column + QStringLiteral(">=? and ") + column + QStringLiteral("<=?");
        range.values = {dates.from, dates.to};
        range.text = longDate(dates.from) + QStringLiteral(" to ") + longDate(dates.to);
    }
    return range;
}

} // namespace rz::reports
