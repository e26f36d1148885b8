// Money and numbers as the windows show them.
#include "core/base/Formats.h"

#include <QLocale>
#include <QTest>

using namespace rz;

class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    // United States English gives "," for thousands and "." for decimals, which the money rows
    // expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void money_data();
    void money();
    void generalIgnoresTheLocale();
};

void TestFormats::money_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("plain");
    QTest::newRow("thousands") << 1234567.891 << "1,234,567.89"
                               << "1234567.89";
    QTest::newRow("negative") << -18.22 << "-18.22"
                              << "-18.22";
    // -0.0004 rounds to zero and is shown as "0.00" with no minus sign.
    QTest::newRow("a fraction of a cent below zero") << -0.0004 << "0.00"
                                                     << "0.00";
    // Half a cent rounds up to "0.01" in both forms.
    QTest::newRow("half a cent rounds") << 0.005 << "0.01"
                                        << "0.01";
}

void TestFormats::money()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(QString, plain);
    QCOMPARE(format::money(value), shown);
    QCOMPARE(format::plainMoney(value), plain);
}

void TestFormats::generalIgnoresTheLocale()
{
    // German uses a decimal comma, yet general() still writes a point. The output also has 15
    // significant digits for one third.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(format::general(12.35), QStringLiteral("12.35"));
    QCOMPARE(format::general(1.0 / 3), QStringLiteral("0.333333333333333"));
    // Puts back the default that initTestCase set for the other tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
