// The demonstration shop's work orders as the shop lived them: opened at the counter, given their lines, paid,
// deducted from accounts, completed and now and then voided - every figure worked out by the rules the work
// order window and the completion and void commands apply, and every account changed the way they change it.
#include "core/base/Error.h"
#include "core/demo/DemoCatalogue.h"
#include "core/demo/DemoRandom.h"
#include "core/demo/DemoShop.h"
#include "core/workorders/Account.h"
#include "core/workorders/LineRules.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QStringList>
#include <QTime>
#include <cmath>
#include <queue>
#include <unordered_map>

namespace rz::demo {

namespace {

using namespace rz::workorders;

// A parts line's "Inv. Added" and "Inv. Waiting", a labor line's "OK" and "waiting".
constexpr int kLineDone = 1;
constexpr int kLineWaiting = 2;
// The payment methods, in the order of the window's list.
constexpr int kCash = 1;
constexpr int kCard = 2;
constexpr int kCheck = 3;
constexpr int kCoupon = 4;
constexpr int kPaypal = 5;

enum class Fate { Open, Completed, VoidedOpen, VoidedAfterCompletion };

struct PartLine
{
    int upid, part, qty, status;
    Money cost, total;
};
struct LaborLine
{
    int ulid, tech, workType, status, startSecond, memo; // tech 0: none; memo -1: none
    Money rate;
    double hours;
    Money total;
};
struct MiscLine
{
    int misid, charge;
    Money cost;
};

struct WorkOrder
{
    int workid = 0, vehicle = 0, day = 0, second = 0, createdUser = 1, job = 0, problem = 0;
    Fate fate = Fate::Completed;
    bool neverEdited = false; // saved from the first page only: still "Open" and without lines
    int eventDay = 0;         // when it was paid and completed, or last edited
    int discountPercent = 0;
    std::vector<PartLine> parts;
    std::vector<LaborLine> labor;
    std::vector<MiscLine> misc;

