/*
 * Edits one purchase order's header in a dialog with a main page and a memo tab. The constructor
 * builds the main page, calls load() to fill it from the stored order or, for oid 0 or less, from
 * a proposed new one, then focuses the order number. showVendor() is the single place that sets
 * m_venid and the vendor labels, used by load(), setPresetVendor() and chooseVendor(). onOk()
 * validates, copies the boxes into m_fields and, when a save function was set, runs it before
 * closing.
 */
#include "gui/purchasing/PurchaseOrderWindow.h"
#include "gui/widgets/DateTyping.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/NumberInput.h"
#include "core/data/Session.h"
#include "core/purchasing/PurchaseReaders.h"
#include "core/app/RunStep.h"
#include "core/app/ShellState.h"
#include "gui/dialogs/Pickers.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rz::gui {

using namespace purchasing;

namespace {

// Captions of the five vendor labels, matching the order of the lines array in showVendor().
constexpr const char* kVendorLineCaptions[] = {"Vendor Customer #", "Vendor Customer Rep", "Vendor Tel", "Vendor Email",
                                               "Vendor Tax Payers#"};

// Date box with a calendar popup and yyyy-MM-dd format, used for the order and expected dates.
QDateEdit* datePicker(const char* name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    typeFromFirstClick(d);
    return d;
}

// A characters value of 0 or less leaves the box without a length limit; 50 for the number and 200
// for terms cap what can be typed.
QLineEdit* box(const char* name, int characters, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (characters > 0)
        limitCharacters(e, characters);
    return e;
}

} // namespace

PurchaseOrderWindow::PurchaseOrderWindow(ShellState& state, int oid, QWidget* parent)
    : QDialog(parent), m_state(state), m_oid(oid)
{
    setObjectName(QStringLiteral("purchaseOrderDialog"));
    setWindowTitle(catalogue::text(Text::PurchaseOrderCaption));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_main = buildMainPage();
    m_pages->addTab(m_main, QStringLiteral("Main"));
    m_notes = new QPlainTextEdit(m_pages);
    m_notes->setObjectName(QStringLiteral("notesPlainTextEdit"));
    m_pages->addTab(m_notes, QStringLiteral("Memo"));
    // Always opens on the main page, where the number box gets the focus after load().
    m_pages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));

    load();
    m_id->setFocus();
}

