/*
 * Binds the vendor window and its menu commands to the shared vendor dataset and the Vendors table
 * keyed by VENID, through the numbered-record helpers. The window calls openVendorRecord on
 * opening, vendorRefusal on OK, then settleVendor once the refusal is empty.
 */
#include "core/inventory/Vendors.h"

#include "core/base/Catalogue.h"
#include "core/data/RecordDataset.h"
#include "core/inventory/NumberedRecords.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"

namespace rz::inventory {

namespace {

const NumberedTable kVendors{QStringLiteral("Vendors"), QStringLiteral("VENID"), NumberKind::Vendor};

} // namespace

bool openVendorRecord(ShellState& state)
{
    RecordDataset& vendors = *state.data->vendorsData;
    // The vendor dataset becomes the current record dataset before its number is proposed.
    state.data->refs.current = &vendors;
    return proposeNumber(*state.session, vendors, kVendors);
}

QString vendorRefusal(RecordHelpers& helpers, const QString& typedNumber, const QString& typedName,
                      const QVariant& venid)
{
    // Blank number first, then blank name, then the lookup, so only the first problem found is
    // shown.
    if (typedNumber.trimmed().isEmpty())
        return catalogue::text(Text::IdLeftBlank);
    if (typedName.trimmed().isEmpty())
        return catalogue::text(Text::VendorNameBlank);
    return numberTakenRefusal(helpers, kVendors, typedNumber, venid);
}

void settleVendor(Session& session, RecordDataset& vendor)
{
    settleNumberedRecord(session, vendor, kVendors);
}

void addVendors(ShellState& state, const std::function<bool()>& showWindow)
{
    addNumberedRecords(state, *state.data->vendorsData, showWindow);
}

void editVendor(ShellState& state, const QString& number, const std::function<bool()>& showWindow)
{
    editNumberedRecord(state, *state.data->vendorsData, number, showWindow);
}

void deleteVendor(ShellState& state, const QString& number)
{
    deleteNumberedRecord(state, *state.data->vendorsData, kVendors, number);
}

} // namespace rz::inventory
