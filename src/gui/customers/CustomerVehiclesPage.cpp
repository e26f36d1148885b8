/*
 * Lists the current customer's vehicles in a grid fed by a QueryModel. The model's query is bound
 * to the customer row's CID once, when the page is built. New, Edit and Delete call the
 * customers:: vehicle rules and pass a callback that runs VehicleWindow modally. Each then reloads
 * the grid and reselects a vehicle by its VID. Failures the model reports by signal, and rz::Error
 * from a refresh, become warnings instead of leaving the page.
 */
#include "gui/customers/CustomerVehiclesPage.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/customers/CustomerRecords.h"
#include "core/customers/CustomerRules.h"
#include "core/customers/Vehicles.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/customers/VehicleWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/GridColumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

// Shared by the three buttons; the caption comes from the catalogue.
QPushButton* button(Text caption, const char* objectName, QWidget* parent)
{
    return listButton(catalogue::text(caption), QLatin1String(objectName), parent);
}

} // namespace

// m_model and m_grid are created in the initializer list in header order and are parented to the
// page.
CustomerVehiclesPage::CustomerVehiclesPage(ShellState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(new QueryModel(*state.session, this)), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("vehiclesPage"));
    m_grid->setObjectName(QStringLiteral("vehiclesTableView"));
    configureGrid(m_grid, m_model, customers::customerVehiclesGrid().columns);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumWidth(560);
    connect(m_model, &QueryModel::fetchFailed, this,
            [this](const QString& message) { m_state.messages->warn(message); });
    // A double click on a row acts as Edit.
    connect(m_grid, &QTableView::doubleClicked, this, &CustomerVehiclesPage::onEdit);

    auto* newButton = button(Text::NewButton, "newVehiclePushButton", this);
    auto* editButton = button(Text::EditListButton, "editVehiclePushButton", this);
    auto* deleteButton = button(Text::DeleteListButton, "deleteVehiclePushButton", this);
    connect(newButton, &QPushButton::clicked, this, &CustomerVehiclesPage::onNew);
    connect(editButton, &QPushButton::clicked, this, &CustomerVehiclesPage::onEdit);
    connect(deleteButton, &QPushButton::clicked, this, &CustomerVehiclesPage::onDelete);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(editButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    // Bound once to the customer row's CID at construction; reload re-runs this same query with
    // the same value.
    m_model->setQuery(customers::customerVehiclesGrid().statement,
                      {m_state.data->customers->value(QStringLiteral("CID"))});
    // The first selection follows the vehicle dataset's current key.
    reload(m_state.data->customerVehicles->key().toInt());
}

void CustomerVehiclesPage::reload(int vid)
{
    // Repaints stay off while the model refreshes and the selection moves. The catch sits inside,
    // so they are turned back on even after a failed refresh.
    m_grid->setUpdatesEnabled(false);
    try {
        m_model->refresh();
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
    // Column 0 of the grid statement must hold the VID. For example, vid 0 or a VID no longer
    // listed gives -1, which falls back to the first row. An empty grid gets no selection.
    int row = vid > 0 ? m_model->findRow([&](const db::Row& r) { return r.value(0).toInt() == vid; }) : -1;
    if (row < 0 && m_model->rowCount() > 0)
        row = 0;
    if (row >= 0)
        m_grid->selectRow(row);
    m_grid->setUpdatesEnabled(true);
}

int CustomerVehiclesPage::selectedVehicle() const
{
    const QModelIndex current = m_grid->currentIndex();
    // A current cell whose row is not selected counts as no vehicle, so the rules receive 0.
    if (!current.isValid() || !m_grid->selectionModel()->isRowSelected(current.row(), {}))
        return 0;
    return m_model->value(current.row(), QStringLiteral("VID")).toInt();
}

bool CustomerVehiclesPage::showVehicleWindow()
{
    VehicleWindow window(m_state, this);
    return execDialog(window) == QDialog::Accepted;
}

void CustomerVehiclesPage::onNew()
{
    customers::addVehicles(m_state, [this] { return showVehicleWindow(); });
    reload(m_state.data->customerVehicles->key().toInt());
}

void CustomerVehiclesPage::onEdit()
{
    const int vid = selectedVehicle();
    customers::editVehicle(m_state, vid, [this] { return showVehicleWindow(); });
    reload(vid);
}

void CustomerVehiclesPage::onDelete()
{
    // Taken before deleting, while the model still holds the old rows.
    const int row = m_grid->currentIndex().row();
    if (customers::deleteVehicle(m_state, selectedVehicle()))
        reload(m_model->value(qMin(row + 1, m_model->rowCount() - 1), QStringLiteral("VID")).toInt());
}

} // namespace rz::gui
