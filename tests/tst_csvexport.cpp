// Lists saved as comma-separated values: awkward names read back exactly, every row of the statement whatever
// the grid has fetched, the byte-order mark on request, nothing left behind by a cancel or a failure, and the
// work order grid's "Export..." entry.
#include "TestDatabase.h"
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/access/Login.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/data/CsvExport.h"
#include "core/data/QueryModel.h"
#include "core/search/QuickSearch.h"
#include "core/inventory/Catalogues.h"
#include "core/purchasing/PurchaseOrders.h"
#include "gui/access/WorkerListWindow.h"
#include "gui/dialogs/QuickSearchWindow.h"
#include "gui/inventory/CatalogueLists.h"
#include "gui/purchasing/PurchaseWorkspace.h"
#include "gui/purchasing/SuggestedListWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/GridExport.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <optional>

using namespace rz;

namespace {

// A reader of RFC 4180 as strict as the rule: records end with CR LF, a quoted field may hold anything with its
// quotes doubled, an unquoted one holds no quote, CR or LF. Nothing for a file that breaks the rule.
std::optional<QList<QStringList>> readCsv(const QByteArray& bytes)
{
    // Decoding and re-encoding must give back the same bytes. Invalid UTF-8 is replaced on
    // decoding, so it fails this check and the whole file is rejected.
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return std::nullopt; // not UTF-8
    QList<QStringList> records;
    QStringList record;
    QString field;
    // i walks UTF-16 code units, so a four-byte character such as the car emoji is copied as two
    // units and rejoined in field.
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        // A quote may only open a field. A quote after unquoted text, as in ab", is rejected, so a
        // writer that forgets to quote is caught.
        if (text[i] == QLatin1Char('"')) {
            if (!field.isEmpty())
                return std::nullopt;
            // ++i first skips the opening quote. A doubled quote adds one quote and skips both:
            // "a""b" reads as a"b. Any other quote closes the field.
            for (++i;; ++i) {
                if (i >= n)
                    return std::nullopt; // the quote is never closed
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
            // After the closing quote only a comma, a CR or the end of text may follow. "a"b is
            // rejected here, and "a" at the very end is rejected later by the final check.
            if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r'))
                return std::nullopt;
            // The comma or CR that follows is left for the main loop, which ends the field or
            // record in the same way as for an unquoted one.
            continue;
        }
        if (text[i] == QLatin1Char(',')) {
            record << field;
            field.clear();
            ++i;
        } else if (text[i] == QLatin1Char('\r')) {
            if (i + 1 >= n || text[i + 1] != QLatin1Char('\n'))
                return std::nullopt;
            record << field;
            field.clear();
            records << record;
            record.clear();
            i += 2;
        } else if (text[i] == QLatin1Char('\n')) {
            return std::nullopt; // a bare line feed
        } else {
            field += text[i++];
        }
    }
    // Anything still pending means the file ended without CR LF. Empty input gives zero records.
    if (!field.isEmpty() || !record.isEmpty())
        return std::nullopt; // the last record has no line end
    return records;
}

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of stopping the test.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// QVERIFY inside this void helper returns only from the helper. The failure is still recorded, but
// the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Hidden files are listed too, sorted by name, so a leftover partial file next to the target would
// show up in the comparisons.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Customers get CID 1..n in one transaction. ID is zero-padded to six digits, so i = 7 gives
// C000007. LASTNAME is padded with dots to nameLength, so i = 11 at length 10 gives "Name 11...".
// Longer names are not cut.
void addCustomers(Session& s, int n, int nameLength = 10)
{
    TransactionGuard g(s);
    for (int i = 1; i <= n; ++i)
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, ?)"),
                  {i, QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                   QStringLiteral("Name %1").arg(i).leftJustified(nameLength, QLatin1Char('.'))});
    g.commit();
}

