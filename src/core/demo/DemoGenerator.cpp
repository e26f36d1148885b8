// The demonstration database: a repair shop with fifteen years of history, built the way the program itself
// would have built it day after day, so that every total, account balance and service date agrees with the
// rules the windows apply. This file writes the shop - options, workers, catalogues, vendors, technicians,
// parts, customers and vehicles; its work orders are written by DemoWorkOrders.cpp.
#include "core/demo/DemoGenerator.h"

#include "core/base/Error.h"
#include "core/data/RunningTotals.h"
#include "core/data/Schema.h"
#include "core/demo/DemoCatalogue.h"
#include "core/demo/DemoRandom.h"
#include "core/demo/DemoShop.h"

#include <QStringList>
#include <cmath>

namespace rz {

namespace {

using namespace rz::demo;

// Generates the demonstration rows through one short-lived Generator: its constructor fixes the
// history window and the open days, and run() writes each table in a fixed order through a Writer
// that counts progress and commits in batches. Each section builds its own Random from the size's
// seed and a stream constant of its own, so how much one section draws does not change what
// another gets. A Shop value carries what later steps need: display-number prefixes and widths,
// tax rates, the users who may open or complete work orders, the stocked parts, and for each
// vehicle its owner, first visit and last service. Vehicle ownership is laid out before the work
// orders and the vehicles are written after them, because the work orders fill in the vehicles'
// dates; generateDemoData then folds the running totals.
constexpr int kYearsOfHistory = 15;
// A new customer has both taxes applied.
constexpr int kAllTaxes = 3;

// Meant for a single run on a new database: run() refuses a session with an open transaction or
// with records already in it.
class Generator
{
public:
    // openDays holds the Julian day number of every day in the window except Sundays; a size whose
    // lastDay is invalid makes today the last day.
    Generator(Session& session, const DemoSize& size, const std::function<void(qint64, qint64)>& progress)
        : m_session(session), m_writer(session, progress)
    {
        m_shop.size = size;
        m_shop.lastDay = size.lastDay.isValid() ? size.lastDay : QDate::currentDate();
        // Going back fifteen years and forward one day makes the window exactly fifteen years
        // long, counting both ends.
        m_shop.firstDay = m_shop.lastDay.addYears(-kYearsOfHistory).addDays(1);
        // The shop is closed on Sundays.
        for (QDate d = m_shop.firstDay; d <= m_shop.lastDay; d = d.addDays(1))
            if (d.dayOfWeek() != Qt::Sunday)
                m_shop.openDays.push_back(d.toJulianDay());
    }

    // The order of the steps is required: checkEmpty comes before any write, layOutCustomers comes
    // before setTotal because the vehicle count comes from it, customers come before the work
    // orders that change their accounts, work orders come before the vehicles whose dates they
    // set, and the generators are set only once every key is in.
    void run()
    {
        checkEmpty();
        layOutCustomers();
        const DemoSize& size = m_shop.size;
        // The total adds work orders, customers, vehicles (one per owner entry) and parts.
        // Negative sizes count as zero, as in the loops' own qMax guards. The part, customer and
        // vehicle loops each call advance() once per row.
        m_writer.setTotal(qMax(0, size.workOrders) + qMax(0, size.customers) +
                          static_cast<qint64>(m_shop.owner.size()) + qMax(0, size.parts));
        m_writer.begin();
        writeOptions();
        writeWorkers();
        writeCatalogues();
        writeVendors();
        writeTechnicians();
        writeParts();
        // The customers come in with empty accounts, which their work orders then change.
        writeCustomers();
        writeWorkOrders(m_shop, m_writer);
        writeVehicles();
        setGenerators();
        m_writer.commit();
        m_writer.finish();
    }

private:
    // WORKER's row with WID 1 is left out of the count, so only other workers make the database
    // count as used; any row counted stops the run before anything has been written.
    void checkEmpty()
    {
        if (m_session.inTransaction())
            throw rz::Error(QStringLiteral("Demonstration data is written in its own transactions; another one "
                                           "is still open."));
        const qint64 rows = m_session
                                .scalar(QStringLiteral(
                                    "select (select count(*) from CUSTOMERS) + (select count(*) from VEHICLES) + "
                                    "(select count(*) from WORKORDERS) + (select count(*) from PARTS) + "
                                    "(select count(*) from VENDORS) + (select count(*) from TECH) + "
                                    "(select count(*) from LABORCATS) + (select count(*) from WORKER where WID <> 1) "
                                    "from RDB$DATABASE"))
                                .toLongLong();
        if (rows > 0)
            throw rz::Error(QStringLiteral("Demonstration data goes only into a new database; this one already "
                                           "holds records."));
    }

