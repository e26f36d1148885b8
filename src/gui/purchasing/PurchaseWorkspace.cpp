#include "gui/purchasing/PurchaseWorkspace.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/purchasing/PurchaseLists.h"
#include "core/purchasing/PurchaseOrders.h"
#include "core/shell/RecordNames.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"
#include "gui/purchasing/InvoiceWindow.h"
#include "gui/purchasing/PurchaseItemWindow.h"
#include "gui/purchasing/PurchaseOrderWindow.h"
#include "gui/purchasing/SuggestedListWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/OkBox.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/GridExport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace rz::gui {

using namespace purchasing;

namespace {

const QString kOid = QStringLiteral("OID");
constexpr int kSidePanelWidth = 210;
const QString kOdid = QStringLiteral("ODID");

// Said when "Order" meets an order that is no longer Entered: issuing it again would count its items on order
// twice, or turn a received order back into an ordered one.
QString notEnteredReason(int status)
{
    switch (status) {
    case kOrdered:
        return QStringLiteral("This purchase order has already been ordered.");
    case kReceived:
        return catalogue::text(262).replace(QStringLiteral("associated "), QString());
    default:
        return catalogue::text(247);
    }
}

const QString kReceivedNotDeleted =
    QStringLiteral("Goods have been received against this purchase order: it cannot be deleted.");
const QString kReceivedNotVoided = QStringLiteral("Items of this purchase order are still received: un-receive them "
                                                  "before voiding the order.");

QPushButton* button(const QString& caption, const char* name, QWidget* parent, const std::function<void()>& run)
{
    QPushButton* b = listButton(caption, QLatin1String(name), parent);
    QObject::connect(b, &QPushButton::clicked, parent, run);
    return b;
}

} // namespace

PurchaseWorkspace::PurchaseWorkspace(ShellState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("purchaseWorkspaceDialog"));
    setWindowTitle(catalogue::text(187));

    auto* halves = new QSplitter(Qt::Vertical, this);
    halves->addWidget(buildOrderHalf());
    halves->addWidget(buildItemHalf());

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(button(catalogue::text(269) + QStringLiteral("..."), "suggestedListPushButton", this,
                             [this] { suggestedList(); }));
    bottom->addWidget(button(catalogue::text(358), "printOrderPushButton", this, [this] { printOrder(); }));
    bottom->addStretch();
    QPushButton* close = button(QStringLiteral("&Close"), "closePushButton", this, [this] { reject(); });
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(halves, 1);
    layout->addLayout(bottom);
    resize(1100, 700);

    filterOrders();
}

PurchaseWorkspace::~PurchaseWorkspace() = default;

namespace {

// One half of the workspace: its caption, its grid and model, and beside it a panel of a fixed width with the
// buttons and the filter, so that both halves' buttons line up whatever their grids' widths.
struct HalfButton
{
    int entry;
    const char* name;
    std::function<void()> run;
};

struct Half
{
    QWidget* widget;
    QTableView* grid;
    QLineEdit* filter;
    QComboBox* field;
};

Half buildHalf(QWidget* parent, int captionEntry, const char* name, QueryModel* model, const QList<GridColumn>& columns,
               const QString& exportName, const QList<HalfButton>& buttons, const QStringList& filterFields)
{
    auto* half = new QWidget(parent);
    auto* layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(catalogue::text(captionEntry)), half));
    auto* row = new QHBoxLayout;
    auto* grid = new QTableView(half);
    grid->setObjectName(QStringLiteral("%1Grid").arg(QLatin1String(name)));
    configureGrid(grid, model, columns);
    enableExport(grid, model, exportName, execDialog);
    row->addWidget(grid, 1);

    auto* side = new QVBoxLayout;
    for (const HalfButton& b : buttons)
        side->addWidget(button(catalogue::text(b.entry), b.name, half, b.run));
    auto* filterForm = new QFormLayout;
    filterForm->setRowWrapPolicy(QFormLayout::WrapAllRows); // each label above its box, in the narrow panel
    auto* filter = new QLineEdit(half);
    filter->setObjectName(QStringLiteral("%1FilterLineEdit").arg(QLatin1String(name)));
    auto* field = new QComboBox(half);
    field->setObjectName(QStringLiteral("%1FilterFieldComboBox").arg(QLatin1String(name)));
    field->addItems(filterFields);
    filterForm->addRow(QStringLiteral("Filter"), filter);
    filterForm->addRow(QStringLiteral("Filter Field"), field);
    side->addLayout(filterForm);
    side->addStretch();
    auto* panel = new QWidget(half);
    panel->setLayout(side);
    panel->setFixedWidth(kSidePanelWidth);
    row->addWidget(panel);
    layout->addLayout(row);
    return {half, grid, filter, field};
}

} // namespace

