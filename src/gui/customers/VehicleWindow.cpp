/*
 * Builds the vehicle dialog over the shared customer vehicles dataset. Its Main, Other, Custom
 * Data and Memo tabs have every control registered with one RecordBinder. A vehicle already stored
 * also gets a VehicleHistoryPanel beside the tabs. Construction fills the drop-down lists, opens
 * the record, loads it, and then notes the shown year so later edits can be told apart. Ok checks
 * the year if it changed, then numbers, then, after storing, the registration. It stops at the
 * first refusal and calls settleVehicle and accepts only when all of them pass.
 */
#include "gui/customers/VehicleWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/customers/CustomerRules.h"
#include "core/customers/Vehicles.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Session.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/OkCancelButtons.h"
#include "gui/workorders/VehicleHistoryPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

// Page "Main", in the order of its labels.
constexpr FieldSpec kMainFields[] = {
    {Text::RegNumberCaption, "REG", FieldKind::Text, "regLineEdit"},
    {Text::VehicleMakeCaption, "MAKE", FieldKind::List, "makeComboBox"},
    {Text::VehicleModelCaption, "MODEL", FieldKind::List, "modelComboBox"},
    {Text::ColorCaption, "COLOR", FieldKind::List, "colorComboBox"},
    {Text::VehicleYearCaption, "TYEAR", FieldKind::List, "yearComboBox"},
    {Text::EngineSizeCaption, "TSIZE", FieldKind::List, "engineSizeComboBox"},
    {Text::VinCaption, "VIN", FieldKind::Text, "vinLineEdit"},
    {Text::MileageCaption, "MILEAGE", FieldKind::Text, "mileageLineEdit"},
    {Text::ManufactureCaption, "MANUFACTURE", FieldKind::Date, "manufactureDateEdit"},
    {Text::InspectionCaption, "INSPECTION", FieldKind::Date, "inspectionDateEdit"},
    {Text::LastServiceCaption, "LASTSERVICE", FieldKind::Date, "lastServiceDateEdit"},
    {Text::NextServiceCaption, "NEXTSERVICE", FieldKind::Date, "nextServiceDateEdit"},
};

// One ChoiceGroup on the Other page. Because it holds a QStringList, its table is built at run
// time inside buildOtherPage instead of as a constexpr array like kChecks.
struct Choice
{
    const char* column;
    const char* title;
    QStringList items;
    const char* objectName;
};

// One check box on the Other page: bound column, caption and object name.
struct Check
{
    const char* column;
    const char* caption;
    const char* objectName;
};

constexpr Check kChecks[] = {
    {"STEERING", "Power Steering", "powerSteeringCheckBox"},
    {"FUEL", "Fuel Injection", "fuelInjectionCheckBox"},
    {"AIR", "Air", "airCheckBox"},
    {"HYBRID", "Hybrid Vehicle", "hybridCheckBox"},
};

using customers::kCustomFields;

} // namespace

VehicleWindow::VehicleWindow(ShellState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_vehicles(*state.data->customerVehicles), m_binder(m_vehicles)
{
    setObjectName(QStringLiteral("vehicleDialog"));
    setWindowTitle(catalogue::text(Text::CustomerVehiclesItems));

    // Each builder registers its controls with m_binder, so all of them must run before the load
    // below.
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pagesTabWidget"));
    pages->addTab(buildMainPage(), catalogue::text(Text::MainPage));
    pages->addTab(buildOtherPage(), catalogue::text(Text::OtherPage));
    pages->addTab(buildCustomDataPage(), QStringLiteral("Custom Data"));
    auto* memo = new QPlainTextEdit(pages);
    memo->setObjectName(QStringLiteral("memoPlainTextEdit"));
    m_binder.bind(memo, "MEMO", FieldKind::Memo);
    pages->addTab(memo, catalogue::text(Text::MemoPage));
    pages->setCurrentIndex(0);

    auto* buttons = okCancelButtons(this, [this] { onOk(); });

    auto* top = new QHBoxLayout;
    top->addWidget(pages);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Fills the lists before the record is opened and loaded, so load sets each combo box after
    // its suggestions are in place.
    fillLists();
    const bool isNew = customers::openVehicleRecord(m_state);
    if (!isNew) {
        // A vehicle that came before shows what was done to it, beside its details, before anything is typed.
        m_history = new VehicleHistoryPanel(m_state, this);
        // The panel is keyed by the row's VID and CID.
        m_history->show(m_vehicles.value(QStringLiteral("VID")).toInt(),
                        m_vehicles.value(QStringLiteral("CID")).toInt(), 0);
        top->addWidget(m_history, 1);
        // Widened to make room for the panel; the height stays the layout's own.
        resize(900, sizeHint().height());
    }
    m_binder.load();
    // Taken right after load; onOk compares against it to see whether the user changed the year.
    m_yearShown = m_year->currentText();
    if (isNew) {
        // A new vehicle is proposed today's date in every date, so one accepted as it is carries the day of entry.
        for (QDateEdit* date : m_dates)
            date->setDate(clock::today());
    }
    m_registration->setFocus(); // the first field, not the page tabs
}

// Date controls go into m_dates in kMainFields order: manufacture, inspection, last service and
// next service.
QWidget* VehicleWindow::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    for (const FieldSpec& f : kMainFields) {
        QWidget* control = m_binder.add(f, page);
        form->addRow(catalogue::text(*f.caption), control);
        // qobject_cast gives null for the text and list controls, so only date edits are
        // collected.
        if (auto* date = qobject_cast<QDateEdit*>(control))
            m_dates << date;
    }
    m_registration = page->findChild<QLineEdit*>(QStringLiteral("regLineEdit"));
    // Found by the object name in kMainFields; onOk and the constructor use it directly.
    m_year = page->findChild<QComboBox*>(QStringLiteral("yearComboBox"));
    return page;
}

