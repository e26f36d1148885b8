#pragma once

#include "core/base/Money.h"

namespace rz {

class Session;

namespace reports {

// What customers and the outlet owe each other, and what the stock is worth at cost, as the database holds
// them now: it keeps no history of balances or stock, so these are today's figures whatever day is asked.
struct BalanceSheet
{
    // A negative account balance is money the customer owes; a positive one is money the outlet holds for
    // the customer. A hair either side of zero left by an old unrounded figure is neither.
    Money owedByCustomers; // positive
    int customersOwing = 0;
    Money owedToCustomers; // positive
    int customersInCredit = 0;

    // Parts with stock, valued at their cost price.
    Money stockAtCost;
    int partsInStock = 0;
    qint64 unitsInStock = 0;
    // Parts booked out beyond their stock: not valued (the shop does not hold them), only counted.
    int partsBelowZero = 0;
    qint64 unitsBelowZero = 0; // a positive number of units short

    // Purchase items issued to vendors and not yet received, at the price on the order.
    Money onOrderAtCost;
    int itemsOnOrder = 0;
    qint64 unitsOnOrder = 0;

    Money assets() const { return owedByCustomers + stockAtCost; }
    Money liabilities() const { return owedToCustomers; }
    Money net() const { return assets() - liabilities(); }
};

BalanceSheet balanceSheet(Session& session);

} // namespace reports
} // namespace rz
