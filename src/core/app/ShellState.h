#pragma once

#include "core/app/Rights.h"

#include <QString>
#include <functional>

namespace rz {

class Session;
class SharedDatasets;
class RecordHelpers;
class MessageFunnel;

// The main window's copy of the options that the windows read often.
struct OptionCache
{
    double tax1Rate = 0;
    double tax2Rate = 0;
    QString tax1Name;
    QString tax2Name;
    QString businessType; // the item term: "Vehicles", "Boats", ...
};

// What the main window owns and shares with every window it opens: the connection, the shared datasets, the
// general-purpose query, the current user with the rights, and the option cache. Windows receive it by
// reference; none of them outlives the main window.
struct ShellState
{
    Session* session = nullptr;
    SharedDatasets* data = nullptr;
    RecordHelpers* helpers = nullptr;
    MessageFunnel* messages = nullptr;

    int currentUser = 0; // WID of the worker who logged in
    QString userName;    // as typed at the last successful login, trimmed
    AccessRights rights;
    OptionCache options;
    bool dataDatabaseChosen = true;
    // The suggested order list, offered when a part booked on a work order runs out. It opens only once the
    // command that took the part has committed or rolled back, never while its transaction holds rows that the
    // other counters wait for: until then the request is kept as pending (workorders::offerSuggestedList).
    // The purchasing windows provide it; while it is empty nothing is shown.
    std::function<void()> suggestedOrderList;
    bool suggestedListPending = false;
    // The printed documents, in the print preview: a purchase order by its OID, a work order as the customer's
    // invoice by its WORKID. The report windows provide them; while one is empty its command says the function is
    // not available.
    std::function<void(int oid)> printPurchaseOrder;
    std::function<void(int workId)> printWorkOrder;

    // Runs the rights check for a command; false (after the refusal message) when the user lacks the right.
    bool allowed(Right right) const { return checkRight(rights, right, *messages); }
};

// Reads the option cache from the options row.
OptionCache loadOptionCache(Session& session);

} // namespace rz
