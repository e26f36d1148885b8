#include "core/workorders/Completion.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/MessageFunnel.h"
#include "core/data/Session.h"
#include "core/db/DbError.h"
#include "core/app/RecordNames.h"
#include "core/workorders/Account.h"
#include "core/workorders/Stock.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QDate>

namespace rz::workorders {

namespace {

const QString kWorkOrderColumns = QStringLiteral("select STATUS, CHANGE, CID, CUSTBALANCE, ACCDEDUCTION, VID, "
                                                 "ADDBALANCE, PREVIOUSSERVICE, DATEPAID from WORKORDERS "
                                                 "where WORKID = ?");

db::QueryResult readWorkOrder(Session& s, int workid)
{
    return s.query(kWorkOrderColumns, {workid});
}

// What the user hears when another workstation completed, voided or deleted the work order first (status -1:
// the row is gone).
QString takenElsewhereText(int status)
{
    const QString what = status == -1           ? QStringLiteral("deleted")
                         : status == kCompleted ? QStringLiteral("completed")
                                                : QStringLiteral("voided");
    return QStringLiteral("This work order was %1 on another workstation a moment ago; nothing was changed here.")
        .arg(what);
}

// The work order row as it stands now, held by this transaction until it ends: a second workstation running a
// command on the same work order waits here until this one is done, and then finds what this one wrote (or is
// refused with the conflict, never both going ahead).
db::QueryResult claimWorkOrder(Session& s, int workid)
{
    try {
        return s.query(kWorkOrderColumns + QStringLiteral(" with lock"), {workid});
    } catch (const db::DbError& e) {
        if (e.kind() != db::DbError::Kind::UpdateConflict)
            throw;
        // The other workstation's command ended while this one waited for the row. If it completed, voided or
        // deleted the work order, say so: trying again would only meet a work order that has moved on.
        const db::QueryResult now = readWorkOrder(s, workid);
        const int status = now.isEmpty() ? -1 : now.value(0, QStringLiteral("STATUS")).toInt();
        if (status == -1 || status == kCompleted || status == kVoided)
            throw rz::Error(takenElsewhereText(status), e.engineMessage());
        throw rz::Error(QStringLiteral("This work order is being changed on another workstation; nothing was "
                                       "changed. Try again in a moment."),
                        e.engineMessage());
    }
}

const QString kChangedElsewhere = QStringLiteral("This work order was changed on another workstation while you "
                                                 "were answering; nothing was changed here. Please look at it "
                                                 "again and complete it once more.");

QVariant vehicleLastService(Session& s, const QVariant& vid)
{
    const db::QueryResult v = s.query(QStringLiteral("select * from vehicles where vid = ?"), {vid});
    return v.isEmpty() ? QVariant() : v.value(0, QStringLiteral("LASTSERVICE"));
}

// The amounts completion settles, each taken to the cent: a fraction of a cent left by an older database is
// no change to pay out and no debt.
struct Settlement
{
    Money change;
    Money balance;
    Money deduction;

