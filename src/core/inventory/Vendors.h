#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class RecordDataset;
class RecordHelpers;
class Session;
struct ShellState;

namespace inventory {

// The vendors the shop buys parts from: rows of the shared vendor dataset, known to users by their number (ID)
// and to parts and purchase orders by their key (VENID).

// Opening the vendor window on the current row of the shared vendor dataset: it becomes the current record
// dataset, the vendors' key generator is brought up to the table, and a row without a number (a new vendor) is
// offered the display number after the highest key. True when the row is a new vendor.
bool openVendorRecord(ShellState& state);

// The warning that refuses the vendor window's "&Ok", in the order of the checks: a blank number, a blank name,
// a number that another vendor carries. venid is the key of the row being edited (0 or null for a new one).
// Empty when the vendor may be saved.
QString vendorRefusal(RecordHelpers& helpers, const QString& typedNumber, const QString& typedName,
                      const QVariant& venid);

// After the checks: the number is kept without blanks around it and a new vendor draws its key.
void settleVendor(Session& session, RecordDataset& vendor);

// "&New Vendor...": new vendors one after another, each in its own transaction.
void addVendors(ShellState& state, const std::function<bool()>& showWindow);
// "&Edit Vendor...": the vendor with that number, the vendor list filtered to it meanwhile.
void editVendor(ShellState& state, const QString& number, const std::function<bool()>& showWindow);
// "&Delete Vendor...": asks, then deletes the vendors with that number. Parts and purchase orders keep the key
// and show no vendor any more.
void deleteVendor(ShellState& state, const QString& number);

} // namespace inventory
} // namespace rz
