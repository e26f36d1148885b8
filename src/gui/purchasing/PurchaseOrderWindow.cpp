#include "gui/purchasing/PurchaseOrderWindow.h"
#include "gui/widgets/DateTyping.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/NumberInput.h"
#include "core/data/Numbering.h"
#include "core/data/Session.h"
#include "core/shell/ShellState.h"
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

namespace {

// The ship-to columns of ORDERS and the options columns a new order takes them from, in the order of the
// "Ship To" labels.
constexpr const char* kShipColumns[] = {"SHIPTO",  "SHIPADDRESS1", "SHIPADDRESS2", "SHIPCITY", "SHIPSTATE",
                                        "SHIPZIP", "SHIPTEL",      "SHIPFAX",      "SHIPEMAIL"};
constexpr const char* kOptionColumns[] = {"COMPANYNAME", "ADDRESS", "ADDRESS2", "CITY", "STATE",
                                          "ZIP",         "PHONE",   "FAX",      "EMAIL"};
constexpr const char* kVendorLineCaptions[] = {"Vendor Customer #", "Vendor Customer Rep", "Vendor Tel", "Vendor Email",
                                               "Vendor Tax Payers#"};

QDateEdit* datePicker(const char* name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    typeFromFirstClick(d);
    return d;
}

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
    setWindowTitle(catalogue::text(191));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_main = buildMainPage();
    m_pages->addTab(m_main, QStringLiteral("Main"));
    m_notes = new QPlainTextEdit(m_pages);
    m_notes->setObjectName(QStringLiteral("notesPlainTextEdit"));
    m_pages->addTab(m_notes, QStringLiteral("Memo"));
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
    for (int i = 0; i < 9; ++i) {
        m_shipTo[i] = box("", 0, shipTo);
        m_shipTo[i]->setObjectName(QStringLiteral("ship%1LineEdit").arg(i + 1));
        // The ship-to block is the outlet's own address from the options; it is changed there.
        m_shipTo[i]->setReadOnly(true);
        m_shipTo[i]->setMinimumWidth(190);
        shipForm->addRow(catalogue::text(192 + i), m_shipTo[i]);
    }
    grid->addWidget(shipTo, 0, 1, 2, 1);

    auto* timing = new QGroupBox(QStringLiteral("Timing"), page);
    auto* timingForm = new QFormLayout(timing);
    m_orderDate = datePicker("orderDateEdit", timing);
    m_dateExpected = datePicker("dateExpectedEdit", timing);
    m_deliveredOn = box("deliveredOnLineEdit", 0, timing);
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
    m_shipMethod->setEditable(true);
    m_shipMethod->addItems({QStringLiteral("DHL"), QStringLiteral("FEDEX"), QStringLiteral("FREIGHT"),
                            QStringLiteral("OTHER COURIER"), QStringLiteral("POSTAL "), QStringLiteral("UPS")});
    limitCharacters(m_shipMethod, 100);
    m_shippingCost = box("shippingCostLineEdit", 0, other);
    m_discount = box("discountLineEdit", 0, other);
    m_tax1 = box("tax1LineEdit", 0, other);
    m_tax2 = box("tax2LineEdit", 0, other);
    otherForm->addRow(catalogue::text(203), m_terms);
    otherForm->addRow(catalogue::text(204), m_shipMethod);
    otherForm->addRow(catalogue::text(205), m_shippingCost);
    otherForm->addRow(catalogue::text(206), m_discount);
    otherForm->addRow(catalogue::text(207), m_tax1);
    otherForm->addRow(catalogue::text(208), m_tax2);
    grid->addWidget(other, 2, 0, 1, 2);
    return page;
}

