/*
 * Runs the dialog that edits the shared work order row held in the shell's data. It is built from
 * a customer and item page, parts, labor and miscellaneous line pages, a hidden tools page and the
 * payment page. Each user action goes through runStep with the shell's message funnel. A line
 * button calls a workorders function, refreshes its page and then reruns "rules": each rule
 * reloads that kind of line from the session, may set the status shown, and recomputes the totals
 * into the row for the payment page to show. The constructor treats a row with an empty ID as a
 * new order, and accept sends a SaveRequest, closing the dialog only when the save succeeds.
 */
#include "gui/workorders/WorkOrderWindow.h"
#include "gui/workorders/VehicleHistoryPanel.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/customers/CustomerRecords.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/RunStep.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "core/workorders/Account.h"
#include "core/workorders/LaborLines.h"
#include "core/workorders/MiscCharges.h"
#include "core/workorders/PartsLines.h"
#include "core/workorders/WorkOrderRecords.h"
#include "core/workorders/WorkOrderSave.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/dialogs/Pickers.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/ChoiceGroup.h"
#include "gui/widgets/OkCancelButtons.h"
#include "gui/workorders/LaborLineWindow.h"
#include "gui/workorders/MiscChargeWindow.h"
#include "gui/workorders/PartsLineWindow.h"
#include "gui/workorders/WorkOrderPaymentPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

// A read-only box of the window: a caption and the field it shows.
struct ShownField
{
    QString caption;
    // The key under which the box is filed in the window's box hash, and the name read from the
    // row or the customer record to fill it.
    const char* field;
    // Set as the box's Qt object name, so the box can be found by name.
    const char* objectName;
};

// Every box made here is parented, so Qt deletes it with its page; the caller places it in a
// layout.
QLineEdit* shownBox(const char* objectName, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setReadOnly(true);
    return box;
}

// A date is shown as year, month and day joined by dashes, whatever the locale; every other type
// goes through QVariant::toString, so a null value shows as an empty box.
QString fieldText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

} // namespace

