/*
 * Describes the two numbered record kinds of the Setup menu, technicians and vendors, as static
 * tables. A form lists each field's caption, column, control type and column side. A kind adds its
 * table, right, menu action names and select dialog. Each of the three command functions takes a
 * kind, checks its right and, for edit and delete, picks a record by number. It then passes the
 * kind's shared dataset to the inventory core, along with a callable that shows a
 * NumberedRecordWindow built from the kind's table and form. installNumberedRecordCommands loops
 * over both kinds, so each gets its own three menu commands.
 */
#include "gui/inventory/NumberedRecordCommands.h"

#include "core/contacts/NumberedRecords.h"
#include "core/app/ShellState.h"
#include "gui/dialogs/Pickers.h"
#include "gui/inventory/NumberedRecordWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

namespace rz::gui {

namespace {

using Box = NumberedField::Box;

// Who the technician is and where to reach them on the left; the job, kept by the payroll side of the shop as
// far as the pay goes, and the gender on the right.
const NumberedForm& technicianForm()
{
    // The form is a function-local static, built once on the first call and shared by every
    // window. This keeps the reference held by the technicians kind valid. The first entries fill
    // only the positional members. The later ones use designated initializers to reach side,
    // todayWhenNew, shownOnly and the choice lists. Side 1 puts a field in the right-hand column.
    // The window disables shownOnly fields and gives todayWhenNew fields today's date for a new
    // record. "NOTES" is the column bound to the memo tab.
    static const NumberedForm form{
        "technicianDialog",
        Text::TechniciansCaption,
        {
            {"ID#", "ID", Box::Text, "idLineEdit"},
            {"Firstname", "FIRSTNAME", Box::Text, "firstNameLineEdit"},
            {"Lastname", "LASTNAME", Box::Text, "lastNameLineEdit"},
            {"Address 1", "ADDRESS1", Box::Text, "address1LineEdit"},
            {"Address 2", "ADDRESS2", Box::Text, "address2LineEdit"},
            {"City", "CITY", Box::Text, "cityLineEdit"},
            {"State", "STATE", Box::Text, "stateLineEdit"},
            {"Zip", "ZIP", Box::Text, "zipLineEdit"},
            {"Tel", "TEL", Box::Text, "telLineEdit"},
            {"SSN", "SSN", Box::Text, "ssnLineEdit"},
            {.caption = "Title", .column = "TITLE", .box = Box::Text, .objectName = "titleLineEdit", .side = 1},
            {.caption = "Department",
             .column = "DID",
             .box = Box::Department,
             .objectName = "departmentComboBox",
             .side = 1},
            {.caption = "Date Employed",
             .column = "EMPLOYDATE",
             .box = Box::Date,
             .objectName = "employDateEdit",
             .side = 1,
             .todayWhenNew = true},
            {.caption = "Hourly Rate ($)",
             .column = "HOURLY",
             .box = Box::Text,
             .objectName = "hourlyLineEdit",
             .side = 1,
             .shownOnly = true},
            {.caption = "Labor Commission %",
             .column = "COMMISSION",
             .box = Box::Text,
             .objectName = "commissionLineEdit",
             .side = 1,
             .shownOnly = true},
            {.caption = "Parts Commission %",
             .column = "PCOMMISSION",
             .box = Box::Text,
             .objectName = "partsCommissionLineEdit",
             .side = 1,
             .shownOnly = true},
            // A new technician starts as a man; SEX holds the position.
            {.caption = "Gender",
             .column = "SEX",
             .box = Box::Choice,
             .objectName = "genderGroupBox",
             .side = 1,
             .choices = {"Male", "Female"},
             .choiceNames = {"maleRadioButton", "femaleRadioButton"}},
        },
        "NOTES",
    };
    return form;
}

// One column of labels, as the catalogue words them.
const NumberedForm& vendorForm()
{
    // Here the captions are catalogue text entries rather than literal words, and Caption::text
    // resolves them. NOTE is the memo column. The 480 is the width the window constructor resizes
    // to; its height stays the size hint's.
    static const NumberedForm form{
        "vendorDialog",
        Text::VendorsCaption,
        {
            {Text::VendorIdCaption, "ID", Box::Text, "idLineEdit"},
            {Text::VendorNameCaption, "NAME", Box::Text, "nameLineEdit"},
            {Text::VendorAccountCaption, "ACCNUM", Box::Text, "accountNumberLineEdit"},
            {Text::VendorAddress1Caption, "ADDRESS1", Box::Text, "address1LineEdit"},
            {Text::VendorAddress2Caption, "ADDRESS2", Box::Text, "address2LineEdit"},
            {Text::VendorCityCaption, "CITY", Box::Text, "cityLineEdit"},
            {Text::VendorStateCaption, "STATE", Box::Text, "stateLineEdit"},
            {Text::VendorZipCaption, "ZIP", Box::Text, "zipLineEdit"},
            {Text::VendorTel1Caption, "TEL1", Box::Text, "tel1LineEdit"},
            {Text::VendorTel2Caption, "TEL2", Box::Text, "tel2LineEdit"},
            {Text::VendorFaxCaption, "FAX", Box::Text, "faxLineEdit"},
            {Text::VendorContactCaption, "CONTACTNAME", Box::Text, "contactNameLineEdit"},
            {Text::VendorEmailCaption, "EMAIL", Box::Text, "emailLineEdit"},
            {Text::VendorWebsiteCaption, "WEBSITE", Box::Text, "websiteLineEdit"},
            {Text::TaxIdCaption, "TAXID", Box::Text, "taxIdLineEdit"},
        },
        "NOTE",
        480, // room for a web address or an e-mail at a glance
    };
    return form;
}

// Each call of the returned callable builds a new modal window from the kind's table and form. It
// returns true only when the window was accepted. kind is one of the static kinds below, and state
// is held by reference, so state must outlive the callable.
auto recordWindow(const NumberedRecordKind& kind, ShellState& state, QWidget* parent)
{
    return [&kind, &state, parent] {
        NumberedRecordWindow window(state, kind.table, kind.form, parent);
        return execDialog(window) == QDialog::Accepted;
    };
}

} // namespace

// The kind is static, so the pointer that installNumberedRecordCommands captures in its lambdas
// stays valid for the program's life.
const NumberedRecordKind& technicians()
{
    static const NumberedRecordKind kind{.table = inventory::technicianTable(),
                                         .form = technicianForm(),
                                         .right = Right::Technicians,
                                         .newAction = "newTechnicianAction",
                                         .editAction = "editTechnicianAction",
                                         .deleteAction = "deleteTechnicianAction",
                                         .pick = pickTechnician};
    return kind;
}

const NumberedRecordKind& vendors()
{
    static const NumberedRecordKind kind{.table = inventory::vendorTable(),
                                         .form = vendorForm(),
                                         .right = Right::Vendors,
                                         .newAction = "newVendorAction",
                                         .editAction = "editVendorAction",
                                         .deleteAction = "deleteVendorAction",
                                         .pick = pickVendor};
    return kind;
}

void newNumberedRecords(const NumberedRecordKind& kind, ShellState& state, QWidget* parent)
{
    // Unlike the part commands, which rely on the main window's check, each numbered command
    // checks its kind's right itself before anything is shown. A missing right ends the command
    // here.
    if (!state.allowed(kind.right))
        return;
    inventory::addNumberedRecords(*state.session, *state.messages, inventory::numberedDataset(*state.data, kind.table),
                                  recordWindow(kind, state, parent));
}

void editNumberedRecord(const NumberedRecordKind& kind, ShellState& state, QWidget* parent)
{
    if (!state.allowed(kind.right))
        return;
    int key = 0;
    // kind.pick shows the kind's select dialog, fills key and returns the record's number. Only
    // the number is handed on to the core.
    const QString number = kind.pick(state, parent, key);
    if (number.isEmpty())
        return;
    inventory::editNumberedRecord(*state.session, *state.messages, inventory::numberedDataset(*state.data, kind.table),
                                  number, recordWindow(kind, state, parent));
}

void deleteNumberedRecord(const NumberedRecordKind& kind, ShellState& state, QWidget* parent)
{
    if (!state.allowed(kind.right))
        return;
    int key = 0;
    // A cancelled select dialog gives an empty number, which deletes nothing and asks nothing.
    const QString number = kind.pick(state, parent, key);
    // Besides the dataset, the core gets the helpers and the kind's table. No question is asked in
    // this function, so the question before deletion is left to the core.
    inventory::deleteNumberedRecord(*state.session, *state.messages, *state.helpers,
                                    inventory::numberedDataset(*state.data, kind.table), kind.table, number);
}

void installNumberedRecordCommands(MainWindow& window)
{
    MainWindow* w = &window;
    // Vendors are installed first, then technicians. Each kind pointer refers to a static object,
    // so capturing it by value is enough. Each lambda fetches the ShellState from the window when
    // it runs rather than holding one.
    for (const NumberedRecordKind* kind : {&vendors(), &technicians()}) {
        window.setCommand(QLatin1String(kind->newAction), [w, kind] { newNumberedRecords(*kind, w->shell(), w); });
        window.setCommand(QLatin1String(kind->editAction), [w, kind] { editNumberedRecord(*kind, w->shell(), w); });
        window.setCommand(QLatin1String(kind->deleteAction), [w, kind] { deleteNumberedRecord(*kind, w->shell(), w); });
    }
}

} // namespace rz::gui