QWidget* PurchaseWorkspace::buildOrderHalf()
{
    m_orders = new QueryModel(*m_state.session, this);
    const Half h = buildHalf(this, 187, "order", m_orders, orderListColumns(), QStringLiteral("purchase orders"),
                             {{21, "newOrderPushButton", [this] { newOrder(); }},
                              {22, "editOrderPushButton", [this] { editOrder(); }},
                              {23, "deleteOrderPushButton", [this] { deleteOrder(); }},
                              {231, "issueOrderPushButton", [this] { issueOrder(); }},
                              {232, "receiveOrderPushButton", [this] { receiveOrder(); }}},
                             orderFilterFields());
    m_orderGrid = h.grid;
    m_orderFilter = h.filter;
    m_orderFilterField = h.field;
    connect(m_orderFilter, &QLineEdit::textChanged, this, [this] { filterOrders(); });
    connect(m_orderFilterField, &QComboBox::currentIndexChanged, this, [this] { filterOrders(); });
    connect(m_orderGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showItems(); });
    connect(m_orders, &QAbstractItemModel::modelReset, this, [this] { showItems(); });
    return h.widget;
}

QWidget* PurchaseWorkspace::buildItemHalf()
{
    m_items = new QueryModel(*m_state.session, this);
    const Half h = buildHalf(this, 188, "item", m_items, itemListColumns(), QStringLiteral("purchase order items"),
                             {{21, "newItemPushButton", [this] { newItem(); }},
                              {22, "editItemPushButton", [this] { editItem(); }},
                              {23, "deleteItemPushButton", [this] { deleteItem(); }},
                              {231, "issueItemPushButton", [this] { issueItem(); }},
                              {232, "receiveItemPushButton", [this] { receiveItem(); }},
                              {233, "unreceiveItemPushButton", [this] { unreceiveItem(); }}},
                             itemFilterFields());
    m_itemGrid = h.grid;
    m_itemFilter = h.filter;
    m_itemFilterField = h.field;
    const auto refilter = [this] {
        m_shownOid = -1;
        showItems();
    };
    connect(m_itemFilter, &QLineEdit::textChanged, this, refilter);
    connect(m_itemFilterField, &QComboBox::currentIndexChanged, this, refilter);
    return h.widget;
}

int PurchaseWorkspace::selectedOid() const
{
    if (m_orders->rowCount() == 0)
        return 0;
    const QModelIndex current = m_orderGrid->currentIndex();
    return m_orders->value(current.isValid() ? current.row() : 0, kOid).toInt();
}

int PurchaseWorkspace::selectedOdid() const
{
    if (m_items->rowCount() == 0)
        return 0;
    const QModelIndex current = m_itemGrid->currentIndex();
    return m_items->value(current.isValid() ? current.row() : 0, kOdid).toInt();
}

bool PurchaseWorkspace::selectOrder(int oid)
{
    const int column = m_orders->columnIndex(kOid);
    const int row = m_orders->findRow([column, oid](const db::Row& r) { return r[column].toInt() == oid; });
    if (row < 0)
        return false;
    m_orderGrid->selectRow(row);
    showItems();
    return true;
}

