// Parts and the catalogues without windows: the price rules, the proposed part number and the checks of the
// part window, the part commands' transactions with the window stood in for by a function, and the catalogue
// members' lists, entries and deletions.
#include "TestShop.h"
#include "Texts.h"

#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/inventory/Catalogues.h"
#include "core/inventory/PartRecords.h"
#include "core/inventory/PartRules.h"

#include <QTest>
#include <stdexcept>

using namespace rz;
using inventory::Catalogue;

// Lets Catalogue values be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(rz::inventory::Catalogue)

namespace {

const QString kDeleted = QStringLiteral("Record deleted successfully!");
const QString kConfirmGroup =
    QStringLiteral("Deleting this Group would delete all the sub data. Are you sure you want to continue?");
// The same fixed day drives the clock and is passed to openPartRecord, so dates set on new parts
// can be compared with it.
const QDate kToday(2024, 3, 15);

// A part number with quotes and a character outside the basic plane (two 16-bit units, one character).
const QString kOddNumber = QStringLiteral("O'Neil \"7\" ") + QString::fromUtf8("\xF0\x9D\x84\x9E");

// A test shop opened as the administrator, with the clock fixed at 9:00 on kToday for as long as
// the Shop exists.
struct Shop : test::TestShop
{
    Shop()
    {
        clock::setFixed(QDateTime(kToday, QTime(9, 0)));
        openAsAdmin();
    }
    // Hands an empty date-time back to clock::setFixed when the Shop is destroyed.
    ~Shop() { clock::setFixed({}); }

    void addPart(int pid, const QString& id, const QString& name = QStringLiteral("Brake pad"))
    {
        // Every added part has ISNEW 1, LEADTIME 0 and QTY 5. The QTY and the default "Brake pad"
        // description show up again in anExistingPartKeepsItsValues and in the delete question.
        session().execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, ISNEW, LEADTIME, QTY) "
                                         "values (?, ?, ?, 1, 0, 5)"),
                          {pid, id, name});
    }
    QVariant partColumn(const QString& id, const QString& column)
    {
        // The column name is pasted into the SQL text, while the part number is bound as a
        // parameter. Numbers with quotes therefore need no escaping.
        return session().scalar(QStringLiteral("select %1 from PARTS where ID = ?").arg(column), {id});
    }
    // The part numbers the parts dataset walks through from its first row.
    QStringList partsShown()
    {
        RecordDataset& parts = *data.parts;
        QStringList ids;
        // Walks the dataset from first() while next() reports another row, collecting ID. An empty
        // dataset gives an empty list.
        for (bool more = parts.first(); more; more = parts.next())
            ids << parts.value(QStringLiteral("ID")).toString();
        return ids;
    }
    // The part window's OK as a function: the checks, then the key.
    std::function<bool()> acceptPart(const QString& id, const QString& name = {})
    {
        // Copies id and name, so the function can be called after the arguments are gone. It
        // returns false, standing for a window the user could not leave with OK, when
        // partNumberRefusal gives any text. Otherwise the trimmed number is stored and settlePart
        // completes the record.
        return [this, id, name] {
            RecordDataset& p = *data.parts;
            inventory::openPartRecord(session(), p, kToday);
            if (!inventory::partNumberRefusal(helpers, id, p.value(QStringLiteral("PID"))).isEmpty())
                return false;
            p.setValue(QStringLiteral("ID"), id.trimmed());
            if (!name.isEmpty())
                p.setValue(QStringLiteral("DESCRIPTION"), name);
            inventory::settlePart(session(), p);
            return true;
        };
    }
};

// The parts stored for good, as another workstation sees them.
int committedParts(Shop& shop)
{
    // A separate session counts the parts, so a row still inside the test session's open
    // transaction is not counted.
    const std::unique_ptr<Session> other = shop.db.secondSession();
    return other->scalar(QStringLiteral("select count(*) from PARTS")).toInt();
}

} // namespace

class TestInventory : public QObject
{
    Q_OBJECT

private slots:
    void sellingPriceFollowsTheMarkup_data();
    void sellingPriceFollowsTheMarkup();
    void markupFollowsTheSellingPrice_data();
    void markupFollowsTheSellingPrice();
    void theMarkupFoundGivesTheSamePriceBack();
    void aNewPartIsProposedTheNumberAfterTheHighestKey_data();
    void aNewPartIsProposedTheNumberAfterTheHighestKey();
    void aNewPartStartsNewWithNothingInStockAndNoPrices();
    void anExistingPartKeepsItsValues();
    void partNumbersAreCheckedInOrder_data();
    void partNumbersAreCheckedInOrder();
    void theConditionOfAPartIsNamed_data();
    void theConditionOfAPartIsNamed();

    void newPartsEachCommitAndAskForAnother();
    void aNewPartInsideAnotherCommandWaitsForThatCommand_data();
    void aNewPartInsideAnotherCommandWaitsForThatCommand();
    void editPartShowsEveryPartAgainWhateverHappened_data();
    void editPartShowsEveryPartAgainWhateverHappened();
    void editPartFindsANumberWithQuotesAndWideCharacters();
    void deletePartAsksAndLeavesTheLinesThatNameIt_data();
    void deletePartAsksAndLeavesTheLinesThatNameIt();

