#pragma once

#include "core/shell/Rights.h"

#include <QString>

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

    // Runs the rights check for a command; false (after the refusal message) when the user lacks the right.
    bool allowed(Right right) const { return checkRight(rights, right, *messages); }
};

// Reads the option cache from the options row.
OptionCache loadOptionCache(Session& session);

} // namespace rz
