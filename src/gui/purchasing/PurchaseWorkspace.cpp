/*
 * Runs purchasing as a modal dialog: orders in the upper half, the items of the selected order in
 * the lower half, each grid with a fixed-width panel of buttons and a filter beside it. Changing
 * the order filter re-queries the orders. `showItems` re-queries the items only when the selected
 * OID differs from `m_shownOid`, so anything that must force a reload first sets that field to -1.
 * Each button reads the selected OID/ODID and drives one or more `PurchaseStep`s through a static
 * table: `run` gathers input, asks the step's question, calls the core inside `runStep`, and
 * `tell` reports the outcome. Afterwards `reread` refreshes the orders, selects the order and item
 * again and refreshes the shared parts dataset.
 */
#include "gui/purchasing/PurchaseWorkspace.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/QueryModel.h"
#include "core/data/QuietRefresh.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/purchasing/PurchaseLists.h"
#include "core/purchasing/PurchaseOrders.h"
#include "core/purchasing/PurchaseReaders.h"
#include "core/app/RecordNames.h"
#include "core/app/RunStep.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/purchasing/InvoiceWindow.h"
#include "gui/purchasing/PurchaseItemWindow.h"
#include "gui/purchasing/PurchaseOrderWindow.h"
#include "gui/purchasing/SuggestedListWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MessageDialog.h"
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
#include <map>

namespace rz::gui {

using namespace purchasing;

namespace {

// Column that holds an order's key in the orders model; `kOdid` below does the same for an item in
// the items model.
const QString kOid = QStringLiteral("OID");
constexpr int kSidePanelWidth = 210;
const QString kOdid = QStringLiteral("ODID");

// Makes a named list button and runs `run` on click; `parent` is the connection's context, so the
// connection goes away when `parent` is destroyed.
QPushButton* button(const QString& caption, const char* name, QWidget* parent, const std::function<void()>& run)
{
    QPushButton* b = listButton(caption, QLatin1String(name), parent);
    QObject::connect(b, &QPushButton::clicked, parent, run);
    return b;
}

} // namespace

// Builds the order half above the item half. It loads the orders only at the end, once both halves
// exist.
PurchaseWorkspace::PurchaseWorkspace(ShellState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("purchaseWorkspaceDialog"));
    setWindowTitle(catalogue::text(Text::PurchaseOrdersCaption));

    auto* halves = new QSplitter(Qt::Vertical, this);
    halves->addWidget(buildOrderHalf());
    halves->addWidget(buildItemHalf());

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(button(catalogue::text(Text::SuggestedOrderList) + QStringLiteral("..."),
                             "suggestedListPushButton", this, [this] { suggestedList(); }));
    bottom->addWidget(
        button(catalogue::text(Text::PrintPurchaseOrder), "printOrderPushButton", this, [this] { printOrder(); }));
    bottom->addStretch();
    QPushButton* close = button(QStringLiteral("&Close"), "closePushButton", this, [this] { reject(); });
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(halves, 1);
    layout->addLayout(bottom);
    resize(1100, 700);

    // Must come after `buildItemHalf`: `filterOrders` ends in `showItems`, which reads the item
    // filter widgets and `m_items`.
    filterOrders();
}

PurchaseWorkspace::~PurchaseWorkspace() = default;

namespace {

// One half of the workspace: its caption, its grid and model, and beside it a panel of a fixed width with the
// buttons and the filter, so that both halves' buttons line up whatever their grids' widths.
struct HalfButton
{
    Text caption;
    const char* name;
    std::function<void()> run;
};

// The widgets `buildHalf` hands back, so the caller can keep them in members and connect their
// signals.
struct Half
{
    QWidget* widget;
    QTableView* grid;
    QLineEdit* filter;
    QComboBox* field;
};

// Widget names derive from `name`: "order" gives "orderGrid", "orderFilterLineEdit" and
// "orderFilterFieldComboBox". The buttons stack in the given order above the filter form, and the
// stretch keeps them at the top. The combo's index is later cast straight to `OrderFilter` or
// `ItemFilter`, so `filterFields` must list the fields in the order of that enumeration.
Half buildHalf(QWidget* parent, Text caption, const char* name, QueryModel* model, const QList<GridColumn>& columns,
               const QString& exportName, const QList<HalfButton>& buttons, const QStringList& filterFields)
{
    auto* half = new QWidget(parent);
    auto* layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(catalogue::text(caption)), half));
    auto* row = new QHBoxLayout;
    auto* grid = new QTableView(half);
    grid->setObjectName(QStringLiteral("%1Grid").arg(QLatin1String(name)));
    configureGrid(grid, model, columns);
    enableExport(grid, model, exportName, execDialog);
    row->addWidget(grid, 1);

    auto* side = new QVBoxLayout;
    for (const HalfButton& b : buttons)
        side->addWidget(button(catalogue::text(b.caption), b.name, half, b.run));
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