    void catalogueFiltersIgnoreBlanksAndLetterCase_data();
    void catalogueFiltersIgnoreBlanksAndLetterCase();
    void catalogueEntriesGetKeysNoStoredRowCarries_data();
    void catalogueEntriesGetKeysNoStoredRowCarries();
    void catalogueEntriesNeedTheirFields_data();
    void catalogueEntriesNeedTheirFields();
    void deletingALaborGroupDeletesItsWorkTypes_data();
    void deletingALaborGroupDeletesItsWorkTypes();
    void aFailedCatalogueDeleteIsShown();
};

// ----- Price rules

void TestInventory::sellingPriceFollowsTheMarkup_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("markup");
    QTest::addColumn<QString>("sellingBefore");
    QTest::addColumn<QString>("selling");
    // 40 × (1 + 25/100) = 50.00. The price before the change (0) plays no part.
    QTest::newRow("cost 40, markup 25") << "40" << 25.0 << "0"
                                        << "50.00";
    // A markup of 0 gives the cost itself, replacing the earlier 99.
    QTest::newRow("markup 0 sells at cost") << "40" << 0.0 << "99"
                                            << "40.00";
    QTest::newRow("a negative markup sells below cost") << "40" << -25.0 << "0"
                                                        << "30.00";
    // With a cost of 0, no price is derived and the previous 12.50 stays.
    QTest::newRow("cost 0 leaves the price") << "0" << 25.0 << "12.50"
                                             << "12.50";
    // 0.05 × 1.5 = 0.075, which rounds to 0.08.
    QTest::newRow("to the cent, half away from zero") << "0.05" << 50.0 << "0"
                                                      << "0.08";
    // 3 × 1.3333 = 3.9999, which rounds to 4.00.
    QTest::newRow("a third over 3") << "3" << 33.33 << "0"
                                    << "4.00";
    // 19.99 × 1.12345 = 22.4577655, which rounds to 22.46.
    QTest::newRow("a markup with many decimals") << "19.99" << 12.345 << "0"
                                                 << "22.46";
}

void TestInventory::sellingPriceFollowsTheMarkup()
{
    QFETCH(QString, cost);
    QFETCH(double, markup);
    QFETCH(QString, sellingBefore);
    QFETCH(QString, selling);
    const Money price =
        inventory::sellingPriceFromMarkup(*Money::fromText(cost), markup, *Money::fromText(sellingBefore));
    QCOMPARE(price.toPlainString(), selling);
}

void TestInventory::markupFollowsTheSellingPrice_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("selling");
    QTest::addColumn<double>("markupBefore");
    QTest::addColumn<double>("markup");
    // (60 − 40) / 40 × 100 = 50.
    QTest::newRow("selling 60 on cost 40") << "40"
                                           << "60" << 25.0 << 50.0;
    QTest::newRow("selling at cost") << "40"
                                     << "40" << 25.0 << 0.0;
    QTest::newRow("selling below cost") << "40"
                                        << "30" << 0.0 << -25.0;
    // With a cost of 0, no markup can be derived, and the 12 given before is returned.
    QTest::newRow("cost 0 leaves the markup") << "0"
                                              << "60" << 12.0 << 12.0;
    // 33.3 already gives 3 × 1.333 = 3.999, that is 4.00, so one decimal is enough.
    QTest::newRow("4 on 3: one decimal gives it back") << "3"
                                                       << "4" << 0.0 << 33.3;
    // 33.3 gives 3999.00 and 33.333 gives 3999.99. Only 33.3333 gives 3999.999, which rounds to
    // 4000.00.
    QTest::newRow("4000 on 3000: four decimals needed") << "3000"
                                                        << "4000" << 0.0 << 33.3333;
    // The markup given before is kept when it still produces the selling price, even with more
    // decimals than needed.
    QTest::newRow("a markup that gives the price already is kept") << "19.99"
                                                                   << "22.46" << 12.345 << 12.345;
    // 12.345 produces 22.46, not 22.47, so a new markup is found. 12.4 gives 19.99 × 1.124 =
    // 22.46876, which rounds to 22.47.
    QTest::newRow("a markup that gives another price is not") << "19.99"
                                                              << "22.47" << 12.345 << 12.4;
    QTest::newRow("a cent over") << "100"
                                 << "100.01" << 0.0 << 0.01;
}

void TestInventory::markupFollowsTheSellingPrice()
{
    QFETCH(QString, cost);
    QFETCH(QString, selling);
    QFETCH(double, markupBefore);
    QFETCH(double, markup);
    QCOMPARE(inventory::markupFromSellingPrice(*Money::fromText(cost), *Money::fromText(selling), markupBefore),
             markup);
}