    void insert(const QString& sql, const QVariantList& values) { m_writer.insert(sql, values); }
    void advance() { m_writer.advance(); }
    void commitNowAndThen() { m_writer.commitNowAndThen(); }
    QString displayNumber(NumberKind kind, int key) const { return m_shop.displayNumber(kind, key); }

    // The number is always in the 555 exchange, with four digits padded with zeros: a draw of 42
    // gives "(area) 555-0042".
    static QString phone(Random& r, const City& city)
    {
        return QStringLiteral("(%1) 555-%2").arg(text(city.area)).arg(r.between(0, 9999), 4, 10, QLatin1Char('0'));
    }

    // The number is drawn first, then the street name and its kind, so the address reads e.g. "318
    // Oak Street".
    static QString street(Random& r)
    {
        const int number = r.between(1, 4999);
        const QString name = text(r.pick(kStreets));
        return QStringLiteral("%1 %2 %3").arg(number).arg(name, text(r.pick(kStreetKinds)));
    }

    // The city's three-digit prefix is followed by two padded digits from 01 to 99: prefix 123 and
    // a draw of 4 give 12304.
    static QString zip(Random& r, const City& city)
    {
        return QStringLiteral("%1%2").arg(text(city.zip)).arg(r.between(1, 99), 2, 10, QLatin1Char('0'));
    }

    // Keeps only letters and digits, lowercased: "O'Brien Tire & Co" becomes "obrientireco". It is
    // used for user names and mail and web slugs.
    static QString emailName(const QString& s)
    {
        QString out;
        for (QChar c : s)
            if (c.isLetterOrNumber())
                out += c.toLower();
        return out;
    }

    // Writes the shop's own identity and tax rates, then reads back the number prefixes and widths
    // that displayNumber needs for every later key.
    void writeOptions()
    {
        m_session.execute(QStringLiteral("update OPTIONS set COMPANYNAME = ?, ADDRESS = ?, CITY = ?, STATE = ?, "
                                         "ZIP = ?, PHONE = ?, FAX = ?, EMAIL = ?, TAX1NAME = ?, TAX1VALUE = ?, "
                                         "TAX2NAME = ?, TAX2VALUE = ?"),
                          {QStringLiteral("Lincoln Avenue Auto Repair"), QStringLiteral("1420 Lincoln Avenue"),
                           QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62704"),
                           QStringLiteral("(217) 555-0142"), QStringLiteral("(217) 555-0143"),
                           QStringLiteral("service@lincolnavenue.example.com"), QStringLiteral("State Tax"), 6.25,
                           QStringLiteral("City Tax"), 1.75});
        const db::QueryResult r = m_session.query(
            QStringLiteral("select PRECUSTOMERS, LENCUSTOMERS, PREVENDORS, LENVENDORS, PRETECHNICIANS, "
                           "LENTECHNICIANS, PREPARTS, LENPARTS, PREPORDERS, LENPORDERS, PREWORDERS, LENWORDERS, "
                           "TAX1VALUE, TAX2VALUE from OPTIONS"));
        // Without the options row there are no prefixes or widths, so the run stops before any
        // display number is made.
        if (r.isEmpty())
            throw rz::Error(QStringLiteral("The options row is missing."));
        // The select lists six (prefix, length) pairs, so kind k reads columns 2k and 2k+1, in the
        // order the select names them; columns 12 and 13 are the two tax rates.
        for (int k = 0; k < 6; ++k) {
            m_shop.prefix[k] = r.rows[0][2 * k].toString();
            m_shop.width[k] = r.rows[0][2 * k + 1].toInt();
        }
        // The totals use the rates as the program loads them at login.
        m_shop.tax1Rate = r.rows[0][12].toDouble();
        m_shop.tax2Rate = r.rows[0][13].toDouble();
    }

