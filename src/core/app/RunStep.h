#pragma once

#include "core/base/Error.h"
#include "core/app/RecordCommand.h"

#include <QString>
#include <functional>

namespace rz {

// The one way a window runs a step that may fail. A failure cannot travel up through the event loop: it is
// told through the message funnel as a record command tells it (the key message for a taken key, which record
// another workstation holds when the table is given, the error's own words otherwise) and the step reports
// false. Only rz::Error is caught; anything else is a fault and is not hidden.
//
//     if (!runStep(*state.messages, [&] { oid = purchasing::createOrder(...); }))
//         return;
inline bool runStep(MessageFunnel& messages, const std::function<void()>& step, const QString& table = {})
{
    try {
        step();
        return true;
    } catch (const rz::Error& e) {
        showRecordFailure(messages, e, table);
        return false;
    }
}

} // namespace rz