void TestInventory::theMarkupFoundGivesTheSamePriceBack()
{
    // Whatever price is typed, leaving the markup afterwards without changing it keeps that price.
    const QStringList costs{"0.01", "0.37", "3", "19.99", "999.99", "12345.67", "987654.32"};
    const QStringList prices{"0.02", "0.5", "4", "24.95", "1499", "20000", "99999.99", "12.34"};
    for (const QString& c : costs)
        for (const QString& p : prices) {
            const Money cost = *Money::fromText(c), price = *Money::fromText(p);
            const double markup = inventory::markupFromSellingPrice(cost, price, 0);
            // An empty Money is passed as the previous price, so the price can only come from the
            // markup.
            QVERIFY2(inventory::sellingPriceFromMarkup(cost, markup, Money()) == price,
                     qPrintable(QStringLiteral("%1 on %2 gave %3").arg(p, c).arg(markup)));
        }
}

// ----- Opening and accepting the part window

void TestInventory::aNewPartIsProposedTheNumberAfterTheHighestKey_data()
{
    QTest::addColumn<int>("highestPid");
    QTest::addColumn<int>("generator");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<int>("generatorAfter");
    // The proposed number is "P" plus the next key, zero-padded to the width in LENPARTS. The next
    // key is one more than the larger of the highest PID and the generator.
    QTest::newRow("an empty table") << 0 << 0 << 6 << "P000001" << 0;
    // A generator behind the table is brought up to the highest PID (57), but not past it.
    // Proposing a number does not use up a key.
    QTest::newRow("a generator lagging behind the table") << 57 << 40 << 6 << "P000058" << 57;
    QTest::newRow("a generator ahead of the table") << 45 << 50 << 6 << "P000051" << 50;
    // A width of 3 is treated as 8 digits: 42 is written "P00000042".
    QTest::newRow("a width below 4 counts as 8") << 41 << 41 << 3 << "P00000042" << 41;
}

void TestInventory::aNewPartIsProposedTheNumberAfterTheHighestKey()
{
    QFETCH(int, highestPid);
    QFETCH(int, generator);
    QFETCH(int, width);
    QFETCH(QString, proposed);
    QFETCH(int, generatorAfter);
    Shop shop;
    if (highestPid > 0)
        shop.addPart(highestPid, QStringLiteral("X1"));
    shop.session().execute(QStringLiteral("set generator GEN_PARTS_ID to %1").arg(generator));
    shop.session().execute(QStringLiteral("update OPTIONS set LENPARTS = ?"), {width});
    RecordDataset& parts = *shop.data.parts;
    parts.append();
    QVERIFY(inventory::openPartRecord(shop.session(), parts, kToday));
    QCOMPARE(parts.value(QStringLiteral("ID")).toString(), proposed);
    // gen_id with a step of 0 reads the generator without changing it.
    QCOMPARE(shop.session().scalar(QStringLiteral("select gen_id(GEN_PARTS_ID, 0) from RDB$DATABASE")).toInt(),
             generatorAfter);
    // Cancels the appended row so nothing is posted.
    parts.cancel();
}

void TestInventory::aNewPartStartsNewWithNothingInStockAndNoPrices()
{
    Shop shop;
    RecordDataset& parts = *shop.data.parts;
    // A non-null key returned by addParts means the part was stored.
    QVERIFY(!inventory::addParts(shop.session(), shop.messages, parts, shop.acceptPart(QStringLiteral("P000001")))
                 .isNull());
    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
    QCOMPARE(shop.count(QStringLiteral("PARTS")), 1);
    const QString id = QStringLiteral("P000001");
    QCOMPARE(shop.partColumn(id, QStringLiteral("PID")).toInt(), 1);
    QCOMPARE(shop.partColumn(id, QStringLiteral("ISNEW")).toInt(), 1);
    QCOMPARE(shop.partColumn(id, QStringLiteral("DATEBOUGHT")).toDate(), kToday);
    QVERIFY(shop.partColumn(id, QStringLiteral("DATELAST")).isNull());
    // Every quantity and price column is stored as 0, not null.
    for (const char* column : {"QTY", "TAX", "MINIMUM", "MAXIMUM", "MARKUP", "COST", "SELL", "WHOLESALE", "ONHOLD",
                               "ONORDER", "REORDER", "SOLD", "LEADTIME"}) {
        const QVariant v = shop.partColumn(id, QLatin1String(column));
        QVERIFY2(!v.isNull() && v.toDouble() == 0.0, column);
    }
    // statusstr names the condition from ISNEW, and 1 is "New".
    QCOMPARE(parts.value(QStringLiteral("statusstr")).toString(), QStringLiteral("New"));
}

void TestInventory::anExistingPartKeepsItsValues()
{
    Shop shop;
    shop.addPart(7, QStringLiteral("BR-7"));
    shop.session().execute(QStringLiteral("update PARTS set DATELAST = '2023-01-02', COST = 4.5 where PID = 7"));
    RecordDataset& parts = *shop.data.parts;
    QVERIFY(parts.locateKey(7));
    parts.edit();
    // For a record being edited, openPartRecord returns false and changes none of the stored
    // values.
    QVERIFY(!inventory::openPartRecord(shop.session(), parts, kToday));
    QCOMPARE(parts.value(QStringLiteral("ID")).toString(), QStringLiteral("BR-7"));
    QCOMPARE(parts.value(QStringLiteral("QTY")).toInt(), 5);
    QCOMPARE(parts.value(QStringLiteral("COST")).toDouble(), 4.5);
    QCOMPARE(parts.value(QStringLiteral("DATELAST")).toDate(), QDate(2023, 1, 2));
    parts.cancel();
}

void TestInventory::partNumbersAreCheckedInOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QString>("refusal");
    // Stored: BR-7 (PID 7), the odd number (PID 8) and a part whose number is blank (PID 9).
    QTest::newRow("blank, although a part's number is blank too") << "   " << 0 << test::kIdBlank;
    QTest::newRow("blank for an existing part") << "" << 7 << test::kIdBlank;
    // A part may keep its own number, and blanks around it are ignored by the comparison.
    QTest::newRow("its own number") << "BR-7" << 7 << "";
    QTest::newRow("its own number with blanks around") << "  BR-7 " << 7 << "";
    QTest::newRow("another part's number") << "BR-7" << 8 << test::kIdTaken;
    QTest::newRow("a new part taking a number") << "BR-7" << 0 << test::kIdTaken;
    QTest::newRow("a number with quotes taken") << kOddNumber << 0 << test::kIdTaken;
    QTest::newRow("a number with quotes, its own") << kOddNumber << 8 << "";
    QTest::newRow("a free number") << "BR-8" << 0 << "";
    // Numbers are compared case-sensitively: "br-7" is free while "BR-7" is taken.
    QTest::newRow("letter case counts") << "br-7" << 0 << "";
}

void TestInventory::partNumbersAreCheckedInOrder()
{
    QFETCH(QString, typed);
    QFETCH(int, pid);
    QFETCH(QString, refusal);
    Shop shop;
    shop.addPart(7, QStringLiteral("BR-7"));
    shop.addPart(8, kOddNumber);
    shop.addPart(9, QString());
    QCOMPARE(inventory::partNumberRefusal(shop.helpers, typed, pid), refusal);
}

void TestInventory::theConditionOfAPartIsNamed_data()
{
    QTest::addColumn<QVariant>("isNew");
    QTest::addColumn<QString>("name");
    // Only ISNEW values 1 to 4 have a name. 0, 5 and null give an empty name.
    QTest::newRow("1") << QVariant(1) << "New";
    QTest::newRow("2") << QVariant(2) << "Used";
    QTest::newRow("3") << QVariant(3) << "O E M";
    QTest::newRow("4") << QVariant(4) << "Rebuilt";
    QTest::newRow("0") << QVariant(0) << "";
    QTest::newRow("5") << QVariant(5) << "";
    QTest::newRow("none") << QVariant() << "";
}

void TestInventory::theConditionOfAPartIsNamed()
{
    QFETCH(QVariant, isNew);
    QFETCH(QString, name);
    Shop shop;
    shop.addPart(1, QStringLiteral("A"));
    // The stored row always gets a value, 1 in the null case. The null is set only in the
    // dataset's edit buffer and cancelled afterwards.
    shop.session().execute(QStringLiteral("update PARTS set ISNEW = ? where PID = 1"), {isNew.isNull() ? 1 : isNew});
    RecordDataset& parts = *shop.data.parts;
    QVERIFY(parts.locateKey(1));
    if (isNew.isNull()) {
        parts.edit();
        parts.setValue(QStringLiteral("ISNEW"), QVariant());
    }
    QCOMPARE(parts.value(QStringLiteral("statusstr")).toString(), name);
    if (isNew.isNull())
        parts.cancel();
}

// ----- The part commands

void TestInventory::newPartsEachCommitAndAskForAnother()
{
    Shop shop;
    int windows = 0;
    int storedWhileSecondOpen = -1;
    // Windows 1 and 2 accept parts N1 and N2. The third call stands for Cancel. The two queued
    // "yes" answers are for the two questions asking for another part.
    const auto twoThenCancel = [&] {
        ++windows;
        if (windows == 3)
            return false;
        // Each part is stored for good, seen from outside the command, while the next window is open.
        if (windows == 2)
            storedWhileSecondOpen = committedParts(shop);
        return shop.acceptPart(QStringLiteral("N%1").arg(windows))();
    };
    shop.messages.answer(true);
    shop.messages.answer(true);
    const QVariant last = inventory::addParts(shop.session(), shop.messages, *shop.data.parts, twoThenCancel);
    QCOMPARE(windows, 3);
    QCOMPARE(storedWhileSecondOpen, 1);
    // addParts returns the key of the last part stored, and N2 got PID 2.
    QCOMPARE(last.toInt(), 2);
    QCOMPARE(shop.messages.texts(), (QStringList{test::kAddAnother, test::kAddAnother}));
    QCOMPARE(shop.count(QStringLiteral("PARTS")), 2);
    QVERIFY(!shop.session().inTransaction());
}

void TestInventory::aNewPartInsideAnotherCommandWaitsForThatCommand_data()
{
    QTest::addColumn<bool>("callerKeeps");
    QTest::newRow("the work order window's OK keeps it") << true;
    QTest::newRow("its Cancel undoes it") << false;
}