// One bound value: rows with CID above it, newest first. With {10} and 260 customers this gives
// CIDs 260 down to 11, which is 250 rows.
const QString kCustomers = QStringLiteral("select CID, ID, LASTNAME from CUSTOMERS where CID > ? order by CID desc");

// CID is a hidden key and is never written. ID is titled CUSTOMER#, and LASTNAME keeps its own
// name as title, giving the header "CUSTOMER#,LASTNAME".
QList<GridColumn> customerColumns()
{
    return {GridColumn::hiddenKey(QStringLiteral("CID")),
            {QStringLiteral("ID"), QStringLiteral("CUSTOMER#")},
            {QStringLiteral("LASTNAME")}};
}

// Finds the button by object name, clicks it and returns the dialog's result. A missing button
// stops the whole run through qFatal, not just the current test.
int click(QDialog& d, const char* button)
{
    auto* b = d.findChild<QPushButton*>(QLatin1String(button));
    if (!b)
        qFatal("no button %s in %s", button, qPrintable(d.objectName()));
    QTest::mouseClick(b, Qt::LeftButton);
    return d.result();
}

} // namespace

// Checks CSV export at two levels: the csv functions called directly, and the list windows driven
// through their grids' export action with scripted save dialogs.
class TestCsvExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void awkwardNamesReadBackExactly_data();
    void awkwardNamesReadBackExactly();
    void valuesAsTheFileHoldsThem_data();
    void valuesAsTheFileHoldsThem();
    void everyRowWhenTheGridHasFetchedOnlyItsFirstBatch();
    void byteOrderMarkOnRequest_data();
    void byteOrderMarkOnRequest();
    void failedOrCancelledExportLeavesNoFile_data();
    void failedOrCancelledExportLeavesNoFile();
    void workOrderGridExportsThroughItsContextMenu();
    void everyListWindowExports_data();
    void everyListWindowExports();

private:
    // Collects the messages the program shows. The main window test hands it to startAsAdmin and
    // compares texts() against the expected messages.
    ScriptedMessages m_messages;
};

// Each test starts with no recorded messages. Any dialog that has no pushed handler is rejected,
// so an unexpected dialog cannot block the run.
void TestCsvExport::init()
{
    m_messages.clear();
    gui::setRejectUnscriptedDialogs(true);
}

// Fails the test if a dialog came up unscripted or a pushed handler was never used, then drops the
// remaining handlers for the next test.
void TestCsvExport::cleanup()
{
    QCOMPARE(gui::unscriptedDialogs(), 0);
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    gui::clearDialogHandlers();
}

// Each row pairs a last name with the exact data line the file must hold for it. A field
// containing a quote, comma, CR or LF is quoted with its quotes doubled, while spaces and
// non-ASCII text stay unquoted.
void TestCsvExport::awkwardNamesReadBackExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("line"); // the row's line as the file holds it
    QTest::newRow("plain") << QStringLiteral("Lee") << QByteArray("C1,Lee\r\n");
    QTest::newRow("quotes") << QStringLiteral("Bob \"The Wrench\" O'Hara")
                            << QByteArray("C1,\"Bob \"\"The Wrench\"\" O'Hara\"\r\n");
    QTest::newRow("only a quote") << QStringLiteral("\"") << QByteArray("C1,\"\"\"\"\r\n");
    QTest::newRow("comma") << QStringLiteral("Smith, Jones & Co") << QByteArray("C1,\"Smith, Jones & Co\"\r\n");
    QTest::newRow("line feed") << QStringLiteral("Unit 4\nDock Road") << QByteArray("C1,\"Unit 4\nDock Road\"\r\n");
    QTest::newRow("carriage return and line feed")
        << QStringLiteral("Unit 4\r\nDock Road") << QByteArray("C1,\"Unit 4\r\nDock Road\"\r\n");
    QTest::newRow("lone carriage return") << QStringLiteral("a\rb") << QByteArray("C1,\"a\rb\"\r\n");
    QTest::newRow("four-byte characters") << QStringLiteral("Żółć 🚗 𝄞") << QByteArray("C1,Żółć 🚗 𝄞\r\n");
    QTest::newRow("everything at once") << QStringLiteral("\"🚗\",\r\n x ")
                                        << QByteArray("C1,\"\"\"🚗\"\",\r\n x \"\r\n");
    QTest::newRow("spaces kept") << QStringLiteral("  Lee  ") << QByteArray("C1,  Lee  \r\n");
    // A null QString is inserted as SQL NULL and must come out as an empty field.
    QTest::newRow("empty") << QString() << QByteArray("C1,\r\n");
}