QWidget* PurchaseOrderWindow::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);

    // Grid: order form at 0,0, the ship-to block at 0,1 spanning two rows, timing at 1,0, and
    // other info across both columns of row 2.
    auto* order = new QFormLayout;
    m_id = box("idLineEdit", 50, page);
    order->addRow(QStringLiteral("Order Num"), m_id);
    m_orderedBy = new QLabel(page);
    m_orderedBy->setObjectName(QStringLiteral("orderedByLabel"));
    order->addRow(QStringLiteral("Ordered By"), m_orderedBy);
    auto* vendorRow = new QHBoxLayout;
    auto* vendorButton = new QPushButton(QStringLiteral("Vendor..."), page);
    vendorButton->setObjectName(QStringLiteral("vendorPushButton"));
    vendorButton->setAutoDefault(false);
    connect(vendorButton, &QPushButton::clicked, this, [this] { chooseVendor(); });
    m_vendorName = new QLabel(page);
    m_vendorName->setObjectName(QStringLiteral("vendorNameLabel"));
    m_vendorName->setMinimumWidth(180);
    vendorRow->addWidget(vendorButton);
    vendorRow->addWidget(m_vendorName, 1);
    order->addRow(vendorRow);
    for (int i = 0; i < 5; ++i) {
        m_vendorLines[i] = new QLabel(page);
        m_vendorLines[i]->setObjectName(QStringLiteral("vendorLine%1Label").arg(i + 1));
        order->addRow(QLatin1String(kVendorLineCaptions[i]), m_vendorLines[i]);
    }
    grid->addLayout(order, 0, 0);

    auto* shipTo = new QGroupBox(QStringLiteral("Ship To"), page);
    auto* shipForm = new QFormLayout(shipTo);
    const Text captions[9] = {Text::ShipToCompanyCaption, Text::ShipToAddress1Caption, Text::ShipToAddress2Caption,
                              Text::ShipToCityCaption,    Text::ShipToStateCaption,    Text::ShipToZipCaption,
                              Text::ShipToTelCaption,     Text::ShipToFaxCaption,      Text::ShipToEmailCaption};
    for (int i = 0; i < 9; ++i) {
        // Created with an empty name and renamed right after to ship1LineEdit through
        // ship9LineEdit, in the order of captions and of the shipTo array load() reads.
        m_shipTo[i] = box("", 0, shipTo);
        m_shipTo[i]->setObjectName(QStringLiteral("ship%1LineEdit").arg(i + 1));
        // The ship-to block is the outlet's own address from the options; it is changed there.
        m_shipTo[i]->setReadOnly(true);
        m_shipTo[i]->setMinimumWidth(190);
        shipForm->addRow(catalogue::text(captions[i]), m_shipTo[i]);
    }
    grid->addWidget(shipTo, 0, 1, 2, 1);

    auto* timing = new QGroupBox(QStringLiteral("Timing"), page);
    auto* timingForm = new QFormLayout(timing);
    m_orderDate = datePicker("orderDateEdit", timing);
    m_dateExpected = datePicker("dateExpectedEdit", timing);
    m_deliveredOn = box("deliveredOnLineEdit", 0, timing);
    // Shown only; load() writes it for an existing order and it is not part of m_fields.
    m_deliveredOn->setReadOnly(true);
    timingForm->addRow(QStringLiteral("Order Date"), m_orderDate);
    timingForm->addRow(QStringLiteral("Date Expected"), m_dateExpected);
    timingForm->addRow(QStringLiteral("Delivered on"), m_deliveredOn);
    grid->addWidget(timing, 1, 0);

    auto* other = new QGroupBox(QStringLiteral("Other Info"), page);
    auto* otherForm = new QFormLayout(other);
    m_terms = box("termsLineEdit", 200, other);
    m_shipMethod = new QComboBox(other);
    m_shipMethod->setObjectName(QStringLiteral("shipMethodComboBox"));
    // Editable, so a method outside the list can be typed; limitCharacters caps it at 100
    // characters.
    m_shipMethod->setEditable(true);
    m_shipMethod->addItems({QStringLiteral("DHL"), QStringLiteral("FEDEX"), QStringLiteral("FREIGHT"),
                            QStringLiteral("OTHER COURIER"), QStringLiteral("POSTAL "), QStringLiteral("UPS")});
    limitCharacters(m_shipMethod, 100);
    m_shippingCost = box("shippingCostLineEdit", 0, other);
    m_discount = box("discountLineEdit", 0, other);
    m_tax1 = box("tax1LineEdit", 0, other);
    m_tax2 = box("tax2LineEdit", 0, other);
    otherForm->addRow(catalogue::text(Text::TermsCaption), m_terms);
    otherForm->addRow(catalogue::text(Text::ShippingMethodCaption), m_shipMethod);
    otherForm->addRow(catalogue::text(Text::ShippingCostCaption), m_shippingCost);
    otherForm->addRow(catalogue::text(Text::OrderDiscountCaption), m_discount);
    otherForm->addRow(catalogue::text(Text::OrderTax1Caption), m_tax1);
    otherForm->addRow(catalogue::text(Text::OrderTax2Caption), m_tax2);
    grid->addWidget(other, 2, 0, 1, 2);
    return page;
}

// Either reads the order or asks proposeOrder() for a new one on behalf of the current user, then
// fills the boxes both cases share before splitting.
void PurchaseOrderWindow::load()
{
    Session& s = *m_state.session;
    const bool existing = m_oid > 0;
    const OrderHeader h = existing ? readOrder(s, m_oid) : proposeOrder(s, m_state.currentUser);
    m_id->setText(h.fields.id);
    m_orderedBy->setText(h.orderedBy);
    for (int i = 0; i < 9; ++i)
        m_shipTo[i]->setText(h.shipTo[i]);
    m_orderDate->setDate(h.fields.orderDate);
    m_dateExpected->setDate(h.fields.dateExpected);
    m_notes->setPlainText(h.fields.notes);
    // Also sets m_venid, so an order confirmed without choosing a vendor keeps the one the header
    // carried; onOk() refuses it only when that is 0 or less.
    showVendor(h.fields.venid);
    // A new order gets "0" in all four figure boxes and leaves delivered on and terms empty; the
    // ship method stays on the combo's first entry.
    if (!existing) {
        for (QLineEdit* e : {m_shippingCost, m_discount, m_tax1, m_tax2})
            e->setText(QStringLiteral("0"));
        return;
    }
    m_deliveredOn->setText(h.deliveredOn.toString(QStringLiteral("yyyy-MM-dd")));
    m_terms->setText(h.fields.terms);
    m_shipMethod->setCurrentText(h.fields.shipMethod);
    m_shippingCost->setText(h.fields.shippingCost.toPlainString());
    // rates holds discount, tax 1 and tax 2 at indexes 0, 1 and 2, the same order onOk() uses.
    m_discount->setText(numberText(h.rates[0]));
    m_tax1->setText(numberText(h.rates[1]));
    m_tax2->setText(numberText(h.rates[2]));
}

