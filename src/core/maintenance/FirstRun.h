#pragma once

#include <QString>
#include <QStringList>

namespace rz {

class Session;

// The kinds of business offered at first start, in the order shown; the last one means "the text typed
// below".
QStringList businessTypes();
constexpr int kBusinessTypedBelow = 6;

// The business type is asked after the first login into the shop's own data database, until it has been
// answered once; the demonstration database is never asked.
[[nodiscard]] bool businessQuestionNeeded(Session& session, bool dataDatabaseChosen);

// Stores the answer: the typed text (trimmed) when there is one, otherwise the selected kind of business, and
// nothing when "It's below" was left with an empty box. In every case the question counts as answered.
void applyBusinessType(Session& session, int selectedIndex, const QString& typed);

} // namespace rz