    // Admin has key 1 and is in both user lists from the start, so the generated workers get keys
    // from 2 up, and "Admin" is taken as a user name.
    void writeWorkers()
    {
        Random r(m_shop.size.seed, kPeopleStream);
        QString columns = QStringLiteral("WID, FIRSTNAME, LASTNAME, USERNAME, PASS, CODE");
        for (const char* right : kRights)
            columns += QStringLiteral(", ") + text(right);
        // The column list is only known at run time because it ends with one column per right, in
        // kRights order.
        const QString sql = insertStatement("WORKER", columns.toLatin1().constData());
        m_shop.openUsers = {1};
        m_shop.completeUsers = {1};
        QStringList userNames{QStringLiteral("Admin")};
        for (int i = 0; i < qMax(0, m_shop.size.workers); ++i) {
            const int wid = i + 2;
            const bool female = r.chance(0.5);
            const QString first = text(female ? r.pick(kFemaleNames) : r.pick(kMaleNames));
            const QString last = text(r.pickSkewed(kLastNames));
            QString user = emailName(first.left(1) + last);
            // Names are compared without regard to case; a clash appends a number starting at 2,
            // so a second "jsmith" becomes "jsmith2" and a third "jsmith3".
            for (int n = 2; userNames.contains(user, Qt::CaseInsensitive); ++n)
                user = emailName(first.left(1) + last) + QString::number(n);
            userNames << user;
            // Everyone can sign in without a password until they set one.
            QVariantList values{wid, first, last, user, QStringLiteral(""), QString::number(wid)};
            // The first worker gets kRoles[0]; the others cycle through roles 1 to 3: i = 1, 2, 3,
            // 4 take roles 1, 2, 3, 1.
            const char* rights = kRoles[i == 0 ? 0 : 1 + (i - 1) % 3].rights;
            // Each character '1' becomes a 1 and anything else a 0, filling the right columns in
            // the order the column list named them.
            for (size_t k = 0; k < kRights.size(); ++k)
                values << (rights[k] == '1' ? 1 : 0);
            insert(sql, values);
            // Workers holding these rights join the lists that the work orders draw their openers
            // and completers from.
            if (rights[kOpenWorkOrderRight] == '1')
                m_shop.openUsers.push_back(wid);
            if (rights[kCompleteWorkOrderRight] == '1')
                m_shop.completeUsers.push_back(wid);
        }
    }

    // Each catalogue row's key is its table position plus one; that is why other rows refer to
    // catalogues as index + 1 (LTID, CATID, MANID).
    void writeCatalogues()
    {
        const QString dept = insertStatement("DEPT", "DID, NAME");
        for (size_t i = 0; i < kDepartments.size(); ++i)
            insert(dept, {static_cast<int>(i) + 1, text(kDepartments[i])});
        const QString location = insertStatement("LOCATIONS", "LOCID, NAME");
        for (size_t i = 0; i < kLocations.size(); ++i)
            insert(location, {static_cast<int>(i) + 1, text(kLocations[i])});
        const QString manufacturer = insertStatement("MANUFACTURERS", "MID, NAME");
        for (size_t i = 0; i < kManufacturers.size(); ++i)
            insert(manufacturer, {static_cast<int>(i) + 1, text(kManufacturers[i].name)});
        const QString category = insertStatement("PARTSCATS", "PCID, NAME");
        for (size_t i = 0; i < kCategories.size(); ++i)
            insert(category, {static_cast<int>(i) + 1, text(kCategories[i])});
        const QString group = insertStatement("LABORTYPES", "LTID, TYPENAME, NOTE");
        for (size_t i = 0; i < kLaborGroups.size(); ++i)
            insert(group, {static_cast<int>(i) + 1, text(kLaborGroups[i].name), text(kLaborGroups[i].note)});
        const QString workType = insertStatement("LABORCATS", "LID, LTID, NAME, HOURS, RATE, DESCRIPTION");
        for (size_t i = 0; i < kWorkTypes.size(); ++i) {
            const WorkType& w = kWorkTypes[i];
            // A work type's rate is its labor group's hourly rate, converted to Money; a null
            // description is stored as null.
            insert(workType, {static_cast<int>(i) + 1, w.group + 1, text(w.name), w.hours,
                              Money::fromDouble(kLaborGroups[static_cast<size_t>(w.group)].rate).toVariant(),
                              orNull(w.description, text(w.description))});
        }
    }

