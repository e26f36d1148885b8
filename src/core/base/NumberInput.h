#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace rz {

// What a number box holds: null for an empty box, the number for digits with an optional sign and a full
// stop before decimals, nothing when the text is not such a number. "nan", "inf", "1e5", "0x1F" and numbers
// too large to hold are not numbers here: nothing typed can become a value that is not finite.
std::optional<QVariant> numberFromText(const QString& text, bool integer);

// The warning for a number box whose text is not a number, naming the box by its caption; empty when the
// text is a number or empty.
QString numberRefusal(const QString& caption, const QString& text, bool integer);

// How the windows show a stored number: as typed back, with a full stop and no trailing zeros.
QString numberText(const QVariant& value);

} // namespace rz
