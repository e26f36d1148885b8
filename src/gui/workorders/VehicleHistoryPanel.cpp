/*
 * A group box listing a vehicle's earlier work orders in a grid, below a label with the customer's
 * balance and last visit. show() sets the model's query from vehicleHistory, lays out the grid's
 * columns and fills the label from customerGlance. A double click on a row passes that row's
 * WORKID to the shell's printWorkOrder callback.
 */
#include "gui/workorders/VehicleHistoryPanel.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/QueryModel.h"
#include "core/app/ShellState.h"
#include "core/workorders/VehicleHistory.h"
#include "gui/widgets/GridColumns.h"

#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QVBoxLayout>

namespace rz::gui {

VehicleHistoryPanel::VehicleHistoryPanel(ShellState& shell, QWidget* parent)
    : QGroupBox(QStringLiteral("History of this vehicle"), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("vehicleHistoryGroupBox"));
    m_model = new QueryModel(*shell.session, this);
    m_model->setFollowsCommand(false); // read inside the work order window's command
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("vehicleHistoryTableView"));
    m_glance = new QLabel(this);
    m_glance->setObjectName(QStringLiteral("customerGlanceLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_glance);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A row without a positive WORKID, or a shell with no printWorkOrder set, makes the double
        // click do nothing.
        const int workid = m_model->value(index.row(), QStringLiteral("WORKID")).toInt();
        if (workid > 0 && m_shell.printWorkOrder)
            m_shell.printWorkOrder(workid);
    });
}

void VehicleHistoryPanel::show(int vid, int cid, int currentWorkid)
{
    try {
        const workorders::HistoryQuery q = workorders::vehicleHistory(vid, currentWorkid);
        m_model->setQuery(q.sql, q.params);
        configureGrid(m_grid, m_model, workorders::vehicleHistoryColumns());
        // With no customer (cid 0 or less) the label is emptied instead of read.
        if (cid > 0) {
            const workorders::CustomerGlance g = workorders::customerGlance(*m_shell.session, cid, currentWorkid);
            m_glance->setText(QStringLiteral("Customer's balance: %1    Last visit: %2")
                                  .arg(g.balance.toString(), g.lastVisit.isValid()
                                                                 ? QLocale().toString(g.lastVisit, QLocale::ShortFormat)
                                                                 : QStringLiteral("none before")));
        } else {
            m_glance->clear();
        }
    } catch (const rz::Error& e) {
        // The history is a help, not the work: the window goes on without it.
        m_model->clear();
        // The error text takes the label's place, and the cleared model leaves the grid empty.
        m_glance->setText(e.userMessage());
    }
}

} // namespace rz::gui