// The orders model belongs to the dialog. A change of filter text or filter field re-runs the
// order query. A change of current row, or any reset of the orders model, offers `showItems` the
// newly selected order.
QWidget* PurchaseWorkspace::buildOrderHalf()
{
    m_orders = new QueryModel(*m_state.session, this);
    const Half h = buildHalf(this, Text::PurchaseOrdersCaption, "order", m_orders, orderListColumns(),
                             QStringLiteral("purchase orders"),
                             {{Text::NewButton, "newOrderPushButton", [this] { newOrder(); }},
                              {Text::EditListButton, "editOrderPushButton", [this] { editOrder(); }},
                              {Text::DeleteListButton, "deleteOrderPushButton", [this] { deleteOrder(); }},
                              {Text::OrderButton, "issueOrderPushButton", [this] { issueOrder(); }},
                              {Text::ReceiveButton, "receiveOrderPushButton", [this] { receiveOrder(); }}},
                             orderFilterFields());
    m_orderGrid = h.grid;
    m_orderFilter = h.filter;
    m_orderFilterField = h.field;
    connect(m_orderFilter, &QLineEdit::textChanged, this, [this] { filterOrders(); });
    connect(m_orderFilterField, &QComboBox::currentIndexChanged, this, [this] { filterOrders(); });
    // The selection model is taken after `buildHalf`, which has already given the grid its model.
    connect(m_orderGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showItems(); });
    // Fires after `setQuery` or `refresh`; the `m_shownOid` guard keeps this from re-querying
    // items when the selected OID is unchanged.
    connect(m_orders, &QAbstractItemModel::modelReset, this, [this] { showItems(); });
    return h.widget;
}

// The item grid has no selection hook: choosing an item changes nothing else. Only its filter
// triggers a reload.
QWidget* PurchaseWorkspace::buildItemHalf()
{
    m_items = new QueryModel(*m_state.session, this);
    const Half h = buildHalf(this, Text::OrderDetailsCaption, "item", m_items, itemListColumns(),
                             QStringLiteral("purchase order items"),
                             {{Text::NewButton, "newItemPushButton", [this] { newItem(); }},
                              {Text::EditListButton, "editItemPushButton", [this] { editItem(); }},
                              {Text::DeleteListButton, "deleteItemPushButton", [this] { deleteItem(); }},
                              {Text::OrderButton, "issueItemPushButton", [this] { issueItem(); }},
                              {Text::ReceiveButton, "receiveItemPushButton", [this] { receiveItem(); }},
                              {Text::UnreceiveButton, "unreceiveItemPushButton", [this] { unreceiveItem(); }}},
                             itemFilterFields());
    m_itemGrid = h.grid;
    m_itemFilter = h.filter;
    m_itemFilterField = h.field;
    // Without resetting `m_shownOid`, `showItems` would see the same OID, return early and keep
    // the items of the old filter.
    const auto refilter = [this] {
        m_shownOid = -1;
        showItems();
    };
    connect(m_itemFilter, &QLineEdit::textChanged, this, refilter);
    connect(m_itemFilterField, &QComboBox::currentIndexChanged, this, refilter);
    return h.widget;
}

// With no current index, the first row stands for the selection. A result of 0 means no order, and
// every handler returns early on it.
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

// `findRow` scans the `OID` column and gives a negative row when the order is not listed. The
// explicit `showItems` covers an order that was already current: `selectRow` then changes no row,
// so no signal fires. The `m_shownOid` guard keeps a second call from querying twice.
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

// The filter field's index becomes the `OrderFilter` value. Text that yields no query, such as a
// date not yet fully typed, leaves the current list alone.
void PurchaseWorkspace::filterOrders()
{
    const auto field = static_cast<OrderFilter>(m_orderFilterField->currentIndex());
    const std::optional<ListQuery> q = orderListQuery(field, m_orderFilter->text());
    if (!q)
        return; // not a date yet: the filter in force stays
    // A query error is warned about, and the items are left as they were.
    try {
        m_orders->setQuery(q->sql, q->params);
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
        return;
    }
    if (m_orders->rowCount() > 0)
        m_orderGrid->selectRow(0);
    // -1 matches no OID, so the following `showItems` always queries, even when the new first row
    // is the order already shown.
    m_shownOid = -1;
    showItems();
}