// m_new is fixed here from the row's ID as it stands before startNewWorkOrder runs, and it holds
// for the window's whole life.
WorkOrderWindow::WorkOrderWindow(ShellState& shell, QWidget* parent, Document document)
    : QDialog(parent), m_shell(shell), m_row(*shell.data->workOrders),
      m_new(m_row.value(QStringLiteral("ID")).toString().isEmpty())
{
    setObjectName(QStringLiteral("workOrderDialog"));
    setWindowTitle(catalogue::text(Text::WorkOrderDetails));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("workOrderTabWidget"));
    // setTabVisible and setCurrentIndex take Page values as tab indexes. The order of addTab here
    // and in buildLinePages therefore decides which tab each value names: customer, parts, labor,
    // tools, miscellaneous, payment.
    m_pages->addTab(buildCustomerPage(), QStringLiteral("Customer and Item"));
    buildLinePages();
    m_payment = new WorkOrderPaymentPage(shell, m_row, this);
    m_payment->setObjectName(QStringLiteral("paymentPage"));
    m_pages->addTab(m_payment, QStringLiteral("Payment"));
    m_pages->setTabVisible(ToolsPage, false); // machines and tools are not booked in this version
    m_pages->setCurrentIndex(CustomerPage);
    // computeTotals reuses the lines cached by the last rules and does not reload them, so a
    // discount change costs no query.
    connect(m_payment, &WorkOrderPaymentPage::totalsChanged, this,
            [this] { runStep(*m_shell.messages, [this] { computeTotals(); }); });

    m_printButton = new QPushButton(catalogue::text(Text::PrintWorkOrder), this);
    m_printButton->setObjectName(QStringLiteral("printPushButton"));
    connect(m_printButton, &QPushButton::clicked, this, [this] {
        // The button does nothing while m_print holds no callable.
        if (m_print)
            runStep(*m_shell.messages, m_print);
    });
    // The print button goes into the same row as OK and Cancel. m_ok is kept so that setViewOnly
    // can hide it and a new order can label it "Next".
    const OkCancelRow buttons =
        okCancelRow(this, [this] { runStep(*m_shell.messages, [this] { accept(); }); }, {m_printButton});
    m_ok = buttons.ok;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons.layout);
    resize(880, 700); // room for the vehicle's history beside the problem text

    // This runs for stored orders too; the key it returns is only used when a new order is
    // started.
    const int highest = workorders::synchronizeWorkOrderKey(*shell.session);
    // ToolsPage is in neither list, so the hide done above stays in force.
    if (!m_new) {
        for (Page p : {LaborPage, MiscPage, PaymentPage, PartsPage})
            m_pages->setTabVisible(p, true);
        showStatus(m_row.value(QStringLiteral("STATUS")).toInt());
        loadCustomer();
    } else {
        for (Page p : {PartsPage, LaborPage, MiscPage, PaymentPage})
            m_pages->setTabVisible(p, false);
        m_printButton->setEnabled(false);
        m_vehicleButton->setEnabled(false);
        // This must run before the status is shown and before the ID is copied into the header,
        // because both are read back from the row afterwards.
        workorders::startNewWorkOrder(*shell.session, m_row, shell.currentUser, highest,
                                      document == Document::Estimate);
        showStatus(m_row.value(QStringLiteral("STATUS")).toInt());
        m_ok->setText(QStringLiteral("Next"));
    }
    m_id->setText(m_row.value(QStringLiteral("ID")).toString());
    {
        // Without the blocker, the textChanged handler would write the same text back into
        // DESCRIBEDPROBLEM through runStep.
        const QSignalBlocker quiet(m_problem);
        m_problem->setPlainText(m_row.value(QStringLiteral("DESCRIBEDPROBLEM")).toString());
    }
    showVehicle();
    m_payment->load(!m_new);
    // Lines are only listed here; the rules that load them, set the status and compute totals wait
    // for the first showEvent.
    for (WorkOrderLinesPage* page : {m_partsPage, m_laborPage, m_miscPage})
        page->showLines(workid());
    m_id->setFocus();
}

WorkOrderWindow::~WorkOrderWindow() = default;

QWidget* WorkOrderWindow::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("headerWidget"));
    m_id = new QLineEdit(m_header);
    m_id->setObjectName(QStringLiteral("idLineEdit"));
    limitCharacters(m_id, 50);
    // textEdited fires only for typing, not for the setText in the constructor, so filling the
    // header does not write the row.
    connect(m_id, &QLineEdit::textEdited, this, [this](const QString& text) {
        runStep(*m_shell.messages, [this, text] { m_row.setValue(QStringLiteral("ID"), text); });
    });
    m_status = new QComboBox(m_header);
    m_status->setObjectName(QStringLiteral("statusComboBox"));
    // The list index is the status code minus one; see showStatus and statusShown.
    m_status->addItems(workorders::statusList());
    m_status->setEnabled(false); // the lines decide the status, never the user

    auto* layout = new QHBoxLayout(m_header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(catalogue::text(Text::WorkOrderNumberTitle), m_header));
    layout->addWidget(m_id);
    layout->addSpacing(24);
    layout->addWidget(new QLabel(catalogue::text(Text::WorkOrderStatusTitle), m_header));
    layout->addWidget(m_status);
    layout->addStretch();
    return m_header;
}

