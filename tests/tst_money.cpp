// Money in whole cents: rounding to the cent, what a typed amount may be, stored values of older databases,
// percentages and quantities, and how amounts are shown.
#include "core/base/Error.h"
#include "core/base/Money.h"

#include <QLocale>
#include <QTest>
#include <limits>
#include <vector>

using namespace rz;

namespace {
constexpr qint64 kRefused = std::numeric_limits<qint64>::min(); // a row whose text is no amount
}

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    // Every toString expectation below assumes US English grouping, with a comma for thousands and
    // a full stop for decimals, so the default locale is fixed before any test runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void fromDouble_data();
    void fromDouble();
    void fromDoubleRefusesWhatIsNoAmount_data();
    void fromDoubleRefusesWhatIsNoAmount();
    void fromText_data();
    void fromText();
    void fromStored_data();
    void fromStored();
    void fromStoredRefusesWhatIsNoNumber_data();
    void fromStoredRefusesWhatIsNoNumber();
    void percent_data();
    void percent();
    void times_data();
    void times();
    void ratesThatAreNoNumbersAreRefused();
    void percentOf_data();
    void percentOf();
    void shown_data();
    void shown();
    void typedBackWhateverTheLanguage();
    void arithmetic();
    void sumsStayWithinTheLargestAmount_data();
    void sumsStayWithinTheLargestAmount();
};

// Rounding is half away from zero on the amount as written in decimal, not on its binary double:
// 2.675 is held as a double a hair below 2.675, yet 268 cents is expected, and -0.125 gives -13
// rather than -12.
void TestMoney::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("2.675, held a hair below, is 2.68") << 2.675 << qint64(268);
    QTest::newRow("-2.675 is -2.68") << -2.675 << qint64(-268);
    QTest::newRow("1.005 is 1.01") << 1.005 << qint64(101);
    QTest::newRow("an exact half cent: 0.125") << 0.125 << qint64(13);
    QTest::newRow("an exact half cent below zero") << -0.125 << qint64(-13);
    QTest::newRow("just below half a cent") << 12.3449999 << qint64(1234);
    QTest::newRow("just above half a cent") << 12.3450001 << qint64(1235);
    // An untruncated total such as 10.835825 rounds once to the cent: 1083.5825 cents becomes
    // 1084.
    QTest::newRow("an unrounded grand total") << 10.835825 << qint64(1084);
    QTest::newRow("another unrounded grand total") << 201.912677 << qint64(20191);
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << qint64(30);
    QTest::newRow("what 0.30 - 0.1 - 0.2 leaves") << 0.30 - 0.1 - 0.2 << qint64(0);
    // A negative fraction that rounds to nothing must give cents() == 0, so no negative zero can
    // reach a comparison.
    QTest::newRow("a fraction of a cent below zero is 0") << -0.004175 << qint64(0);
    QTest::newRow("a half cent of a billion") << 1234567890.215 << qint64(123456789022);
    // 1e13 in units is 1e15 cents and is still accepted on both signs; the refusing rows show that
    // 1.00000001e13 is not.
    QTest::newRow("the largest amount") << 1e13 << qint64(1'000'000'000'000'000);
    QTest::newRow("the largest amount below zero") << -1e13 << qint64(-1'000'000'000'000'000);
}

void TestMoney::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromDouble(value).cents(), cents);
}

// Each of these must throw rz::Error rather than be clamped or turned into 0, so a broken
// calculation cannot slip into a stored total.
void TestMoney::fromDoubleRefusesWhatIsNoAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    QTest::newRow("beyond the largest amount") << 1.00000001e13;
    QTest::newRow("1e300") << 1e300;
}

void TestMoney::fromDoubleRefusesWhatIsNoAmount()
{
    QFETCH(double, value);
    QVERIFY_THROWS_EXCEPTION(rz::Error, Money::fromDouble(value));
}

