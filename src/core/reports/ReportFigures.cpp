/*
 * Computes the revenue sheet's figures and the technicians' labor totals for the completed work
 * orders of a date range. Each report opens a Snapshot and runs its fixed statements through
 * withCondition, which splices in the range's condition, with the range's values bound. It commits
 * before working the figures out in memory. revenueFigures combines several sums into derived
 * totals, and revenueParameters hands them out under the sheet's names. technicianPerformance maps
 * one result row to each technician.
 */
#include "core/reports/ReportFigures.h"

#include "core/data/Session.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"
#include "core/reports/DateRange.h"

#include <memory>

namespace rz::reports {

namespace {

// The statements of one report read one consistent view of the work orders, even while another workstation
// completes one between two of them; the view is read only and let go as soon as the figures are read.
class Snapshot
{
public:
    // The snapshot transaction opens with the object, so every query made through it until finish
    // reads the same view.
    explicit Snapshot(Session& session)
        : m_connection(session.connection()), m_transaction(m_connection, db::TransactionMode::Snapshot)
    {
    }
    db::QueryResult query(const QString& sql, const QVariantList& values)
    {
        const auto statement = std::make_shared<db::Statement>(m_connection, sql);
        return statement->query(m_transaction, values);
    }
    // Takes the first value of the result, which is the single sum the statement selects.
    Money sum(const QString& sql, const QVariantList& values) { return Money::fromStored(query(sql, values).first()); }
    void finish() { m_transaction.commit(); }

private:
    db::Connection& m_connection;
    db::Transaction m_transaction;
};

// The revenue sheet's and the technicians' statements; the date range's condition goes where %s stands, or at
// the end.
const QString kReceivables =
    QStringLiteral("Select sum(Addbalance) as a1 from workorders where status=6 and addbalance <0 and ");
const QString kPayables =
    QStringLiteral("Select sum(Addbalance) as a1 from workorders where status=6 and addbalance >0 and ");
const QString kRevenueTotals = QStringLiteral(
    "Select sum(partstotal) as a1, sum(labortotal) as a2, sum(special) as a3, sum(discount) as a4, sum(tax1) as a5, "
    "sum(tax2) as a6, sum(change) as a7  from workorders where status = 6 and ");
const QString kTakingsByMethod = QStringLiteral(
    "select paymentmethod as a2, sum(paid) as a1 from workorders where status = 6 and %s group by a2 order by a2");
const QString kTechPerformance = QStringLiteral(
    "Select u.techid, sum(u.hours) as a1, sum(u.totalcost) as a2,  tk.id,tk.firstname, tk.lastname, tk.title, d.name "
    "from   usedlabor u left join tech tk on tk.tid=u.techid  left join dept d on d.did = tk.did  left join workorders "
    "w on u.workid = w.workid   where w.status = 6 and %s group by  u.techid, d.name, tk.id, tk.firstname, "
    "tk.lastname,  tk.title order by tk.firstname, tk.lastname");
const QString kCashChange = QStringLiteral(
    "select sum(change) as a1 from workorders where status = 6 and paymentmethod=1 and change>0 and addbalance=0 and "
    "%s ");

// Only the first %s is replaced. A statement without one ends in "and ", so the condition is
// appended. With one, the condition lands before its group or order clause, as in
// kTakingsByMethod.
QString withCondition(const QString& statement, const DateRange& range)
{
    QString sql = statement;
    const int at = sql.indexOf(QStringLiteral("%s"));
    if (at < 0)
        return sql + range.condition;
    return sql.replace(at, 2, range.condition);
}

enum PaymentMethod { kCash = 1, kCard = 2, kCheck = 3, kCoupon = 4, kOnline = 5 };

} // namespace

RevenueFigures revenueFigures(Session& session, const DateRange& range)
{
    Snapshot snapshot(session);
    RevenueFigures f;

    const Money receivable = snapshot.sum(withCondition(kReceivables, range), range.values);
    const Money payable = snapshot.sum(withCondition(kPayables, range), range.values);
    // Receivables are summed over negative balances and payables over positive ones, so the net is
    // their plain sum. Receivables of -40.00 and payables of 15.00 give a net of -25.00, shown as
    // 40.00 and 15.00.
    const Money netBooked = receivable + payable;
    f.accReceivables = receivable.abs();
    f.accPayables = payable.abs();
    f.netPayable = netBooked;

    const db::QueryResult totals = snapshot.query(withCondition(kRevenueTotals, range), range.values);
    // Reads the single totals row by column alias, so the aliases in kRevenueTotals and the names
    // here must match.
    auto total = [&](const char* column) { return Money::fromStored(totals.value(0, QLatin1String(column))); };
    f.partsTotal = total("a1");
    f.laborTotal = total("a2");
    f.miscTotal = total("a3");
    f.discounts = total("a4");
    f.tax1 = total("a5");
    f.tax2 = total("a6");
    f.revTotal = f.partsTotal + f.laborTotal + f.miscTotal;
    f.totalExpenditure = f.discounts + f.tax1 + f.tax2;

    // Only cash change on work orders that added nothing to the account counts; revenueOverTime
    // applies the same filter.
    f.change = snapshot.sum(withCondition(kCashChange, range), range.values);

    // Takings by method; a method the program does not know still counts in the collections.
    const db::QueryResult takings = snapshot.query(withCondition(kTakingsByMethod, range), range.values);
    // The takings rows are already read into memory, so the view can be let go before the loop.
    snapshot.finish();
    Money collected;
    for (int row = 0; row < takings.size(); ++row) {
        const Money paid = Money::fromStored(takings.value(row, QStringLiteral("a1")));
        collected += paid;
        // A method code with no case here is still added to collected, so it counts in the
        // collections but in no method's figure.
        switch (takings.value(row, QStringLiteral("a2")).toInt()) {
        case kCash:
            f.cash = paid;
            break;
        case kCard:
            f.cards = paid;
            break;
        case kCheck:
            f.checks = paid;
            break;
        case kCoupon:
            f.coupons = paid;
            break;
        case kOnline:
            f.paypal = paid;
            break;
        default:
            break;
        }
    }

    f.netCash = f.cash - f.change;
    // Collections then take off the net booking. With 100.00 of takings less change and a net of
    // -25.00, total collections come to 125.00.
    f.subtotalCollections = collected - f.change;
    f.totalCollections = f.subtotalCollections - netBooked;
    // Adding the discounts back cancels them out of totalExpenditure, which leaves the collections
    // less both taxes.
    f.netRevenue = f.totalCollections - f.totalExpenditure + f.discounts;
    return f;
}

QVector<QPair<QString, Money>> revenueParameters(const RevenueFigures& f)
{
    // Each name here has to match the name the sheet looks that figure up by.
    return {
        {QStringLiteral("AccReceivables"), f.accReceivables},
        {QStringLiteral("AccPayables"), f.accPayables},
        {QStringLiteral("Netpayable"), f.netPayable},
        {QStringLiteral("PartsTotal"), f.partsTotal},
        {QStringLiteral("LaborTotal"), f.laborTotal},
        {QStringLiteral("misctotal"), f.miscTotal},
        {QStringLiteral("revtotal"), f.revTotal},
        {QStringLiteral("Discounts"), f.discounts},
        {QStringLiteral("tax1"), f.tax1},
        {QStringLiteral("tax2"), f.tax2},
        {QStringLiteral("totalexpenditure"), f.totalExpenditure},
        {QStringLiteral("Change"), f.change},
        {QStringLiteral("Cash"), f.cash},
        {QStringLiteral("Cards"), f.cards},
        {QStringLiteral("Checks"), f.checks},
        {QStringLiteral("Coupons"), f.coupons},
        {QStringLiteral("Paypal"), f.paypal},
        {QStringLiteral("netcash"), f.netCash},
        {QStringLiteral("subtotalcollections"), f.subtotalCollections},
        {QStringLiteral("totalcollections"), f.totalCollections},
        {QStringLiteral("NetRevenue"), f.netRevenue},
    };
}

QVector<TechnicianFigures> technicianPerformance(Session& session, const DateRange& range)
{
    Snapshot snapshot(session);
    // The left join to workorders is narrowed by its status and date conditions, so only labor
    // lines on completed work orders in the range count. The row order comes from the statement.
    const db::QueryResult rows = snapshot.query(withCondition(kTechPerformance, range), range.values);
    snapshot.finish();

    QVector<TechnicianFigures> technicians;
    technicians.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        TechnicianFigures t;
        // Columns are read by name; the technician's number comes from tk.id, which arrives as id.
        t.techid = rows.value(row, QStringLiteral("techid")).toInt();
        t.hours = rows.value(row, QStringLiteral("a1")).toDouble();
        t.laborValue = Money::fromStored(rows.value(row, QStringLiteral("a2")));
        t.number = rows.value(row, QStringLiteral("id")).toString();
        t.firstName = rows.value(row, QStringLiteral("firstname")).toString();
        t.lastName = rows.value(row, QStringLiteral("lastname")).toString();
        t.title = rows.value(row, QStringLiteral("title")).toString();
        t.department = rows.value(row, QStringLiteral("name")).toString();
        technicians.append(t);
    }
    return technicians;
}

} // namespace rz::reports