void TestInventory::aNewPartInsideAnotherCommandWaitsForThatCommand()
{
    QFETCH(bool, callerKeeps);
    Shop shop;
    shop.addPart(1, QStringLiteral("OLD"));
    {
        // The caller's own transaction. addParts runs inside it, and nothing done here lasts
        // unless the guard is committed before its scope ends.
        TransactionGuard workOrder(shop.session());
        shop.session().execute(QStringLiteral("update PARTS set QTY = 4 where PID = 1"));
        // The second part fails (it is given the key of the first one of this same command): it alone is undone.
        int windows = 0;
        const auto window = [&] {
            ++windows;
            // The first call accepts "NEW". The second call is refused by acceptPart because "NEW"
            // is taken, so it forces ID "NEW" and PID 2 onto the dataset and returns true, and
            // settling that part fails on the key.
            return shop.acceptPart(QStringLiteral("NEW"))() ||
                   (shop.data.parts->setValue(QStringLiteral("ID"), QStringLiteral("NEW")),
                    shop.data.parts->setValue(QStringLiteral("PID"), 2), true);
        };
        shop.messages.answer(true);
        const QVariant pid = inventory::addParts(shop.session(), shop.messages, *shop.data.parts, window);
        QCOMPARE(windows, 2);
        QCOMPARE(pid.toInt(), 2);
        // The second message is the key-taken error, following the add-another question.
        QCOMPARE(shop.messages.texts().value(1), test::kKeyTaken);
        QVERIFY(shop.session().inTransaction());
        // Only the failed second part was undone. The first new part and the caller's QTY update
        // both survive inside the open transaction.
        QCOMPARE(shop.count(QStringLiteral("PARTS"), QStringLiteral("ID = 'NEW'")), 1);
        QCOMPARE(shop.partColumn(QStringLiteral("OLD"), QStringLiteral("QTY")).toInt(), 4);
        if (callerKeeps)
            workOrder.commit();
    }
    QCOMPARE(shop.count(QStringLiteral("PARTS"), QStringLiteral("ID = 'NEW'")), callerKeeps ? 1 : 0);
    // Without commit, the caller's update rolls back and QTY returns to the 5 that addPart stored.
    QCOMPARE(shop.partColumn(QStringLiteral("OLD"), QStringLiteral("QTY")).toInt(), callerKeeps ? 4 : 5);
}

void TestInventory::editPartShowsEveryPartAgainWhateverHappened_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("saved");
    QTest::newRow("OK") << "ok" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    // The window sets a 201-character description, which the engine refuses when the row is
    // posted.
    QTest::newRow("the engine refuses the post") << "too long" << false;
    QTest::newRow("the window fails") << "window fails" << false;
    QTest::newRow("the part was deleted meanwhile") << "deleted" << false;
    QTest::newRow("something unforeseen escapes") << "escapes" << false;
}

void TestInventory::editPartShowsEveryPartAgainWhateverHappened()
{
    QFETCH(QString, how);
    QFETCH(bool, saved);
    Shop shop;
    shop.addPart(1, QStringLiteral("A1"));
    shop.addPart(2, QStringLiteral("B2"));
    shop.addPart(3, QStringLiteral("C3"));
    RecordDataset& parts = *shop.data.parts;
    QStringList seen;
    QString filterWhileOpen;
    const auto window = [&] {
        seen = QStringList{parts.value(QStringLiteral("ID")).toString()};
        filterWhileOpen = parts.filter();
        if (how == QLatin1String("cancel"))
            return false;
        if (how == QLatin1String("window fails"))
            throw rz::Error(QStringLiteral("The window could not be shown."));
        if (how == QLatin1String("escapes"))
            throw std::runtime_error("unforeseen");
        parts.setValue(QStringLiteral("DESCRIPTION"),
                       how == QLatin1String("too long") ? QString(201, QLatin1Char('x')) : QStringLiteral("Rotor"));
        return true;
    };
    // With part B2 deleted before the call, the window is not expected to run, so seen and
    // filterWhileOpen are not checked for this row.
    if (how == QLatin1String("deleted"))
        shop.session().execute(QStringLiteral("delete from PARTS where PID = 2"));
    bool result = false;
    bool escaped = false;
    try {
        result =
            inventory::editPart(shop.session(), shop.messages, *shop.data.parts, QStringLiteral("B2"), 2, window);
    } catch (const std::runtime_error&) {
        escaped = true;
    }
    QCOMPARE(escaped, how == QLatin1String("escapes"));
    QCOMPARE(result, saved);
    // The filter is cleared in every case, including after a thrown exception, so the dataset
    // shows all parts again.
    QCOMPARE(parts.filter(), QString());
    // Cancels any edit left open so that partsShown can walk the rows.
    if (parts.state() != RecordDataset::State::Browse)
        parts.cancel();
    const QStringList all = how == QLatin1String("deleted") ? QStringList{"A1", "C3"} : QStringList{"A1", "B2", "C3"};
    QCOMPARE(shop.partsShown(), all);
    // A saved edit stores "Rotor". A deleted part reads back as an empty string. Otherwise the
    // description added by addPart is unchanged.
    QCOMPARE(shop.partColumn(QStringLiteral("B2"), QStringLiteral("DESCRIPTION")).toString(),
             saved ? QStringLiteral("Rotor")
                   : (how == QLatin1String("deleted") ? QString() : QStringLiteral("Brake pad")));
    QVERIFY(!shop.session().inTransaction());
    // While the window was open the dataset showed the one part.
    if (how != QLatin1String("deleted")) {
        QCOMPARE(seen, QStringList{"B2"});
        // While the window is open, the dataset is filtered to the one part by a bound number.
        QCOMPARE(filterWhileOpen, QStringLiteral("ID = ?"));
    }
}