void TestCsvExport::awkwardNamesReadBackExactly()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, line);
    test::TestDatabase db;
    // Binding a null QVariant stores NULL rather than empty text, so the "empty" row checks the
    // NULL path.
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (1, 'C1', ?)"),
                         {name.isNull() ? QVariant() : QVariant(name)});
    const QString file = QDir(db.folder()).filePath(QStringLiteral("customers.csv"));
    // The bound 0 selects every customer, here the single row.
    const csv::ExportResult result = csv::exportRows(db.session(), kCustomers, {0}, customerColumns(), file);
    QCOMPARE(result.rows, qint64(1));
    QVERIFY(!result.cancelled);
    const QByteArray bytes = bytesOf(file);
    // The whole file is compared byte for byte: the header and the one data line, each ending with
    // CR LF, and no byte-order mark by default.
    QCOMPARE(bytes, QByteArray("CUSTOMER#,LASTNAME\r\n") + line);
    const auto records = readCsv(bytes);
    QVERIFY(records.has_value());
    // The strict reader must return the name unchanged, which proves the quoting can be read back
    // and not only that it looks right.
    QCOMPARE(*records, (QList<QStringList>{{"CUSTOMER#", "LASTNAME"}, {"C1", name.isNull() ? QString() : name}}));
}

// Each row gives a column format, a value and the text that fieldText must produce before any CSV
// quoting.
void TestCsvExport::valuesAsTheFileHoldsThem_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // The formats are stored as int because the data column is declared as int.
    const int text = int(ColumnFormat::Text), money = int(ColumnFormat::Money), number = int(ColumnFormat::Number),
              decimal = int(ColumnFormat::Decimal), date = int(ColumnFormat::Date);
    QTest::newRow("money, no thousands separator") << money << QVariant(1234567.5) << "1234567.50";
    // The nearest double to 2.675 is slightly below it, so plain rounding of that double would
    // give 2.67. The expected 2.68 requires rounding to the cent as the value was written.
    QTest::newRow("money to the cent") << money << QVariant(2.675) << "2.68";
    QTest::newRow("negative money") << money << QVariant(-0.5) << "-0.50";
    QTest::newRow("money zero") << money << QVariant(0.0) << "0.00";
    // A null double gives an empty field, not 0.00.
    QTest::newRow("null money") << money << QVariant(QMetaType(QMetaType::Double)) << "";
    QTest::newRow("year") << number << QVariant(2015) << "2015";
    // The Number format keeps a fraction as it is: 2.5 stays 2.5 rather than being rounded or
    // padded.
    QTest::newRow("stock count with a fraction") << number << QVariant(2.5) << "2.5";
    QTest::newRow("hours") << decimal << QVariant(1.5) << "1.50";
    QTest::newRow("date") << date << QVariant(QDate(2026, 12, 30)) << "2026-12-30";
    // The Date format drops the time of a timestamp.
    QTest::newRow("date of a timestamp") << date << QVariant(QDateTime(QDate(2026, 1, 2), QTime(8, 5))) << "2026-01-02";
    QTest::newRow("timestamp as text") << text << QVariant(QDateTime(QDate(2026, 1, 2), QTime(8, 5, 9)))
                                       << "2026-01-02 08:05:09";
    QTest::newRow("date as text") << text << QVariant(QDate(2026, 3, 4)) << "2026-03-04";
    QTest::newRow("double as text") << text << QVariant(0.1) << "0.1";
    QTest::newRow("text") << text << QVariant(QStringLiteral("a,b")) << "a,b"; // quoted when written, not here
}