    bool completes() const { return fate == Fate::Completed || fate == Fate::VoidedAfterCompletion; }
    bool voided() const { return fate == Fate::VoidedOpen || fate == Fate::VoidedAfterCompletion; }
};

// How a work order's story ended, as its row shows it.
struct Outcome
{
    int cid = 0;
    int status = kOpen;
    Totals totals;
    bool deducted = false; // "Deduct From Customer's Account" was pressed
    int method = kCash;
    QVariant details, dateDone, completedUser, previousService;
    Money addBalance; // what completion booked on the account
};

QStringList alternatives(const char* s)
{
    return text(s).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

int workTypeIndex(const QString& name)
{
    for (size_t i = 0; i < kWorkTypes.size(); ++i)
        if (name == text(kWorkTypes[i].name))
            return static_cast<int>(i);
    throw rz::Error(QStringLiteral("The demonstration jobs name an unknown work type \"%1\".").arg(name));
}

int partTemplateIndex(const QString& name)
{
    for (size_t i = 0; i < kPartTemplates.size(); ++i)
        if (name == text(kPartTemplates[i].name))
            return static_cast<int>(i);
    throw rz::Error(QStringLiteral("The demonstration jobs name an unknown part \"%1\".").arg(name));
}

class History
{
public:
    History(Shop& shop, Writer& writer)
        : m_shop(shop), m_writer(writer), m_random(shop.size.seed, kWorkOrderStream),
          m_payments(shop.size.seed, kPaymentStream)
    {
        m_diagnostics = workTypeIndex(text(kDiagnostics));
        // The jobs name their work types and parts; look them up once.
        for (const Job& job : kJobs) {
            std::vector<int> work, parts;
            for (const QString& name : alternatives(job.work))
                work.push_back(workTypeIndex(name));
            for (const QString& name : alternatives(job.parts))
                parts.push_back(partTemplateIndex(name));
            m_jobWork.push_back(work);
            m_jobParts.push_back(parts);
            m_jobProblems.push_back(alternatives(job.problems));
        }
        m_balances.assign(static_cast<size_t>(qMax(0, shop.size.customers)), Money());
    }

    void write()
    {
        const int count = qMax(0, m_shop.size.workOrders);
        if (count == 0)
            return;
        if (m_shop.owner.empty())
            throw rz::Error(QStringLiteral("Demonstration work orders need at least one customer."));
        Random& r = m_random;
        const int days = static_cast<int>(m_shop.openDays.size());
        using Event = std::pair<int, int>; // day, work order key
        std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events;
        std::unordered_map<int, WorkOrder> pending;
        const auto settleNext = [&] {
            settle(pending.at(events.top().second));
            pending.erase(events.top().second);
            events.pop();
        };

        // Through the day the counter opens work orders one after another, from half past seven on.
        constexpr int opening = 7 * 3600 + 30 * 60;
        constexpr int lastSecond = 24 * 3600 - 1;
        const int meanGap = qMax(1, static_cast<int>(10.0 * 3600 / (static_cast<double>(count) / days + 1)));
        int second = opening, dayOfPrevious = -1;
        for (int i = 0; i < count; ++i) {
            WorkOrder w;
            w.workid = i + 1;
            // A few every day, in key order.
            w.day = qMin(days - 1, static_cast<int>((i + r.unit()) * days / count));
            if (i == 0 || w.day != dayOfPrevious)
                second = opening;
            dayOfPrevious = w.day;
            second = qMin(lastSecond, second + r.between(1, 2 * meanGap));
            w.second = second;
            // What happened before this day is settled before the day begins.
            while (!events.empty() && events.top().first < w.day)
                settleNext();
            plan(w, static_cast<double>(i + 1) / count, days, count - 1 - i);
            events.emplace(w.eventDay, w.workid);
            pending.emplace(w.workid, std::move(w));
        }
        while (!events.empty())
            settleNext();
    }

private:
    // The customers arrive over the years: early on the shop sees a quarter of them, by the end all.
    int vehiclesKnownAt(double fraction) const
    {
        const double share = 0.25 + 0.75 * fraction;
        const int vehicles = static_cast<int>(m_shop.owner.size());
        return qBound(1, static_cast<int>(std::ceil(static_cast<double>(vehicles) * share)), vehicles);
    }

    // Creates a work order with its lines and decides how its story ends.
    void plan(WorkOrder& w, double fraction, int days, int newerOnes)
    {
        Random& r = m_random;
        w.vehicle = r.index(static_cast<size_t>(vehiclesKnownAt(fraction)));
        const size_t vehicle = static_cast<size_t>(w.vehicle);
        if (m_shop.firstVisit[vehicle] == 0) {
            // A new vehicle is entered on its first visit, and the vehicle window stores that day as its last
            // service.
            m_shop.firstVisit[vehicle] = m_shop.openDays[static_cast<size_t>(w.day)];
            m_shop.lastService[vehicle] = m_shop.openDays[static_cast<size_t>(w.day)];
        }
        w.createdUser = m_shop.openUsers[static_cast<size_t>(r.index(m_shop.openUsers.size()))];
        w.job = r.skewed(kJobs.size());
        w.problem = r.index(m_jobProblems[static_cast<size_t>(w.job)].size());

        // The newest work orders are still in the workshop: those of the last few days, and in a quiet shop at
        // least the last few.
        const int age = days - 1 - w.day;
        const double byDay = age == 0 ? 0.85 : age == 1 ? 0.5 : age == 2 ? 0.3 : age <= 5 ? 0.1 : 0.0;
        const double byTurn = newerOnes < 5 ? 0.8 : newerOnes < 15 ? 0.5 : newerOnes < 30 ? 0.2 : 0.0;
        if (r.chance(qMax(byDay, byTurn)))
            w.fate = Fate::Open;
        else if (r.chance(0.03))
            w.fate = r.chance(0.5) ? Fate::VoidedAfterCompletion : Fate::VoidedOpen;
        else
            w.fate = Fate::Completed;
        w.neverEdited = !w.completes() && r.chance(age == 0 ? 0.4 : 0.1);

        if (!w.neverEdited)
            addLines(w);

        if (!w.completes() && !w.neverEdited) {
            // Work in progress: perhaps waiting for a part or for a technician.
            const double u = r.unit();
            if (u < 0.25 && !w.parts.empty())
                w.parts[static_cast<size_t>(r.index(w.parts.size()))].status = kLineWaiting;
            else if (u < 0.5 && !w.labor.empty()) {
                w.labor[static_cast<size_t>(r.index(w.labor.size()))].status = kLineWaiting;
                if (!w.parts.empty() && r.chance(0.4))
                    w.parts[static_cast<size_t>(r.index(w.parts.size()))].status = kLineWaiting;
            }
        }
        if (!w.neverEdited && r.chance(0.07))
            w.discountPercent = 5 * r.between(1, 4);

        int delay = 0;
        if (w.completes()) {
            const double u = r.unit();
            delay = u < 0.55 ? 0 : u < 0.8 ? 1 : u < 0.92 ? 2 : r.between(3, 5);
        }
        w.eventDay = qMin(days - 1, w.day + delay);
    }

    void addLines(WorkOrder& w)
    {
        Random& r = m_random;
        const int startSecond = w.second;
        for (int workType : m_jobWork[static_cast<size_t>(w.job)])
            addLabor(w, workType, startSecond);
        if (r.chance(0.08))
            addLabor(w, m_diagnostics, startSecond);
        for (int templ : m_jobParts[static_cast<size_t>(w.job)]) {
            const std::vector<int>& choices = m_shop.partsOfTemplate[static_cast<size_t>(templ)];
            if (choices.empty() || r.chance(0.15))
                continue;
            const int part = choices[static_cast<size_t>(r.index(choices.size()))];
            const PartTemplate& t = kPartTemplates[static_cast<size_t>(templ)];
            PartLine line;
            line.upid = ++m_lastUpid;
            line.part = part;
            // Tires go on in pairs or as a set of four.
            line.qty = t.category == kTireCategory ? (r.chance(0.6) ? 2 : 4) : r.between(t.qtyFrom, t.qtyTo);
            // The selling price of the day the item was chosen.
            line.cost = m_shop.parts[static_cast<size_t>(part)].sell;
            line.total = line.cost.times(line.qty);
            line.status = kLineDone;
            w.parts.push_back(line);
        }
        if (r.chance(0.18)) {
            MiscLine line;
            line.misid = ++m_lastMisid;
            line.charge = r.skewed(kCharges.size());
            const Charge& c = kCharges[static_cast<size_t>(line.charge)];
            line.cost = r.money(Money::fromDouble(c.from), Money::fromDouble(c.to));
            w.misc.push_back(line);
        }
    }

    void addLabor(WorkOrder& w, int workType, int startSecond)
    {
        Random& r = m_random;
        const WorkType& t = kWorkTypes[static_cast<size_t>(workType)];
        LaborLine line;
        line.ulid = ++m_lastUlid;
        line.workType = workType;
        line.tech = m_shop.size.technicians > 0 && !r.chance(0.03) ? r.between(1, m_shop.size.technicians) : 0;
        line.rate = Money::fromDouble(kLaborGroups[static_cast<size_t>(t.group)].rate);
        if (r.chance(0.05))
            line.rate -= Money::fromCents(1000); // a rate typed by hand for a good customer
        line.hours = t.hours;
        if (r.chance(0.25)) {
            // The time actually taken, entered as hours and minutes.
            const int minutes = qMax(5, static_cast<int>(std::lround(t.hours * 60 * (0.7 + 0.9 * r.unit()) / 5)) * 5);
            line.hours = minutes / 60 + (minutes % 60) / 60.0;
        }
        line.total = line.rate.times(line.hours);
        line.status = kLineDone;
        line.startSecond = qMin(23 * 3600 + 59 * 60, startSecond + r.between(5, 120) * 60);
        line.memo = r.chance(0.1) ? r.index(kWorkDone.size()) : -1;
        w.labor.push_back(line);
    }

    // The one way an account changes, as the program makes it: ACCBAL := ACCBAL - amount. The history keeps
    // its own copy of each balance, which is what the window shows when the clerk decides on a deduction.
    void updateAccount(size_t customer, Money amount)
    {
        workorders::updateAccount(m_writer.session(), static_cast<int>(customer) + 1, amount);
        m_balances[customer] -= amount;
    }

    // The day the work order was last touched: payment, account deduction, completion and voiding, in the
    // order in which the windows make them.
    void settle(const WorkOrder& w)
    {
        Random& r = m_payments;
        const size_t customer = static_cast<size_t>(m_shop.owner[static_cast<size_t>(w.vehicle)]);
        Outcome o;
        o.cid = static_cast<int>(customer) + 1;
        Totals& t = o.totals;

        // What the lists add up to, and what they make of the status when the work order is opened again; one
        // saved from its first page still shows what the new window showed.
        LineSummary parts, labor, misc;
        for (const PartLine& l : w.parts) {
            parts.sum += l.total;
            parts.waiting = parts.waiting || l.status != kLineDone;
        }
        for (const LaborLine& l : w.labor) {
            labor.sum += l.total;
            labor.waiting = labor.waiting || l.status != kLineDone;
        }
        for (const MiscLine& l : w.misc)
            misc.sum += l.cost;
        o.status = derivedStatus(parts, labor, w.neverEdited);

        computeTotals(t, parts.sum, labor.sum, misc.sum, o.status, m_shop.tax1Rate, m_shop.tax2Rate);
        if (w.discountPercent != 0) {
            t.discount = discountForPercent(t.subtotal, w.discountPercent);
            computeTotals(t, parts.sum, labor.sum, misc.sum, o.status, m_shop.tax1Rate, m_shop.tax2Rate);
        }

        // "Deduct From Customer's Account": the clerk uses it when the account shows a credit.
        const Money balance = m_balances[customer];
        o.deducted = !w.neverEdited && (w.completes() ? (balance.isPositive() ? r.chance(0.8) : r.chance(0.01))
                                                      : balance.isPositive() && r.chance(0.03));
        bool deductionPending = false;
        if (o.deducted) {
            const Deduction d = deductionFor(balance, t.grandTotal, t.accDeduction);
            t.accDeduction = d.amount;
            deductionPending = d.pending;
        }

        if (w.completes())
            pay(o);
        applyBalanceRule(t);
        if (deductionPending)
            updateAccount(customer, t.accDeduction); // on acceptance of the work order window

        if (w.completes()) {
            // Completion: the change left on the account, or the unpaid balance put on it - or neither, when
            // the clerk says no.
            if (!t.change.isZero()) {
                if (r.chance(0.35)) {
                    updateAccount(customer, -t.change);
                    o.addBalance = t.change;
                }
            } else if (!t.custBalance.isZero()) {
                if (r.chance(0.85)) {
                    updateAccount(customer, t.custBalance);
                    o.addBalance = -t.custBalance;
                }
            }
            o.addBalance -= t.accDeduction;
            const qint64 day = m_shop.openDays[static_cast<size_t>(w.eventDay)];
            qint64& vehicleService = m_shop.lastService[static_cast<size_t>(w.vehicle)];
            const qint64 previous = vehicleService;
            vehicleService = day;
            o.completedUser = m_shop.completeUsers[static_cast<size_t>(r.index(m_shop.completeUsers.size()))];
            o.dateDone = QDate::fromJulianDay(day);
            o.previousService = QDate::fromJulianDay(previous);
            o.status = kCompleted;
            // Voided while the vehicle still shows this completion: its previous service date comes back.
            if (w.voided() && QDate::fromJulianDay(previous) > QDate(1970, 1, 1) && vehicleService == day)
                vehicleService = previous;
        }
        if (w.voided()) {
            // Voiding gives back every account effect the work order still holds: what completion booked, or a
            // deduction taken on a work order that was never completed.
            const Money giveBack = o.status == kCompleted ? o.addBalance : o.addBalance - t.accDeduction;
            if (!giveBack.isZero())
                updateAccount(customer, giveBack);
            o.status = kVoided;
        }
        insertWorkOrder(w, o);
        m_writer.advance();
        m_writer.commitNowAndThen();
    }

    // The payment method and what the customer typed in the "Paid" box.
    void pay(Outcome& o)
    {
        Random& r = m_payments;
        const Money due = o.totals.grandTotal - o.totals.accDeduction;
        const double m = r.unit();
        o.method = m < 0.45 ? kCash : m < 0.83 ? kCard : m < 0.93 ? kCheck : m < 0.95 ? kCoupon : kPaypal;
        if (o.method == kCard)
            o.details = QStringLiteral("**** %1").arg(r.between(0, 9999), 4, 10, QLatin1Char('0'));
        else if (o.method == kCheck)
            o.details = QStringLiteral("Check %1").arg(r.between(1001, 9999));
        const double u = r.unit();
        if (!due.isPositive())
            o.totals.paid = Money();
        else if (u < 0.1) // on account, or part of it: a share of the amount due, the cents left off
            o.totals.paid = r.chance(0.4) ? Money() : Money::fromCents(due.cents() * r.between(30, 90) / 100);
        else if (u < (o.method == kCash ? 0.35 : 0.13)) { // a round sum, change due
            const qint64 step = due.cents() < 5000 ? 500 : due.cents() < 20000 ? 1000 : 2000;
            o.totals.paid = Money::fromCents((due.cents() / step + 1) * step);
        } else
            o.totals.paid = due;
    }

    void insertWorkOrder(const WorkOrder& w, const Outcome& o)
    {
        const Totals& t = o.totals;
        const QString problem = m_jobProblems[static_cast<size_t>(w.job)][w.problem];
        const QDate created = m_shop.dayAt(w.day);
        const QTime time = QTime::fromMSecsSinceStartOfDay(w.second * 1000);
        static const QString workOrderSql = insertStatement(
            "WORKORDERS", "WORKID, ID, CID, STATUS, THEDATE, THETIME, LABORTOTAL, PARTSTOTAL, SUBTOTAL, SPECIAL, "
                          "CUSTBALANCE, PAID, CHANGE, PAYMENTMETHOD, PAYMENTDETAILS, DATEPAID, TAX1, TAX2, DATECOMP, "
                          "PRIORITY, DESCRIBEDPROBLEM, VID, DISCOUNT, GRANDTOTAL, ACCDEDUCTION, ACCDEDUCTED, "
                          "CREATEDUSER, COMPLETEDUSER, ADDBALANCE, PREVIOUSSERVICE");
        m_writer.insert(workOrderSql, {w.workid,
                                       m_shop.displayNumber(NumberKind::WorkOrder, w.workid),
                                       o.cid,
                                       o.status,
                                       created,
                                       time,
                                       t.laborTotal.toVariant(),
                                       t.partsTotal.toVariant(),
                                       t.subtotal.toVariant(),
                                       t.special.toVariant(),
                                       t.custBalance.toVariant(),
                                       t.paid.toVariant(),
                                       t.change.toVariant(),
                                       o.method,
                                       o.details,
                                       o.dateDone,
                                       t.tax1.toVariant(),
                                       t.tax2.toVariant(),
                                       o.dateDone,
                                       1,
                                       problem,
                                       w.vehicle + 1,
                                       t.discount.toVariant(),
                                       t.grandTotal.toVariant(),
                                       t.accDeduction.toVariant(),
                                       o.deducted ? 1 : 0,
                                       w.createdUser,
                                       o.completedUser,
                                       o.addBalance.toVariant(),
                                       o.previousService});

        static const QString partSql =
            insertStatement("USEDPARTS", "UPID, PID, WORKID, QTY, FROMINVENTORY, COST, TOTALCOST, DESCRIPTION, STATUS");
        for (const PartLine& l : w.parts)
            m_writer.insert(partSql, {l.upid, l.part + 1, w.workid, l.qty, 1, l.cost.toVariant(), l.total.toVariant(),
                                      m_shop.parts[static_cast<size_t>(l.part)].description, l.status});
        static const QString laborSql = insertStatement(
            "USEDLABOR",
            "ULID, WORKID, TECHID, RATE, HOURS, STARTDATE, STARTTIME, TOTALCOST, WORKTYPE, DESCRIPTIONX, MEMO, STATUS");
        for (const LaborLine& l : w.labor)
            m_writer.insert(laborSql,
                            {l.ulid, w.workid, orNull(l.tech > 0, l.tech), l.rate.toVariant(), l.hours, created,
                             QTime::fromMSecsSinceStartOfDay(l.startSecond * 1000), l.total.toVariant(), l.workType + 1,
                             text(kWorkTypes[static_cast<size_t>(l.workType)].name),
                             orNull(l.memo >= 0, text(kWorkDone[static_cast<size_t>(qMax(0, l.memo))])), l.status});
        static const QString miscSql = insertStatement("VOZAVORAV", "MISID, WORKID, DESCRIPTION, COST");
        for (const MiscLine& l : w.misc)
            m_writer.insert(miscSql, {l.misid, w.workid, text(kCharges[static_cast<size_t>(l.charge)].description),
                                      l.cost.toVariant()});
    }

    Shop& m_shop;
    Writer& m_writer;
    Random m_random;   // the work orders and their lines
    Random m_payments; // what happens on the day they are settled
    std::vector<QStringList> m_jobProblems;
    std::vector<std::vector<int>> m_jobWork, m_jobParts;
    int m_diagnostics = 0;
    std::vector<Money> m_balances; // per customer, as the account updates leave it
    int m_lastUpid = 0, m_lastUlid = 0, m_lastMisid = 0;
};

} // namespace

void writeWorkOrders(Shop& shop, Writer& writer)
{
    History(shop, writer).write();
}

} // namespace rz::demo
