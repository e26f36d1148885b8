#include "core/workorders/Completion.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/MessageFunnel.h"
#include "core/data/Session.h"
#include "core/workorders/Account.h"
#include "core/workorders/Stock.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QDate>

namespace rz::workorders {

namespace {

db::QueryResult readWorkOrder(Session& s, int workid)
{
    return s.query(QStringLiteral("select STATUS, CHANGE, CID, CUSTBALANCE, ACCDEDUCTION, VID, ADDBALANCE, "
                                  "PREVIOUSSERVICE, DATEPAID from WORKORDERS where WORKID = ?"),
                   {workid});
}

QVariant vehicleLastService(Session& s, const QVariant& vid)
{
    const db::QueryResult v = s.query(catalogue::text(Text::VehicleByKeyQuery).trimmed() + QStringLiteral(" ?"), {vid});
    return v.isEmpty() ? QVariant() : v.value(0, QStringLiteral("LASTSERVICE"));
}

} // namespace

CompleteOutcome completeWorkOrder(Session& session, MessageFunnel& messages, int workid, int currentUser)
{
    if (!messages.ask(catalogue::text(Text::ConfirmComplete)))
        return CompleteOutcome::NotConfirmed;
    db::QueryResult wo = readWorkOrder(session, workid);
    if (wo.isEmpty())
        return CompleteOutcome::NotFound;
    if (wo.value(0, QStringLiteral("STATUS")).toInt() != kInProgress) {
        messages.inform(catalogue::text(Text::MustBeInProgress));
        return CompleteOutcome::NotInProgress;
    }

    TransactionGuard guard(session);
    wo = readWorkOrder(session, workid); // as this transaction sees it
    // Taken to the cent: a fraction of a cent left by an older database is no change to pay out and no debt.
    const Money change = Money::fromStored(wo.value(0, QStringLiteral("CHANGE")));
    const Money balance = Money::fromStored(wo.value(0, QStringLiteral("CUSTBALANCE")));
    const Money deduction = Money::fromStored(wo.value(0, QStringLiteral("ACCDEDUCTION")));
    const int cid = wo.value(0, QStringLiteral("CID")).toInt();
    const QVariant vid = wo.value(0, QStringLiteral("VID"));

    Money accountChange;
    if (!change.isZero()) {
        if (messages.ask(catalogue::text(Text::ConfirmCreditChange))) {
            updateAccount(session, cid, -change); // the change stays on the account as credit
            accountChange = change;
        }
    } else if (!balance.isZero()) {
        if (messages.ask(catalogue::text(Text::ConfirmDebitBalance))) {
            updateAccount(session, cid, balance); // the unpaid amount becomes debt
            accountChange = -balance;
        }
    }
    accountChange -= deduction;

    const QVariant previousService = vehicleLastService(session, vid);
    const QDate today = clock::today();
    session.execute(QStringLiteral("update WORKORDERS set STATUS = ?, COMPLETEDUSER = ?, ADDBALANCE = ?, "
                                   "DATEPAID = ?, DATECOMP = ?, PREVIOUSSERVICE = ? where WORKID = ?"),
                    {int(kCompleted), currentUser, accountChange.toVariant(), today, today, previousService, workid});
    session.execute(QStringLiteral("Update vehicles set lastservice=? where vid=?"), {today, vid});
    guard.commit();
    return CompleteOutcome::Completed;
}

VoidOutcome voidWorkOrder(Session& session, MessageFunnel& messages, int workid, const std::function<void()>& suggest)
{
    if (readWorkOrder(session, workid).isEmpty())
        return VoidOutcome::NotFound;
    if (!messages.ask(catalogue::text(Text::ConfirmVoid)))
        return VoidOutcome::NotConfirmed;

    TransactionGuard guard(session);
    const db::QueryResult wo = readWorkOrder(session, workid);
    const int status = wo.value(0, QStringLiteral("STATUS")).toInt();
    if (status == kVoided)
        return VoidOutcome::AlreadyVoided;
    const QVariant vid = wo.value(0, QStringLiteral("VID"));
    const QDate previous = wo.value(0, QStringLiteral("PREVIOUSSERVICE")).toDate();
    const QDate paid = wo.value(0, QStringLiteral("DATEPAID")).toDate();

    // The vehicle's service date goes back only while no later completion has moved it since, and never to
    // before a completion of the vehicle that still stands: two work orders completed on one day both set it,
    // and voiding one of them leaves the other's date.
    if (previous.isValid() && previous > QDate(1970, 1, 1)) {
        const QDate current = vehicleLastService(session, vid).toDate();
        if (current.isValid() && current == paid) {
            const QDate standing =
                session
                    .scalar(QStringLiteral("select max(DATECOMP) from WORKORDERS where VID = ? and STATUS = ? "
                                           "and WORKID <> ?"),
                            {vid, int(kCompleted), workid})
                    .toDate();
            const QDate restored = standing.isValid() && standing > previous ? standing : previous;
            if (restored != current)
                session.execute(QStringLiteral("update vehicles set lastservice = ? where vid =?"), {restored, vid});
        }
    }

    // Completion booked ADDBALANCE, which already holds any deduction. A deduction taken on a work order that
    // was never completed is on no ADDBALANCE: it is given back by itself, or the customer's credit vanishes.
    Money giveBack = Money::fromStored(wo.value(0, QStringLiteral("ADDBALANCE")));
    if (status != kCompleted)
        giveBack -= Money::fromStored(wo.value(0, QStringLiteral("ACCDEDUCTION")));
    if (!giveBack.isZero())
        updateAccount(session, wo.value(0, QStringLiteral("CID")).toInt(), giveBack);

    session.execute(QStringLiteral("update WORKORDERS set STATUS = ? where WORKID = ?"), {int(kVoided), workid});
    const db::QueryResult lines =
        session.query(QStringLiteral("select PID, QTY from USEDPARTS where WORKID = ? order by UPID"), {workid});
    for (const db::Row& line : lines.rows)
        if (!line[0].isNull())
            updateStock(session, line[0].toInt(), -line[1].toInt(), suggest);
    guard.commit();
    return VoidOutcome::Voided;
}

} // namespace rz::workorders