void TestInventory::editPartFindsANumberWithQuotesAndWideCharacters()
{
    Shop shop;
    shop.addPart(1, QStringLiteral("A1"));
    shop.addPart(2, kOddNumber);
    RecordDataset& parts = *shop.data.parts;
    QString seen;
    // Picked by number alone, without its key.
    QVERIFY(inventory::editPart(shop.session(), shop.messages, *shop.data.parts, kOddNumber, 0, [&] {
        seen = parts.value(QStringLiteral("ID")).toString();
        parts.setValue(QStringLiteral("QTY"), 9);
        return true;
    }));
    QCOMPARE(seen, kOddNumber);
    QCOMPARE(shop.partColumn(kOddNumber, QStringLiteral("QTY")).toInt(), 9);
    QCOMPARE(parts.filter(), QString());
}

void TestInventory::deletePartAsksAndLeavesTheLinesThatNameIt_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("partsLeft");
    // The question names the part by its number and description.
    const QString b2 = QStringLiteral("Delete part B2 Brake pad?");
    QTest::newRow("Yes") << "B2" << 2 << true << QStringList{b2, kDeleted} << 1;
    QTest::newRow("No") << "B2" << 2 << false << QStringList{b2} << 2;
    QTest::newRow("by number alone, with quotes")
        << kOddNumber << 0 << true << QStringList{"Delete part " + kOddNumber + " Brake pad?", kDeleted} << 1;
    // A blank number shows nothing and deletes nothing; deletePart then returns false.
    QTest::newRow("a blank number asks nothing") << "  " << 0 << true << QStringList{} << 2;
}

void TestInventory::deletePartAsksAndLeavesTheLinesThatNameIt()
{
    QFETCH(QString, number);
    QFETCH(int, key);
    QFETCH(bool, yes);
    QFETCH(QStringList, shown);
    QFETCH(int, partsLeft);
    Shop shop;
    shop.addPart(1, QStringLiteral("A1"));
    // Part 2 gets the tested number only when the row gives a number with no key. Otherwise it is
    // "B2".
    shop.addPart(2, number.trimmed().isEmpty() || key ? QStringLiteral("B2") : number);
    // A work order line that names part 2. It must still be there after the part is deleted.
    shop.session().execute(QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY) values (1, 1, 2, 3)"));
    shop.messages.answer(yes);
    // deletePart returns true exactly in the rows where both the question and the success message
    // appear.
    QCOMPARE(inventory::deletePart(shop.session(), shop.messages, shop.helpers, *shop.data.parts, number, key),
             shown.size() == 2);
    QCOMPARE(shop.messages.texts(), shown);
    QCOMPARE(shop.count(QStringLiteral("PARTS")), partsLeft);
    QCOMPARE(shop.count(QStringLiteral("USEDPARTS"), QStringLiteral("PID = 2")), 1);
}

// ----- Catalogues

void TestInventory::catalogueFiltersIgnoreBlanksAndLetterCase_data()
{
    QTest::addColumn<Catalogue>("which");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    // Every catalogue gets the same five rows, named after its caption.
    for (Catalogue which : inventory::allCatalogues()) {
        const QString member = inventory::catalogueMember(which).caption;
        QTest::addRow("%s: blanks and mixed case", qPrintable(member))
            << which << "  bRaKe " << QStringList{"Brake Shop", "disc brakes"};
        QTest::addRow("%s: none", qPrintable(member))
            << which << "" << QStringList{"Brake Shop", "Engine 100%", "Engine 1000", "disc brakes"};
        QTest::addRow("%s: blanks only", qPrintable(member))
            << which << "   " << QStringList{"Brake Shop", "Engine 100%", "Engine 1000", "disc brakes"};
        QTest::addRow("%s: a per cent sign is itself", qPrintable(member))
            << which << "0%" << QStringList{"Engine 100%"};
        QTest::addRow("%s: nothing matches", qPrintable(member)) << which << "gearbox" << QStringList{};
    }
}

void TestInventory::catalogueFiltersIgnoreBlanksAndLetterCase()
{
    QFETCH(Catalogue, which);
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    Shop shop;
    const inventory::CatalogueMember& m = inventory::catalogueMember(which);
    const QStringList stored{"Engine 1000", "disc brakes", "Engine 100%", "Brake Shop"};
    // Keys 1 to 4 follow this list, so key order differs from name order.
    for (int i = 0; i < stored.size(); ++i)
        shop.session().execute(
            QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(m.table, m.keyColumn, m.nameColumn),
            {i + 1, stored[i]});
    const inventory::ListStatement s = inventory::catalogueListStatement(which, filter);
    const db::QueryResult rows = shop.session().query(s.sql, s.params);
    QStringList shown;
    for (int r = 0; r < rows.size(); ++r)
        shown << rows.value(r, m.nameColumn).toString();
    if (which != Catalogue::WorkTypes) // the work types keep the order they were made in
        QCOMPARE(shown, names);
    else {
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        QStringList expected = names;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sorted, expected);
        // For work types, only the set of names is compared, plus a check that the first key is
        // not above the last.
        QVERIFY(shown.isEmpty() ||
                rows.value(0, m.keyColumn).toInt() <= rows.value(rows.size() - 1, m.keyColumn).toInt());
    }
}