void TestCsvExport::valuesAsTheFileHoldsThem()
{
    QFETCH(int, format);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    GridColumn column(QStringLiteral("X"), {}, 0, ColumnFormat(format));
    // fieldText gives only the text, which is why "a,b" comes back without quotes.
    QCOMPARE(csv::fieldText(column, value), text);
}

// The grid holds its first batch; the file holds every row the statement gives, with its bound value, order
// and the grid's columns, read in batches; the grid reads on afterwards as before.
void TestCsvExport::everyRowWhenTheGridHasFetchedOnlyItsFirstBatch()
{
    test::TestDatabase db;
    addCustomers(db.session(), 260);
    QueryModel grid(db.session());
    grid.setColumns(customerColumns());
    grid.setQuery(kCustomers, {10});
    // The grid has read only its first batch and can fetch more. The export must not depend on
    // what the grid holds.
    QCOMPARE(grid.rowCount(), QueryModel::kBatch);
    QVERIFY(grid.canFetchMore());

    QList<qint64> reported;
    csv::ExportControl control;
    // Progress is reported after each batch of 64 with the running total: 64, 128, 192, then 250
    // for the last 58 rows.
    control.batch = 64;
    control.progress = [&reported](qint64 rows) { reported << rows; };
    const QString file = QDir(db.folder()).filePath(QStringLiteral("customers.csv"));
    const csv::ExportResult result =
        csv::exportRows(grid.session(), grid.sql(), grid.params(), grid.columns(), file, control);
    // Bound value 10 over 260 customers leaves CIDs 11..260, which is 250 rows.
    QCOMPARE(result.rows, qint64(250));
    QCOMPARE(reported, (QList<qint64>{64, 128, 192, 250}));

    const auto records = readCsv(bytesOf(file));
    QVERIFY(records.has_value());
    // 251 records: the header plus 250 rows.
    QCOMPARE(records->size(), 251);
    QCOMPARE(records->at(0), (QStringList{"CUSTOMER#", "LASTNAME"}));
    // The first row is CID 260 because of the descending order. "Name 260" is 8 characters, padded
    // with two dots to 10.
    QCOMPARE(records->at(1), (QStringList{"C000260", "Name 260.."}));
    QCOMPARE(records->at(250), (QStringList{"C000011", "Name 11..."}));
    // Only the target .csv is left in the folder, with no temporary file beside it.
    QCOMPARE(entries(db.folder()).filter(QStringLiteral(".csv")), QStringList{"customers.csv"});

    // The grid's next batch follows on from its first. Row 199 holds CID 260 − 199 = 61, so the
    // export's own reading did not move the grid's position.
    grid.fetchMore();
    QCOMPARE(grid.rowCount(), 2 * QueryModel::kBatch);
    QCOMPARE(grid.value(199, QStringLiteral("ID")).toString(), QStringLiteral("C000061"));
}

void TestCsvExport::byteOrderMarkOnRequest_data()
{
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QByteArray>("start");
    // Without the option the file starts directly with the header.
    QTest::newRow("plain") << false << QByteArray("CUSTOMER#,");
    // EF BB BF is the UTF-8 byte-order mark.
    QTest::newRow("for spreadsheet programs") << true
                                              << QByteArray("\xEF\xBB\xBF"
                                                            "CUSTOMER#,");
}

