#pragma once

#include "core/data/GridColumn.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace rz::purchasing {

// A statement for a grid: its text and the values bound to its places.
struct ListQuery
{
    QString sql;
    QVariantList params;
};

// The order list of the purchase order workspace, newest first, with the vendor's and the orderer's names and
// the status as the shop says it.
QList<GridColumn> orderListColumns();
// The order filter's fields, in the list's order.
enum class OrderFilter { Number, ShipMethod, OrderDate };
QStringList orderFilterFields();
// The order list, filtered. Number: order numbers ending with the text (a single character counts as "0"
// followed by it, so "7" finds "07"); ShipMethod: methods containing it; OrderDate: orders of that day. Case
// does not matter. Nothing: a date filter whose text is not a date; the caller keeps the filter in force.
std::optional<ListQuery> orderListQuery(OrderFilter field = OrderFilter::Number, const QString& text = {});
// How a typed date is read in the order filter: the user's short date format, or yyyy-mm-dd.
QDate filterDate(const QString& text);

// The item list of one order, by description, with the progress of each item and its condition's name.
QList<GridColumn> itemListColumns();
enum class ItemFilter { Description, PartNumber, Category, Ordered, Cost, QtyReceived };
QStringList itemFilterFields();
// Text columns match what contains the text in any case; number columns match the number exactly, and a text
// that is not a number matches nothing.
ListQuery itemListQuery(int oid, ItemFilter field = ItemFilter::Description, const QString& text = {});

// The suggested order list: parts that have fallen to their reorder point with nothing on order, by vendor
// name (parts without a vendor first), each with the quantity an order made from the list takes (TOORDER).
QList<GridColumn> suggestedListColumns();
// The titles a search can look under, in the grid's order.
QStringList suggestedSearchTitles();
struct SuggestedSearch
{
    int field = 0; // index into suggestedSearchTitles()
    QString text;  // trimmed; empty: this search is not used
};
// Every search in use must match (the column's text containing the search text in any case). venid above 0:
// only that vendor's parts.
ListQuery suggestedListQuery(const QList<SuggestedSearch>& searches = {}, int venid = 0);

// The status names of ORDERS.COMPLETED.
QString orderStatusName(int status);

} // namespace rz::purchasing