// Only plain decimal notation is accepted: an optional sign, digits, an optional full stop, and
// blanks around the text. A blank box means 0, and anything else yields an empty optional.
// Rounding uses every typed digit: "-0.005" is -1 cent, half away from zero, while "0.00499999999"
// is 0.
void TestMoney::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents"); // kRefused: no amount
    QTest::newRow("whole") << "110" << qint64(11000);
    QTest::newRow("two decimals") << "84.26" << qint64(8426);
    QTest::newRow("2.675 is 2.68") << "2.675" << qint64(268);
    QTest::newRow("-2.675 is -2.68") << "-2.675" << qint64(-268);
    QTest::newRow("12.345 is 12.35") << "12.345" << qint64(1235);
    QTest::newRow("12.3449 is 12.34") << "12.3449" << qint64(1234);
    QTest::newRow("half a cent below zero") << "-0.005" << qint64(-1);
    QTest::newRow("less than half a cent") << "0.00499999999" << qint64(0);
    QTest::newRow("blanks around, plus sign") << "  +7.5 " << qint64(750);
    QTest::newRow("a full stop and no decimals") << "3." << qint64(300);
    QTest::newRow("decimals only") << ".05" << qint64(5);
    // Leading zeros do not count toward any length limit: 21 digits before the full stop still
    // parse as 42.10.
    QTest::newRow("leading zeros") << "000000000000000000042.10" << qint64(4210);
    QTest::newRow("blank box is 0") << "   " << qint64(0);
    QTest::newRow("the largest amount") << "10000000000000" << qint64(1'000'000'000'000'000);
    QTest::newRow("a cent beyond the largest amount") << "10000000000000.01" << kRefused;
    QTest::newRow("nan") << "nan" << kRefused;
    QTest::newRow("NaN") << "NaN" << kRefused;
    QTest::newRow("inf") << "inf" << kRefused;
    QTest::newRow("-inf") << "-inf" << kRefused;
    QTest::newRow("infinity") << "infinity" << kRefused;
    QTest::newRow("1e400") << "1e400" << kRefused;
    // Exponents, hexadecimal and the names nan and inf are refused even where the C library would
    // read them as numbers.
    QTest::newRow("1e5") << "1e5" << kRefused;
    QTest::newRow("hexadecimal") << "0x1F" << kRefused;
    // Very long digit runs must be refused, not overflow: 400 nines lie far beyond the largest
    // amount.
    QTest::newRow("a 400-digit number") << QString(400, QLatin1Char('9')) << kRefused;
    QTest::newRow("a 400-digit number with decimals") << QString(300, QLatin1Char('1')) + ".25" << kRefused;
    // Grouping separators and a decimal comma are refused whatever the locale, so typed text never
    // depends on the language setting.
    QTest::newRow("thousands separator") << "1,000.00" << kRefused;
    QTest::newRow("decimal comma") << "12,5" << kRefused;
    QTest::newRow("letters after the figures") << "12x" << kRefused;
    QTest::newRow("a sign alone") << "-" << kRefused;
}

void TestMoney::fromText()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    const std::optional<Money> m = Money::fromText(text);
    if (cents == kRefused) {
        // If a text that should be refused is accepted anyway, the failure message shows the
        // amount it was read as.
        QVERIFY2(!m, qPrintable(m ? m->toPlainString() : QString()));
    } else {
        QVERIFY(m);
        QCOMPARE(m->cents(), cents);
    }
}

// These are values as a database column returns them. A null variant, a typed null double and an
// empty string all read as 0. A double rounds like fromDouble. An integer is whole units, so 7 is
// 700 cents. Text is trimmed and read with a full stop, so " -18.225 " gives -1822.5 cents, which
// rounds away from zero to -1823.
void TestMoney::fromStored_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("null") << QVariant() << qint64(0);
    QTest::newRow("a null double column") << QVariant(QMetaType::fromType<double>()) << qint64(0);
    QTest::newRow("an empty text") << QVariant(QString()) << qint64(0);
    QTest::newRow("a cent figure") << QVariant(103.5) << qint64(10350);
    QTest::newRow("an unrounded change") << QVariant(0.004175) << qint64(0);
    QTest::newRow("an unrounded balance") << QVariant(0.002677) << qint64(0);
    // A discount stored as 9.99999999999999 is 999.999999999999 cents and rounds up to 1000.
    QTest::newRow("an unrounded discount") << QVariant(9.99999999999999) << qint64(1000);
    QTest::newRow("12.345 as stored before") << QVariant(12.345) << qint64(1235);
    // A floating residue left by an older sum rounds to 0 instead of showing as a stray amount.
    QTest::newRow("what 0.1 + 0.2 - 0.3 stored") << QVariant(5.551115123125783e-17) << qint64(0);
    QTest::newRow("a whole number") << QVariant(7) << qint64(700);
    QTest::newRow("a text with a full stop") << QVariant(QStringLiteral(" -18.225 ")) << qint64(-1823);
}

void TestMoney::fromStored()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromStored(stored).cents(), cents);
}

// Unlike a null, which counts as 0, a stored value that is no number must throw, so damaged data
// is not silently read as nothing.
void TestMoney::fromStoredRefusesWhatIsNoNumber_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("NaN double") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinite double") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("a text that is no number") << QVariant(QStringLiteral("twelve"));
    QTest::newRow("a text nan") << QVariant(QStringLiteral("nan"));
}

void TestMoney::fromStoredRefusesWhatIsNoNumber()
{
    QFETCH(QVariant, stored);
    QVERIFY_THROWS_EXCEPTION(rz::Error, Money::fromStored(stored));
}