void TestCsvExport::byteOrderMarkOnRequest()
{
    QFETCH(bool, mark);
    QFETCH(QByteArray, start);
    test::TestDatabase db;
    addCustomers(db.session(), 2);
    csv::ExportControl control;
    control.byteOrderMark = mark;
    const QString file = QDir(db.folder()).filePath(QStringLiteral("customers.csv"));
    QCOMPARE(csv::exportRows(db.session(), kCustomers, {0}, customerColumns(), file, control).rows, qint64(2));
    const QByteArray bytes = bytesOf(file);
    QVERIFY2(bytes.startsWith(start), bytes.left(20).toHex().constData());
    // The mark appears exactly once, so it is not written again for each batch.
    QCOMPARE(bytes.count("\xEF\xBB\xBF"), mark ? 1 : 0);
    // The three mark bytes are removed before strict reading, since the reader knows nothing of
    // them.
    const auto records = readCsv(bytes.mid(mark ? 3 : 0));
    QVERIFY(records.has_value());
    // Three records: the header and both customers.
    QCOMPARE(records->size(), 3);
}

// "how" names the failure to arrange. "message" is text the error's user message must contain.
void TestCsvExport::failedOrCancelledExportLeavesNoFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message"); // empty: cancelled, which is no failure
    QTest::newRow("cancelled after the first batch") << "cancel"
                                                     << "";
    QTest::newRow("folder not writable") << "read-only"
                                         << "cannot be written to";
    QTest::newRow("folder missing") << "missing"
                                    << "does not exist";
    QTest::newRow("disk full") << "full"
                               << "The disk is full";
    // An empty message matches any text, so any user message passes for a failing statement.
    QTest::newRow("statement fails") << "statement"
                                     << "";
}

// A cancel or a failure keeps no file and no passing file: an older file of the name stays as it was; a
// failure says what went wrong.
void TestCsvExport::failedOrCancelledExportLeavesNoFile()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    test::TestDatabase db;
    // 3000 customers with 90-character names. Bound 1000 keeps 2000 rows of about 100 bytes each,
    // roughly 200 KB, which is far more than the 64k disk holds.
    addCustomers(db.session(), 3000, 90);
    QTemporaryDir out;
    QString target = out.filePath(QStringLiteral("customers.csv"));
    const QByteArray older("an older list");
    std::unique_ptr<test::ReadOnlyFile> readOnly;
    std::unique_ptr<test::SmallDisk> disk;
    // The flag is shared with the export through control.cancel and set from the progress
    // callback.
    std::atomic<bool> cancel{false};
    csv::ExportControl control;
    QString sql = kCustomers;
    // The older file is written before the folder is made read-only. Platforms that cannot do this
    // skip the row.
    if (how == QLatin1String("read-only")) {
        writeFile(target, older);
        readOnly = std::make_unique<test::ReadOnlyFile>(out.path());
        if (!readOnly->ok())
            QSKIP("the folder cannot be made read-only here");
    } else if (how == QLatin1String("full")) {
        // The small file system is mounted over the temporary folder first, and the older file is
        // written onto it.
        disk = std::make_unique<test::SmallDisk>(out.path(), QStringLiteral("64k"));
        if (!disk->ok())
            QSKIP("no small file system can be mounted here");
        writeFile(target, older);
    } else if (how == QLatin1String("cancel")) {
        writeFile(target, older);
        control.cancel = &cancel;
        // The flag is set as soon as 500 rows are reported. The result must then count exactly 500
        // rows.
        control.progress = [&cancel](qint64 rows) {
            if (rows >= 500)
                cancel = true;
        };
    } else if (how == QLatin1String("statement")) {
        writeFile(target, older);
        // Bound value 1000 makes CID − ? zero on the customer with CID 1000, so the statement
        // fails part way through the rows.
        sql = QStringLiteral("select CID, ID, LASTNAME from CUSTOMERS where CID > 1 / (CID - ?) order by CID");
    } else {
        // The target sits in a subfolder that does not exist, and no older file is written.
        target = out.filePath(QStringLiteral("nowhere/customers.csv"));
    }
    // Only "cancel" may return normally. Every other case must throw rz::Error whose user message
    // contains the expected words.
    try {
        const csv::ExportResult result = csv::exportRows(db.session(), sql, {1000}, customerColumns(), target, control);
        QVERIFY2(how == QLatin1String("cancel"), "the export reported success");
        QVERIFY(result.cancelled);
        QCOMPARE(result.rows, qint64(500));
    } catch (const rz::Error& e) {
        QVERIFY2(how != QLatin1String("cancel"), qPrintable(e.userMessage()));
        QVERIFY2(e.userMessage().contains(message), qPrintable(e.userMessage() + QLatin1Char(' ') + e.detail()));
    }
    // Write permission is restored before checking, so the folder can be inspected and the
    // temporary directory removed.
    readOnly.reset();
    QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Where no older file existed the folder must stay empty. Otherwise only customers.csv
    // remains, holding exactly its older bytes.
    if (how == QLatin1String("missing")) {
        QCOMPARE(entries(out.path()), QStringList());
    } else {
        QCOMPARE(entries(out.path()), QStringList{"customers.csv"});
        QCOMPARE(bytesOf(target), older);
    }
}