// Loads the items of the selected order, with the item filter applied. When the order list is
// empty, it queries with OID 0. `m_shownOid` is set before the query, so a failed query is not
// repeated for the same order until something resets the field to -1.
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

// A refresh error is only warned about; selection still proceeds on whatever the model holds. An
// `odid` of 0 leaves the item selection on the first row, as `showItems` set it.
void PurchaseWorkspace::reread(int oid, int odid)
{
    try {
        m_orders->refresh();
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
    // The order may still be the selected one after the refresh; -1 makes its items load again, so
    // changes to them appear.
    m_shownOid = -1;
    // The order may have been deleted. In that case the first remaining order is selected instead,
    // or OID 0 is used when none is left.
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
    refreshQuietly(m_state.data ? m_state.data->parts : nullptr);
}

// What the chosen order or item is, and what the question or window before a step gathered for it.
struct PurchaseChoice
{
    Session& session;
    // Together with `oid` and `odid`, filled by `run` from the shell's current user and the chosen
    // keys. The fields after them stay default unless a gather function fills them: `invoice` for
    // `Receive`, and `quantity`, `price`, `received` and `notes` for `ReceiveItem`.
    int user = 0;
    int oid = 0;
    int odid = 0;
    Invoice invoice{};
    int quantity = 0;
    Money price{};
    QDate received{};
    QString notes{};
};

namespace {

using Step = PurchaseStep;
using Chosen = PurchaseChoice;

// What an outcome tells the user. An entry without a reason answers any refusal not listed before it; one
// without words tells what another workstation did to the order the user chose the step on in that status.
struct Told
{
    std::optional<Why> why;
    QString text;
    // The order status the user chose the step in; `changedElsewhereText` gets it when `text` is
    // empty. -1 is the default for entries that have their own words.
    int seen = -1;
    // True sends the text through `warn`, false through `inform`.
    bool warning = false;
};

// The workspace's steps: the right each needs, the question asked first, the core call that claims the order or
// item and decides (or, for a check before a question or window, reads and decides), and what each outcome
// tells the user. An outcome not listed says nothing.
struct StepRow
{
    // No right means any user may take the step.
    std::optional<Right> right;
    // Empty means no question is asked. Otherwise it gets the selected order's title, which is
    // empty when no order is listed.
    std::function<QString(const QString& title)> question;
    // Empty for `Edit` and `EditItem`: those rows are used only through `tell`, never through
    // `run`, which would call the empty function.
    std::function<Why(Chosen&)> call;
    QList<Told> told;
};

// With no title it asks just the catalogue question. With a title T it asks "Void T? " followed by
// the question.
QString voidQuestion(const QString& title, Text question)
{
    return title.isEmpty() ? catalogue::text(question)
                           : QStringLiteral("Void %1? %2").arg(title, catalogue::text(question));
}

// An entry with no reason and no words: it matches any outcome, and its text comes from
// `changedElsewhereText` with the status `seen`.
Told elsewhere(int seen)
{
    return {std::nullopt, QString(), seen};
}

// The words of the single-item commands.
QList<Told> itemWords()
{
    // Shared by `CanReceiveItem`, `ReceiveItem` and `UnreceiveItem`, so the check before the
    // window and the step after it word each reason alike.
    return {{Why::CutToOrdered, catalogue::text(Text::ReceivedMoreThanOrdered)},
            {Why::Entered, catalogue::text(Text::OrderNotIssuedYet)},
            {Why::NotInvoiced,
             QStringLiteral("The purchase order has been issued but not yet received against the vendor's invoice. "
                            "Receive the order with its invoice first; then its items can be received or corrected "
                            "one by one.")},
            {Why::ItemNotOrdered, catalogue::text(Text::ItemNotOrdered)},
            {Why::ItemNotReceived, catalogue::text(Text::ItemNotReceived)},
            {Why::ItemReceived, catalogue::text(Text::ItemReceived)}};
}

const StepRow& row(Step step)
{
    // Built once, on first use, so its catalogue texts are read at that point. `tell` stops at the
    // first matching entry, so catch-all entries (no reason) sit last, as in `CanEdit` and `Edit`.
    // The checks that come before a window (`CanReceive`, `CanEdit`, `CanAddItems`, `CanPrint`)
    // show some answers as warnings. `Issue`'s `Received` text is the catalogue's with "associated
    // " removed.
    static const std::map<Step, StepRow> rows = {
        {Step::Issue,
         {std::nullopt,
          {},
          [](Chosen& c) { return issueOrder(c.session, c.oid, c.user).why; },
          // Issuing again would count the items on order twice, or turn a received order back into an ordered one.
          {{Why::Ordered, QStringLiteral("This purchase order has already been ordered.")},
           {Why::Received,
            catalogue::text(Text::OrderAlreadyReceived).replace(QStringLiteral("associated "), QString())},
           {Why::Voided, catalogue::text(Text::OrderVoided)},
           {Why::ChangedElsewhere, {}, kEntered}}}},
        {Step::WhatDeleteDoes,
         {Right::ReceivePOrder,
          {},
          [](Chosen& c) { return removalOf(c.session, c.oid).why; },
          {{Why::Voided, catalogue::text(Text::OrderAlreadyVoided)}}}},
        {Step::Reverse,
         {Right::ReceivePOrder,
          [](const QString& title) { return voidQuestion(title, Text::ConfirmVoidReceivedOrder); },
          [](Chosen& c) { return reverseReceipt(c.session, c.oid, c.user).why; },
          {elsewhere(kReceived)}}},
        {Step::Void,
         {Right::ReceivePOrder,
          [](const QString& title) { return voidQuestion(title, Text::ConfirmVoidOrder); },
          [](Chosen& c) { return voidOrder(c.session, c.oid, c.user).why; },
          {{Why::ItemsReceived, QStringLiteral("Items of this purchase order are still received: un-receive them "
                                               "before voiding the order.")},
           elsewhere(kOrdered)}}},
        {Step::Delete,
         {Right::ReceivePOrder,
          [](const QString& title) { return deleteQuestion(title, Text::ConfirmDeleteOrder); },
          [](Chosen& c) { return purchasing::deleteOrder(c.session, c.oid, c.user).why; },
          {{Why::GoodsReceived,
            QStringLiteral("Goods have been received against this purchase order: it cannot be deleted.")},
           elsewhere(kEntered)}}},
        {Step::CanReceive,
         {Right::ReceivePOrder,
          {},
          [](Chosen& c) { return whyNot(c.session, c.oid, OrderStep::Receive); },
          {{Why::Voided, catalogue::text(Text::OrderVoided), -1, true},
           {Why::Entered, catalogue::text(Text::OrderNotIssued), -1, true}}}},
        {Step::Receive,
         {Right::ReceivePOrder,
          {},
          // The invoice window was open a while: another workstation may have received or voided the order.
          [](Chosen& c) { return purchasing::receiveOrder(c.session, c.oid, c.invoice, c.user).why; },
          {elsewhere(kOrdered)}}},
        {Step::CanEdit,
         {std::nullopt,
          {},
          [](Chosen& c) { return whyNot(c.session, c.oid, OrderStep::Edit); },
          {{Why::Gone, QStringLiteral("This purchase order no longer exists."), -1, true},
           {std::nullopt, catalogue::text(Text::OrderProcessed)}}}},
        {Step::Edit,
         {std::nullopt,
          {},
          {}, // saved by the order window while it is open
          {{Why::Gone, {}, kEntered},
           {Why::ChangedElsewhere, {}, kEntered},
           {std::nullopt, catalogue::text(Text::OrderProcessed)}}}},
        {Step::CanAddItems,
         {std::nullopt,
          {},
          [](Chosen& c) { return whyNot(c.session, c.oid, OrderStep::AddItems); },
          {{Why::Gone, catalogue::text(Text::NoOrderSelected), -1, true},
           {std::nullopt, catalogue::text(Text::OrderProcessedCreateNew)}}}},
        {Step::EditItem,
         {std::nullopt,
          {},
          {}, // after the item window
          {elsewhere(kEntered)}}},
        {Step::IssueItem,
         {std::nullopt,
          {},
          [](Chosen& c) { return whyOf(purchasing::issueItem(c.session, c.odid, c.user)); },
          {{Why::Received, catalogue::text(Text::OrderAlreadyReceived)},
           {Why::Entered, catalogue::text(Text::OrderNotOrderedYet)},
           {Why::ItemReceived, catalogue::text(Text::ItemReceived)}}}},
        {Step::DeleteItem,
         {Right::ReceivePOrder,
          [](const QString&) { return catalogue::text(Text::ConfirmDeleteRecord); },
          [](Chosen& c) { return purchasing::deleteItem(c.session, c.odid, c.user).why; },
          {{Why::ItemReceived, catalogue::text(Text::ItemReceivedNotDeleted)}}}},
        {Step::CanReceiveItem,
         {Right::ReceivePOrder, {}, [](Chosen& c) { return whyOf(receivable(c.session, c.odid)); }, itemWords()}},
        {Step::ReceiveItem,
         {Right::ReceivePOrder,
          {},
          [](Chosen& c) {
              // Receives the quantity, vendor's price, invoice date and notes that `receiveItem`'s
              // gather copied from the item window.
              return whyOf(
                  purchasing::receiveItem(c.session, c.odid, c.quantity, c.price, c.received, c.user, c.notes));
          },
          itemWords()}},
        {Step::UnreceiveItem,
         {Right::ReceivePOrder,
          {},
          [](Chosen& c) { return whyOf(purchasing::unreceiveItem(c.session, c.odid, c.user)); },
          itemWords()}},
        {Step::CanPrint,
         {std::nullopt,
          {},
          [](Chosen& c) { return whyNot(c.session, c.oid, OrderStep::Print); },
          {{std::nullopt, catalogue::text(Text::OrderNotIssued), -1, true}}}},
    };
    // Every `PurchaseStep` has an entry here; `at` would throw for a step added to the enumeration
    // without a row.
    return rows.at(step);
}

} // namespace

// A step with no right in its row is always allowed.
bool PurchaseWorkspace::allowed(Step step) const
{
    const std::optional<Right> right = row(step).right;
    return !right || m_state.allowed(*right);
}

// `Nothing` says nothing. Otherwise the first entry whose reason matches, or that has no reason,
// is told, and the rest are skipped. For example, `Issue` returning `Ordered` informs "already
// been ordered", while `ChangedElsewhere` gets the text `changedElsewhereText` builds for the
// order and `kEntered`. An outcome with no matching entry says nothing. The reason is returned
// unchanged so callers can test it.
Why PurchaseWorkspace::tell(Step step, Why why, int oid)
{
    if (why == Why::Nothing)
        return why;
    for (const Told& t : row(step).told) {
        if (t.why && *t.why != why)
            continue;
        const QString text = t.text.isEmpty() ? changedElsewhereText(*m_state.session, oid, t.seen) : t.text;
        if (t.warning)
            m_state.messages->warn(text);
        else
            m_state.messages->inform(text);
        break;
    }
    return why;
}

// `gather` runs before the question, so values from a window are already in place if the user then
// says no. The question names the order selected in the grid, not the `oid` passed in. Callers
// compare the result with `Why::Nothing`, and an empty optional compares unequal, so a declined or
// failed step never counts as done.
std::optional<Why> PurchaseWorkspace::run(Step step, int oid, int odid, const std::function<void(Chosen&)>& gather)
{
    const StepRow& r = row(step);
    Chosen chosen{*m_state.session, m_state.currentUser, oid, odid};
    if (gather)
        gather(chosen);
    if (r.question && !m_state.messages->ask(r.question(selectedOrderTitle())))
        return std::nullopt;
    // Stays `Nothing` only if the call itself returns it; `runStep` returning false means the call
    // failed and has already been told.
    Why why = Why::Nothing;
    if (!runStep(*m_state.messages, [&] { why = r.call(chosen); }))
        return std::nullopt;
    return tell(step, why, oid);
}

QString PurchaseWorkspace::selectedOrderTitle() const
{
    // The question names the order: "Void purchase order PO-00012 Belt House? ..."
    const QModelIndex current = m_orderGrid->currentIndex();
    // As elsewhere, no current index means the first row.
    const int row = current.isValid() ? current.row() : 0;
    if (m_orders->rowCount() == 0)
        return {};
    // Reads the columns `recordTitle` asks for from the chosen row of the orders model, naming it
    // as a record of "ORDERS".
    return recordTitle(QStringLiteral("ORDERS"), [&](const QString& column) { return m_orders->value(row, column); });
}

// `oid` stays 0 when the window is cancelled or its save never runs. The save callback creates the
// order, so nothing is written until the window saves.
void PurchaseWorkspace::newOrder()
{
    int oid = 0;
    runStep(*m_state.messages, [&] {
        PurchaseOrderWindow window(m_state, 0, this);
        window.setSave([&](const OrderFields& f) { oid = createOrder(*m_state.session, f, m_state.currentUser); });
        execDialog(window);
    });
    if (oid > 0) {
        // A filter that would hide the new order gives way to it.
        if (!m_orderFilter->text().trimmed().isEmpty())
            m_orderFilter->clear();
        reread(oid);
    }
}

// The check decides the window. A failed check, or `Gone`, opens nothing. Any other refusal opens
// the window read-only, and `Nothing` opens it for editing, with the core edit inside its save.
// The outcome of a save is told only when the window is accepted. The lists are read again
// whatever happened.
void PurchaseWorkspace::editOrder()
{
    const int oid = selectedOid();
    if (oid == 0)
        return;
    const std::optional<Why> editable = run(Step::CanEdit, oid);
    if (editable && *editable != Why::Gone) {
        runStep(*m_state.messages, [&] {
            PurchaseOrderWindow window(m_state, oid, this);
            if (*editable != Why::Nothing) {
                window.setReadOnly();
                execDialog(window);
                return;
            }
            OrderResult saved;
            window.setSave([&](const OrderFields& f) {
                saved = purchasing::editOrder(*m_state.session, oid, f, m_state.currentUser);
            });
            if (execDialog(window) == QDialog::Accepted)
                tell(Step::Edit, saved.why, oid);
        });
    }
    reread(oid);
}

// `removalOf` picks what deleting means in the order's current state. `Reverse` maps to
// `Step::Reverse`, `Void` to `Step::Void`, and anything else to `Step::Delete`, each with its own
// question. When it offers no step, its reason is told with the `WhatDeleteDoes` words, such as
// "already voided". The right is checked once, up front, against the `WhatDeleteDoes` row.
void PurchaseWorkspace::deleteOrder()
{
    if (!allowed(Step::WhatDeleteDoes))
        return;
    const int oid = selectedOid();
    if (oid == 0)
        return;
    runStep(*m_state.messages, [&] {
        const Removal removal = removalOf(*m_state.session, oid);
        if (!removal.step) {
            tell(Step::WhatDeleteDoes, removal.why, oid);
            return;
        }
        run(*removal.step == OrderStep::Reverse ? Step::Reverse
            : *removal.step == OrderStep::Void  ? Step::Void
                                                : Step::Delete,
            oid);
    });
    reread(oid);
}

// Prints only after a successful issue, and after `reread`, so the list already shows the new
// status when printing starts.
void PurchaseWorkspace::issueOrder()
{
    const int oid = selectedOid();
    if (oid == 0)
        return;
    const bool issued = run(Step::Issue, oid) == Why::Nothing;
    reread(oid);
    if (issued)
        print(oid); // what goes to the vendor
}

// The check warns about a voided or unissued order before the invoice window opens. `Receive`
// still decides again in the core once the window has been accepted.
void PurchaseWorkspace::receiveOrder()
{
    if (!allowed(Step::Receive))
        return;
    const int oid = selectedOid();
    if (oid == 0)
        return;
    if (run(Step::CanReceive, oid) == Why::Nothing) {
        runStep(*m_state.messages, [&] {
            InvoiceWindow window(*m_state.messages, this);
            if (execDialog(window) == QDialog::Accepted)
                run(Step::Receive, oid, 0, [&](Chosen& c) { c.invoice = window.invoice(); });
        });
    }
    reread(oid);
}

// `addItem` returning 0 leaves `odid` at 0, so `reread` then keeps the first item selected.
void PurchaseWorkspace::newItem()
{
    const int oid = selectedOid();
    if (oid == 0) {
        m_state.messages->inform(catalogue::text(Text::NoOrderSelected));
        return;
    }
    int odid = 0;
    if (run(Step::CanAddItems, oid) == Why::Nothing) {
        runStep(*m_state.messages, [&] {
            PurchaseItemWindow window(m_state, oid, 0, PurchaseItemWindow::Mode::Open, this);
            if (execDialog(window) != QDialog::Accepted)
                return;
            odid = addItem(*m_state.session, oid, window.fields(), m_state.currentUser);
            if (odid == 0) // the order was issued while the window was open
                m_state.messages->inform(catalogue::text(Text::OrderProcessedCreateNew));
        });
    }
    reread(oid, odid);
}

// The item's stage picks the window's mode. A received or issued item keeps its figures, and only
// its new flag and notes are saved through `annotateItem`. An open item is fully edited, and its
// outcome is told with the `EditItem` words. An item that no longer exists opens nothing.
void PurchaseWorkspace::editItem()
{
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    runStep(*m_state.messages, [&] {
        using Mode = PurchaseItemWindow::Mode;
        const ItemStage stage = itemStage(*m_state.session, odid);
        if (stage == ItemStage::Gone)
            return;
        const Mode mode = stage == ItemStage::Received ? Mode::Received
                          : stage == ItemStage::Issued ? Mode::Issued
                                                       : Mode::Open;
        PurchaseItemWindow window(m_state, oid, odid, mode, this);
        if (execDialog(window) != QDialog::Accepted)
            return;
        const ItemFields& f = window.fields();
        if (mode == Mode::Open)
            tell(Step::EditItem, purchasing::editItem(*m_state.session, odid, f, m_state.currentUser).why, oid);
        else
            annotateItem(*m_state.session, odid, f.isNew, f.notes, m_state.currentUser);
    });
    reread(oid, odid);
}

// The question comes from the table. `reread` gets no `odid`, since the deleted item cannot be
// selected again.
void PurchaseWorkspace::deleteItem()
{
    if (!allowed(Step::DeleteItem))
        return;
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    run(Step::DeleteItem, oid, odid);
    reread(oid);
}

// The outcome is told with the `IssueItem` words, such as "already received" or "not ordered yet".
void PurchaseWorkspace::issueItem()
{
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    run(Step::IssueItem, oid, odid);
    reread(oid, odid);
}

// The check runs first, then the window in receiving mode, then the core call again with what the
// window gathered. For example, receiving more than was ordered gives `CutToOrdered`, which is
// told as "received more than ordered".
void PurchaseWorkspace::receiveItem()
{
    if (!allowed(Step::ReceiveItem))
        return;
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    if (run(Step::CanReceiveItem, oid, odid) == Why::Nothing) {
        runStep(*m_state.messages, [&] {
            PurchaseItemWindow window(m_state, oid, odid, PurchaseItemWindow::Mode::Receiving, this);
            if (execDialog(window) != QDialog::Accepted)
                return;
            run(Step::ReceiveItem, oid, odid, [&](Chosen& c) {
                c.quantity = window.quantityReceived();
                c.price = window.vendorsPrice();
                c.received = window.invoiceDate();
                c.notes = window.fields().notes;
            });
        });
    }
    reread(oid, odid);
}

// Told with the same item words as receiving.
void PurchaseWorkspace::unreceiveItem()
{
    if (!allowed(Step::UnreceiveItem))
        return;
    const int oid = selectedOid();
    const int odid = selectedOdid();
    if (odid == 0)
        return;
    run(Step::UnreceiveItem, oid, odid);
    reread(oid, odid);
}

// Any refusal from the check is the "not issued" warning, since its only entry has no reason.
void PurchaseWorkspace::printOrder()
{
    const int oid = selectedOid();
    if (oid == 0)
        return;
    if (run(Step::CanPrint, oid) == Why::Nothing)
        print(oid);
}

// When the shell has no print function, a plain message box says printing is not available.
// Otherwise printing runs inside `runStep`, so a failure is told.
void PurchaseWorkspace::print(int oid)
{
    if (!m_state.printPurchaseOrder) {
        MessageDialog box(this);
        box.showMessage(catalogue::notAvailableText());
        return;
    }
    runStep(*m_state.messages, [&] { m_state.printPurchaseOrder(oid); });
}

// The selected OID is taken before the list opens, so the same order is selected again afterwards.
void PurchaseWorkspace::suggestedList()
{
    if (!m_state.allowed(Right::ViewSuggested))
        return;
    const int oid = selectedOid();
    runStep(*m_state.messages, [&] { openSuggestedList(m_state, this); });
    reread(oid); // an order made from the list is shown
}

// Modal and on the stack: the workspace is destroyed when `execDialog` returns.
void openPurchaseWorkspace(ShellState& state, QWidget* parent)
{
    PurchaseWorkspace workspace(state, parent);
    execDialog(workspace);
}

} // namespace rz::gui
