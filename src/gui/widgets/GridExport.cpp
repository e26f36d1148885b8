/*
 * Adds an Export command to a table view and carries it out: the grid's save dialog is found again
 * by object name or built once, the chosen file is checked for an extension and an existing file,
 * then the model's statement runs again into a CSV writer with only the shown columns, in
 * on-screen order. A progress window with Cancel shares an atomic flag with the writer, and the
 * writer's progress callback pumps events so that window can appear and take the click. The count,
 * a cancel or an rz::Error message is reported through the message funnel.
 */
#include "gui/widgets/GridExport.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/CsvExport.h"
#include "core/data/DataFolder.h"
#include "core/data/QueryModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QProgressDialog>
#include <QTableView>
#include <algorithm>
#include <atomic>

namespace rz::gui {

namespace {

const QString kPlainType = QStringLiteral("Comma-separated values (*.csv)");

// The declared columns as the grid shows them now: the ones it shows, in the order their sections stand.
QList<GridColumn> shownColumns(const QTableView& grid, const QueryModel& model)
{
    // Only declared columns the model really holds are kept, so that position i in this list
    // matches the grid's logical column i.
    QList<GridColumn> present;
    for (const GridColumn& c : model.columns())
        if (model.columnIndex(c.field) >= 0)
            present << c; // the grid's column i is the i-th of these
    QList<QPair<int, GridColumn>> placed;
    // A column is left out when it is declared hidden or hidden in the grid; visualIndex gives
    // where the user has dragged its section.
    for (int i = 0; i < present.size(); ++i)
        if (!present[i].hidden && !grid.isColumnHidden(i))
            placed.append({grid.horizontalHeader()->visualIndex(i), present[i]});
    // Sorting by visual position gives the on-screen order: logical columns 0, 1, 2 at visual
    // places 2, 0, 1 come out as 1, 2, 0.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<GridColumn> shown;
    for (const auto& p : placed)
        shown << p.second;
    return shown;
}

// Trims the name and turns each slash into a dash so the proposal stays a single file name: "work
// orders" gives "work orders.csv", "in/out" gives "in-out.csv", and a blank name gives "list.csv".
QString fileNameFor(const QString& name)
{
    QString file = name.trimmed();
    file.replace(QLatin1Char('/'), QLatin1Char('-'));
    return (file.isEmpty() ? QStringLiteral("list") : file) + QStringLiteral(".csv");
}

} // namespace

QString spreadsheetFileType()
{
    return QStringLiteral("Comma-separated values for spreadsheet programs, UTF-8 with byte-order mark (*.csv)");
}

QFileDialog& exportFileDialog(QTableView* grid)
{
    // Only direct children of the grid are searched, so each grid keeps its own dialog, and with
    // it the folder last used there.
    if (auto* d = grid->findChild<QFileDialog*>(QStringLiteral("exportFileDialog"), Qt::FindDirectChildrenOnly))
        return *d;
    // Parented to the grid, so the dialog lives as long as the grid and is reused by later
    // exports.
    auto* d = new QFileDialog(grid, QStringLiteral("Export"));
    d->setObjectName(QStringLiteral("exportFileDialog"));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setOption(QFileDialog::DontConfirmOverwrite); // asked through the program's own Yes/No question
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    d->setNameFilters({kPlainType, spreadsheetFileType()});
    d->setDefaultSuffix(QStringLiteral("csv"));
    d->setSizeGripEnabled(true);
    d->setDirectory(datafolder::documentsFolder());
    return *d;
}

void exportGrid(QTableView* grid, QueryModel* model, const QString& name, const RunDialog& runDialog)
{
    MessageFunnel& funnel = messages();
    if (model->sql().isEmpty()) {
        funnel.inform(QStringLiteral("The list shows nothing to export yet."));
        return;
    }
    QFileDialog& dialog = exportFileDialog(grid);
    dialog.selectFile(fileNameFor(name));
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file = dialog.selectedFiles().first();
    // A name typed without any extension gets ".csv"; one with another extension, such as
    // "report.txt", keeps it.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    // Because the dialog does not confirm overwriting, the question is asked here; answering No
    // leaves the file untouched and writes nothing.
    if (QFileInfo::exists(file) &&
        !funnel.ask(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(file))))
        return;

    // The flag and the progress window live in this frame; exportRows runs to its end inside this
    // call, so the pointer and the lambdas that refer to them stay valid while they are used.
    std::atomic<bool> cancel{false};
    // A range of 0 to 0 makes the bar a busy indicator, since the total row count is not known
    // beforehand.
    QProgressDialog progress(QStringLiteral("Exporting the list..."), QStringLiteral("Cancel"), 0, 0, grid->window());
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(QStringLiteral("Export"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    // Neither automatic reset nor close is wanted; the window is closed explicitly on both the
    // success and the error path.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });

    csv::ExportControl control;
    control.cancel = &cancel;
    // The byte-order mark is chosen by comparing the selected filter text with the spreadsheet
    // type.
    control.byteOrderMark = dialog.selectedNameFilter() == spreadsheetFileType();
    control.progress = [&progress](qint64 rows) {
        progress.setLabelText(QStringLiteral("Exporting the list: %1 rows written.").arg(QLocale().toString(rows)));
        QCoreApplication::processEvents(); // the window appears, Cancel is pressed meanwhile
    };
    progress.setValue(0); // starts the clock: the window appears once the export has taken a moment
    try {
        // The columns are worked out at this moment, so a later change to the grid does not affect
        // a running export.
        const csv::ExportResult result = csv::exportRows(model->session(), model->sql(), model->params(),
                                                         shownColumns(*grid, *model), file, control);
        progress.close();
        if (result.cancelled)
            funnel.inform(QStringLiteral("The export was cancelled. No file was saved."));
        else
            funnel.inform(QStringLiteral("%1 rows were exported to %2.")
                              .arg(QLocale().toString(result.rows), QDir::toNativeSeparators(file)));
    } catch (const rz::Error& e) {
        progress.close();
        funnel.warn(e.userMessage());
    }
}

void enableExport(QTableView* grid, QueryModel* model, const QString& name, RunDialog runDialog)
{
    // The main window's grid is set up again after each new connection: one entry, for the model it shows now.
    delete grid->findChild<QAction*>(QStringLiteral("exportAction"), Qt::FindDirectChildrenOnly);
    auto* action = new QAction(QStringLiteral("Export..."), grid);
    action->setObjectName(QStringLiteral("exportAction"));
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    action->setShortcutContext(Qt::WidgetShortcut);
    // The QPointer becomes null if the model is deleted, so a later Ctrl+E or menu click on the
    // old action does nothing instead of touching a freed model.
    QPointer<QueryModel> m(model);
    // The name and the runner are captured by value, so the action keeps working after the
    // caller's arguments are gone.
    QObject::connect(action, &QAction::triggered, grid, [grid, m, name, runDialog = std::move(runDialog)] {
        if (m)
            exportGrid(grid, m, name, runDialog);
    });
    grid->addAction(action);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace rz::gui