QWidget* WorkOrderWindow::buildCustomerPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("customerPage"));

    // loadCustomer copies each key below from the hash that workOrderCustomer returns; a key the
    // hash lacks leaves its box empty.
    const ShownField customer[] = {
        {QStringLiteral("Customer#"), "ID", "customerIdLineEdit"},
        {QStringLiteral("Company"), "COMPANYNAME", "companyLineEdit"},
        {QStringLiteral("Firstname"), "FIRSTNAME", "firstNameLineEdit"},
        {QStringLiteral("Lastname"), "LASTNAME", "lastNameLineEdit"},
        {QStringLiteral("Address 1"), "ADDRESS1", "address1LineEdit"},
        {QStringLiteral("Address 2"), "ADDRESS2", "address2LineEdit"},
        {QStringLiteral("City"), "CITY", "cityLineEdit"},
        {QStringLiteral("State"), "STATE", "stateLineEdit"},
        {QStringLiteral("Zip"), "ZIP", "zipLineEdit"},
        {QStringLiteral("Tel"), "WORKTEL", "telLineEdit"},
    };
    auto* customerGrid = new QGridLayout;
    int row = 0;
    for (const ShownField& f : customer) {
        QLineEdit* box = shownBox(f.objectName, page);
        // m_customerBoxes is what loadCustomer iterates over, so adding a row to the table is
        // enough for its box to be filled.
        m_customerBoxes.insert(QLatin1String(f.field), box);
        customerGrid->addWidget(new QLabel(f.caption, page), row, 0);
        customerGrid->addWidget(box, row++, 1);
    }
    // "Tel" is the work number; a customer reached only at home or on the mobile is called from here too.
    const ShownField otherPhones[] = {
        {QStringLiteral("Home"), "HOMETEL", "homeTelLineEdit"},
        {QStringLiteral("Mobile"), "CELLTEL", "mobileTelLineEdit"},
    };
    auto* phones = new QHBoxLayout;
    phones->setContentsMargins(0, 0, 0, 0);
    for (const ShownField& f : otherPhones) {
        QLineEdit* box = shownBox(f.objectName, page);
        // loadCustomer looks up "HOMETEL" and "CELLTEL" by name, so these two keys must stay as
        // written.
        m_otherPhones.insert(QLatin1String(f.field), box);
        auto* label = new QLabel(f.caption, page);
        label->setBuddy(box);
        phones->addWidget(label);
        phones->addWidget(box, 1);
    }
    // Both phones share column 1 under "Tel", with their own captions in the row and nothing in
    // column 0.
    customerGrid->addLayout(phones, row++, 1);
    m_sex = new ChoiceGroup(QStringLiteral("Sex"), {QStringLiteral("Male "), QStringLiteral("Female")}, page,
                            Qt::Horizontal);
    m_sex->setObjectName(QStringLiteral("sexGroupBox"));
    m_sex->setButtonNames({QStringLiteral("maleRadioButton"), QStringLiteral("femaleRadioButton")});
    // Shown, never chosen here: the customer window keeps the customer's details.
    m_sex->setShownOnly();
    m_sex->clearChoice(); // until a customer is shown
    customerGrid->addWidget(m_sex, row++, 0, 1, 2);
    m_customerButton = new QPushButton(catalogue::text(Text::CustomerTitle), page);
    m_customerButton->setObjectName(QStringLiteral("customerPushButton"));
    m_customerButton->setAutoDefault(false);
    connect(m_customerButton, &QPushButton::clicked, this,
            [this] { runStep(*m_shell.messages, [this] { chooseCustomer(); }); });
    customerGrid->addWidget(m_customerButton, row++, 1, Qt::AlignLeft);
    // The stretch row below the last one keeps the rows packed at the top.
    customerGrid->setRowStretch(row, 1);

    // showVehicle reads each of these keys from the row exactly as written, and uses the same keys
    // for m_vehicleBoxes.
    const ShownField vehicle[] = {
        {catalogue::text(Text::RegNumberTitle), "ITEMNUM", "regLineEdit"},
        {catalogue::text(Text::MakeTitle), "iTEMMAKE", "makeLineEdit"},
        {catalogue::text(Text::ModelTitle), "ITEMMODEL", "modelLineEdit"},
        {catalogue::text(Text::YearTitle), "ItemYear", "yearLineEdit"},
        {catalogue::text(Text::LastServiceTitle), "ItemLast", "lastServiceLineEdit"},
        {catalogue::text(Text::VinTitle), "ItemVin", "vinLineEdit"},
    };
    auto* vehicleGroup = new QGroupBox(QStringLiteral("Vehicle/Item Details "), page);
    vehicleGroup->setObjectName(QStringLiteral("vehicleGroupBox"));
    auto* vehicleGrid = new QGridLayout(vehicleGroup);
    row = 0;
    for (const ShownField& f : vehicle) {
        QLineEdit* box = shownBox(f.objectName, vehicleGroup);
        m_vehicleBoxes.insert(QLatin1String(f.field), box);
        vehicleGrid->addWidget(new QLabel(f.caption, vehicleGroup), row, 0);
        vehicleGrid->addWidget(box, row++, 1);
    }
    // A blank or whitespace-only business type falls back to the catalogue caption.
    const QString items = m_shell.options.businessType.trimmed();
    m_vehicleButton =
        new QPushButton(items.isEmpty() ? catalogue::text(Text::VehiclesItemsTitle) : items, vehicleGroup);
    m_vehicleButton->setObjectName(QStringLiteral("vehiclePushButton"));
    m_vehicleButton->setAutoDefault(false);
    connect(m_vehicleButton, &QPushButton::clicked, this,
            [this] { runStep(*m_shell.messages, [this] { chooseVehicle(); }); });
    vehicleGrid->addWidget(m_vehicleButton, row, 1, Qt::AlignLeft);

    m_problem = new QPlainTextEdit(page);
    m_problem->setObjectName(QStringLiteral("problemTextEdit"));
    // textChanged also fires for every keystroke, so the whole text is written to DESCRIBEDPROBLEM
    // on each change.
    connect(m_problem, &QPlainTextEdit::textChanged, this, [this] {
        runStep(*m_shell.messages,
                [this] { m_row.setValue(QStringLiteral("DESCRIBEDPROBLEM"), m_problem->toPlainText()); });
    });

    // showVehicle fills the panel from the row's VID, CID and WORKID.
    m_history = new VehicleHistoryPanel(m_shell, page);

    auto* right = new QVBoxLayout;
    right->addWidget(vehicleGroup);
    right->addWidget(new QLabel(catalogue::text(Text::ProblemDescription), page));
    right->addWidget(m_problem, 1);
    right->addWidget(m_history, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(customerGrid, 1);
    layout->addLayout(right, 1);
    return page;
}

