#pragma once

namespace rz {

class Session;

namespace workorders {

// The one way a customer's account balance changes: ACCBAL := ACCBAL - amount (a negative amount raises it).
// The amount is bound, so no regional number format can garble it; a balance never set counts as 0.
void updateAccount(Session& session, int cid, double amount);

} // namespace workorders
} // namespace rz
