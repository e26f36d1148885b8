/*
 * Edits one purchase-order item in a dialog with main, memo and vendor's invoice tabs, whose
 * editable widgets depend on the Mode given at construction. The constructor builds the pages,
 * calls load() to fill them from the order and, for an existing item, from the item and its part's
 * stock, then applies the mode. selectPart() swaps in another part, and showPart() keeps m_pid and
 * the stock labels in step with it. "&Ok" and the receive button both run onOk(), which fills
 * m_fields, plus the receipt members in Receiving mode, only when every figure parses.
 */
#include "gui/purchasing/PurchaseItemWindow.h"
#include "gui/widgets/DateTyping.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/NumberInput.h"
#include "core/data/Session.h"
#include "core/purchasing/PurchaseReaders.h"
#include "core/app/ShellState.h"
#include "gui/dialogs/Pickers.h"
#include "gui/widgets/ChoiceGroup.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <utility>

namespace rz::gui {

using namespace purchasing;

namespace {

// Tab indices that hold only because the constructor adds the tabs in this order; reordering the
// addTab calls means changing these too.
constexpr int kMainTab = 0, kMemoTab = 1, kInvoiceTab = 2;
// Captions of the five stock labels, in the order of the PartStock entries 0 to 4 that showPart()
// writes.
constexpr const char* kStockCaptions[] = {"Qty on Hand", "On Order", "Backorder", "Inventory Min", "Inventory Max"};

// Makes a named line edit; shownOnly makes it read-only, for figures that come from the order or
// the part rather than from typing.
QLineEdit* box(const QString& name, QWidget* parent, bool shownOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(shownOnly);
    return e;
}

} // namespace

PurchaseItemWindow::PurchaseItemWindow(ShellState& state, int oid, int odid, Mode mode, QWidget* parent)
    : QDialog(parent), m_state(state), m_oid(oid), m_odid(odid), m_mode(mode)
{
    setObjectName(QStringLiteral("purchaseItemDialog"));
    setWindowTitle(catalogue::text(Text::PurchaseOrderItem));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_main = buildMainPage();
    m_pages->addTab(m_main, QStringLiteral("Main"));
    m_notes = new QPlainTextEdit(m_pages);
    m_notes->setObjectName(QStringLiteral("notesPlainTextEdit"));
    m_pages->addTab(m_notes, QStringLiteral("Memo"));
    m_invoicePage = buildInvoicePage();
    m_pages->addTab(m_invoicePage, QStringLiteral("Vendors Invoice"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));

    // load() needs both pages built, and it runs before the mode rules below, which change only
    // what can be edited, not the loaded values.
    load();

    // What can change follows the item's progress.
    const bool open = m_mode == Mode::Open;
    // Every direct child of the main page, including the ordering group box and so the boxes
    // inside it, is enabled only in Open mode; the lines below override single widgets and must
    // stay after this loop. The memo tab is never disabled, so the memo stays editable in every
    // mode.
    for (QWidget* w : m_main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(open);
    m_placed->setEnabled(false);
    // Example: in Received mode the loop disabled the whole main page and this re-enables only the
    // condition group; the placed box above is disabled in every mode.
    m_condition->setEnabled(open || m_mode == Mode::Received);
    const bool receiving = m_mode == Mode::Receiving;
    // The received quantity and vendor's price can be typed only while receiving, which is also
    // the only mode in which onOk() reads them.
    for (QLineEdit* e : {m_received, m_price})
        e->setReadOnly(!receiving);
    m_receivedOn->setEnabled(receiving);
    // Open: no invoice tab; Issued: shown but greyed out; Received and Receiving: usable, and
    // Receiving opens on it.
    m_pages->setTabVisible(kInvoiceTab, !open);
    m_pages->setTabEnabled(kInvoiceTab, m_mode != Mode::Issued);
    m_pages->setCurrentIndex(receiving ? kInvoiceTab : kMainTab);
    if (receiving)
        m_received->setFocus();
}

// Grid: the item form at 0,0, the part button, condition choice and stock labels at 0,1, and the
// ordering group across both columns of row 1.
QWidget* PurchaseItemWindow::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto* form = new QFormLayout;
    m_orderNumber = box(QStringLiteral("orderNumberLineEdit"), page, true);
    m_partNumber = box(QStringLiteral("partNumberLineEdit"), page, true);
    m_description = box(QStringLiteral("descriptionLineEdit"), page, true);
    m_vendor = box(QStringLiteral("vendorLineEdit"), page, true);
    m_category = box(QStringLiteral("categoryLineEdit"), page, true);
    m_cost = box(QStringLiteral("costLineEdit"), page);
    m_retail = box(QStringLiteral("retailLineEdit"), page);
    const std::pair<Text, QLineEdit*> rows[] = {{Text::PurchaseOrderNumberCaption, m_orderNumber},
                                                {Text::ItemPartNumberCaption, m_partNumber},
                                                {Text::ItemDescriptionCaption, m_description},
                                                {Text::ItemVendorCaption, m_vendor},
                                                {Text::ItemCategoryCaption, m_category},
                                                {Text::ItemCostCaption, m_cost},
                                                {Text::ItemRetailCaption, m_retail}};
    for (const auto& [caption, field] : rows)
        form->addRow(catalogue::text(caption), field);
    grid->addLayout(form, 0, 0);

    auto* side = new QVBoxLayout;
    m_selectPart = new QPushButton(catalogue::text(Text::SelectPartCaption), page);
    m_selectPart->setObjectName(QStringLiteral("selectPartPushButton"));
    // Keeps the button from becoming the default when it has focus, so Enter does not open the
    // part picker.
    m_selectPart->setAutoDefault(false);
    connect(m_selectPart, &QPushButton::clicked, this, [this] { selectPart(); });
    side->addWidget(m_selectPart);
    // Choices in index order; onOk() stores index i as isNew i + 1 and load() selects isNew - 1.
    m_condition = new ChoiceGroup(
        QStringLiteral("Status"),
        {QStringLiteral("New"), QStringLiteral("Used"), QStringLiteral("O E M"), QStringLiteral("Rebuilt")}, page);
    m_condition->setObjectName(QStringLiteral("conditionGroup"));
    side->addWidget(m_condition);
    auto* stockForm = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        m_stock[i] = new QLabel(page);
        m_stock[i]->setObjectName(QStringLiteral("stock%1Label").arg(i + 1));
        stockForm->addRow(QLatin1String(kStockCaptions[i]), m_stock[i]);
    }
    side->addLayout(stockForm);
    side->addStretch();
    grid->addLayout(side, 0, 1);