void PurchaseWorkspace::filterOrders()
{
    const auto field = static_cast<OrderFilter>(m_orderFilterField->currentIndex());
    const std::optional<ListQuery> q = orderListQuery(field, m_orderFilter->text());
    if (!q)
        return; // not a date yet: the filter in force stays
    try {
        m_orders->setQuery(q->sql, q->params);
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
        return;
    }
    if (m_orders->rowCount() > 0)
        m_orderGrid->selectRow(0);
    m_shownOid = -1;
    showItems();
}

void PurchaseWorkspace::showItems()
{
    const int oid = selectedOid();
    if (oid == m_shownOid)
        return;
    m_shownOid = oid;
    const ListQuery q =
        itemListQuery(oid, static_cast<ItemFilter>(m_itemFilterField->currentIndex()), m_itemFilter->text());
    try {
        m_items->setQuery(q.sql, q.params);
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
        return;
    }
    if (m_items->rowCount() > 0)
        m_itemGrid->selectRow(0);
}

void PurchaseWorkspace::reread(int oid, int odid)
{
    try {
        m_orders->refresh();
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
    m_shownOid = -1;
    if (!selectOrder(oid)) {
        if (m_orders->rowCount() > 0)
            m_orderGrid->selectRow(0);
        showItems();
    }
    if (odid > 0) {
        const int column = m_items->columnIndex(kOdid);
        const int row = m_items->findRow([column, odid](const db::Row& r) { return r[column].toInt() == odid; });
        if (row >= 0)
            m_itemGrid->selectRow(row);
    }
    // Every part lookup shows the stock as it now stands.
    RecordDataset* parts = m_state.data ? m_state.data->parts : nullptr;
    if (parts && parts->state() == RecordDataset::State::Browse) {
        try {
            parts->refresh();
        } catch (const rz::Error&) {
            // read again by the next command that needs it
        }
    }
}

int PurchaseWorkspace::statusOf(int oid) const
{
    const db::QueryResult r =
        m_state.session->query(QStringLiteral("select coalesce(COMPLETED, 0) from ORDERS where OID = ?"), {oid});
    return r.isEmpty() ? -1 : r.rows[0][0].toInt();
}

bool PurchaseWorkspace::attempt(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
        return false;
    }
}

void PurchaseWorkspace::newOrder()
{
    int oid = 0;
    attempt([&] {
        PurchaseOrderWindow window(m_state, 0, this);
        if (execDialog(window) == QDialog::Accepted)
            oid = createOrder(*m_state.session, window.fields(), m_state.currentUser);
    });
    if (oid > 0) {
        // A filter that would hide the new order gives way to it.
        if (!m_orderFilter->text().trimmed().isEmpty())
            m_orderFilter->clear();
        reread(oid);
    }
}

void PurchaseWorkspace::editOrder()
{
    const int oid = selectedOid();
    if (oid == 0)
        return;
    attempt([&] {
        const int status = statusOf(oid);
        PurchaseOrderWindow window(m_state, oid, this);
        if (status >= kOrdered) {
            m_state.messages->inform(catalogue::text(260));
            window.setReadOnly();
        }
        if (execDialog(window) != QDialog::Accepted || window.isReadOnly())
            return;
        if (purchasing::editOrder(*m_state.session, oid, window.fields(), m_state.currentUser) ==
            OrderOutcome::WrongStatus)
            m_state.messages->inform(catalogue::text(260));
    });
    reread(oid);
}