    // Vendor names are every pairing of a name with a kind, shuffled once. Vendor i takes names[i
    // % count], and once all are used a repeat gets a round number: with 20 names, vendor index 20
    // is names[0] + " 2" and index 45 is names[5] + " 3".
    void writeVendors()
    {
        Random r(m_shop.size.seed, kCatalogueStream);
        std::vector<QString> names;
        for (const char* a : kVendorNames)
            for (const char* b : kVendorKinds)
                names.push_back(text(a) + QLatin1Char(' ') + text(b));
        // A Fisher–Yates shuffle: each position from the end is swapped with one drawn by
        // r.index(i) among those not yet fixed.
        for (size_t i = names.size(); i > 1; --i)
            std::swap(names[i - 1], names[static_cast<size_t>(r.index(i))]);
        const QString sql = insertStatement("VENDORS", "VENID, ID, NAME, ADDRESS1, CITY, STATE, ZIP, TEL1, TEL2, "
                                                       "EMAIL, WEBSITE, FAX, ACCNUM, CONTACTNAME, TAXID");
        for (int i = 0; i < qMax(0, m_shop.size.vendors); ++i) {
            const int key = i + 1;
            QString name = names[static_cast<size_t>(i) % names.size()];
            if (static_cast<size_t>(i) >= names.size())
                name += QStringLiteral(" %1").arg(static_cast<size_t>(i) / names.size() + 1);
            const QString slug = emailName(name);
            const City& city = r.pickSkewed(kCities);
            const QString contactFirst = text(r.chance(0.5) ? r.pick(kFemaleNames) : r.pick(kMaleNames));
            const QString contact = contactFirst + QLatin1Char(' ') + text(r.pickSkewed(kLastNames));
            insert(sql,
                   {key, displayNumber(NumberKind::Vendor, key), name, street(r), text(city.name), text(city.state),
                    zip(r, city), phone(r, city), maybe(r, 0.5, [&] { return phone(r, city); }),
                    QStringLiteral("orders@%1.example.com").arg(slug), QStringLiteral("www.%1.example.com").arg(slug),
                    maybe(r, 0.4, [&] { return phone(r, city); }), QStringLiteral("AC-%1").arg(r.between(10000, 99999)),
                    contact, QStringLiteral("%1-%2").arg(r.between(10, 99)).arg(r.between(1000000, 9999999))});
        }
    }