// The work order grid of the main window: "Export..." in its context menu, the save dialog scripted, every
// work order in the file with the grid's titles and order, money as the file holds it.
void TestCsvExport::workOrderGridExportsThroughItsContextMenu()
{
    test::TestDataFolder folder;
    {
        // The session lives only inside this block, so it is released before the program opens the
        // same data file.
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME) "
                                  "values (1, 'C000001', 'Ann', 'Lee', 'Lee, \"Fast\" Repairs')"));
        s->execute(
            QStringLiteral("insert into VEHICLES (VID, CID, REG, MAKE, TYEAR) values (1, 1, 'AB 1', 'Opel', 2015)"));
        // 130 work orders WO001..WO130 with balance 1234.5 + i, so WO130 has 1364.50 and WO001 has
        // 1235.50.
        for (int i = 1; i <= 130; ++i)
            s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, CUSTBALANCE, THEDATE) "
                                      "values (?, ?, 1, 1, 2, ?, '2026-12-30')"),
                       {i, QStringLiteral("WO%1").arg(i, 3, 10, QLatin1Char('0')), 1234.5 + i});
    }
    const std::unique_ptr<gui::MainWindow> program = test::startAsAdmin(m_messages);
    gui::MainWindow& w = *program;
    QCOMPARE(w.state(), gui::MainWindow::State::Running);
    QTableView* grid = w.workOrderGrid();
    // The grid has fetched only its first batch, yet the file must hold all 130 orders.
    QCOMPARE(w.workOrderList()->rowCount(), QueryModel::kBatch);

    QAction* exportAction = grid->findChild<QAction*>(QStringLiteral("exportAction"));
    QVERIFY(exportAction);
    QVERIFY(grid->actions().contains(exportAction)); // the grid's context menu lists its actions
    // With ActionsContextMenu, Qt builds the grid's context menu from its actions, so the entry
    // being among them puts it in the menu.
    QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(exportAction->text(), QStringLiteral("Export..."));
    QCOMPARE(exportAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("orders.csv"));
    QString offered;
    // Records the file name the dialog offers, chooses the spreadsheet file type, sets the target
    // and accepts. The handler is used once.
    gui::pushDialogHandler([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        if (!dialog)
            qFatal("expected the save dialog, got %s", qPrintable(d.objectName()));
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->selectNameFilter(gui::spreadsheetFileType());
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
        return d.result();
    });
    // The checks that follow run right after trigger returns, so the dialog, the export and the
    // message all happen within this call.
    exportAction->trigger();

    QCOMPARE(offered, QStringLiteral("work orders.csv"));
    // The message gives the full row count, 130, not the grid's batch size.
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("130 rows were exported to %1.").arg(file)});
    const QByteArray bytes = bytesOf(file);
    // The main window's export writes the byte-order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const auto records = readCsv(bytes.mid(3));
    QVERIFY(records.has_value());
    QCOMPARE(records->size(), 131);
    QCOMPARE(records->at(0), (QStringList{"STATUS", "WO#", "CUSTOMER#", "COMPANY", "FIRSTNAME", "LASTNAME", "BALANCE",
                                          "ISSUED", "REG#", "MAKE", "MODEL", "YEAR", "VIN", "COMPLETED"}));
    // The first row is WO130, following the grid's order. STATUS 2 is written as its shown text,
    // money has two decimals, and empty columns stay empty fields.
    QCOMPARE(records->at(1), (QStringList{"In Progress", "WO130", "C000001", "Lee, \"Fast\" Repairs", "Ann", "Lee",
                                          "1364.50", "2026-12-30", "AB 1", "Opel", "", "2015", "", ""}));
    QCOMPARE(records->at(130).value(1), QStringLiteral("WO001"));
    QCOMPARE(records->at(130).value(6), QStringLiteral("1235.50"));

    // Cancel in the progress window: no file, and the shop is told so.
    m_messages.clear();
    const QString cancelled = out.filePath(QStringLiteral("cancelled.csv"));
    gui::pushDialogHandler([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        if (!dialog)
            qFatal("expected the save dialog, got %s", qPrintable(d.objectName()));
        dialog->selectFile(cancelled);
        QMetaObject::invokeMethod(dialog, "accept");
        return d.result();
    });
    bool pressed = false;
    // A zero-interval timer runs while the export processes events. On the first tick that finds
    // the progress window, it presses that window's button once.
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, &presser, [&] {
        auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("exportProgress"));
        auto* cancel = progress ? progress->findChild<QPushButton*>() : nullptr;
        if (cancel && !pressed) {
            pressed = true;
            cancel->click();
        }
    });
    presser.start(0);
    exportAction->trigger();
    presser.stop();
    // Proves the progress window did appear and was cancelled, not that the export simply
    // finished.
    QVERIFY(pressed);
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("The export was cancelled. No file was saved.")});
    // cancelled.csv was never left behind. Only the first export's file is there.
    QCOMPARE(entries(out.path()), QStringList{"orders.csv"});
}

