#pragma once

#include <QString>
#include <QVariant>

namespace rz::format {

// Money as the grids and totals show it: thousands separators and two decimals ("#,##0.00").
QString money(double value);
// Money without thousands separators, as typed back into a box ("##0.00").
QString plainMoney(double value);
// A number in the general format: up to 15 significant digits, no trailing zeros, full stop as decimal
// separator whatever the user's locale (statements and stored texts rely on it).
QString general(double value);

} // namespace rz::format
