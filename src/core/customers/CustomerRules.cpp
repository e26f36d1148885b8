#include "CustomerRules.h"

#include "data/Numbering.h"
#include "data/RecordDataset.h"
#include "data/Schema.h"
#include "shell/Catalogue.h"
#include "shell/Formats.h"
#include "shell/RecordHelpers.h"
#include "shell/SharedDatasets.h"
#include "shell/ShellState.h"

#include <QLocale>
#include <QRegularExpression>

namespace rz::customers {

namespace {

constexpr int kFirstModelYear = 1900;
constexpr int kCustomerNumbering = static_cast<int>(NumberKind::Customer);
constexpr int kAllTaxes = 3;

} // namespace

bool openCustomerRecord(ShellState& state)
{
    RecordDataset& customers = *state.data->customerData;
    state.data->refs.current = &customers;
    const int highest = numbering::synchronizeKey(*state.session, QStringLiteral("CID"), QStringLiteral("Customers"));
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
        return catalogue::text(115);
    // Keys start at 1, so 0 means that no customer carries the ID.
    const int owner =
        helpers.lookUpInteger(QStringLiteral("id"), QStringLiteral("Customers"), id, QStringLiteral("CID"));
    if (owner != 0 && owner != cid.toInt())
        return catalogue::text(36);
    return {};
}

void settleCustomer(Session& session, RecordDataset& customers)
{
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
    if (state.data->vehicleData->value(QStringLiteral("VID")).toInt() > 0)
        return false;
    numbering::synchronizeKey(*state.session, QStringLiteral("VID"), QStringLiteral("VEHICLES"));
    return true;
}

QString registrationRefusal(RecordHelpers& helpers, const QString& typedRegistration, const QVariant& vid)
{
    if (helpers.runQuery(catalogueStatement(85, {}), {typedRegistration.trimmed()}) > 0 &&
        helpers.rows().value(0, QStringLiteral("VID")).toInt() != vid.toInt())
        return catalogue::text(86);
    return {};
}

QString modelYearRefusal(const QString& typedYear, const QDate& today)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const QString year = typedYear.trimmed();
    if (year.isEmpty())
        return {};
    if (!fourDigits.match(year).hasMatch())
        return catalogue::text(87);
    const int y = year.toInt();
    if (y < kFirstModelYear || y > today.year() + 1)
        return catalogue::text(87);
    return {};
}

void settleVehicle(Session& session, RecordDataset& vehicles)
{
    if (vehicles.value(QStringLiteral("VID")).toInt() == 0)
        vehicles.setValue(QStringLiteral("VID"),
                          numbering::nextKey(session, schema::generatorBaseFor(QStringLiteral("VEHICLES"))));
}

QStringList storedVehicleValues(RecordHelpers& helpers, const QString& column)
{
    // The distinct-values statement read here rather than through fillDistinctList, which writes a missing
    // number as "0" and would suggest a model year 0.
    QStringList stored;
    helpers.runQuery(catalogueStatement(88, {column, QStringLiteral("vehicles")}));
    for (const db::Row& row : helpers.rows().rows) {
        const QString value = row.isEmpty() ? QString() : numberText(row[0]);
        if (!value.trimmed().isEmpty())
            stored << value;
    }
    return stored;
}

std::optional<QVariant> numberFromText(const QString& text, bool integer)
{
    // Only plain digits: the C conversions would also take "1e5", "inf" or "0x1F", which nobody types on purpose.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    if (integer) {
        if (!whole.match(t).hasMatch())
            return std::nullopt;
        const int v = QLocale::c().toInt(t, &ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<QVariant>(v) : std::nullopt;
}

QString numberRefusal(const QString& caption, const QString& text, bool integer)
{
    if (numberFromText(text, integer))
        return {};
    return integer ? QStringLiteral("\"%1\" takes a whole number: please type digits only.").arg(caption.trimmed())
                   : QStringLiteral("\"%1\" takes a number: please type digits only, with a full stop before any "
                                    "decimals.")
                         .arg(caption.trimmed());
}

QString numberText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return format::general(value.toDouble());
    return value.toString();
}

} // namespace rz::customers