// The three choice groups sit in row 0, columns 0 to 2. After the loop column is 3, where the
// check boxes go. Row 1 takes the spare height, which keeps everything at the top.
QWidget* VehicleWindow::buildOtherPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    const Choice choices[] = {
        {"TRANSMISSION",
         "Transmission",
         {QStringLiteral("Automatic"), QStringLiteral("Manual")},
         "transmissionGroupBox"},
        {"AXLE",
         "Drive Axle",
         {QStringLiteral("Front"), QStringLiteral("Rear"), QStringLiteral("4 X 4"), QStringLiteral("2 Wheel")},
         "driveAxleGroupBox"},
        {"DRIVET",
         "Drive Type",
         {QStringLiteral("Shaft"), QStringLiteral("Belt"), QStringLiteral("Chain"), QStringLiteral("Electric")},
         "driveTypeGroupBox"},
    };
    int column = 0;
    for (const Choice& c : choices)
        grid->addWidget(m_binder.addChoice(c.column, QLatin1String(c.title), c.items, c.objectName, page), 0, column++,
                        Qt::AlignTop);
    auto* checks = new QVBoxLayout;
    for (const Check& c : kChecks) {
        auto* box = new QCheckBox(QLatin1String(c.caption), page);
        box->setObjectName(QLatin1String(c.objectName));
        m_binder.bind(box, c.column, FieldKind::Check, box->text());
        checks->addWidget(box);
    }
    checks->addStretch();
    grid->addLayout(checks, 0, column);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* VehicleWindow::buildCustomDataPage()
{
    // The shop names its own fields in the program options.
    const QStringList names = customers::customFieldNames(*m_state.session);

    auto* page = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Custom Field Names"), page);
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both tables list five entries and are sized kCustomFields, so a kCustomFields below five
    // would not compile.
    static const char* const kColumns[kCustomFields] = {"DAT1", "DAT2", "DAT3", "DAT4", "DAT5"};
    static const char* const kNames[kCustomFields] = {"dat1LineEdit", "dat2LineEdit", "dat3LineEdit", "dat4LineEdit",
                                                      "dat5LineEdit"};
    // names must have at least kCustomFields entries, since names[i] is read for each field.
    for (int i = 0; i < kCustomFields; ++i) {
        auto* box = new QLineEdit(group);
        box->setObjectName(QLatin1String(kNames[i]));
        // Each box is capped at its column's length from the table description; the column name
        // must exist there.
        limitCharacters(box, m_vehicles.table().column(QLatin1String(kColumns[i]))->length);
        // The shop's field name serves as both the binder's label and the visible label.
        m_binder.bind(box, kColumns[i], FieldKind::Text, names[i]);
        auto* label = new QLabel(names[i], group);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addRow(label, box);
    }
    pageLayout->addWidget(group);
    pageLayout->addStretch();
    return page;
}

// Must run after buildMainPage, because it finds each List control on the dialog by its object
// name.
void VehicleWindow::fillLists()
{
    // The drop-down lists suggest what other vehicles already carry.
    for (const FieldSpec& f : kMainFields)
        if (f.kind == FieldKind::List)
            findChild<QComboBox*>(QLatin1String(f.objectName))
                ->addItems(customers::storedVehicleValues(*m_state.helpers, QLatin1String(f.column)));
}

void VehicleWindow::onOk()
{
    try {
        // Only a year typed now is checked: a vehicle stored earlier with an odd year can still have its other
        // details corrected.
        QString refused = m_year->currentText() == m_yearShown
                              ? QString()
                              : customers::modelYearRefusal(m_year->currentText(), clock::today());
        if (!refused.isEmpty()) {
            m_year->setFocus();
            m_state.messages->warn(refused);
            return;
        }
        // Checked before store, so a refused number is never written into the row.
        refused = m_binder.numberRefusal();
        if (!refused.isEmpty()) {
            m_state.messages->warn(refused);
            return;
        }
        // Stored before the registration check, which then gets the typed registration and the
        // row's VID.
        m_binder.store();
        refused = customers::registrationRefusal(*m_state.helpers, m_registration->text(),
                                                 m_vehicles.value(QStringLiteral("VID")));
        if (!refused.isEmpty()) {
            m_registration->setFocus();
            m_state.messages->warn(refused);
            return;
        }
        // The row is handed back settled but not posted.
        customers::settleVehicle(*m_state.session, m_vehicles);
        accept();
    } catch (const rz::Error& e) {
        // Any rz::Error from the checks, store or settle is shown as a warning and the dialog
        // stays open.
        m_state.messages->warn(e.userMessage());
    }
}

} // namespace rz::gui