void WorkOrderWindow::buildLinePages()
{
    Session& session = *m_shell.session;
    // Each page takes its grid from workorders, and its buttonClicked signal is routed below to
    // that page's own handler under runStep.
    m_partsPage = new WorkOrderLinesPage(session, QStringLiteral("parts"), workorders::partsLinesGrid(), true, this);
    m_laborPage = new WorkOrderLinesPage(session, QStringLiteral("labor"), workorders::laborLinesGrid(), false, this);
    m_miscPage = new WorkOrderLinesPage(session, QStringLiteral("misc"), workorders::chargesGrid(), false, this);
    connect(m_laborPage, &WorkOrderLinesPage::buttonClicked, this, [this](WorkOrderLinesPage::Button which) {
        runStep(*m_shell.messages, [this, which] { onLaborButton(which); });
    });
    connect(m_partsPage, &WorkOrderLinesPage::buttonClicked, this, [this](WorkOrderLinesPage::Button which) {
        runStep(*m_shell.messages, [this, which] { onPartsButton(which); });
    });
    connect(m_miscPage, &WorkOrderLinesPage::buttonClicked, this, [this](WorkOrderLinesPage::Button which) {
        runStep(*m_shell.messages, [this, which] { onMiscButton(which); });
    });
    // An empty placeholder that keeps the tab indexes in line with Page; the constructor keeps it
    // hidden.
    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("toolsPage"));
    m_partsPage->setObjectName(QStringLiteral("partsPage"));
    m_laborPage->setObjectName(QStringLiteral("laborPage"));
    m_miscPage->setObjectName(QStringLiteral("miscPage"));
    m_pages->addTab(m_partsPage, QStringLiteral("Parts Used"));
    m_pages->addTab(m_laborPage, QStringLiteral("Labor Used"));
    m_pages->addTab(tools, QStringLiteral("Machine/Tools"));
    m_pages->addTab(m_miscPage, QStringLiteral("Miscellaneous Costs"));
}

