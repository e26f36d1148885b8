#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace rz::reports {

// The five choices of the range panel, in the panel's order.
enum class RangeChoice { Today, Yesterday, MonthToDate, YearToDate, Custom };

// The From and To dates the pickers show after a choice. Every choice but Custom takes its dates from today;
// Custom keeps the dates the user picked.
struct RangeDates
{
    QDate from;
    QDate to;
};
RangeDates rangeDates(RangeChoice choice, const QDate& today, const QDate& customFrom, const QDate& customTo);

// What a date-bound report receives: the condition on the work order's completion date, ready to follow
// "... and " in a statement, its dates as bound values in the order of its placeholders, and the range as the
// report prints it.
struct DateRange
{
    QString condition;   // "Datecomp=?" or "Datecomp>=? and Datecomp<=?"
    QVariantList values; // QDate, one per placeholder
    QString text;        // the user's long date format; "From to To" for a span
    QDate from;
    QDate to;
};

// The range of a report run now: Today and the other fixed choices read the clock at this moment, not the
// pickers. Throws rz::Error "Invalid Date Range Selected" for a custom range whose To is before its From;
// equal dates are one day's range.
DateRange dateRange(RangeChoice choice, const QDate& customFrom = {}, const QDate& customTo = {});

// The message of a refused custom range, for the launcher to tell it from other errors.
QString invalidRangeText();

} // namespace rz::reports