    // The first technician always gets the first title. The department follows words in the title:
    // "Electric" gives 2, "Body" 3, "Tire" 4, and anything else 1.
    void writeTechnicians()
    {
        Random r(m_shop.size.seed, kTechnicianStream);
        const QString sql = insertStatement("TECH", "TID, ID, TITLE, DID, EMPLOYDATE, FIRSTNAME, LASTNAME, ADDRESS1, "
                                                    "CITY, STATE, ZIP, TEL, SEX, SSN, HOURLY, COMMISSION, PCOMMISSION");
        for (int i = 0; i < qMax(0, m_shop.size.technicians); ++i) {
            const int key = i + 1;
            const bool female = r.chance(0.2);
            const City& city = r.pickSkewed(kCities);
            const QString title = text(i == 0 ? kTechTitles[0] : r.pick(kTechTitles));
            const int department = title.contains(QLatin1String("Electric")) ? 2
                                   : title.contains(QLatin1String("Body"))   ? 3
                                   : title.contains(QLatin1String("Tire"))   ? 4
                                                                             : 1;
            // The hiring day falls between five years before the history begins and fourteen years
            // into it, so some technicians predate the first day.
            const QDate employed = m_shop.firstDay.addDays(r.between(-5 * 365, 14 * 365));
            insert(sql, {key, displayNumber(NumberKind::Technician, key), title, department, employed,
                         text(female ? r.pick(kFemaleNames) : r.pick(kMaleNames)), text(r.pickSkewed(kLastNames)),
                         street(r), text(city.name), text(city.state), zip(r, city), phone(r, city), female ? 1 : 0,
                         QStringLiteral("9%1-%2-%3")
                             .arg(r.between(0, 99), 2, 10, QLatin1Char('0'))
                             .arg(r.between(70, 99))
                             .arg(r.between(0, 9999), 4, 10, QLatin1Char('0')),
                         r.money(Money::fromCents(1800), Money::fromCents(4200)).toVariant(),
                         static_cast<double>(r.between(0, 5)), static_cast<double>(r.between(0, 3))});
        }
    }

    // Besides writing PARTS, this fills m_shop.parts and m_shop.partsOfTemplate, kept in the shop
    // for the work orders.
    void writeParts()
    {
        Random r(m_shop.size.seed, kPartsStream);
        const QString sql = insertStatement("PARTS", "PID, ID, DESCRIPTION, LOCID, VENID, ISNEW, QTY, COST, MANID, "
                                                     "TAX, MARKUP, SELL, WHOLESALE, DATEBOUGHT, MINIMUM, MAXIMUM, "
                                                     "ONORDER, ONHOLD, SOLD, REORDER, CATID, LEADTIME");
        m_shop.partsOfTemplate.assign(kPartTemplates.size(), {});
        for (int i = 0; i < qMax(0, m_shop.size.parts); ++i) {
            const int key = i + 1;
            // Every kind of part is stocked before a second brand of any kind is.
            const int templ = i % static_cast<int>(kPartTemplates.size());
            const PartTemplate& t = kPartTemplates[templ];
            std::vector<int> makers;
            // Splitting on blanks compares whole indexes, so category 7 does not match a maker
            // listing 17. When no maker lists the category, any manufacturer is drawn.
            for (size_t m = 0; m < kManufacturers.size(); ++m)
                if (text(kManufacturers[m].categories).split(QLatin1Char(' ')).contains(QString::number(t.category)))
                    makers.push_back(static_cast<int>(m));
            const int maker =
                makers.empty() ? r.index(kManufacturers.size()) : makers[static_cast<size_t>(r.index(makers.size()))];
            // The part code is two capital letters, a dash and 100 to 9999, e.g. "KD-4821".
            const QString code = QStringLiteral("%1%2-%3")
                                     .arg(QChar(QLatin1Char(static_cast<char>('A' + r.between(0, 25)))))
                                     .arg(QChar(QLatin1Char(static_cast<char>('A' + r.between(0, 25)))))
                                     .arg(r.between(100, 9999));
            const QString description =
                QStringLiteral("%1 - %2 %3").arg(text(t.name), text(kManufacturers[maker].name), code);
            const Money cost = r.money(Money::fromDouble(t.costFrom), Money::fromDouble(t.costTo));
            // The markup runs from 30 to 80 percent in steps of 5. A cost of 20.00 at 45 percent
            // sells for 29.00.
            const double markup = r.between(6, 16) * 5.0;
            const Money sell = cost + cost.percent(markup);
            // The stock limits scale with the units one job uses: with qtyTo 4 and draws 2, 3 and
            // 1, minimum is 8, maximum 20 and reorder 9.
            const int minimum = r.between(1, 4) * t.qtyTo;
            const int maximum = minimum + r.between(2, 8) * t.qtyTo;
            const int reorder = minimum + r.between(0, t.qtyTo);
            // Stock stands where the last deliveries left it: mostly comfortable, sometimes due for re-ordering.
            const int qty = r.chance(0.2) ? r.between(0, reorder) : r.between(reorder + 1, maximum);
            // ISNEW is 1 for about three parts in four; the rest get 2, 3 or 4.
            const int condition = r.chance(0.75) ? 1 : r.between(2, 4);
            insert(sql, {key,
                         displayNumber(NumberKind::Part, key),
                         description,
                         r.index(kLocations.size()) + 1,
                         orNull(m_shop.size.vendors > 0, r.between(1, qMax(1, m_shop.size.vendors))),
                         condition,
                         qty,
                         cost.toVariant(),
                         maker + 1,
                         0.0,
                         markup,
                         sell.toVariant(),
                         (cost + cost.percent(15)).toVariant(),
                         m_shop.lastDay.addDays(-r.between(0, 3 * 365)),
                         minimum,
                         maximum,
                         0,
                         0,
                         0,
                         reorder,
                         t.category + 1,
                         r.between(1, 14)});
            // The part's index i is recorded under its template, so a job's part name can be
            // turned into a stocked part with its selling price.
            m_shop.parts.push_back(ShelfItem{description, sell});
            m_shop.partsOfTemplate[static_cast<size_t>(templ)].push_back(i);
            advance();
        }
    }

