#pragma once

#include "core/base/CatalogueText.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class RecordDataset;

// How the shop tells one record from the others in a question: what it calls a row of the table and the
// number and name the row carries, "part P000123 Brake disc", "customer C-001 John Smith". Empty for a table
// the shop has no word for, or a row that carries neither number nor name.
QString recordTitle(const QString& table, const std::function<QVariant(const QString& column)>& value);
// The same for the current row of a dataset.
QString recordTitle(const RecordDataset& row);

// The question before a record is deleted, naming it: "Delete part P000123 Brake disc?". A question that
// warns of more than the record ("... would delete all the sub data") keeps its warning after the name. The
// catalogue's question as it is when there is no title.
QString deleteQuestion(const QString& title, Text question);

} // namespace rz
