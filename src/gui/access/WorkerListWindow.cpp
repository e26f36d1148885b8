/*
 * A dialog that lists the shop's workers in a grid filled by its own QueryModel. New, Edit and
 * Delete call the workers commands, which change the shared workers dataset and, for New and Edit,
 * show a WorkerWindow through showWorkerWindow. After each command, reload queries the grid again
 * and restores the selection, either by WID or by the previous row position. Fetch failures are
 * reported through the message funnel while the dialog stays open.
 */
#include "gui/access/WorkerListWindow.h"

#include "core/access/Workers.h"
#include "core/base/Catalogue.h"
#include "core/base/MessageFunnel.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/access/WorkerWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/GridExport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

QPushButton* button(Text caption, const char* objectName, QWidget* parent)
{
    // The caption comes from the catalogue; listButton builds the button with the given object
    // name.
    return listButton(catalogue::text(caption), QLatin1String(objectName), parent);
}

} // namespace

WorkerListWindow::WorkerListWindow(ShellState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_model(new QueryModel(*state.session, this)), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("workerListDialog"));
    setWindowTitle(catalogue::text(Text::ListOfWorkers));

    m_grid->setObjectName(QStringLiteral("workersTableView"));
    configureGrid(m_grid, m_model, workers::workerListGrid().columns);
    enableExport(m_grid, m_model, QStringLiteral("workers"), execDialog);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(520, 300);
    // A failed fetch is only warned about, so the grid may show fewer rows or none.
    connect(m_model, &QueryModel::fetchFailed, this,
            [this](const QString& message) { m_state.messages->warn(message); });

    auto* newButton = button(Text::NewButton, "newPushButton", this);
    auto* editButton = button(Text::EditListButton, "editPushButton", this);
    auto* deleteButton = button(Text::DeleteListButton, "deletePushButton", this);
    auto* closeButton = button(Text::CloseButton, "closePushButton", this);
    connect(newButton, &QPushButton::clicked, this, &WorkerListWindow::onNew);
    connect(editButton, &QPushButton::clicked, this, &WorkerListWindow::onEdit);
    connect(deleteButton, &QPushButton::clicked, this, &WorkerListWindow::onDelete);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(editButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    // The dialog cannot be resized; the grid keeps its minimum size of 520 by 300.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The query must be set before the first reload. reload(0) then selects the first row, if
    // there is one.
    m_model->setQuery(workers::workerListGrid().statement);
    reload(0);
}

int WorkerListWindow::selectedWorker() const
{
    const QModelIndex current = m_grid->currentIndex();
    // A current cell on a row that is not selected counts as no selection. WID 0 is reserved for
    // "none".
    if (!current.isValid() || !m_grid->selectionModel()->isRowSelected(current.row(), {}))
        return 0;
    return m_model->value(current.row(), QStringLiteral("WID")).toInt();
}

void WorkerListWindow::reload(int wid, int fallbackRow)
{
    // Repainting is held off while the model is refreshed and the row is selected again, so the
    // grid is drawn once.
    m_grid->setUpdatesEnabled(false);
    m_model->refresh();
    // The worker is matched on the value in the row's first column.
    int row = wid > 0 ? m_model->findRow([&](const db::Row& r) { return r.value(0).toInt() == wid; }) : -1;
    if (row < 0)
        row = qMin(fallbackRow, m_model->rowCount() - 1);
    if (row >= 0)
        m_grid->selectRow(row);
    m_grid->setUpdatesEnabled(true);
}

bool WorkerListWindow::showWorkerWindow()
{
    WorkerWindow window(m_state, this);
    return execDialog(window) == QDialog::Accepted;
}

void WorkerListWindow::onNew()
{
    workers::addWorker(m_state, [this] { return showWorkerWindow(); });
    // The shared dataset's current key is used to select the new worker. The current row is the
    // fallback when that key is not found in the grid.
    reload(m_state.data->workers->key().toInt(), m_grid->currentIndex().row());
}

void WorkerListWindow::onEdit()
{
    const int wid = selectedWorker();
    // Without a selected worker the command does nothing.
    if (wid == 0)
        return;
    workers::editWorker(m_state, wid, [this] { return showWorkerWindow(); });
    reload(wid, m_grid->currentIndex().row());
}

void WorkerListWindow::onDelete()
{
    const int wid = selectedWorker();
    if (wid == 0)
        return;
    // The row is taken before the delete so that the selection lands at the same position after
    // the reload.
    const int row = m_grid->currentIndex().row();
    // The grid is read again only when deleteWorker reports success.
    if (workers::deleteWorker(m_state, wid))
        reload(0, row);
}

void openWorkerList(ShellState& state, QWidget* parent)
{
    // Without the Modify Users right, the list is not opened.
    if (!state.allowed(Right::ModifyUsers))
        return;
    WorkerListWindow window(state, parent);
    execDialog(window);
}

} // namespace rz::gui