// m_viewOnly makes linesDecideStatus false and turns accept into a no-op. Each page is disabled
// but the tab bar is not, so the tabs can still be browsed. When this is called before the first
// show, the rules run by showEvent leave the status shown untouched.
void WorkOrderWindow::setViewOnly()
{
    m_viewOnly = true;
    m_header->setEnabled(false);
    m_ok->setVisible(false);
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setEnabled(false);
    m_payment->showAddBalance(true);
}

// Only the first show does the work. alignPaidRight runs once the widgets exist on screen, and the
// rules load the lines, the status and the totals.
void WorkOrderWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_payment->alignPaidRight();
    runStep(*m_shell.messages, [this] {
        // The order matters: laborRule reads the status that partsRule may just have shown. Each
        // rule computes the totals, and they are complete only once miscRule has loaded the
        // miscellaneous lines.
        partsRule();
        laborRule();
        miscRule();
    });
}

void WorkOrderWindow::loadCustomer()
{
    const QHash<QString, QVariant> customer =
        customers::workOrderCustomer(*m_shell.helpers, m_row.value(QStringLiteral("CID")).toInt());
    // A field that is missing from the customer hash gives an empty QVariant, so its box is
    // cleared rather than kept.
    for (auto it = m_customerBoxes.cbegin(); it != m_customerBoxes.cend(); ++it)
        it.value()->setText(customer.value(it.key()).toString());
    const customers::OtherPhones phones =
        customers::otherPhones(*m_shell.session, m_row.value(QStringLiteral("CID")).toInt());
    m_otherPhones.value(QStringLiteral("HOMETEL"))->setText(phones.home);
    m_otherPhones.value(QStringLiteral("CELLTEL"))->setText(phones.mobile);
    // The sex comes from the work order row, not from the customer record that filled the boxes.
    const QVariant sex = m_row.value(QStringLiteral("CusSex"));
    // With the two choices, 0 selects Male and 1 selects Female; null, -1 or 2 clear the choice.
    if (sex.isNull() || sex.toInt() < 0 || sex.toInt() >= m_sex->count())
        m_sex->clearChoice();
    else
        m_sex->setCurrentIndex(sex.toInt());
}

void WorkOrderWindow::showVehicle()
{
    for (auto it = m_vehicleBoxes.cbegin(); it != m_vehicleBoxes.cend(); ++it)
        it.value()->setText(fieldText(m_row.value(it.key())));
    // The panel gets the IDs as ints, so a missing VID or CID reaches it as 0.
    m_history->show(m_row.value(QStringLiteral("VID")).toInt(), m_row.value(QStringLiteral("CID")).toInt(),
                    m_row.value(QStringLiteral("WORKID")).toInt());
}

void WorkOrderWindow::chooseCustomer()
{
    int key = 0;
    // pickCustomer writes the chosen key through the reference; key stays 0 when nothing is
    // chosen, and then the row is left alone.
    pickCustomer(m_shell, this, key);
    if (key > 0) {
        m_row.setValue(QStringLiteral("CID"), key);
        // The cleared VID is what showVehicle then passes to the history panel.
        m_row.setValue(QStringLiteral("VID"), 0); // the vehicle has to be one of the new customer's
        loadCustomer();
        showVehicle();
    }
    // This runs whether or not a customer was chosen, so the vehicle button, which a new order
    // starts with disabled, is enabled after the first use of the customer button.
    m_vehicleButton->setEnabled(true);
}

void WorkOrderWindow::chooseVehicle()
{
    int vid = 0;
    // The search is limited to the row's current CID; vid stays below 1 when nothing is chosen.
    searchVehicles(m_shell, this, m_row.value(QStringLiteral("CID")).toInt(), vid);
    if (vid >= 1) {
        m_row.setValue(QStringLiteral("VID"), vid);
        showVehicle();
    }
}