    // Who owns how many vehicles is settled first; the vehicles are written at the end, when their first visits
    // and last services are known.
    void layOutCustomers()
    {
        Random r(m_shop.size.seed, kLayoutStream);
        for (int c = 0; c < qMax(0, m_shop.size.customers); ++c) {
            const double u = r.unit();
            // One draw of u decides the count: below 0.08 no vehicle, below 0.75 one, below 0.97
            // two, else three; u = 0.80 gives two.
            int vehicles = u < 0.08 ? 0 : u < 0.75 ? 1 : u < 0.97 ? 2 : 3;
            if (c == 0 && vehicles == 0)
                vehicles = 1; // work orders need at least one vehicle
            // owner maps each vehicle index to its customer index, so a customer with two vehicles
            // appears twice in a row, and the vehicle key is the position plus one.
            for (int v = 0; v < vehicles; ++v)
                m_shop.owner.push_back(c);
        }
        // Zero marks a vehicle with no visit yet; writeVehicles invents an entry day for those
        // still at zero after the work orders.
        m_shop.firstVisit.assign(m_shop.owner.size(), 0);
        m_shop.lastService.assign(m_shop.owner.size(), 0);
    }

    void writeCustomers()
    {
        Random r(m_shop.size.seed, kCustomerStream);
        const QString sql = insertStatement(
            "CUSTOMERS", "CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME, ADDRESS1, ADDRESS2, CITY, STATE, ZIP, EMAIL, "
                         "HOMETEL, CELLTEL, WORKTEL, FAXTEL, TAXOPITON, ACCBAL, DOB, GENDER, SHIPFIRSTNAME, "
                         "SHIPLASTNAME, SHIPCOMPANYNAME, SHIPADDRESS1, SHIPCITY, SHIPSTATE, SHIPZIP, SHIPTEL, NOTES");
        for (int c = 0; c < qMax(0, m_shop.size.customers); ++c) {
            const int key = c + 1;
            const bool female = r.chance(0.5);
            const QString first = text(female ? r.pickSkewed(kFemaleNames) : r.pickSkewed(kMaleNames));
            const QString last = text(r.pickSkewed(kLastNames));
            const bool company = r.chance(0.12);
            QString companyName;
            if (company) {
                const QString owner = text(r.pickSkewed(kLastNames));
                companyName = owner + QLatin1Char(' ') + text(r.pick(kCompanyKinds));
            }
            const City& city = r.pickSkewed(kCities);
            const QString address = street(r);
            const QString cityName = text(city.name);
            const QString zipCode = zip(r, city);
            const QString mobile = phone(r, city);
            const bool hasHome = r.chance(0.7);
            const QString home = phone(r, city);
            const bool hasWork = r.chance(0.75);
            // A company gets its own work number; a private customer's work number is often the
            // same as the mobile.
            const QString work = company ? phone(r, city) : (r.chance(0.6) ? mobile : phone(r, city));
            const bool hasMail = r.chance(0.6);
            // A company has an office address on its own slug; a private customer has first.last
            // plus a number at one of the mail domains.
            const QString mail = company ? QStringLiteral("office@%1.example.com").arg(emailName(companyName))
                                         : QStringLiteral("%1.%2%3@example.%4")
                                               .arg(emailName(first), emailName(last))
                                               .arg(r.between(1, 99))
                                               .arg(text(r.pick(kMailDomains)));
            // Only some companies ship elsewhere; every other customer gets all the ship-to
            // columns null.
            const bool shipsElsewhere = company && r.chance(0.4);
            const QString shipAddress = street(r);
            const QDate born = QDate(1940, 1, 1).addDays(r.between(0, 62 * 365));
            QVariantList values{key,
                                displayNumber(NumberKind::Customer, key),
                                first,
                                last,
                                orNull(company, companyName),
                                address,
                                maybe(r, 0.08, [&] { return QStringLiteral("Apt %1").arg(r.between(1, 40)); }),
                                cityName,
                                text(city.state),
                                zipCode,
                                orNull(hasMail, mail),
                                orNull(hasHome && !company, home),
                                orNull(!company || r.chance(0.5), mobile),
                                orNull(hasWork || company, work),
                                company ? maybe(r, 0.5, [&] { return phone(r, city); }) : QVariant(),
                                kAllTaxes,
                                0.0, // the work orders change the account
                                orNull(!company && r.chance(0.85), born),
                                female ? 1 : 0,
                                orNull(shipsElsewhere, first),
                                orNull(shipsElsewhere, last),
                                orNull(shipsElsewhere, companyName),
                                orNull(shipsElsewhere, shipAddress),
                                orNull(shipsElsewhere, cityName),
                                orNull(shipsElsewhere, text(city.state)),
                                orNull(shipsElsewhere, zipCode),
                                orNull(shipsElsewhere, work)};
            values << maybe(r, 0.04, [&] { return text(r.pick(kCustomerNotes)); });
            insert(sql, values);
            advance();
            // Lets the writer commit in batches instead of holding every customer in one
            // transaction.
            commitNowAndThen();
        }
    }

