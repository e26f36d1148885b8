#pragma once

#include <functional>

namespace rz {

class Session;

namespace workorders {

// Moves an item's stock by n (positive takes from stock, negative gives back); stock may go negative. Returns
// whether the stock reached zero, judged on the stock before the move. When it did and suggest is given, it is
// called first (the suggested order list).
bool updateStock(Session& session, int pid, int n, const std::function<void()>& suggest = {});

} // namespace workorders
} // namespace rz