void PurchaseWorkspace::deleteOrder()
{
    if (!m_state.allowed(Right::ReceivePOrder))
        return;
    const int oid = selectedOid();
    if (oid == 0)
        return;
    attempt([&] {
        Session& s = *m_state.session;
        const int user = m_state.currentUser;
        OrderOutcome outcome = OrderOutcome::Done;
        const int status = statusOf(oid);
        // The question names the order: "Void purchase order PO-00012 Belt House? ..."
        const QModelIndex current = m_orderGrid->currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        const QString title = recordTitle(QStringLiteral("ORDERS"),
                                          [&](const QString& column) { return m_orders->value(row, column); });
        const auto voidQuestion = [&](int question) {
            return title.isEmpty() ? catalogue::text(question)
                                   : QStringLiteral("Void %1? %2").arg(title, catalogue::text(question));
        };
        switch (status) {
        case -1:
            return;
        case kVoided:
            m_state.messages->inform(catalogue::text(257));
            return;
        case kReceived:
            if (!m_state.messages->ask(voidQuestion(255)))
                return;
            outcome = reverseReceipt(s, oid, user);
            break;
        case kOrdered:
            if (!m_state.messages->ask(voidQuestion(256)))
                return;
            if (voidOrder(s, oid, user) == OrderOutcome::Refused)
                m_state.messages->inform(kReceivedNotVoided);
            return;
        default:
            if (!m_state.messages->ask(deleteQuestion(title, Text(211))))
                return;
            outcome = purchasing::deleteOrder(s, oid, user);
            break;
        }
        if (outcome == OrderOutcome::Refused)
            m_state.messages->inform(kReceivedNotDeleted);
        else if (outcome != OrderOutcome::Done)
            m_state.messages->inform(changedElsewhereText(s, oid, status));
    });
    reread(oid);
}

void PurchaseWorkspace::issueOrder()
{
    const int oid = selectedOid();
    if (oid == 0)
        return;
    bool issued = false;
    attempt([&] {
        const int status = statusOf(oid);
        if (status < 0)
            return;
        if (status != kEntered) {
            m_state.messages->inform(notEnteredReason(status));
            return;
        }
        const OrderOutcome outcome = purchasing::issueOrder(*m_state.session, oid, m_state.currentUser);
        if (outcome != OrderOutcome::Done)
            m_state.messages->inform(changedElsewhereText(*m_state.session, oid, status));
        issued = outcome == OrderOutcome::Done;
    });
    reread(oid);
    if (issued)
        print(oid); // what goes to the vendor
}

void PurchaseWorkspace::receiveOrder()
{
    if (!m_state.allowed(Right::ReceivePOrder))
        return;
    const int oid = selectedOid();
    if (oid == 0)
        return;
    attempt([&] {
        const int status = statusOf(oid);
        switch (status) {
        case -1:
        case kReceived:
            return;
        case kVoided:
            m_state.messages->warn(catalogue::text(247));
            return;
        case kOrdered:
            break;
        default:
            m_state.messages->warn(catalogue::text(246));
            return;
        }
        InvoiceWindow window(*m_state.messages, this);
        if (execDialog(window) != QDialog::Accepted)
            return;
        // The invoice window was open a while: another workstation may have received or voided the order.
        if (purchasing::receiveOrder(*m_state.session, oid, window.invoice(), m_state.currentUser) !=
            OrderOutcome::Done)
            m_state.messages->inform(changedElsewhereText(*m_state.session, oid, status));
    });
    reread(oid);
}

void PurchaseWorkspace::newItem()
{
    const int oid = selectedOid();
    if (oid == 0) {
        m_state.messages->inform(catalogue::text(229));
        return;
    }
    int odid = 0;
    attempt([&] {
        if (statusOf(oid) >= kOrdered) {
            m_state.messages->inform(catalogue::text(254));
            return;
        }
        PurchaseItemWindow window(m_state, oid, 0, PurchaseItemWindow::Mode::Open, this);
        if (execDialog(window) != QDialog::Accepted)
            return;
        odid = addItem(*m_state.session, oid, window.fields(), m_state.currentUser);
        if (odid == 0)
            m_state.messages->inform(catalogue::text(254));
    });
    reread(oid, odid);
}