// The result is amount × rate / 100 rounded half away from zero. For example, 1001 × 8.25 / 100 =
// 82.5825, giving 83 cents, and 7784 × 8.25 / 100 = 642.18, giving 642.
void TestMoney::percent_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("8.25 % of 10.01") << qint64(1001) << 8.25 << qint64(83);
    QTest::newRow("8.25 % of 77.84") << qint64(7784) << 8.25 << qint64(642);
    QTest::newRow("8.25 % of -10.01") << qint64(-1001) << 8.25 << qint64(-83);
    QTest::newRow("10 % of 90") << qint64(9000) << 10.0 << qint64(900);
    // 200 × 0.25 / 100 is exactly 0.5 cent, which rounds up to 1; the 199 row gives 0.4975, which
    // rounds down to 0.
    QTest::newRow("half a cent up: 0.25 % of 2.00") << qint64(200) << 0.25 << qint64(1);
    QTest::newRow("half a cent down below zero") << qint64(-200) << 0.25 << qint64(-1);
    QTest::newRow("just under half a cent") << qint64(199) << 0.25 << qint64(0);
    // 3000 × 33.3333333333333 / 100 is 999.999999999999 cents, so rounding lands on 1000 rather
    // than cutting down to 999.
    QTest::newRow("a third shown to 15 digits, of 30") << qint64(3000) << 33.3333333333333 << qint64(1000);
    // 10'000'000 × 12.34567 / 100 is 1'234'567 exactly, so no cent is lost on a large subtotal.
    QTest::newRow("a discount percentage of a large subtotal") << qint64(10'000'000) << 12.34567 << qint64(1'234'567);
    QTest::newRow("0 %") << qint64(12345) << 0.0 << qint64(0);
    QTest::newRow("a negative rate") << qint64(10000) << -5.0 << qint64(-500);
}

void TestMoney::percent()
{
    QFETCH(qint64, amount);
    QFETCH(double, rate);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromCents(amount).percent(rate).cents(), cents);
}

// The result is cents × quantity rounded half away from zero. For example, 1234 × 0.333 = 410.922,
// which gives 411.
void TestMoney::times_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("1.5 hours at 20.00") << qint64(2000) << 1.5 << qint64(3000);
    QTest::newRow("0.333 hours at 12.34") << qint64(1234) << 0.333 << qint64(411);
    QTest::newRow("3 pieces at 9.99") << qint64(999) << 3.0 << qint64(2997);
    QTest::newRow("half a cent: 0.5 of 0.01") << qint64(1) << 0.5 << qint64(1);
    QTest::newRow("half a cent below zero") << qint64(-1) << 0.5 << qint64(-1);
}

void TestMoney::times()
{
    QFETCH(qint64, amount);
    QFETCH(double, quantity);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromCents(amount).times(quantity).cents(), cents);
}

// 1e10 is refused as a factor even though 10.00 at 1e10 % would be only 1e11 cents, well inside
// the range fromDouble accepts; so the bound lies on the rate or quantity itself, not only on the
// result.
void TestMoney::ratesThatAreNoNumbersAreRefused()
{
    const Money m = Money::fromCents(1000);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e10}) {
        QVERIFY_THROWS_EXCEPTION(rz::Error, m.percent(bad));
        QVERIFY_THROWS_EXCEPTION(rz::Error, m.times(bad));
    }
    // A product beyond the largest amount is refused, not wrapped round.
    QVERIFY_THROWS_EXCEPTION(rz::Error, Money::fromCents(Money::kLargestCents).times(2));
}

// percentOf gives part / whole × 100 as a double; a whole of 0 gives 0 instead of dividing by
// zero, and -150 of 1000 gives -15.
void TestMoney::percentOf_data()
{
    QTest::addColumn<qint64>("part");
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<double>("percent");
    QTest::newRow("a quarter") << qint64(2500) << qint64(10000) << 25.0;
    QTest::newRow("of nothing is 0") << qint64(500) << qint64(0) << 0.0;
    QTest::newRow("below zero") << qint64(-150) << qint64(1000) << -15.0;
}

void TestMoney::percentOf()
{
    QFETCH(qint64, part);
    QFETCH(qint64, whole);
    QFETCH(double, percent);
    QCOMPARE(Money::fromCents(part).percentOf(Money::fromCents(whole)), percent);
}

// toString groups digits by the default locale, while toPlainString never groups and always uses a
// full stop with two decimals. Even -5 cents shows as "-0.05".
void TestMoney::shown_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("plain");
    QTest::newRow("thousands") << qint64(123456789) << "1,234,567.89"
                               << "1234567.89";
    QTest::newRow("five cents below zero") << qint64(-5) << "-0.05"
                                           << "-0.05";
    QTest::newRow("nothing") << qint64(0) << "0.00"
                             << "0.00";
    QTest::newRow("the largest amount") << qint64(999'999'999'999'999) << "9,999,999,999,999.99"
                                        << "9999999999999.99";
}

