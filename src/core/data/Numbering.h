#pragma once

#include <QString>
#include <optional>

namespace rz {

class Session;

// The display number kinds: which records carry an ID built from a prefix and a width of the options row.
enum class NumberKind { Customer = 1, Vendor = 2, Technician = 3, Part = 4, PurchaseOrder = 5, WorkOrder = 6 };

namespace numbering {

// The larger of the table's generator and its largest key; the generator is moved up to the table when it
// lags behind, so a key drawn next never collides with a stored row.
int synchronizeKey(Session& session, const QString& keyColumn, const QString& table);

// Advances the generator GEN_<base>_ID by one and returns the new value.
int nextKey(Session& session, const QString& generatorBase);

// The digits left-padded with "0" to the width; nothing when the digits are longer than the width.
std::optional<QString> zeroPad(const QString& digits, int width);

// Prefix followed by the number padded to the width (a width below 4 counts as 8). A number longer than the
// width keeps all its digits.
QString formatDisplayNumber(const QString& prefix, int width, const QString& number);

// The display number of a kind (1 to 6; any other number: no prefix, width 10) for a number, with the prefix
// and width of the options row.
QString displayNumber(Session& session, int kind, const QString& number);

} // namespace numbering
} // namespace rz
