/*
 * Builds the technician dialog over the current row of the shared technician dataset. A
 * RecordBinder ties most boxes to columns: it loads them when the window opens and stores them on
 * OK. The department drop-down and the gender group are handled by hand. The constructor opens the
 * record before loading, and uses the answer on whether the row is new to set defaults after the
 * binder's load. On OK the ID is checked through technicianRefusal, the boxes are stored, and
 * settleTechnician adds the gender; the window itself never posts the row.
 */
#include "gui/inventory/TechnicianWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/inventory/Technicians.h"
#include "core/shell/RecordCommand.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"
#include "gui/inventory/CatalogueLists.h"
#include "gui/widgets/ChoiceGroup.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

// A box of the window: its label and the field it binds.
struct TechnicianField
{
    // Shown as the row's label as plain text. It is not a catalogue entry.
    const char* caption;
    // Dataset column the binder reads and writes. addField also compares it with kPayColumns to
    // decide whether the box is read-only.
    const char* column;
    // Chooses the control the binder makes; the Date entry becomes the QDateEdit that
    // buildMainPage looks up by object name.
    FieldKind kind;
    // Object name given to the control. m_id and m_employed are found through it, so it must stay
    // unique on the page.
    const char* objectName;
};

// Who the technician is and where to reach them, in the order of the labels.
constexpr TechnicianField kPersonFields[] = {
    {"ID#", "ID", FieldKind::Text, "idLineEdit"},
    {"Firstname", "FIRSTNAME", FieldKind::Text, "firstNameLineEdit"},
    {"Lastname", "LASTNAME", FieldKind::Text, "lastNameLineEdit"},
    {"Address 1", "ADDRESS1", FieldKind::Text, "address1LineEdit"},
    {"Address 2", "ADDRESS2", FieldKind::Text, "address2LineEdit"},
    {"City", "CITY", FieldKind::Text, "cityLineEdit"},
    {"State", "STATE", FieldKind::Text, "stateLineEdit"},
    {"Zip", "ZIP", FieldKind::Text, "zipLineEdit"},
    {"Tel", "TEL", FieldKind::Text, "telLineEdit"},
    {"SSN", "SSN", FieldKind::Text, "ssnLineEdit"},
};

// The job. The pay fields are kept by the payroll side of the shop and shown here only.
constexpr TechnicianField kJobFields[] = {
    {"Title", "TITLE", FieldKind::Text, "titleLineEdit"},
    {"Date Employed", "EMPLOYDATE", FieldKind::Date, "employDateEdit"},
    {"Hourly Rate ($)", "HOURLY", FieldKind::Text, "hourlyLineEdit"},
    {"Labor Commission %", "COMMISSION", FieldKind::Text, "commissionLineEdit"},
    {"Parts Commission %", "PCOMMISSION", FieldKind::Text, "partsCommissionLineEdit"},
};
// Columns whose boxes addField disables. They are matched by content, so each entry must spell its
// kJobFields column exactly.
constexpr const char* kPayColumns[] = {"HOURLY", "COMMISSION", "PCOMMISSION"};

// Makes the bound control for f and adds it as a labelled row. It passes 0 for the spec's caption,
// because the label comes from f.caption instead.
QWidget* addField(RecordBinder& binder, QFormLayout* form, const TechnicianField& f, QWidget* parent)
{
    QWidget* control = binder.add({0, f.column, f.kind, f.objectName}, parent);
    // qstrcmp compares the text, so the two tables need not share string pointers.
    for (const char* pay : kPayColumns)
        if (qstrcmp(pay, f.column) == 0)
            control->setEnabled(false);
    form->addRow(QLatin1String(f.caption), control);
    return control;
}

} // namespace

// m_binder is built from m_technicians, which the header declares before it, so the dataset
// reference is ready when the binder is made.
TechnicianWindow::TechnicianWindow(ShellState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_technicians(*state.data->techData), m_binder(m_technicians)
{
    setObjectName(QStringLiteral("technicianDialog"));
    setWindowTitle(catalogue::text(Text::TechniciansCaption));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_pages->addTab(buildMainPage(), catalogue::text(Text::MainPage));
    auto* notes = new QPlainTextEdit(m_pages);
    notes->setObjectName(QStringLiteral("notesPlainTextEdit"));
    // Bound before load() below, so the notes are read in the same pass as the other boxes.
    m_binder.bind(notes, "NOTES", FieldKind::Memo);
    m_pages->addTab(notes, catalogue::text(Text::MemoPage));
    m_pages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    // OK only calls onOk; the dialog is accepted there, and only once the checks pass.
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));

    // Must come before load(): the binder reads whichever row this leaves current, and isNew
    // decides the defaults set below.
    const bool isNew = inventory::openTechnicianRecord(m_state);
    m_binder.load();
    // Filled after load() so that the DID looked up is the one from the row just loaded.
    fillDepartments();
    // The gender is copied into the window and back on OK, not bound: a new technician starts as a man.
    m_gender->setCurrentIndex(isNew ? inventory::kMale : m_technicians.value(QStringLiteral("SEX")).toInt());
    // Only a new row gets today's date. An edited row keeps the stored date the binder loaded.
    if (isNew)
        m_employed->setDate(clock::today());
    m_id->setFocus();
}