// Besides the two texts, each amount must survive both round trips, plain text through fromText
// and toVariant through fromStored, unchanged.
void TestMoney::shown()
{
    QFETCH(qint64, cents);
    QFETCH(QString, shown);
    QFETCH(QString, plain);
    const Money m = Money::fromCents(cents);
    QCOMPARE(m.toString(), shown);
    QCOMPARE(m.toPlainString(), plain);
    QCOMPARE(Money::fromText(plain), std::optional<Money>(m));
    QCOMPARE(Money::fromStored(m.toVariant()), m);
}

// Under German the shown text swaps the separators while the plain text does not, so what is
// written for typing back or storing is the same in every language.
void TestMoney::typedBackWhateverTheLanguage()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Money m = Money::fromCents(123450);
    const QString shown = m.toString();
    const QString plain = m.toPlainString();
    // The locale is restored before comparing, because a failing QCOMPARE returns at once and
    // would otherwise leave German for the tests after it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(shown, QStringLiteral("1.234,50"));
    QCOMPARE(plain, QStringLiteral("1234.50"));
}

void TestMoney::arithmetic()
{
    const Money a = Money::fromCents(1001);
    const Money b = Money::fromCents(-84);
    // 1001 + (-84) = 917 and 1001 - (-84) = 1085; a default-constructed Money is zero.
    QCOMPARE((a + b).cents(), qint64(917));
    QCOMPARE((a - b).cents(), qint64(1085));
    QCOMPARE((-a).cents(), qint64(-1001));
    QCOMPARE(b.abs().cents(), qint64(84));
    QVERIFY(b < a);
    QVERIFY(b.isNegative() && a.isPositive() && Money().isZero());
    const std::vector<Money> charges{Money::fromCents(10), Money::fromCents(20)};
    QCOMPARE(sumOf(charges), Money::fromCents(30));
}

// Each row sits on the edge of the range: reaching kLargestCents exactly is held, and one cent
// beyond it is refused in either sign. Subtracting -1 counts as adding. The compound operators are
// checked as well, and the largest amount plus its negative is held as 0.
void TestMoney::sumsStayWithinTheLargestAmount_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<QString>("op");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<bool>("held"); // false: refused
    constexpr qint64 kLargest = Money::kLargestCents;
    QTest::newRow("up to the largest amount") << kLargest - 1 << "+" << qint64(1) << true;
    QTest::newRow("a cent beyond it") << kLargest << "+" << qint64(1) << false;
    QTest::newRow("a cent beyond it below zero") << -kLargest << "-" << qint64(1) << false;
    QTest::newRow("taking off a debt beyond it") << kLargest << "-" << qint64(-1) << false;
    QTest::newRow("two large amounts added up") << kLargest / 2 + 1 << "+=" << kLargest / 2 << false;
    QTest::newRow("two large amounts taken off") << -kLargest / 2 - 1 << "-=" << kLargest / 2 << false;
    QTest::newRow("the largest amount in both directions") << kLargest << "+" << -kLargest << true;
}

void TestMoney::sumsStayWithinTheLargestAmount()
{
    QFETCH(qint64, a);
    QFETCH(QString, op);
    QFETCH(qint64, b);
    QFETCH(bool, held);
    const Money x = Money::fromCents(a);
    const Money y = Money::fromCents(b);
    // The compound operators act on the copy r, so x stays as fetched; every branch yields a Money
    // by value.
    const auto compute = [&] {
        Money r = x;
        if (op == QLatin1String("+"))
            return x + y;
        if (op == QLatin1String("-"))
            return x - y;
        if (op == QLatin1String("+="))
            return r += y;
        return r -= y;
    };
    // A sum out of range must throw rz::Error whose user message says so. QFAIL catches the case
    // where it returns a result instead.
    if (!held) {
        try {
            compute();
            QFAIL("a sum beyond the largest amount was taken");
        } catch (const rz::Error& e) {
            QVERIFY2(e.userMessage().contains(QLatin1String("more than the program can hold")),
                     qPrintable(e.userMessage()));
        }
        return;
    }
    const Money r = compute();
    // A held result must lie within the symmetric range of ±kLargestCents.
    QVERIFY(r.cents() <= Money::kLargestCents && r.cents() >= -Money::kLargestCents);
    // What is held is stored and read back as the same amount.
    QCOMPARE(Money::fromStored(r.toVariant()), r);
}

// The money tests need no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
