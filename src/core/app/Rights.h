#pragma once

#include <QString>
#include <array>

namespace rz {

class Session;
class MessageFunnel;

// The sixteen rights, in the column order of WORKER.
enum class Right {
    ViewReports,
    VoidWorkOrder,
    ModifyCustomers,
    CreatePOrder,
    ReceivePOrder,
    OpenWorkOrder,
    CompleteWorkOrder,
    Technicians,
    Vendors,
    LaborGroups,
    WorkTypes,
    ModifyUsers,
    ViewSuggested,
    ModifyParts,
    ModifyOptions,
    Backup,
};
constexpr int kRightCount = 16;

// The WORKER column that holds a right ("VIEWREPORTS", ..., "BACKUP").
QString rightColumn(Right right);

// The rights of the logged-in worker; all refused until the first login.
struct AccessRights
{
    std::array<bool, kRightCount> granted{};
    bool has(Right r) const { return granted[static_cast<size_t>(r)]; }
};

// Reads the rights of a worker: every non-zero value grants, zero and null refuse. An unknown worker has none.
AccessRights loadRights(Session& session, int wid);

// True when the right is granted; otherwise shows "You have been denied access to this area of the software!"
// as information and returns false.
bool checkRight(const AccessRights& rights, Right right, MessageFunnel& messages);

} // namespace rz
