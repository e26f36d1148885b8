/*
 * Holds the rules the customer and vehicle windows apply around a record. The open functions run
 * when a window opens and bring the table's key generator up to the table. The refusal functions
 * test typed values before OK and return a warning, or an empty text. The settle functions run
 * after the checks and draw a key from the generator for a row that has none. startNewCustomer
 * fills a new customer's defaults. storedVehicleValues supplies drop-down suggestions from
 * existing rows.
 */
#include "core/customers/CustomerRules.h"
#include "core/base/NumberInput.h"

#include "core/base/Catalogue.h"
#include "core/base/Formats.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"

#include <QLocale>
#include <QRegularExpression>

namespace rz::customers {

namespace {

// The lowest model year modelYearRefusal accepts.
constexpr int kFirstModelYear = 1900;
// The customer numbering kind, as the int that displayNumber takes.
constexpr int kCustomerNumbering = static_cast<int>(NumberKind::Customer);
// The TAXOPITON value startNewCustomer gives a new customer.
constexpr int kAllTaxes = 3;

} // namespace

bool openCustomerRecord(ShellState& state)
{
    RecordDataset& customers = *state.data->customers;
    // The generator is synchronized for every row, new or old; its result is the highest key.
    // Example: highest 41 proposes the display number for "42".
    const int highest = numbering::synchronizeKey(*state.session, QStringLiteral("CID"), QStringLiteral("Customers"));
    // Only an ID that is blank after trimming marks the row as new, so an ID made only of spaces
    // is replaced.
    if (!customers.value(QStringLiteral("ID")).toString().trimmed().isEmpty())
        return false;
    customers.setValue(QStringLiteral("ID"),
                       numbering::displayNumber(*state.session, kCustomerNumbering, QString::number(highest + 1)));
    return true;
}

QString customerRefusal(RecordHelpers& helpers, const QString& typedId, const QVariant& cid)
{
    const QString id = typedId.trimmed();
    if (id.isEmpty())
        return catalogue::text(Text::IdLeftBlank);
    // Keys start at 1, so 0 means that no customer carries the ID.
    const int owner =
        helpers.lookUpInteger(QStringLiteral("id"), QStringLiteral("Customers"), id, QStringLiteral("CID"));
    // An ID owned by the row itself passes. Example: editing cid 7 with an ID owned by 7 passes,
    // while an ID owned by 9 is refused. A new row's null cid reads as 0, so any owner refuses it.
    if (owner != 0 && owner != cid.toInt())
        return catalogue::text(Text::CodeExists);
    return {};
}

void settleCustomer(Session& session, RecordDataset& customers)
{
    // A CID of 0 or null marks a new customer; an existing key is never replaced.
    if (customers.value(QStringLiteral("CID")).toInt() == 0)
        customers.setValue(QStringLiteral("CID"),
                           numbering::nextKey(session, schema::generatorBaseFor(QStringLiteral("CUSTOMERS"))));
}

void startNewCustomer(RecordDataset& customers)
{
    customers.setValue(QStringLiteral("ACCBAL"), 0.0);
    customers.setValue(QStringLiteral("TAXOPITON"), kAllTaxes);
    customers.setValue(QStringLiteral("GENDER"), 0);
}

bool openVehicleRecord(ShellState& state)
{
    // An existing vehicle leaves the generator alone. Unlike a customer, a new vehicle gets no
    // proposed display number.
    if (state.data->customerVehicles->value(QStringLiteral("VID")).toInt() > 0)
        return false;
    numbering::synchronizeKey(*state.session, QStringLiteral("VID"), QStringLiteral("VEHICLES"));
    return true;
}

QString registrationRefusal(RecordHelpers& helpers, const QString& typedRegistration, const QVariant& vid)
{
    // Only the first vehicle found with the trimmed registration is compared with vid. A match on
    // the row's own key passes.
    if (helpers.runQuery(QStringLiteral("Select * from vehicles where reg=? "), {typedRegistration.trimmed()}) > 0 &&
        helpers.rows().value(0, QStringLiteral("VID")).toInt() != vid.toInt())
        return catalogue::text(Text::RegistrationExists);
    return {};
}

QString modelYearRefusal(const QString& typedYear, const QDate& today)
{
    // Static, so the pattern is compiled once; the year is checked after trimming.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const QString year = typedYear.trimmed();
    if (year.isEmpty())
        return {};
    if (!fourDigits.match(year).hasMatch())
        return catalogue::text(Text::ModelYearInvalid);
    const int y = year.toInt();
    // With today in year Y, Y+1 passes and Y+2 is refused, as is 1899.
    if (y < kFirstModelYear || y > today.year() + 1)
        return catalogue::text(Text::ModelYearInvalid);
    return {};
}

void settleVehicle(Session& session, RecordDataset& vehicles)
{
    // As for customers, only a VID of 0 or null draws a new key.
    if (vehicles.value(QStringLiteral("VID")).toInt() == 0)
        vehicles.setValue(QStringLiteral("VID"),
                          numbering::nextKey(session, schema::generatorBaseFor(QStringLiteral("VEHICLES"))));
}

QStringList storedVehicleValues(RecordHelpers& helpers, const QString& column)
{
    // The distinct-values statement read here rather than through fillDistinctList, which writes a missing
    // number as "0" and would suggest a model year 0.
    QStringList stored;
    // statementWithNames fills the two %s with the column and the table. The row count is not
    // used; the rows are read back from helpers.
    helpers.runQuery(
        statementWithNames(QStringLiteral("select distinct %s from %s "), {column, QStringLiteral("vehicles")}));
    for (const db::Row& row : helpers.rows().rows) {
        // numberText turns numeric values into text. A row with no value, or one that is blank
        // after trimming, adds nothing.
        const QString value = row.isEmpty() ? QString() : numberText(row[0]);
        if (!value.trimmed().isEmpty())
            stored << value;
    }
    return stored;
}

} // namespace rz::customers
