/*
 * Builds the customer dialog as tabs over the shared customers dataset. Main Information and Other
 * hold bound fields, the vehicles page appears only on request, and a notes memo comes last, all
 * registered with one RecordBinder. The constructor builds every page before
 * customers::openCustomerRecord reports whether the row is new and m_binder.load fills the
 * controls. A new row then gets today's date as birth date. Ok stores the controls into the row
 * and asks customers::customerRefusal about the typed ID. Only on an empty answer does it call
 * settleCustomer and accept; a refusal brings the first page and the ID box forward.
 */
#include "gui/customers/CustomerWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/customers/CustomerRules.h"
#include "core/data/RecordDataset.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/customers/CustomerVehiclesPage.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

// Page "Main Information", in the order of its labels.
constexpr FieldSpec kMainFields[] = {
    {Text::CustomerIdCaption, "ID", FieldKind::Text, "idLineEdit"},
    {Text::CompanyCaption, "COMPANYNAME", FieldKind::Text, "companyLineEdit"},
    {Text::FirstNameCaption, "FIRSTNAME", FieldKind::Text, "firstNameLineEdit"},
    {Text::LastNameCaption, "LASTNAME", FieldKind::Text, "lastNameLineEdit"},
    {Text::Address1Caption, "ADDRESS1", FieldKind::Text, "address1LineEdit"},
    {Text::Address2Caption, "ADDRESS2", FieldKind::Text, "address2LineEdit"},
    {Text::CityCaption, "CITY", FieldKind::Text, "cityLineEdit"},
    {Text::StateCaption, "STATE", FieldKind::Text, "stateLineEdit"},
    {Text::ZipCaption, "ZIP", FieldKind::Text, "zipLineEdit"},
    {Text::TelCaption, "HOMETEL", FieldKind::Text, "telLineEdit"},
    {Text::WorkTelCaption, "WORKTEL", FieldKind::Text, "workTelLineEdit"},
    {Text::CellTelCaption, "CELLTEL", FieldKind::Text, "cellTelLineEdit"},
    {Text::FaxCaption, "FAXTEL", FieldKind::Text, "faxTelLineEdit"},
    {Text::BirthDateCaption, "DOB", FieldKind::Date, "birthDateEdit"},
    {Text::EmailCaption, "EMAIL", FieldKind::Text, "emailLineEdit"},
};

// Page "Other": the shop's own fields.
constexpr FieldSpec kCustomFields[] = {
    {Text::CustomData1Caption, "DAT1", FieldKind::Text, "dat1LineEdit"},
    {Text::CustomData2Caption, "DAT2", FieldKind::Text, "dat2LineEdit"},
    {Text::CustomData3Caption, "DAT3", FieldKind::Text, "dat3LineEdit"},
    {Text::CustomData4Caption, "DAT4", FieldKind::Text, "dat4LineEdit"},
};

// Page "Other", group "Shipping Info": a delivery address, labelled like the customer's own.
constexpr FieldSpec kShippingFields[] = {
    {Text::CompanyCaption, "SHIPCOMPANYNAME", FieldKind::Text, "shipCompanyLineEdit"},
    {Text::FirstNameCaption, "SHIPFIRSTNAME", FieldKind::Text, "shipFirstNameLineEdit"},
    {Text::LastNameCaption, "SHIPLASTNAME", FieldKind::Text, "shipLastNameLineEdit"},
    {Text::Address1Caption, "SHIPADDRESS1", FieldKind::Text, "shipAddress1LineEdit"},
    {Text::Address2Caption, "SHIPADDRESS2", FieldKind::Text, "shipAddress2LineEdit"},
    {Text::CityCaption, "SHIPCITY", FieldKind::Text, "shipCityLineEdit"},
    {Text::StateCaption, "SHIPSTATE", FieldKind::Text, "shipStateLineEdit"},
    {Text::ZipCaption, "SHIPZIP", FieldKind::Text, "shipZipLineEdit"},
    {Text::TelCaption, "SHIPTEL", FieldKind::Text, "shipTelLineEdit"},
};

// Has no caption, so addFields, which dereferences the caption, cannot take it; buildMainPage
// places it in its own group box instead.
constexpr FieldSpec kBalance = {std::nullopt, "ACCBAL", FieldKind::Money, "accountBalanceLineEdit"};

// Every spec passed here needs a caption. The form is returned so callers can adjust its margins.
QFormLayout* addFields(RecordBinder& binder, const auto& fields, QWidget* parent)
{
    auto* form = new QFormLayout(parent);
    for (const FieldSpec& f : fields)
        form->addRow(catalogue::text(*f.caption), binder.add(f, parent));
    return form;
}

} // namespace

