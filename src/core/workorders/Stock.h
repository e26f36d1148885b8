#pragma once

#include <functional>

namespace rz {

class Session;

namespace workorders {

// Moves an item's stock by n (positive takes from stock, negative gives back); stock may go negative. Returns
// whether the stock reached zero, judged on the stock before the move (stock - n below 1). When it did and
// suggest is given, suggest is called first (the suggested order list).
//
// Stock is taken only from a part that exists: taking from a part that was deleted throws rz::Error and
// changes nothing. Giving back to a part that was deleted changes no stock and returns false, so a line
// whose part is gone can still be deleted and its work order still voided.
bool updateStock(Session& session, int pid, int n, const std::function<void()>& suggest = {});

} // namespace workorders
} // namespace rz