    auto* ordering = new QGroupBox(page);
    auto* orderForm = new QFormLayout(ordering);
    m_ordered = box(QStringLiteral("orderedLineEdit"), ordering);
    m_orderDate = new QDateEdit(ordering);
    m_orderDate->setObjectName(QStringLiteral("orderDateEdit"));
    m_orderDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    typeFromFirstClick(m_orderDate);
    m_orderTime = new QTimeEdit(ordering);
    m_orderTime->setObjectName(QStringLiteral("orderTimeEdit"));
    m_orderTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    orderForm->addRow(catalogue::text(Text::QtyOrderedCaption), m_ordered);
    orderForm->addRow(catalogue::text(Text::DateOrderedCaption), m_orderDate);
    orderForm->addRow(catalogue::text(Text::TimeOrderedCaption), m_orderTime);
    m_placed = new QCheckBox(QStringLiteral("Order Placed"), ordering);
    m_placed->setObjectName(QStringLiteral("orderPlacedCheckBox"));
    m_now = new QPushButton(catalogue::text(Text::NowButton), ordering);
    m_now->setObjectName(QStringLiteral("nowPushButton"));
    m_now->setAutoDefault(false);
    // Date and time come from one clock::current() reading, so they describe the same moment.
    connect(m_now, &QPushButton::clicked, this, [this] {
        const QDateTime now = clock::current();
        m_orderDate->setDate(now.date());
        m_orderTime->setTime(now.time());
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_placed);
    row->addStretch();
    row->addWidget(m_now);
    orderForm->addRow(row);
    grid->addWidget(ordering, 1, 0, 1, 2);
    return page;
}

QWidget* PurchaseItemWindow::buildInvoicePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_invoiceGroup = new QGroupBox(QStringLiteral("Vendors Invoice"), page);
    auto* form = new QFormLayout(m_invoiceGroup);
    m_invoiceNumber = box(QStringLiteral("invoiceNumberLineEdit"), m_invoiceGroup, true);
    m_received = box(QStringLiteral("receivedLineEdit"), m_invoiceGroup);
    m_price = box(QStringLiteral("vendorsPriceLineEdit"), m_invoiceGroup);
    m_receivedOn = new QDateEdit(m_invoiceGroup);
    m_receivedOn->setObjectName(QStringLiteral("invoiceDateEdit"));
    m_receivedOn->setCalendarPopup(true);
    m_receivedOn->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    typeFromFirstClick(m_receivedOn);
    form->addRow(catalogue::text(Text::InvoiceNumberCaption), m_invoiceNumber);
    form->addRow(catalogue::text(Text::QtyReceivedCaption), m_received);
    form->addRow(catalogue::text(Text::VendorsPriceCaption), m_price);
    form->addRow(catalogue::text(Text::InvoiceDateCaption), m_receivedOn);
    // Mirrors the stored received flag only; it is never enabled.
    m_receivedBox = new QCheckBox(QStringLiteral("Order Received"), m_invoiceGroup);
    m_receivedBox->setObjectName(QStringLiteral("orderReceivedCheckBox"));
    m_receivedBox->setEnabled(false);
    auto* receive = new QPushButton(catalogue::text(Text::ReceiveItemButton), m_invoiceGroup);
    receive->setObjectName(QStringLiteral("receivePushButton"));
    receive->setAutoDefault(false);
    // Runs the same checks and hand-back as "&Ok", closing the dialog when they pass.
    connect(receive, &QPushButton::clicked, this, [this] { onOk(); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_receivedBox);
    row->addStretch();
    row->addWidget(receive);
    form->addRow(row);
    layout->addWidget(m_invoiceGroup);
    layout->addStretch();
    return page;
}

// Always reads the order header and keeps its vendor id and name for selectPart(), then fills
// either new-item defaults or the stored item.
void PurchaseItemWindow::load()
{
    Session& s = *m_state.session;
    const ItemOrder order = readItemOrder(s, m_oid);
    m_orderNumber->setText(order.id);
    m_orderVendor = order.venid;
    m_orderVendorName = order.vendorName;

    // A new item (odid 0 or less) returns before showPart(), so m_pid stays 0 and the stock labels
    // stay blank; onOk() then needs a description until a part is picked.
    if (m_odid <= 0) {
        m_vendor->setText(m_orderVendorName);
        m_cost->setText(QStringLiteral("0.00"));
        m_retail->setText(QStringLiteral("0.00"));
        m_ordered->setText(QStringLiteral("0"));
        m_condition->setCurrentIndex(0);
        const QDateTime now = clock::current();
        m_orderDate->setDate(now.date());
        m_orderTime->setTime(now.time());
        m_received->setText(QStringLiteral("0"));
        m_price->setText(QStringLiteral("0.00"));
        m_receivedOn->setDate(now.date());
        return;
    }
    const OrderItem item = readOrderItem(s, m_odid);
    m_partNumber->setText(item.partNumber);
    m_description->setText(item.description);
    m_vendor->setText(item.vendor);
    m_category->setText(item.category);
    m_cost->setText(item.fields.cost.toPlainString());
    m_retail->setText(item.fields.retail.toPlainString());
    m_ordered->setText(QString::number(item.fields.ordered));
    // 1-based: isNew 1 selects "New", 3 selects "O E M".
    m_condition->setCurrentIndex(item.fields.isNew - 1);
    m_orderDate->setDate(item.orderDate);
    m_orderTime->setTime(item.orderTime);
    m_placed->setChecked(item.isOrdered);
    m_invoiceNumber->setText(item.invoiceNumber);
    m_receivedBox->setChecked(item.isReceived);
    // The receipt boxes come from receiptFigures(), told whether this window is receiving, rather
    // than straight from the item.
    const ReceiptFigures receipt = receiptFigures(item, m_mode == Mode::Receiving);
    m_received->setText(QString::number(receipt.quantity));
    m_price->setText(receipt.price.toPlainString());
    m_receivedOn->setDate(receipt.on);
    m_notes->setPlainText(item.fields.notes);
    showPart(item.fields.pid);
}

// Records the part the item will be saved with and shows its five stock figures.
void PurchaseItemWindow::showPart(int pid)
{
    m_pid = pid;
    const PartStock stock = readPartStock(*m_state.session, pid);
    for (int i = 0; i < 5; ++i)
        m_stock[i]->setText(numberText(stock[i]));
}

// Cancelling, a key of 0 or less, an unreadable part or a declined vendor confirmation each return
// with every box unchanged.
void PurchaseItemWindow::selectPart()
{
    int key = 0;
    if (pickPart(m_state, this, key).isEmpty() || key <= 0)
        return;
    const std::optional<PartChoice> part = readPartChoice(*m_state.session, key);
    if (!part)
        return;
    // A part of another vendor, or of none, is ordered here only when the user says so.
    if (fromAnotherVendor(*part, m_orderVendor) &&
        !m_state.messages->ask(catalogue::text(Text::ConfirmOtherVendorsPart)))
        return;
    m_partNumber->setText(part->id);
    m_description->setText(part->description);
    m_cost->setText(part->cost.toPlainString());
    m_retail->setText(part->sell.toPlainString());
    m_category->setText(part->category);
    // The vendor box shows the order's vendor, whatever vendor the part carries.
    m_vendor->setText(m_orderVendorName);
    showPart(key);
}

// Checks stop at the first failure, in this order: description or part, quantity ordered, cost,
// retail, and in Receiving mode quantity received and vendor's price. Nothing is written until all
// pass, so a refusal leaves fields() as it was.
void PurchaseItemWindow::onOk()
{
    MessageFunnel& messages = *m_state.messages;
    // A typed description or a chosen part is enough; only both missing is refused.
    if (m_description->text().trimmed().isEmpty() && m_pid <= 0) {
        messages.warn(catalogue::text(Text::PartDescriptionBlank));
        return;
    }
    // The first box that does not hold a number of its kind: named, focused, nothing handed back.
    const auto refused = [&messages, this](QLineEdit* e, Text caption, bool quantity) {
        // Brings up the tab holding the box so the focus and warning land on a visible field; a
        // box not on the invoice page is taken to be on the main page.
        m_pages->setCurrentWidget(m_invoicePage->isAncestorOf(e) ? m_invoicePage : m_main);
        e->setFocus();
        const QString name = catalogue::text(caption);
        messages.warn(quantity ? quantityRefusal(name, e->text()) : numberRefusal(name, e->text(), false));
    };
    const std::optional<int> ordered = quantityFromText(m_ordered->text());
    if (!ordered) {
        refused(m_ordered, Text::QtyOrderedCaption, true);
        return;
    }
    const std::optional<Money> cost = Money::fromText(m_cost->text());
    if (!cost) {
        refused(m_cost, Text::ItemCostCaption, false);
        return;
    }
    const std::optional<Money> retail = Money::fromText(m_retail->text());
    if (!retail) {
        refused(m_retail, Text::ItemRetailCaption, false);
        return;
    }
    if (m_mode == Mode::Receiving) {
        const std::optional<int> received = quantityFromText(m_received->text());
        if (!received) {
            refused(m_received, Text::QtyReceivedCaption, true);
            return;
        }
        const std::optional<Money> price = Money::fromText(m_price->text());
        if (!price) {
            refused(m_price, Text::VendorsPriceCaption, false);
            return;
        }
        // Outside Receiving these keep their defaults: 0, a default Money and a null QDate.
        m_quantityReceived = *received;
        m_vendorsPrice = *price;
        m_invoiceDate = m_receivedOn->date();
    }
    m_fields.pid = m_pid;
    m_fields.ordered = *ordered;
    m_fields.cost = *cost;
    m_fields.retail = *retail;
    // Back to the 1-based isNew: index 1, "Used", is stored as 2.
    m_fields.isNew = m_condition->currentIndex() + 1;
    m_fields.notes = m_notes->toPlainText();
    accept();
}

} // namespace rz::gui
