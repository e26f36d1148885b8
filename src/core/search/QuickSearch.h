#pragma once

#include "core/data/GridColumn.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

namespace rz {
class Session;
}

namespace rz::search {

// The six kinds of record a quick search finds.
enum class Kind { Customers, Parts, Technicians, Vendors, Vehicles, WorkOrders };

// One grid column of a quick search: the list column it shows (its result column, its title or empty to show
// the field name, its format) and the field name a search condition uses for it.
struct Column : GridColumn
{
    QString searchField; // column named in the condition
};

struct Member
{
    Kind kind;
    QString caption;
    QString baseStatement;    // followed by the condition
    QString defaultCondition; // when no box contributes a clause
    QString openingCondition; // the condition of the first listing
    QString appended;         // after the condition
    QString keyColumn;        // empty: the member gives back no key
    int initialKey;
    QList<Column> columns;
};

// The statement in capitals, except inside its quoted texts (the status names keep their spelling).
QString upperOutsideLiterals(const QString& sql);

// The member of a kind. The work order member's base statement is the work order list query (upper-cased),
// which the caller supplies because it comes from the companion library.
Member member(Kind kind, const QString& workOrderListQuery = {});

// A statement with its bound values.
struct Statement
{
    QString sql;
    QVariantList params;
};

// The work order search's base statement for a condition: led by the customers when the condition is on
// customer columns only (same rows, found without scanning every work order).
QString customerFirst(const Member& m, const QString& condition);

// The statement of the first listing.
Statement openingStatement(const Member& m, int customerRestriction = -1);

// The statement for the three search texts and the column chosen for each (an index into m.columns).
// Each non-blank text adds " upper (<field>) like cast(? as varchar(8000)) escape '\'" bound to "%" + the text in
// upper case + "%", its % and _ typed taken as plain characters (likeContaining), joined with " and "; with no
// clause the default condition stands. The vehicle search restricted to a
// customer (customerRestriction >= 0) always keeps to that customer. Throws rz::Error for a text longer than 3999
// characters after doubling its quotes.
Statement searchStatement(const Member& m, const std::array<QString, 3>& texts, const std::array<int, 3>& columns,
                          int customerRestriction = -1);

// At most this many rows are named to a search by the search index; beyond that the search reads as before.
constexpr int kNarrowLimit = 1000;

// The same search, the same rows in the same order, but narrowed first by the search index (which must be
// complete) to the rows whose searched column holds the rarest three-character piece of the text: " and <key> in
// (...)" joined to the condition. Searches the index cannot help (short texts, columns it does not hold, the
// vehicles of one customer) are returned as searchStatement gives them.
Statement indexedSearchStatement(Session& session, const Member& m, const std::array<QString, 3>& texts,
                                 const std::array<int, 3>& columns, int customerRestriction = -1);

} // namespace rz::search