void TestInventory::catalogueEntriesGetKeysNoStoredRowCarries_data()
{
    QTest::addColumn<Catalogue>("which");
    for (Catalogue which : inventory::allCatalogues())
        QTest::addRow("%s", qPrintable(inventory::catalogueMember(which).caption)) << which;
}

void TestInventory::catalogueEntriesGetKeysNoStoredRowCarries()
{
    QFETCH(Catalogue, which);
    Shop shop;
    const inventory::CatalogueMember& m = inventory::catalogueMember(which);
    // Rows put in without the generator (an imported list): the generator lags at 3 behind the key 57.
    shop.session().execute(
        QStringLiteral("insert into %1 (%2, %3) values (57, 'Old')").arg(m.table, m.keyColumn, m.nameColumn));
    shop.session().execute(QStringLiteral("set generator GEN_%1_ID to 3").arg(m.table));
    // A work type needs a labor group to belong to.
    if (which == Catalogue::WorkTypes)
        shop.session().execute(QStringLiteral("insert into LABORTYPES (LTID, TYPENAME) values (1, 'Brakes')"));
    RecordDataset& row = inventory::catalogueDataset(shop.data, which);
    // The function stands in for the entry window. It fills the fields and answers with
    // acceptCatalogueEntry, just as the window's OK would.
    const QVariant key = inventory::addCatalogueEntry(shop.session(), shop.messages, row, which, [&] {
        row.setValue(m.nameColumn, QStringLiteral("New one"));
        if (which == Catalogue::WorkTypes) {
            row.setValue(QStringLiteral("LTID"), 1);
            row.setValue(QStringLiteral("HOURS"), 1.5);
            row.setValue(QStringLiteral("RATE"), 40.0);
        }
        return inventory::acceptCatalogueEntry(which, row);
    });
    QCOMPARE(shop.messages.texts(), QStringList());
    // The new key is 58, one above the highest stored key 57, not 4 from the lagging generator.
    QCOMPARE(key.toInt(), 58);
    QCOMPARE(row.key().toInt(), 58);
    QCOMPARE(shop.session()
                 .scalar(QStringLiteral("select %1 from %2 where %3 = 58").arg(m.nameColumn, m.table, m.keyColumn))
                 .toString(),
             QStringLiteral("New one"));
    QVERIFY(!shop.session().inTransaction());
}

void TestInventory::catalogueEntriesNeedTheirFields_data()
{
    QTest::addColumn<Catalogue>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("hours");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("accepted");
    for (Catalogue which : inventory::allCatalogues()) {
        if (which == Catalogue::WorkTypes)
            continue;
        const QString member = inventory::catalogueMember(which).caption;
        // Every catalogue except work types needs only a name that is not blank.
        QTest::addRow("%s: a name", qPrintable(member)) << which << "Front" << QVariant() << QVariant() << 0 << true;
        QTest::addRow("%s: blanks", qPrintable(member)) << which << "   " << QVariant() << QVariant() << 0 << false;
    }
    const Catalogue w = Catalogue::WorkTypes;
    QTest::newRow("work type: complete") << w << "Brake job" << QVariant(1.5) << QVariant(40.0) << 1 << true;
    // Negative hours and rates are accepted. Zero, missing hours, a rate that rounds to 0.00, or a
    // missing group are refused.
    QTest::newRow("work type: negative hours and rate")
        << w << "Credit" << QVariant(-1.0) << QVariant(-5.0) << 1 << true;
    QTest::newRow("work type: no name") << w << " " << QVariant(1.5) << QVariant(40.0) << 1 << false;
    QTest::newRow("work type: hours 0") << w << "Brake job" << QVariant(0.0) << QVariant(40.0) << 1 << false;
    QTest::newRow("work type: no hours") << w << "Brake job" << QVariant() << QVariant(40.0) << 1 << false;
    QTest::newRow("work type: rate 0") << w << "Brake job" << QVariant(1.5) << QVariant(0.0) << 1 << false;
    QTest::newRow("work type: a rate below half a cent")
        << w << "Brake job" << QVariant(1.5) << QVariant(0.004) << 1 << false;
    QTest::newRow("work type: no labor group") << w << "Brake job" << QVariant(1.5) << QVariant(40.0) << 0 << false;
}

