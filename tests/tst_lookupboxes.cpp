// The drop-down lists of related records opened with the mouse, as most users open them: the popup shows the
// names, one row each, and a click on one chooses it for the record.
#include "TestShop.h"
#include "WindowDriver.h"

#include "gui/customers/CustomerCommands.h"
#include "gui/inventory/CatalogueLists.h"
#include "gui/inventory/InventoryCommands.h"
#include "gui/inventory/NumberedRecordCommands.h"
#include "gui/shell/DialogRunner.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <algorithm>

using namespace rz;
using test::child;
using test::click;

namespace {

// The names every list of a test holds, in the order the list shows them.
const QStringList kNames{QStringLiteral("Alpha works"), QStringLiteral("Beta supplies"), QStringLiteral("Gamma parts")};

struct Shop : test::TestShop
{
    Shop()
    {
        for (int i = 0; i < kNames.size(); ++i) {
            const QVariantList row{30 - i, kNames[i]}; // keys against the names' order: the list goes by name
            run("insert into VENDORS (VENID, ID, NAME) values (?, ?, ?)",
                {row[0], QStringLiteral("V%1").arg(30 - i), row[1]});
            run("insert into PARTSCATS (PCID, NAME) values (?, ?)", row);
            run("insert into MANUFACTURERS (MID, NAME) values (?, ?)", row);
            run("insert into LOCATIONS (LOCID, NAME) values (?, ?)", row);
            run("insert into DEPT (DID, NAME) values (?, ?)", row);
            run("insert into LABORTYPES (LTID, TYPENAME) values (?, ?)", row);
        }
        run("insert into CUSTOMERS (CID, ID, LASTNAME) values (1, 'C000001', 'Lee')");
        for (int i = 0; i < kNames.size(); ++i)
            run("insert into VEHICLES (VID, CID, REG, MAKE) values (?, 1, ?, ?)",
                {i + 1, QStringLiteral("AB %1").arg(i), kNames[i]});
        openAsAdmin();
    }
};

// What the user saw in the popup opened with the mouse, and what a click on one of its rows did.
struct Popup
{
    bool shown = false;
    int height = 0;
    int rowHeight = 0;
    QStringList rows;    // the text at the middle of each row, as the popup draws it
    bool closed = false; // by the click on a row
    QString chosen;      // what the box shows afterwards
};

// Opens the list with a click on its arrow, reads what the popup shows, and clicks the row named pick.
Popup openAndPick(QComboBox* box, const QString& pick)
{
    Popup p;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.subControls = QStyle::SC_All;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.isValid() ? arrow.center() : box->rect().center());
    QAbstractItemView* list = box->view();
    p.shown = QTest::qWaitFor([&] { return list->isVisible(); }, 2000);
    if (!p.shown)
        return p;
    p.height = list->window()->height();
    QModelIndex target;
    for (int row = 0; row < box->count(); ++row) {
        const QModelIndex index = box->model()->index(row, box->modelColumn());
        const QRect place = list->visualRect(index);
        p.rowHeight = std::max(p.rowHeight, place.height());
        if (place.isEmpty() || !list->viewport()->rect().contains(place.center()))
            continue;
        const QModelIndex drawn = list->indexAt(place.center());
        p.rows << drawn.data().toString();
        if (drawn.data().toString() == pick)
            target = drawn;
    }
    if (!target.isValid())
        return p;
    // The click that opened the list is no choice: the list takes a click once the mouse has moved away from
    // where the list was opened, as the hand moving to a row moves it. The row's far end is well away from the
    // arrow at the box's other end.
    const QRect row = list->visualRect(target);
    QTest::mouseMove(list->viewport(), QPoint(row.left() + 2, row.center().y()));
    const QPoint at = row.center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    p.closed = QTest::qWaitFor([&] { return !list->isVisible(); }, 2000);
    p.chosen = box->currentText();
    return p;
}

} // namespace

class TestLookupBoxes : public QObject
{
    Q_OBJECT
private slots:
    void init() { test::startScriptedDialogs(); }
    void cleanup() { test::checkScriptedDialogs(); }
    void listsOpenedWithTheMouseShowTheirNames_data();
    void listsOpenedWithTheMouseShowTheirNames();
};

