/*
 * Builds the words that name one record in a delete question. recordTitle upper-cases the table
 * name, finds it in a fixed naming table, reads that table's columns through a getter the caller
 * supplies, and joins the noun, the number and the names. The dataset overload feeds it the
 * current row. deleteQuestion puts the title in front of the catalogue's question, or returns the
 * catalogue's question alone when the title is empty.
 */
#include "core/app/RecordNames.h"

#include "core/base/Catalogue.h"
#include "core/data/RecordDataset.h"
#include "core/data/Schema.h"

#include <QHash>
#include <QStringList>

namespace rz {

namespace {

// A row's title: the noun, the number column, the name columns, and the column that names the row when the
// name columns are empty (a customer known by the company alone).
struct Naming
{
    const char* noun;
    // Null for tables whose rows carry no number (the lines, charges and lookup lists), and
    // recordTitle then leaves the number out.
    const char* number;
    QStringList names;
    // Read only when every name column came out empty.
    const char* otherwise = nullptr;
};

const QHash<QString, Naming>& namings()
{
    // Keys are upper case because recordTitle upper-cases the table name before the lookup. The
    // static is built on the first call and shared after that.
    static const QHash<QString, Naming> table = {
        {QStringLiteral("CUSTOMERS"), {"customer", "ID", {"FIRSTNAME", "LASTNAME"}, "COMPANYNAME"}},
        {QStringLiteral("VEHICLES"), {"vehicle", "REG", {"MAKE", "MODEL"}}},
        {QStringLiteral("PARTS"), {"part", "ID", {"DESCRIPTION"}}},
        {QStringLiteral("VENDORS"), {"vendor", "ID", {"NAME"}}},
        {QStringLiteral("TECH"), {"technician", "ID", {"FIRSTNAME", "LASTNAME"}}},
        {QStringLiteral("WORKER"), {"user", "USERNAME", {"FIRSTNAME", "LASTNAME"}}},
        {QStringLiteral("WORKORDERS"), {"work order", "ID", {}}},
        {QStringLiteral("ORDERS"), {"purchase order", "ID", {"VENDORNAME"}}},
        {QStringLiteral("USEDPARTS"), {"parts line", nullptr, {"DESCRIPTION"}}},
        {QStringLiteral("USEDLABOR"), {"labor line", nullptr, {"DESCRIPTIONX"}}},
        {QStringLiteral("VOZAVORAV"), {"charge", nullptr, {"DESCRIPTION"}}},
        {QStringLiteral("DEPT"), {"department", nullptr, {"NAME"}}},
        {QStringLiteral("LOCATIONS"), {"location", nullptr, {"NAME"}}},
        {QStringLiteral("MANUFACTURERS"), {"manufacturer", nullptr, {"NAME"}}},
        {QStringLiteral("PARTSCATS"), {"parts category", nullptr, {"NAME"}}},
        {QStringLiteral("LABORTYPES"), {"labor group", nullptr, {"TYPENAME"}}},
        {QStringLiteral("LABORCATS"), {"work type", nullptr, {"NAME"}}},
    };
    return table;
}

QString textOf(const QVariant& v)
{
    // simplified() trims and collapses inner whitespace, so " Brake   disc " becomes "Brake disc".
    // Null gives the empty text, which recordTitle drops.
    return v.isNull() ? QString() : v.toString().simplified();
}

} // namespace

QString recordTitle(const QString& table, const std::function<QVariant(const QString& column)>& value)
{
    const auto found = namings().constFind(table.toUpper());
    if (found == namings().constEnd())
        return {};
    const Naming& n = found.value();
    QStringList words;
    // An empty name column is skipped rather than leaving a double space in the title.
    for (const QString& column : n.names)
        if (const QString w = textOf(value(column)); !w.isEmpty())
            words << w;
    // Example: a customer with empty FIRSTNAME and LASTNAME but COMPANYNAME "Acme" gets the words
    // ["Acme"].
    if (words.isEmpty() && n.otherwise)
        if (const QString w = textOf(value(QLatin1String(n.otherwise))); !w.isEmpty())
            words << w;
    // The number is prepended after the names are gathered so that it comes first: ID "C-001" with
    // John and Smith gives "customer C-001 John Smith".
    if (n.number)
        if (const QString number = textOf(value(QLatin1String(n.number))); !number.isEmpty())
            words.prepend(number);
    // A number alone is enough. Work orders have no name columns, so their title is either "work
    // order" and the ID, or empty.
    if (words.isEmpty())
        return {};
    return QLatin1String(n.noun) + QLatin1Char(' ') + words.join(QLatin1Char(' '));
}

QString recordTitle(const RecordDataset& row)
{
    return recordTitle(QLatin1String(row.table().name), [&row](const QString& column) { return row.value(column); });
}

QString deleteQuestion(const QString& title, Text question)
{
    if (title.isEmpty())
        return catalogue::text(question);
    const QString named = QStringLiteral("Delete %1?").arg(title);
    // These three questions say no more than a plain delete question, so the named question
    // replaces them. Any other question keeps its text after the name.
    if (question == Text::ConfirmDeleteSelected || question == Text::ConfirmDeleteRecord ||
        question == Text::AskDeleteThis)
        return named;
    return named + QLatin1Char(' ') + catalogue::text(question);
}

} // namespace rz