void PurchaseOrderWindow::load()
{
    Session& s = *m_state.session;
    if (m_oid > 0) {
        const db::QueryResult r =
            s.query(QStringLiteral("select o.*, w.USERNAME from ORDERS o left join WORKER w on w.WID = o.USERID "
                                   "where o.OID = ?"),
                    {m_oid});
        if (r.isEmpty())
            throw rz::Error(QStringLiteral("This purchase order no longer exists."));
        const auto v = [&r](const char* column) { return r.value(0, QLatin1String(column)); };
        m_id->setText(v("ID").toString());
        m_orderedBy->setText(v("USERNAME").toString());
        for (int i = 0; i < 9; ++i)
            m_shipTo[i]->setText(v(kShipColumns[i]).toString());
        m_orderDate->setDate(v("ORDERDATE").toDate());
        m_dateExpected->setDate(v("DATEEXPECTED").toDate());
        m_deliveredOn->setText(v("DATECOMPLETED").toDate().toString(QStringLiteral("yyyy-MM-dd")));
        m_terms->setText(v("TERMS").toString());
        m_shipMethod->setCurrentText(v("SHIPMETHOD").toString());
        m_shippingCost->setText(Money::fromStored(v("SHIPPINGCOST")).toPlainString());
        m_discount->setText(numberText(v("DISCOUNT")));
        m_tax1->setText(numberText(v("TAX1")));
        m_tax2->setText(numberText(v("TAX2")));
        m_notes->setPlainText(v("NOTES").toString());
        showVendor(v("VENID").toInt());
        return;
    }
    // A new order: the next number of the purchase orders, proposed; the user may type another.
    const int next = numbering::synchronizeKey(s, QStringLiteral("OID"), QStringLiteral("ORDERS")) + 1;
    m_id->setText(numbering::displayNumber(s, int(NumberKind::PurchaseOrder), QString::number(next)));
    m_orderedBy->setText(
        s.scalar(QStringLiteral("select USERNAME from WORKER where WID = ?"), {m_state.currentUser}).toString());
    const db::QueryResult options = s.query(QStringLiteral("select * from OPTIONS rows 1"));
    for (int i = 0; i < 9; ++i)
        m_shipTo[i]->setText(options.isEmpty() ? QString()
                                               : options.value(0, QLatin1String(kOptionColumns[i])).toString());
    m_orderDate->setDate(clock::today());
    m_dateExpected->setDate(clock::today());
    for (QLineEdit* e : {m_shippingCost, m_discount, m_tax1, m_tax2})
        e->setText(QStringLiteral("0"));
    showVendor(0);
}

void PurchaseOrderWindow::showVendor(int venid)
{
    m_venid = venid;
    db::QueryResult r;
    if (venid > 0)
        r = m_state.session->query(
            QStringLiteral("select NAME, ACCNUM, CONTACTNAME, TEL1, EMAIL, TAXID from VENDORS where VENID = ?"),
            {venid});
    for (int i = 0; i < 6; ++i) {
        const QString text = r.isEmpty() ? QString() : r.rows[0][i].toString();
        (i == 0 ? m_vendorName : m_vendorLines[i - 1])->setText(text);
    }
}

void PurchaseOrderWindow::setPresetVendor(int venid)
{
    if (venid > 0)
        showVendor(venid);
}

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
    try {
        if (!m_state.session->scalar(QStringLiteral("select OID from ORDERS where ID = ? and OID <> ?"), {id, m_oid})
                 .isNull()) {
            m_id->setFocus();
            messages.warn(catalogue::text(Text::CodeExists));
            return;
        }
    } catch (const rz::Error& e) {
        messages.warn(e.userMessage());
        return;
    }
    const std::optional<Money> shipping = Money::fromText(m_shippingCost->text());
    if (!shipping) {
        m_shippingCost->setFocus();
        messages.warn(numberRefusal(catalogue::text(205), m_shippingCost->text(), false));
        return;
    }
    double rates[3] = {};
    QLineEdit* rateBoxes[3] = {m_discount, m_tax1, m_tax2};
    for (int i = 0; i < 3; ++i) {
        const std::optional<QVariant> n = numberFromText(rateBoxes[i]->text(), false);
        if (!n) {
            rateBoxes[i]->setFocus();
            messages.warn(numberRefusal(catalogue::text(206 + i), rateBoxes[i]->text(), false));
            return;
        }
        rates[i] = n->isNull() ? 0 : n->toDouble();
    }
    if (m_venid <= 0) {
        messages.warn(QStringLiteral("Choose the vendor the purchase order is addressed to."));
        return;
    }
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
    accept();
}

} // namespace rz::gui