int WorkOrderWindow::workid() const
{
    return m_row.value(QStringLiteral("WORKID")).toInt();
}

// This is the inverse of showStatus: code 3 is shown at index 2 and read back as 3.
int WorkOrderWindow::statusShown() const
{
    return m_status->currentIndex() + 1;
}

void WorkOrderWindow::showStatus(int code)
{
    m_status->setCurrentIndex(code - 1);
}

bool WorkOrderWindow::linesDecideStatus() const
{
    // The decision is made from STATUS as stored in the row, not from the status shown in the
    // combo.
    return !m_viewOnly && workorders::linesDecideStatus(m_row.value(QStringLiteral("STATUS")).toInt());
}

void WorkOrderWindow::partsRule()
{
    // This replaces the cached lines that computeTotals and the status rules work from.
    m_parts = workorders::partsLines(*m_shell.session, workid());
    if (linesDecideStatus())
        showStatus(workorders::statusAfterParts(m_parts));
    computeTotals();
}

void WorkOrderWindow::laborRule()
{
    m_labor = workorders::laborLines(*m_shell.session, workid());
    if (linesDecideStatus())
        showStatus(workorders::statusAfterLabor(m_labor, statusShown(), m_row.state() == RecordDataset::State::Insert));
    computeTotals();
}

void WorkOrderWindow::miscRule()
{
    m_misc = workorders::miscLines(*m_shell.session, workid());
    computeTotals();
}

void WorkOrderWindow::computeTotals()
{
    // The totals are written into the row from the cached lines and the two tax rates in the
    // shell's options; the page then shows what the row holds.
    workorders::recomputeTotals(m_row, m_parts, m_labor, m_misc, m_shell.options.tax1Rate, m_shell.options.tax2Rate);
    m_payment->showAmounts();
}

void WorkOrderWindow::writeStatus()
{
    // The status is stored only here; showStatus by itself only moves the combo.
    m_row.setValue(QStringLiteral("STATUS"), statusShown());
}

void WorkOrderWindow::onLaborButton(WorkOrderLinesPage::Button which)
{
    // The workorders functions call this to show the line window and learn whether it was
    // accepted.
    const auto showWindow = [this] {
        LaborLineWindow window(m_shell, this);
        return execDialog(window) == QDialog::Accepted;
    };
    const int id = workid();
    // A line added or edited can change every total and the status, which is written at once; a line deleted
    // changes the labor total only, and the status waits for the next change or OK.
    const auto allRules = [this] {
        partsRule();
        laborRule();
        miscRule();
        writeStatus();
    };
    if (which == WorkOrderLinesPage::Add) {
        workorders::addLaborLines(m_shell, id, showWindow);
        m_laborPage->refresh();
        allRules();
    } else if (which == WorkOrderLinesPage::Edit && !m_laborPage->isEmpty()) {
        const int key = m_laborPage->selectedKey();
        workorders::editLaborLine(m_shell, id, key, showWindow);
        m_laborPage->refresh();
        allRules();
        // refresh reloads the grid, so the edited line is selected again by its key.
        m_laborPage->selectKey(key);
    } else if (which == WorkOrderLinesPage::Delete && !m_laborPage->isEmpty()) {
        if (!workorders::deleteLaborLine(m_shell, m_laborPage->selectedKey()))
            return;
        m_laborPage->refresh();
        // The status shown may change here, but STATUS keeps its stored value; see the comment
        // above allRules.
        laborRule();
    }
}

