#pragma once

#include "core/base/Money.h"

#include <QStringList>
#include <optional>

namespace rz {

class Session;

// Running totals for the Main tab: how many customers owe money and how much, and how many parts are at or
// below their reorder point with nothing on order. Counting them means reading every customer and every part,
// which a large shop cannot do in the blink the Main tab has. Triggers on CUSTOMERS and PARTS write, in the
// same transaction as the row, a small change row into SHOPTOTALS whenever a row starts or stops counting or
// its debt changes; the figures are the sums of those rows. Each change is a row of its own, so two
// workstations saving at once never wait for each other on a shared counter. Reading folds the rows into one
// per figure now and then.
namespace runningtotals {

struct Figures
{
    int customersInDebt = 0;
    Money owedByCustomers; // what they owe together, each balance rounded to the cent (a positive amount)
    int partsToReorder = 0;
};

// The triggers that keep the totals, made after the tables.
QStringList creationStatements();
// The row that says the totals are complete: written with the first fill, and by a new (empty) database.
QString completeMarkerStatement();
// Whether the database keeps the totals: a database made before them, or whose fill was cut short, does not.
bool isComplete(Session& session);
// Gives the database the totals: the table and triggers where they are missing, then the figures counted from
// the rows stored, in one transaction with the mark that they are complete.
void install(Session& session);
// The figures, or nothing when the database does not keep them (the caller counts them the long way).
std::optional<Figures> read(Session& session);
// Folds the change rows of each figure into one, when there are more than a few. It runs in a transaction of
// its own and gives way when another workstation folds at the same moment (the figures stay right either way);
// inside a running command's transaction it does nothing. Any other failure is rolled back and thrown.
void fold(Session& session);

} // namespace runningtotals
} // namespace rz