// Each row names the window to open, its grid's object name, the file name the save dialog must
// offer and the number of rows expected in the file.
void TestCsvExport::everyListWindowExports_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("offered"); // the file name the save dialog offers
    QTest::addColumn<int>("rows");
    QTest::newRow("workers") << "workers"
                             << "workersTableView"
                             << "workers.csv" << 2;
    QTest::newRow("catalogue list") << "departments"
                                    << "catalogueTableView"
                                    << "Departments.csv" << 2;
    QTest::newRow("quick search results") << "search"
                                          << "resultsTableView"
                                          << "customers.csv" << 3;
    QTest::newRow("purchase orders") << "purchasing"
                                     << "orderGrid"
                                     << "purchase orders.csv" << 1;
    QTest::newRow("purchase order items") << "purchasing"
                                          << "itemGrid"
                                          << "purchase order items.csv" << 2;
    QTest::newRow("suggested list") << "suggested"
                                    << "suggestedGrid"
                                    << "suggested order list.csv" << 1;
}

// Each list window's grid has the entry and Ctrl+E, and writes every row of its statement under the grid's own
// titles, in the grid's order.
void TestCsvExport::everyListWindowExports()
{
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(QString, offered);
    QFETCH(int, rows);
    test::TestShop shop;
    // Every right is granted so each window can open and show its grid.
    shop.state.rights.granted.fill(true);
    login::enter(shop.state, 1, QStringLiteral("Admin"));
    // Names with quotes, commas, a line break and an emoji make every list need quoting or
    // multi-byte text.
    shop.run("insert into WORKER (WID, USERNAME, LASTNAME) values (3, 'anna', 'O''Neil, \"Annie\"')");
    shop.run("insert into DEPT (DID, NAME) values (1, 'Body, paint')");
    shop.run("insert into DEPT (DID, NAME) values (2, 'Engine 🚗')");
    const char* customer = "insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, ?)";
    shop.run(customer, {1, "C-001", "Smith, \"Jr\""});
    shop.run(customer, {2, "C-002", "Line\nbreak"});
    shop.run(customer, {3, "C-003", "Lee"});
    shop.run("insert into VENDORS (VENID, ID, NAME) values (1, 'V1', 'Belt House')");
    const char* part = "insert into PARTS (PID, ID, DESCRIPTION, QTY, ONORDER, COST, SELL, REORDER, MAXIMUM, VENID, "
                       "LEADTIME) values (?, ?, ?, ?, 0, ?, ?, 3, 10, 1, 0)";
    shop.run(part, {1, "P1", "Fan belt, 10mm", 5, 8.0, 12.0});
    shop.run(part, {2, "P2", "Timing \"BELT\"", 2, 3.5, 6.0});
    // Only the purchasing workspace gets an order from vendor 1 with two items, matching the 1 and
    // 2 rows it expects.
    if (window == QLatin1String("purchasing")) {
        purchasing::OrderFields f;
        f.id = QStringLiteral("PO-00001");
        f.venid = 1;
        f.orderDate = QDate(2026, 3, 10);
        f.dateExpected = QDate(2026, 3, 17);
        const int oid = purchasing::createOrder(shop.session(), f, 3);
        purchasing::addItem(shop.session(), oid, {1, 3, Money::fromCents(925), Money::fromCents(1500), 1, {}}, 3);
        purchasing::addItem(shop.session(), oid, {2, 4, Money::fromCents(400), Money::fromCents(700), 1, {}}, 3);
    }

    std::unique_ptr<QWidget> w;
    if (window == QLatin1String("workers"))
        w = std::make_unique<gui::WorkerListWindow>(shop.state);
    else if (window == QLatin1String("departments"))
        w = std::make_unique<gui::CatalogueListWindow>(shop.state, inventory::Catalogue::Departments, false);
    else if (window == QLatin1String("search"))
        w = std::make_unique<gui::QuickSearchWindow>(shop.state, search::Kind::Customers);
    else if (window == QLatin1String("purchasing"))
        w = std::make_unique<gui::PurchaseWorkspace>(shop.state);
    else
        w = std::make_unique<gui::SuggestedListWindow>(shop.state);
    w->show();
    // Pending events run before the grid is looked up, so the shown window is in place first.
    QCoreApplication::processEvents();
    auto* view = test::child<QTableView>(*w, grid);
    auto* model = qobject_cast<QueryModel*>(view->model());
    QVERIFY(model);
    QAction* exportAction = view->findChild<QAction*>(QStringLiteral("exportAction"));
    QVERIFY(exportAction);
    QVERIFY(view->actions().contains(exportAction));
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(exportAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));

    // The expected header is the visible columns' titles in model order. Hidden key columns must
    // not be written.
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            titles << model->headerData(c, Qt::Horizontal).toString();
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("list.csv"));
    QString shownName;
    gui::pushDialogHandler([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        if (!dialog)
            qFatal("expected the save dialog, got %s", qPrintable(d.objectName()));
        shownName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
        return d.result();
    });
    // Ctrl+E is sent to the focused grid. No pending handler afterwards shows the shortcut did
    // open the save dialog.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(gui::pendingDialogHandlers(), 0);

    QCOMPARE(shownName, offered);
    // The count in the message must match the rows given in the data row.
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("%1 rows were exported to %2.").arg(rows).arg(file)});
    const auto records = readCsv(bytesOf(file));
    QVERIFY(records.has_value());
    // Rows plus one for the header, and the header must equal the titles taken from the grid.
    QCOMPARE(records->size(), rows + 1);
    QCOMPARE(records->at(0), titles);
}

// QTEST_MAIN creates the application object the windows need and runs each private slot between
// init and cleanup.
QTEST_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
