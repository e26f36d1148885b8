#include "core/reports/BalanceSheet.h"

#include "core/data/Session.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"

#include <memory>

namespace rz::reports {

BalanceSheet balanceSheet(Session& session)
{
    db::Connection& connection = session.connection();
    db::Transaction snapshot(connection, db::TransactionMode::Snapshot);
    auto row = [&](const QString& sql, const QVariantList& values = {}) {
        const auto statement = std::make_shared<db::Statement>(connection, sql);
        return statement->query(snapshot, values).rows.value(0);
    };
    BalanceSheet b;

    // The same half-cent edge as the list of customers in debt.
    const db::Row owing =
        row(QStringLiteral("select count(*), sum(ACCBAL) from CUSTOMERS where ACCBAL <= ?"), {-0.005});
    b.customersOwing = owing.value(0).toInt();
    b.owedByCustomers = -Money::fromStored(owing.value(1));
    const db::Row credit =
        row(QStringLiteral("select count(*), sum(ACCBAL) from CUSTOMERS where ACCBAL >= ?"), {0.005});
    b.customersInCredit = credit.value(0).toInt();
    b.owedToCustomers = Money::fromStored(credit.value(1));

    // A quantity below zero is a part booked onto work orders before the delivery that covers it came in: the
    // shop does not hold it, and valuing it below zero would take goods never had off the stock's worth.
    const db::Row stock = row(QStringLiteral("select count(*), sum(QTY), sum(QTY * coalesce(COST, 0)) from PARTS "
                                             "where QTY > 0"));
    b.partsInStock = stock.value(0).toInt();
    b.unitsInStock = stock.value(1).toLongLong();
    b.stockAtCost = Money::fromStored(stock.value(2));
    const db::Row short_ = row(QStringLiteral("select count(*), sum(QTY) from PARTS where QTY < 0"));
    b.partsBelowZero = short_.value(0).toInt();
    b.unitsBelowZero = -short_.value(1).toLongLong();

    // What is on order is read from the purchase items themselves: an item issued to the vendor and not yet
    // received, at the price on the order, which is what the delivery will cost (the part's own cost price is
    // the last delivery's). The parts' ONORDER counts move with these very items at every purchasing step, but
    // carry no price.
    const db::Row onOrder =
        row(QStringLiteral("select count(*), sum(ORDERED), sum(ORDERED * coalesce(COST, 0)) "
                           "from ORDERDETAILS where ISORDERED = 1 and coalesce(ISRECEIVED, 0) = 0"));
    b.itemsOnOrder = onOrder.value(0).toInt();
    b.unitsOnOrder = onOrder.value(1).toLongLong();
    b.onOrderAtCost = Money::fromStored(onOrder.value(2));
    snapshot.commit();
    return b;
}

} // namespace rz::reports
