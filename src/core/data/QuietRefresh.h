#pragma once

#include "core/base/Error.h"
#include "core/data/RecordDataset.h"

namespace rz {

// Reads a dataset again after a command changed what it shows (stock, balances, service dates). A dataset that
// cannot be read now is left as it is and is read by the next command that needs it: the command itself has
// already succeeded or failed on its own terms, and a failed refresh must not turn one into the other. A
// closed or missing dataset, or one the user is editing, is left alone.
inline void refreshQuietly(RecordDataset* dataset)
{
    if (!dataset || dataset->state() != RecordDataset::State::Browse)
        return;
    try {
        dataset->refresh();
    } catch (const rz::Error&) {
    }
}

} // namespace rz
