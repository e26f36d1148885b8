#include "core/reports/PartsPerformance.h"

#include "core/data/Session.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"
#include "core/reports/DateRange.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QHash>
#include <algorithm>
#include <memory>

namespace rz::reports {

namespace {

template <typename Row> void bestFirst(QVector<Row>& rows, auto name)
{
    std::stable_sort(rows.begin(), rows.end(), [&name](const Row& a, const Row& b) {
        if (a.margin() != b.margin())
            return a.margin() > b.margin();
        return name(a) < name(b);
    });
}

} // namespace

InventoryPerformance inventoryPerformance(Session& session, const DateRange& range)
{
    // A parts line keeps the price it was charged at (its COST is the unit price charged, its TOTALCOST the
    // amount) but not what the part cost the shop. The only cost price the database holds is the part's own,
    // as the last delivery left it, so the margin is the price charged against today's cost price. A line
    // whose part has since been deleted has no cost price left: it counts with no cost.
    // The range's condition names the completion date alone: only the work orders have one.
    db::Connection& connection = session.connection();
    db::Transaction snapshot(connection, db::TransactionMode::Snapshot);
    const auto statement = std::make_shared<db::Statement>(
        connection, QStringLiteral("select u.PID, sum(u.QTY), sum(u.TOTALCOST), max(p.COST), max(p.ID), "
                                   "coalesce(max(p.DESCRIPTION), max(u.DESCRIPTION)), max(c.NAME) "
                                   "from USEDPARTS u join WORKORDERS w on w.WORKID = u.WORKID "
                                   "left join PARTS p on p.PID = u.PID left join PARTSCATS c on c.PCID = p.CATID "
                                   "where w.STATUS = ? and ") +
                        range.condition + QStringLiteral(" group by u.PID"));
    QVariantList values{workorders::kCompleted};
    values += range.values;
    const db::QueryResult rows = statement->query(snapshot, values);
    snapshot.commit();

    InventoryPerformance result;
    QHash<QString, int> categoryAt;
    for (const db::Row& row : rows.rows) {
        PartPerformance p;
        p.pid = row[0].toInt();
        p.quantity = row[1].toInt();
        p.revenue = Money::fromStored(row[2]);
        p.cost = Money::fromStored(row[3]).times(p.quantity);
        p.number = row[4].toString();
        p.description = row[5].toString();
        p.category = row[6].toString();
        result.parts.append(p);

        auto at = categoryAt.constFind(p.category);
        if (at == categoryAt.constEnd()) {
            at = categoryAt.insert(p.category, static_cast<int>(result.categories.size()));
            CategoryPerformance c;
            c.category = p.category;
            result.categories.append(c);
        }
        CategoryPerformance& c = result.categories[at.value()];
        ++c.parts;
        c.quantity += p.quantity;
        c.revenue += p.revenue;
        c.cost += p.cost;

        result.quantity += p.quantity;
        result.revenue += p.revenue;
        result.cost += p.cost;
    }
    bestFirst(result.parts, [](const PartPerformance& p) { return p.number + QLatin1Char('\n') + p.description; });
    bestFirst(result.categories, [](const CategoryPerformance& c) { return c.category; });
    return result;
}

} // namespace rz::reports