CustomerWindow::CustomerWindow(ShellState& state, bool withVehicles, QWidget* parent)
    : QDialog(parent), m_state(state), m_customers(*state.data->customers), m_binder(m_customers)
{
    setObjectName(QStringLiteral("customerDialog"));
    setWindowTitle(catalogue::text(Text::CustomerData));

    // The item term names the vehicles page; a shop that never chose one still sees what the page holds.
    const QString items =
        m_state.options.businessType.trimmed().isEmpty() ? QStringLiteral("Vehicles") : m_state.options.businessType;
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_pages->addTab(buildMainPage(), QStringLiteral("Main Information"));
    m_pages->addTab(buildOtherPage(), catalogue::text(Text::OtherPage));
    if (withVehicles) {
        // The page reads the customer row's CID in its own constructor, that is, before
        // openCustomerRecord runs below.
        m_vehicles = new CustomerVehiclesPage(m_state, m_pages);
        m_pages->addTab(m_vehicles, items);
    }
    auto* notes = new QPlainTextEdit(m_pages);
    notes->setObjectName(QStringLiteral("notesPlainTextEdit"));
    m_binder.bind(notes, "NOTES", FieldKind::Memo);
    m_pages->addTab(notes, catalogue::text(Text::MemoPage));
    m_pages->setCurrentIndex(0);

    auto* buttons = okCancelButtons(this, [this] { onOk(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // Runs after all controls are bound and before load, which reads the row as this call leaves
    // it.
    const bool isNew = customers::openCustomerRecord(m_state);
    m_binder.load();
    if (isNew)
        m_birthDate->setDate(clock::today());
    m_id->setFocus(); // the first field, not the page tabs: the user types at once
}

QWidget* CustomerWindow::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    auto* fields = new QWidget(page);
    addFields(m_binder, kMainFields, fields);
    // Both lookups rely on the object names in kMainFields; a renamed entry leaves a null pointer
    // that the constructor then uses.
    m_id = fields->findChild<QLineEdit*>(QStringLiteral("idLineEdit"));
    m_birthDate = fields->findChild<QDateEdit*>(QStringLiteral("birthDateEdit"));
    columns->addWidget(fields);

    auto* side = new QVBoxLayout;
    // Bound to GENDER, offering Male and Female, in a side column beside the form.
    side->addWidget(m_binder.addChoice("GENDER", QStringLiteral("Gender"),
                                       {QStringLiteral("Male"), QStringLiteral("Female")}, "genderGroupBox", page));
    // Work order totals apply both taxes whatever is chosen here, so the choice is shown but not offered.
    ChoiceGroup* taxes = m_binder.addChoice("TAXOPITON", QStringLiteral("Tax Options"),
                                            {QStringLiteral("No Tax"), QStringLiteral("Only Tax 1"),
                                             QStringLiteral("Only Tax 2"), QStringLiteral("Apply all taxes")},
                                            "taxOptionsGroupBox", page);
    taxes->setEnabled(false);
    side->addWidget(taxes);
    // The balance changes only through completed and voided work orders.
    auto* balanceGroup = new QGroupBox(QStringLiteral("Account Balance"), page);
    auto* balanceLayout = new QVBoxLayout(balanceGroup);
    // The cast assumes the binder makes a QLineEdit for a Money field.
    auto* balance = static_cast<QLineEdit*>(m_binder.add(kBalance, balanceGroup));
    balance->setAlignment(Qt::AlignRight);
    balanceLayout->addWidget(balance);
    side->addWidget(balanceGroup);
    side->addStretch();
    columns->addLayout(side);
    return page;
}

QWidget* CustomerWindow::buildOtherPage()
{
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    auto* custom = new QWidget(page);
    // The returned form's margins are zeroed; the stretch below keeps the custom fields at the top
    // of their column.
    addFields(m_binder, kCustomFields, custom)->setContentsMargins(0, 0, 0, 0);
    auto* customColumn = new QVBoxLayout;
    customColumn->addWidget(custom);
    customColumn->addStretch();
    columns->addLayout(customColumn);
    auto* shipping = new QGroupBox(QStringLiteral("Shipping Info"), page);
    addFields(m_binder, kShippingFields, shipping);
    // Aligned to the top so the shipping group keeps its own height beside the shorter custom
    // column.
    columns->addWidget(shipping, 0, Qt::AlignTop);
    return page;
}

void CustomerWindow::onOk()
{
    try {
        // Stores first, so the row holds the typed values and its CID can be read for the check.
        m_binder.store();
        const QString refused =
            customers::customerRefusal(*m_state.helpers, m_id->text(), m_customers.value(QStringLiteral("CID")));
        if (!refused.isEmpty()) {
            // The ID box is on the first page, so that page is brought forward before the box
            // takes focus.
            m_pages->setCurrentIndex(0);
            m_id->setFocus();
            m_state.messages->warn(refused);
            return;
        }
        // The row is handed back settled but not posted; the calling command posts it or cancels
        // it.
        customers::settleCustomer(*m_state.session, m_customers);
        accept();
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
}

} // namespace rz::gui