    // Vehicle keys are owner positions plus one, and CID is the owner's index plus one, matching
    // the customer keys.
    void writeVehicles()
    {
        Random r(m_shop.size.seed, kVehicleStream);
        const QString sql = insertStatement("VEHICLES", "VID, CID, MAKE, MODEL, REG, COLOR, TSIZE, TYEAR, VIN, "
                                                        "TRANSMISSION, AXLE, DRIVET, STEERING, FUEL, AIR, HYBRID, "
                                                        "MILEAGE, MANUFACTURE, INSPECTION, LASTSERVICE, NEXTSERVICE, "
                                                        "MEMO");
        // Registration numbers: three letters and four digits, a different one for every vehicle (the key runs
        // through a permutation of all 175 760 000 plates).
        constexpr qint64 plates = 26LL * 26 * 26 * 10000;
        const qint64 plateOffset = static_cast<qint64>(Random(m_shop.size.seed, kPlateStream).bits()) % plates;
        static const char kVinChars[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
        const qint64 lastJulian = m_shop.lastDay.toJulianDay();
        for (size_t v = 0; v < m_shop.owner.size(); ++v) {
            const int key = static_cast<int>(v) + 1;
            const VehicleModel& m = r.pickSkewed(kModels);
            qint64 entered = m_shop.firstVisit[v];
            qint64 lastService = m_shop.lastService[v];
            // A zero first visit means no work order used this vehicle.
            if (entered == 0) {
                // Entered with the customer but never in for work: the window stored the entry day.
                const double known = qBound(0.0, (static_cast<double>(v + 1) / m_shop.owner.size() - 0.25) / 0.75, 1.0);
                const qint64 from = m_shop.firstDay.toJulianDay() +
                                    static_cast<qint64>(known * (lastJulian - m_shop.firstDay.toJulianDay()));
                entered = from + r.between(0, static_cast<int>(lastJulian - from));
                lastService = entered;
            }
            const QDate entry = QDate::fromJulianDay(entered);
            // The model year is the entry year less r.skewed(16); the build date starts on 1
            // September of the year before, plus up to 300 days, and never falls after the entry.
            const int year = entry.year() - r.skewed(16);
            QDate built = QDate(year - 1, 9, 1).addDays(r.between(0, 300));
            if (built > entry)
                built = entry;
            // 48271 shares no factor with 175 760 000 (2^7·5^4·13^3), so distinct vehicle indexes
            // give distinct plates, and the offset moves the sequence with the seed. Plate
            // 12345678 has letters 1234, read as B, V and M, followed by 5678: "BVM 5678".
            const qint64 plate = (static_cast<qint64>(v) * 48271 + plateOffset) % plates;
            const qint64 letters = plate / 10000;
            const QString reg = QStringLiteral("%1%2%3 %4")
                                    .arg(QChar(QLatin1Char(static_cast<char>('A' + letters / 676))))
                                    .arg(QChar(QLatin1Char(static_cast<char>('A' + letters / 26 % 26))))
                                    .arg(QChar(QLatin1Char(static_cast<char>('A' + letters % 26))))
                                    .arg(plate % 10000, 4, 10, QLatin1Char('0'));
            // The VIN is the model's prefix padded to 17 characters. Its alphabet leaves out I, O
            // and Q, and sizeof − 1 excludes the string's terminator.
            QString vin = text(m.vinPrefix);
            while (vin.size() < 17)
                vin += QLatin1Char(kVinChars[r.index(sizeof kVinChars - 1)]);
            const QDate serviced = QDate::fromJulianDay(lastService);
            // At least 0.2 years of use, so a vehicle serviced soon after it was built still shows
            // some mileage. Four years at a draw of 12000 per year give 48000.
            const double years = qMax(0.2, built.daysTo(serviced) / 365.25);
            const int axle = r.chance(0.55) ? 0 : r.chance(0.5) ? 1 : 2;
            insert(sql, {key,
                         m_shop.owner[v] + 1,
                         text(m.make),
                         text(m.model),
                         reg,
                         text(r.pickSkewed(kColors)),
                         static_cast<double>(r.between(m.ccFrom / 100, m.ccTo / 100) * 100),
                         year,
                         vin,
                         r.chance(0.85) ? 0 : 1,
                         axle,
                         0,
                         r.chance(0.95) ? 1 : 0,
                         r.chance(0.9) ? 1 : 0,
                         r.chance(0.9) ? 1 : 0,
                         r.chance(0.04) ? 1 : 0,
                         std::round(years * r.between(7000, 16000)),
                         built,
                         m_shop.lastDay.addDays(-r.between(0, 364)),
                         serviced,
                         serviced.addDays(r.chance(0.5) ? 182 : 365),
                         maybe(r, 0.03, [&] { return text(r.pick(kVehicleNotes)); })});
            advance();
            commitNowAndThen();
        }
    }

    // Every generator stands at its table's largest key, as if each row had drawn its key in turn.
    void setGenerators()
    {
        for (const schema::Table& t : schema::tables()) {
            // Tables without a key column or generator base have no generator to set.
            if (!t.keyColumn || !t.generatorBase)
                continue;
            const qint64 largest =
                m_session.scalar(QStringLiteral("select max(%1) from %2").arg(text(t.keyColumn), text(t.name)))
                    .toLongLong();
            // max() of an empty table is null, which toLongLong reads as 0, so the generators of
            // empty tables are left as they are.
            if (largest > 0)
                m_session.execute(QStringLiteral("set generator %1 to %2").arg(t.generatorName()).arg(largest));
        }
    }

    Session& m_session;
    Writer m_writer;
    Shop m_shop;
};

} // namespace

// The Generator lives only for this statement, so the fold runs only after run() has committed
// every row.
void generateDemoData(Session& session, const DemoSize& size, const std::function<void(qint64, qint64)>& progress)
{
    Generator(session, size, progress).run();
    // The running totals got a change row for each customer and part written; folded now, not at the first
    // look at the Main tab.
    runningtotals::fold(session);
}

} // namespace rz