    explicit Settlement(const db::QueryResult& wo)
        : change(Money::fromStored(wo.value(0, QStringLiteral("CHANGE")))),
          balance(Money::fromStored(wo.value(0, QStringLiteral("CUSTBALANCE")))),
          deduction(Money::fromStored(wo.value(0, QStringLiteral("ACCDEDUCTION"))))
    {
    }
    bool operator==(const Settlement&) const = default;
};

// "Void work order WO000042 for John Smith?": the work order by its number and its customer; the catalogue's
// question for a work order without a number.
QString voidQuestion(Session& s, int workid)
{
    const db::QueryResult wo = s.query(QStringLiteral("select w.ID, c.FIRSTNAME, c.LASTNAME, c.COMPANYNAME from "
                                                      "WORKORDERS w left join CUSTOMERS c on c.CID = w.CID "
                                                      "where w.WORKID = ?"),
                                       {workid});
    const QString title =
        wo.isEmpty() ? QString()
                     : recordTitle(QStringLiteral("WORKORDERS"), [&wo](const QString& c) { return wo.value(0, c); });
    if (title.isEmpty())
        return catalogue::text(Text::ConfirmVoid);
    QString customer = (wo.value(0, QStringLiteral("FIRSTNAME")).toString() + QLatin1Char(' ') +
                        wo.value(0, QStringLiteral("LASTNAME")).toString())
                           .simplified();
    if (customer.isEmpty())
        customer = wo.value(0, QStringLiteral("COMPANYNAME")).toString().simplified();
    return customer.isEmpty() ? QStringLiteral("Void %1?").arg(title)
                              : QStringLiteral("Void %1 for %2?").arg(title, customer);
}

} // namespace

CompleteOutcome completeWorkOrder(Session& session, MessageFunnel& messages, int workid, int currentUser)
{
    if (!messages.ask(catalogue::text(Text::ConfirmComplete)))
        return CompleteOutcome::NotConfirmed;
    const db::QueryResult seen = readWorkOrder(session, workid);
    if (seen.isEmpty())
        return CompleteOutcome::NotFound;
    if (seen.value(0, QStringLiteral("STATUS")).toInt() != kInProgress) {
        messages.inform(catalogue::text(Text::MustBeInProgress));
        return CompleteOutcome::NotInProgress;
    }

    // Every question comes before anything is written or held: another workstation must never wait on this
    // customer or work order while the user here reads a question.
    const Settlement asked(seen);
    bool settle = false;
    if (!asked.change.isZero())
        settle = messages.ask(catalogue::text(Text::ConfirmCreditChange));
    else if (!asked.balance.isZero())
        settle = messages.ask(catalogue::text(Text::ConfirmDebitBalance));

    TransactionGuard guard(session);
    const db::QueryResult wo = claimWorkOrder(session, workid);
    if (wo.isEmpty())
        return CompleteOutcome::NotFound;
    if (wo.value(0, QStringLiteral("STATUS")).toInt() != kInProgress) {
        guard.rollback();
        const int status = wo.value(0, QStringLiteral("STATUS")).toInt();
        messages.inform(status == kCompleted || status == kVoided ? takenElsewhereText(status)
                                                                  : catalogue::text(Text::MustBeInProgress));
        return CompleteOutcome::NotInProgress;
    }
    // The answers were given about the amounts read before; amounts changed since then were never agreed to.
    if (Settlement(wo) != asked) {
        guard.rollback();
        messages.inform(kChangedElsewhere);
        return CompleteOutcome::ChangedElsewhere;
    }
    const int cid = wo.value(0, QStringLiteral("CID")).toInt();
    const QVariant vid = wo.value(0, QStringLiteral("VID"));

    Money accountChange;
    if (settle && !asked.change.isZero()) {
        updateAccount(session, cid, -asked.change); // the change stays on the account as credit
        accountChange = asked.change;
    } else if (settle && !asked.balance.isZero()) {
        updateAccount(session, cid, asked.balance); // the unpaid amount becomes debt
        accountChange = -asked.balance;
    }
    accountChange -= asked.deduction;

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
    const db::QueryResult seen = readWorkOrder(session, workid);
    if (seen.isEmpty())
        return VoidOutcome::NotFound;
    if (!messages.ask(voidQuestion(session, workid)))
        return VoidOutcome::NotConfirmed;

    bool stockRanOut = false;
    {
        TransactionGuard guard(session);
        const db::QueryResult wo = claimWorkOrder(session, workid);
        if (wo.isEmpty())
            return VoidOutcome::NotFound;
        const int status = wo.value(0, QStringLiteral("STATUS")).toInt();
        if (status == kVoided) {
            guard.rollback();
            // Voided before the question was asked: nothing to say. Voided by another workstation while it was
            // on the screen: the user is told that this one did nothing.
            if (seen.value(0, QStringLiteral("STATUS")).toInt() != kVoided)
                messages.inform(takenElsewhereText(kVoided));
            return VoidOutcome::AlreadyVoided;
        }
        const QVariant vid = wo.value(0, QStringLiteral("VID"));
        const QDate previous = wo.value(0, QStringLiteral("PREVIOUSSERVICE")).toDate();
        const QDate paid = wo.value(0, QStringLiteral("DATEPAID")).toDate();

        // The vehicle's service date goes back only while no later completion has moved it since, and never to
        // before a completion of the vehicle that still stands: two work orders completed on one day both set
        // it, and voiding one of them leaves the other's date.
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
                    session.execute(QStringLiteral("update vehicles set lastservice = ? where vid =?"),
                                    {restored, vid});
            }
        }

        // Completion booked ADDBALANCE, which already holds any deduction. A deduction taken on a work order
        // that was never completed is on no ADDBALANCE: it is given back by itself, or the customer's credit
        // vanishes.
        Money giveBack = Money::fromStored(wo.value(0, QStringLiteral("ADDBALANCE")));
        if (status != kCompleted)
            giveBack -= Money::fromStored(wo.value(0, QStringLiteral("ACCDEDUCTION")));
        if (!giveBack.isZero())
            updateAccount(session, wo.value(0, QStringLiteral("CID")).toInt(), giveBack);

        // The day it was voided stays with it: the revenue of that day was taken back then.
        session.execute(QStringLiteral("update WORKORDERS set STATUS = ?, DATEVOIDED = ? where WORKID = ?"),
                        {int(kVoided), clock::today(), workid});
        const db::QueryResult lines = session.query(
            QStringLiteral("select PID, QTY from USEDPARTS where WORKID = ? order by WORKID, UPID"), {workid});
        for (const db::Row& line : lines.rows)
            if (!line[0].isNull() && updateStock(session, line[0].toInt(), -line[1].toInt(), {}))
                stockRanOut = true;
        guard.commit();
    }
    // The suggested order list is a window the user may leave open: it comes only once nothing is held.
    if (stockRanOut && suggest)
        suggest();
    return VoidOutcome::Voided;
}

} // namespace rz::workorders
