#include "core/workorders/WorkOrderSave.h"

#include "core/base/Catalogue.h"
#include "core/base/Money.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/workorders/Account.h"
#include "core/workorders/WorkOrderRecords.h"

#include <QHash>

namespace rz::workorders {

namespace {

// The columns the save writes, as they were before it: put back when a later step fails.
const char* const kWritten[] = {"STATUS",      "PAYMENTMETHOD", "PAID", "GRANDTOTAL", "ACCDEDUCTION",
                                "CUSTBALANCE", "CHANGE",        "ID",   "WORKID"};

SaveResult refused(SaveOutcome outcome, Text reason)
{
    return {outcome, catalogue::text(reason)};
}

// Another work order already carries the number (blanks around it removed). workid is the key of the row being
// accepted, 0 for a new one; keys start at 1, so 0 means that no work order carries the number.
bool numberTaken(RecordHelpers& helpers, const QString& typedNumber, int workid)
{
    const int owner = helpers.lookUpInteger(QStringLiteral("id"), QStringLiteral("Workorders"), typedNumber.trimmed(),
                                            QStringLiteral("Workid"));
    return owner != 0 && owner != workid;
}

} // namespace

QString paidRefusal()
{
    return QStringLiteral("Enter a valid number. Enter only figures and the decimal separator");
}

SaveResult saveWorkOrder(Session& session, RecordHelpers& helpers, RecordDataset& workOrder, const SaveRequest& request)
{
    const int cid = workOrder.value(QStringLiteral("CID")).toInt();
    const int vid = workOrder.value(QStringLiteral("VID")).toInt();
    if (request.typedNumber.trimmed().isEmpty())
        return refused(SaveOutcome::NumberBlank, Text::IdLeftBlank);
    if (cid < 1)
        return refused(SaveOutcome::NoCustomer, Text::NoCustomerSelected);
    if (vid < 1)
        return refused(SaveOutcome::NoVehicle, Text::NoVehicleSelected);
    std::optional<Money> paid;
    if (request.typedPaid) {
        const QString text = request.typedPaid->trimmed();
        paid = Money::fromText(text.isEmpty() ? QStringLiteral("0") : text);
        if (!paid)
            return {SaveOutcome::PaidNotANumber, paidRefusal()};
    }
    if (numberTaken(helpers, request.typedNumber, workOrder.value(QStringLiteral("WORKID")).toInt()))
        return refused(SaveOutcome::NumberTaken, Text::CodeExists);

    QHash<QString, QVariant> before;
    for (const char* column : kWritten)
        before.insert(QLatin1String(column), workOrder.value(QLatin1String(column)));
    // The account change is undone with the save's own part of the command, not the lines before it.
    TransactionGuard guard(session, TransactionGuard::Join::AtSavepoint);
    try {
        workOrder.setValue(QStringLiteral("STATUS"), request.status);
        workOrder.setValue(QStringLiteral("PAYMENTMETHOD"), request.paymentMethod);
        if (paid)
            workOrder.setValue(QStringLiteral("PAID"), paid->toVariant());
        rebalance(workOrder);
        if (request.deductionPending)
            updateAccount(session, cid, Money::fromStored(workOrder.value(QStringLiteral("ACCDEDUCTION"))));
        workOrder.setValue(QStringLiteral("ID"), request.typedNumber.trimmed());
        if (workOrder.value(QStringLiteral("WORKID")).toInt() == 0)
            workOrder.setValue(QStringLiteral("WORKID"),
                               numbering::nextKey(session, schema::generatorBaseFor(QStringLiteral("WORKORDERS"))));
        guard.commit();
    } catch (...) {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            workOrder.setValue(it.key(), it.value());
        throw;
    }
    return {};
}

} // namespace rz::workorders