void WorkOrderWindow::onPartsButton(WorkOrderLinesPage::Button which)
{
    // Every button but Add, including Plus and Minus, does nothing on an empty page.
    if (which != WorkOrderLinesPage::Add && m_partsPage->isEmpty())
        return;
    // The parts window works on a PartsLineEditor that the workorders function hands it.
    const auto showWindow = [this](workorders::PartsLineEditor& editor) {
        PartsLineWindow window(m_shell, editor, this);
        return execDialog(window) == QDialog::Accepted;
    };
    const int id = workid();
    // The key is read before the switch even though Add ignores it.
    const int key = m_partsPage->selectedKey();
    switch (which) {
    case WorkOrderLinesPage::Add:
        workorders::addPartsLines(m_shell, id, showWindow);
        break;
    case WorkOrderLinesPage::Edit:
        workorders::editPartsLine(m_shell, id, key, showWindow);
        break;
    case WorkOrderLinesPage::Delete:
        if (!workorders::deletePartsLine(m_shell, key))
            return;
        break;
    case WorkOrderLinesPage::Plus:
    case WorkOrderLinesPage::Minus:
        // Plus steps the selected line by 1 and Minus by -1; false means nothing changed, so
        // nothing is refreshed.
        if (!workorders::stepPartsLine(m_shell, key, which == WorkOrderLinesPage::Plus ? 1 : -1))
            return;
        break;
    }
    m_partsPage->refresh();
    partsRule();
    // A line added or edited may also change what the labor decides, and the status is stored; a quantity
    // moved or a line deleted only shows the parts' status.
    if (which == WorkOrderLinesPage::Add || which == WorkOrderLinesPage::Edit) {
        laborRule();
        writeStatus();
        if (which == WorkOrderLinesPage::Edit)
            m_partsPage->selectKey(key);
    }
}

void WorkOrderWindow::onMiscButton(WorkOrderLinesPage::Button which)
{
    const auto showWindow = [this] {
        MiscChargeWindow window(m_shell, this);
        return execDialog(window) == QDialog::Accepted;
    };
    const int id = workid();
    if (which == WorkOrderLinesPage::Add) {
        workorders::addMiscCharges(m_shell, id, showWindow);
        m_miscPage->refresh();
        miscRule();
        // miscRule does not move the status shown, so this stores whatever the combo shows,
        // possibly a status the earlier rules set but did not store.
        writeStatus();
    } else if (which == WorkOrderLinesPage::Edit && !m_miscPage->isEmpty()) {
        const int key = m_miscPage->selectedKey();
        workorders::editMiscCharge(m_shell, id, key, showWindow);
        m_miscPage->refresh();
        miscRule();
        writeStatus();
        m_miscPage->selectKey(key);
    } else if (which == WorkOrderLinesPage::Delete && !m_miscPage->isEmpty()) {
        if (!workorders::deleteMiscCharge(m_shell, m_miscPage->selectedKey()))
            return;
        m_miscPage->refresh();
        // Like a deleted labor line, a deleted charge only updates the totals; the status is not
        // written.
        miscRule();
    }
}

void WorkOrderWindow::accept()
{
    if (m_viewOnly)
        return;
    // A discount still being typed is taken first, so the save sees the discount the user sees; if
    // it is no amount, the window stays open with the message already shown.
    if (!m_payment->finishDiscount())
        return;
    workorders::SaveRequest request;
    request.typedNumber = m_id->text();
    request.status = statusShown();
    // The combo index starts at 0 and the stored method code at 1.
    request.paymentMethod = m_payment->paymentIndex() + 1;
    request.typedPaid = m_payment->paidAsTyped();
    request.deductionPending = m_payment->deductionPending();
    const workorders::SaveResult result = workorders::saveWorkOrder(*m_shell.session, *m_shell.helpers, m_row, request);
    // The amounts are shown again whatever the outcome, since the save may already have changed
    // the row.
    m_payment->showAmounts();
    if (result.outcome == workorders::SaveOutcome::PaidNotANumber) {
        // An unreadable Paid amount is handled by the page itself: it shows the warning, puts the
        // focus back in the box and leaves the text as typed.
        m_payment->refusePaid(result.reason);
        return;
    }
    if (!result.saved()) {
        m_shell.messages->warn(result.reason);
        return;
    }
    // The page is told only after a successful save, so a failed save keeps the typed Paid text
    // and the pending deduction for the next try.
    m_payment->paidTaken();
    m_payment->clearPendingDeduction();
    QDialog::accept();
}

} // namespace rz::gui