void TestInventory::catalogueEntriesNeedTheirFields()
{
    QFETCH(Catalogue, which);
    QFETCH(QString, name);
    QFETCH(QVariant, hours);
    QFETCH(QVariant, rate);
    QFETCH(int, group);
    QFETCH(bool, accepted);
    Shop shop;
    const inventory::CatalogueMember& m = inventory::catalogueMember(which);
    RecordDataset& row = inventory::catalogueDataset(shop.data, which);
    row.append();
    row.setValue(m.nameColumn, name);
    if (which == Catalogue::WorkTypes) {
        row.setValue(QStringLiteral("HOURS"), hours);
        row.setValue(QStringLiteral("RATE"), rate);
        // Group 0 in the rows stands for no group, so LTID is set to null.
        row.setValue(QStringLiteral("LTID"), group > 0 ? QVariant(group) : QVariant());
    }
    QCOMPARE(inventory::acceptCatalogueEntry(which, row), accepted);
    // Cancels so that the appended row is never posted.
    row.cancel();
}

void TestInventory::deletingALaborGroupDeletesItsWorkTypes_data()
{
    QTest::addColumn<Catalogue>("which");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("workTypesLeft");
    // Each question names the entry; the group's keeps its warning.
    QTest::newRow("a labor group takes its work types")
        << Catalogue::LaborGroups << "Delete labor group Brakes? " + kConfirmGroup << 1;
    QTest::newRow("a work type goes alone") << Catalogue::WorkTypes << "Delete work type Pads?" << 2;
    QTest::newRow("a department") << Catalogue::Departments << "Delete department Brakes?" << 3;
}

void TestInventory::deletingALaborGroupDeletesItsWorkTypes()
{
    QFETCH(Catalogue, which);
    QFETCH(QString, question);
    QFETCH(int, workTypesLeft);
    Shop shop;
    shop.run("insert into LABORTYPES (LTID, TYPENAME) values (1, 'Brakes')");
    shop.run("insert into LABORTYPES (LTID, TYPENAME) values (2, 'Engine')");
    shop.run("insert into LABORCATS (LID, LTID, NAME, HOURS, RATE) values (1, 1, 'Pads', 1, 40)");
    shop.run("insert into LABORCATS (LID, LTID, NAME, HOURS, RATE) values (2, 1, 'Discs', 2, 40)");
    shop.run("insert into LABORCATS (LID, LTID, NAME, HOURS, RATE) values (3, 2, 'Oil', 1, 30)");
    shop.run("insert into DEPT (DID, NAME) values (1, 'Brakes')");
    // A work order line that names group 1 and work type 1. It must stay after either is deleted.
    shop.run("insert into USEDLABOR (ULID, WORKID, LABORGROUP, WORKTYPE, DESCRIPTIONX) values (1, 1, 1, 1, 'Pads')");
    // The work types dataset stands on one of the group's work types.
    QVERIFY(shop.data.workTypes->locateKey(2));
    const inventory::CatalogueMember& m = inventory::catalogueMember(which);
    shop.messages.answer(true);
    QVERIFY(inventory::deleteCatalogueEntry(shop.session(), shop.messages,
                                            inventory::catalogueDataset(shop.data, which), *shop.data.workTypes,
                                            which, 1));
    QCOMPARE(shop.messages.texts(), QStringList{question});
    QCOMPARE(shop.count(m.table, m.keyColumn + QStringLiteral(" = 1")), 0);
    QCOMPARE(shop.count(QStringLiteral("LABORCATS")), workTypesLeft);
    QCOMPARE(shop.count(QStringLiteral("USEDLABOR"), QStringLiteral("DESCRIPTIONX = 'Pads'")), 1);
    QVERIFY(!shop.session().inTransaction());
    if (which == Catalogue::LaborGroups)
        QCOMPARE(shop.data.workTypes->key().toInt(), 3);
}

void TestInventory::aFailedCatalogueDeleteIsShown()
{
    Shop shop;
    shop.run("insert into LABORTYPES (LTID, TYPENAME) values (1, 'Brakes')");
    shop.run("insert into LABORCATS (LID, LTID, NAME, HOURS, RATE) values (1, 1, 'Pads', 1, 40)");
    // A rule of the database that keeps the work type: the group's deletion fails half way.
    shop.run("create exception KEEP_WORK_TYPES 'These work types are kept by the shop.'");
    // Any delete from LABORCATS raises the exception above, so the group's work types cannot be
    // removed.
    shop.run("create trigger KEEP_PADS for LABORCATS before delete as begin exception KEEP_WORK_TYPES; end");
    shop.messages.answer(true);
    // The deletion returns false. The question is followed by a message carrying the database's
    // exception text. Both the group and its work type remain, and no transaction is left open.
    QVERIFY(!inventory::deleteCatalogueEntry(shop.session(), shop.messages, *shop.data.laborGroups,
                                             *shop.data.workTypes, Catalogue::LaborGroups, 1));
    QCOMPARE(shop.messages.texts().size(), 2);
    QVERIFY2(shop.messages.texts().at(1).contains(QStringLiteral("These work types are kept by the shop.")),
             qPrintable(shop.messages.texts().at(1)));
    QCOMPARE(shop.count(QStringLiteral("LABORTYPES")), 1);
    QCOMPARE(shop.count(QStringLiteral("LABORCATS")), 1);
    QVERIFY(!shop.session().inTransaction());
}

QTEST_GUILESS_MAIN(TestInventory)
#include "tst_inventory.moc"