void TestLookupBoxes::listsOpenedWithTheMouseShowTheirNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored"); // "TABLE.COLUMN" that the choice goes to; empty: not stored here
    QTest::newRow("part's vendor") << "partDialog"
                                   << "vendorComboBox"
                                   << "PARTS.VENID";
    QTest::newRow("part's category") << "partDialog"
                                     << "categoryComboBox"
                                     << "PARTS.CATID";
    QTest::newRow("part's manufacturer") << "partDialog"
                                         << "manufacturerComboBox"
                                         << "PARTS.MANID";
    QTest::newRow("part's location") << "partDialog"
                                     << "locationComboBox"
                                     << "PARTS.LOCID";
    QTest::newRow("work type's labor group") << "catalogueEntryDialog"
                                             << "laborGroupComboBox"
                                             << "LABORCATS.LTID";
    QTest::newRow("technician's department") << "technicianDialog"
                                             << "departmentComboBox"
                                             << "TECH.DID";
    QTest::newRow("vehicle's make") << "vehicleDialog"
                                    << "makeComboBox"
                                    << "";
}

void TestLookupBoxes::listsOpenedWithTheMouseShowTheirNames()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, stored);
    Shop shop;
    const QString pick = kNames[1];
    Popup popup;
    const auto useList = [&](QDialog& d) {
        popup = openAndPick(child<QComboBox>(d, box), pick);
        if (window == QLatin1String("catalogueEntryDialog")) {
            test::retype(child<QLineEdit>(d, "nameLineEdit"), QStringLiteral("Brakes"));
            test::retype(child<QLineEdit>(d, "hoursLineEdit"), QStringLiteral("1"));
            test::retype(child<QLineEdit>(d, "rateLineEdit"), QStringLiteral("40"));
        }
        click(d, stored.isEmpty() ? "cancelPushButton" : "okPushButton");
    };
    if (window == QLatin1String("partDialog")) {
        test::onDialog("partDialog", useList);
        shop.messages.answer(false); // no other part
        gui::newParts(shop.state, nullptr);
    } else if (window == QLatin1String("technicianDialog")) {
        test::onDialog("technicianDialog", useList);
        shop.messages.answer(false);
        gui::newNumberedRecords(gui::technicians(), shop.state, nullptr);
    } else if (window == QLatin1String("catalogueEntryDialog")) {
        test::onDialog(
            "catalogueListDialog",
            [&](QDialog& list) {
                test::onDialog("catalogueEntryDialog", useList);
                click(list, "newPushButton");
            },
            "closePushButton");
        gui::openCatalogueList(shop.state, inventory::Catalogue::WorkTypes, nullptr);
    } else {
        test::onDialog(
            "selectDialog",
            [](QDialog& d) { test::retype(child<QLineEdit>(d, "idLineEdit"), QStringLiteral("C000001")); },
            "okPushButton");
        test::onDialog(
            "customerDialog",
            [&](QDialog& d) {
                test::onDialog("vehicleDialog", useList);
                click(d, "newVehiclePushButton");
            },
            "cancelPushButton");
        gui::editCustomer(shop.state, nullptr);
    }

    QVERIFY(popup.shown);
    QCOMPARE(popup.rows, kNames);
    QVERIFY2(popup.rowHeight > 0 && popup.height >= kNames.size() * popup.rowHeight,
             qPrintable(QStringLiteral("popup %1 pixels high, rows %2").arg(popup.height).arg(popup.rowHeight)));
    QVERIFY(popup.closed);
    QCOMPARE(popup.chosen, pick);
    if (!stored.isEmpty()) {
        const QStringList where = stored.split(QLatin1Char('.'));
        const QVariant key = shop.session().scalar(QStringLiteral("select max(%1) from %2").arg(where[1], where[0]));
        QCOMPARE(key.toInt(), 29); // Beta's key
    }
}

QTEST_MAIN(TestLookupBoxes)
#include "tst_lookupboxes.moc"