// Lays out two columns: the person fields on the left, and on the right the job form followed by
// the gender group. kJobFields[0] is added alone so that the hand-made Department row lands
// second, after Title; the loop from index 1 adds the rest.
QWidget* TechnicianWindow::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);

    auto* person = new QFormLayout;
    for (const TechnicianField& f : kPersonFields)
        addField(m_binder, person, f, page);
    // Found by object name because the loop keeps no returned control. The pointer is null if the
    // name in kPersonFields changes.
    m_id = page->findChild<QLineEdit*>(QStringLiteral("idLineEdit"));
    columns->addLayout(person);

    auto* side = new QVBoxLayout;
    auto* job = new QFormLayout;
    addField(m_binder, job, kJobFields[0], page);
    m_department = new QComboBox(page);
    m_department->setObjectName(QStringLiteral("departmentComboBox"));
    // activated fires only when the user picks an entry, not on the setCurrentIndex calls in
    // fillDepartments, so loading the window never writes DID.
    connect(m_department, &QComboBox::activated, this, [this](int index) {
        try {
            chooseDepartment(m_department->itemData(index).toInt());
        } catch (const rz::Error& e) {
            showRecordFailure(*m_state.messages, e);
        }
    });
    auto* pick = new QPushButton(QStringLiteral("..."), page);
    pick->setObjectName(QStringLiteral("departmentPushButton"));
    // Keeps Enter in a box from pressing this button.
    pick->setAutoDefault(false);
    pick->setMaximumWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("....")) * 2);
    connect(pick, &QPushButton::clicked, this, [this] { pickDepartmentFromList(); });
    auto* department = new QHBoxLayout;
    department->addWidget(m_department, 1);
    department->addWidget(pick);
    job->addRow(QStringLiteral("Department"), department);
    for (size_t i = 1; i < std::size(kJobFields); ++i)
        addField(m_binder, job, kJobFields[i], page);
    m_employed = page->findChild<QDateEdit*>(QStringLiteral("employDateEdit"));
    side->addLayout(job);

    m_gender = new ChoiceGroup(QStringLiteral("Gender"), {QStringLiteral("Male"), QStringLiteral("Female")}, page);
    m_gender->setObjectName(QStringLiteral("genderGroupBox"));
    m_gender->setButtonNames({QStringLiteral("maleRadioButton"), QStringLiteral("femaleRadioButton")});
    side->addWidget(m_gender);
    side->addStretch();
    columns->addLayout(side);
    return page;
}

void TechnicianWindow::fillDepartments()
{
    // Cleared first, so refilling after the department list window does not double the entries.
    // Each item carries its did as item data.
    m_department->clear();
    for (const inventory::Department& d : inventory::departments(*m_state.session))
        m_department->addItem(d.name, d.did);
    // A technician without a department, or with one deleted since, shows none.
    m_department->setCurrentIndex(m_department->findData(m_technicians.value(QStringLiteral("DID")).toInt()));
}

// Writes DID into the row first, because the row is what store and settle keep. If did is not in
// the drop-down list, the list shows none but the row still takes it.
void TechnicianWindow::chooseDepartment(int did)
{
    m_technicians.setValue(QStringLiteral("DID"), did);
    m_department->setCurrentIndex(m_department->findData(did));
}

// Opens the department list, which can move the current record of the shared datasets. The current
// record is saved before the call and put back after it, so that this window's technician row
// stays current. A did below 1 chooses nothing.
void TechnicianWindow::pickDepartmentFromList()
{
    try {
        RecordDatasetRefs& refs = m_state.data->refs;
        RecordDataset* current = refs.current;
        const int did = pickDepartment(m_state, this);
        refs.current = current;
        // A department added from the list is in the drop-down list too.
        fillDepartments();
        if (did >= 1)
            chooseDepartment(did);
    } catch (const rz::Error& e) {
        showRecordFailure(*m_state.messages, e);
    }
}

// On a refusal, the Main page and the ID box are brought forward and nothing is stored. Otherwise
// the boxes go into the row, settleTechnician adds the gender from the group's index, and the
// dialog is accepted. A data error leaves the dialog open with a warning.
void TechnicianWindow::onOk()
{
    try {
        const QString refused =
            inventory::technicianRefusal(*m_state.helpers, m_id->text(), m_technicians.value(QStringLiteral("TID")));
        if (!refused.isEmpty()) {
            m_pages->setCurrentIndex(0);
            m_id->setFocus();
            m_state.messages->warn(refused);
            return;
        }
        m_binder.store();
        // The date picker is bound: it writes the employment date on every OK.
        inventory::settleTechnician(*m_state.session, m_technicians, m_gender->currentIndex());
        accept();
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
}

} // namespace rz::gui
