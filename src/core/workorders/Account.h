#pragma once

#include "core/base/Money.h"

namespace rz {

class Session;

namespace workorders {

// The one way a customer's account balance changes: ACCBAL := ACCBAL - amount (a negative amount raises it).
// The balance is read and taken to the cent, the amount taken off, and the whole cents written back, so an
// unrounded balance of an older database is settled to the cent with its next change; a balance never set
// counts as 0. Inside the command's transaction the customer's row is locked from the reading to the writing.
// A customer that does not exist is left alone. Throws rz::Error when the stored balance is no number.
void updateAccount(Session& session, int cid, Money amount);
// The same for an amount that is still a double: the last line of defence against a payment or a balance that
// is not a number. Throws rz::Error, changing nothing, for an amount that is not finite or too large.
void updateAccount(Session& session, int cid, double amount);

} // namespace workorders
} // namespace rz