// Records the vendor the order will be saved with and shows its name and five detail lines.
void PurchaseOrderWindow::showVendor(int venid)
{
    m_venid = venid;
    const VendorSummary v = readVendor(*m_state.session, venid);
    m_vendorName->setText(v.name);
    const QString lines[] = {v.account, v.contact, v.phone, v.email, v.taxId};
    for (int i = 0; i < 5; ++i)
        m_vendorLines[i]->setText(lines[i]);
}

void PurchaseOrderWindow::setPresetVendor(int venid)
{
    if (venid > 0)
        showVendor(venid);
}

// Disables the content of both pages but not the tab bar, so the memo can still be viewed; onOk()
// then accepts without checking or saving.
void PurchaseOrderWindow::setReadOnly()
{
    m_readOnly = true;
    m_main->setEnabled(false);
    m_notes->setEnabled(false);
}

void PurchaseOrderWindow::chooseVendor()
{
    int key = m_venid;
    if (pickVendor(m_state, this, key).isEmpty())
        return; // cancelled: the vendor stays as it was
    showVendor(key);
}

// Refuses, in this order and stopping at the first: a blank number, a shipping cost that is not
// money, a discount or tax that is not a number, and no vendor. The vendor refusal moves no focus;
// each other one focuses the box it names.
void PurchaseOrderWindow::onOk()
{
    if (m_readOnly) {
        accept();
        return;
    }
    MessageFunnel& messages = *m_state.messages;
    const QString id = m_id->text().trimmed();
    if (id.isEmpty()) {
        m_id->setFocus();
        messages.warn(catalogue::text(Text::IdLeftBlank));
        return;
    }
    const std::optional<Money> shipping = Money::fromText(m_shippingCost->text());
    if (!shipping) {
        m_shippingCost->setFocus();
        messages.warn(numberRefusal(catalogue::text(Text::ShippingCostCaption), m_shippingCost->text(), false));
        return;
    }
    double rates[3] = {};
    QLineEdit* rateBoxes[3] = {m_discount, m_tax1, m_tax2};
    const Text rateCaptions[3] = {Text::OrderDiscountCaption, Text::OrderTax1Caption, Text::OrderTax2Caption};
    for (int i = 0; i < 3; ++i) {
        const std::optional<QVariant> n = numberFromText(rateBoxes[i]->text(), false);
        if (!n) {
            rateBoxes[i]->setFocus();
            messages.warn(numberRefusal(catalogue::text(rateCaptions[i]), rateBoxes[i]->text(), false));
            return;
        }
        rates[i] = n->isNull() ? 0 : n->toDouble();
    }
    if (m_venid <= 0) {
        messages.warn(QStringLiteral("Choose the vendor the purchase order is addressed to."));
        return;
    }
    // The id is stored trimmed, so surrounding blanks never reach the save.
    m_fields.id = id;
    m_fields.venid = m_venid;
    m_fields.orderDate = m_orderDate->date();
    m_fields.dateExpected = m_dateExpected->date();
    m_fields.shipMethod = m_shipMethod->currentText();
    m_fields.shippingCost = *shipping;
    m_fields.discount = rates[0];
    m_fields.tax1 = rates[1];
    m_fields.tax2 = rates[2];
    m_fields.terms = m_terms->text();
    m_fields.notes = m_notes->toPlainText();
    // The order is saved while the window is open: a refusal (a number another order took meanwhile, a vendor
    // that is gone) leaves everything typed in place to be put right.
    if (m_save && !runStep(messages, [this] { m_save(m_fields); })) {
        m_id->setFocus();
        return;
    }
    accept();
}

} // namespace rz::gui