void PurchaseWorkspace::editItem()
{
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    attempt([&] {
        const db::QueryResult item = m_state.session->query(
            QStringLiteral("select coalesce(ISORDERED, 0), coalesce(ISRECEIVED, 0) from ORDERDETAILS where ODID = ?"),
            {odid});
        if (item.isEmpty())
            return;
        using Mode = PurchaseItemWindow::Mode;
        Mode mode = Mode::Open;
        if (item.rows[0][1].toInt() == 1)
            mode = Mode::Received;
        else if (item.rows[0][0].toInt() == 1 || statusOf(oid) != kEntered)
            mode = Mode::Issued;
        PurchaseItemWindow window(m_state, oid, odid, mode, this);
        if (execDialog(window) != QDialog::Accepted)
            return;
        const ItemFields& f = window.fields();
        if (mode == Mode::Open)
            purchasing::editItem(*m_state.session, odid, f, m_state.currentUser);
        else
            annotateItem(*m_state.session, odid, f.isNew, f.notes, m_state.currentUser);
    });
    reread(oid, odid);
}

void PurchaseWorkspace::deleteItem()
{
    if (!m_state.allowed(Right::ReceivePOrder))
        return;
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    if (!m_state.messages->ask(catalogue::text(186)))
        return;
    attempt([&] {
        if (purchasing::deleteItem(*m_state.session, odid, m_state.currentUser) == OrderOutcome::Refused)
            m_state.messages->inform(catalogue::text(261));
    });
    reread(oid);
}

void PurchaseWorkspace::issueItem()
{
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    attempt([&] {
        const int status = statusOf(oid);
        if (status >= kReceived) {
            m_state.messages->inform(catalogue::text(262));
            return;
        }
        if (status != kOrdered) {
            m_state.messages->inform(catalogue::text(263));
            return;
        }
        switch (purchasing::issueItem(*m_state.session, odid, m_state.currentUser)) {
        case ItemOutcome::Received:
            m_state.messages->inform(catalogue::text(264));
            break;
        case ItemOutcome::NotIssued:
            m_state.messages->inform(catalogue::text(263));
            break;
        default:
            break; // issued, or ordered already: nothing to say
        }
    });
    reread(oid, odid);
}

void PurchaseWorkspace::receiveItem()
{
    if (!m_state.allowed(Right::ReceivePOrder))
        return;
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    attempt([&] {
        const ItemOutcome refusal = receivable(*m_state.session, odid);
        if (refusal != ItemOutcome::Done) {
            say(refusal);
            return;
        }
        PurchaseItemWindow window(m_state, oid, odid, PurchaseItemWindow::Mode::Receiving, this);
        if (execDialog(window) != QDialog::Accepted)
            return;
        say(purchasing::receiveItem(*m_state.session, odid, window.quantityReceived(), window.vendorsPrice(),
                                    window.invoiceDate(), m_state.currentUser, window.fields().notes));
    });
    reread(oid, odid);
}

void PurchaseWorkspace::unreceiveItem()
{
    if (!m_state.allowed(Right::ReceivePOrder))
        return;
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    attempt([&] { say(purchasing::unreceiveItem(*m_state.session, odid, m_state.currentUser)); });
    reread(oid, odid);
}

void PurchaseWorkspace::say(ItemOutcome outcome)
{
    const QString text = itemOutcomeText(outcome);
    if (!text.isEmpty())
        m_state.messages->inform(text);
}

void PurchaseWorkspace::printOrder()
{
    const int oid = selectedOid();
    if (oid == 0)
        return;
    int status = -1;
    if (!attempt([&] { status = statusOf(oid); }))
        return;
    if (status != kOrdered) {
        m_state.messages->warn(catalogue::text(246));
        return;
    }
    print(oid);
}

void PurchaseWorkspace::print(int oid)
{
    if (!m_state.printPurchaseOrder) {
        OkBox box(this);
        box.showMessage(catalogue::notAvailableText());
        return;
    }
    attempt([&] { m_state.printPurchaseOrder(oid); });
}

void PurchaseWorkspace::suggestedList()
{
    if (!m_state.allowed(Right::ViewSuggested))
        return;
    const int oid = selectedOid();
    attempt([&] { openSuggestedList(m_state, this); });
    reread(oid); // an order made from the list is shown
}

void openPurchaseWorkspace(ShellState& state, QWidget* parent)
{
    PurchaseWorkspace workspace(state, parent);
    execDialog(workspace);
}

} // namespace rz::gui
