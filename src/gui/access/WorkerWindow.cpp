/*
 * Edits one worker's record in a dialog. Text boxes and privilege check boxes are registered with
 * a RecordBinder over the shared workers dataset. They are filled from its current row after
 * workers::openRecord and written back to it when Ok is pressed. The two password boxes stay
 * outside the binder. onOk passes them, with the code and the stored login name, to
 * workers::refusal, and calls workers::settle and accepts only when the answer is empty. The
 * administrator's row has its login box and privilege group disabled once it is loaded.
 */
#include "gui/access/WorkerWindow.h"

#include "core/access/Workers.h"
#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <iterator>

namespace rz::gui {

namespace {

// The data-bound boxes, in the order the window shows them; each holds no more than its column.
constexpr FieldSpec kTextFields[] = {
    {Text::WorkerCodeCaption, "CODE", FieldKind::Text, "codeLineEdit"},
    {Text::WorkerFirstNameCaption, "FIRSTNAME", FieldKind::Text, "firstNameLineEdit"},
    {Text::WorkerLastNameCaption, "LASTNAME", FieldKind::Text, "lastNameLineEdit"},
    {Text::WorkerUserNameCaption, "USERNAME", FieldKind::Text, "userNameLineEdit"},
};

// One privilege check box: the dataset column it is bound to, the caption the user sees, and its
// Qt object name.
struct RightBox
{
    const char* column;
    const char* caption;
    const char* objectName;
};

// The "Privileges" group, in the order the window shows the rights.
constexpr RightBox kRightBoxes[] = {
    {"MODIFYUSERS", "Modify Users", "modifyUsersCheckBox"},
    {"VIEWREPORTS", "View Reports", "viewReportsCheckBox"},
    {"MODIFYCUSTOMERS", "Modify Customers", "modifyCustomersCheckBox"},
    {"OPENWORKOREDER", "Open Work Order", "openWorkOrederCheckBox"},
    {"COMPLETEWORKOREDER", "Complete Work Order", "completeWorkOrederCheckBox"},
    {"VENDORS", "Modify Vendors", "vendorsCheckBox"},
    {"VIEWSUGGESTED", "View Suggested Order List", "viewSuggestedCheckBox"},
    {"RECEIVEPORDER", "Receive Purchase Order", "receivePOrderCheckBox"},
    {"CREATEPORDER", "Issue Purchase Oder", "createPOrderCheckBox"},
    {"VOIDWORKORDER", "Void Work Order", "voidWorkOrderCheckBox"},
    {"MODIFYPARTS", "Modify Parts", "modifyPartsCheckBox"},
    {"WORKTYPES", "Modify Work Types", "workTypesCheckBox"},
    {"LABORGROUPS", "Modify Labor Groups", "laborGroupsCheckBox"},
    {"TECHNICIANS", "Modify Technicians", "techniciansCheckBox"},
    {"MODIFYOPTIONS", "Modify Program Options", "modifyOptionsCheckBox"},
    {"BACKUP", "Backup/Restore Data", "backupCheckBox"},
};

// Makes a masked line edit that is not bound to any column; the style sheet sets the mask
// character through Qt's lineedit-password-character property.
QLineEdit* passwordBox(const char* objectName, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return box;
}

} // namespace

// Members initialize in header order, so m_workers is set before m_binder is built over it.
WorkerWindow::WorkerWindow(ShellState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_workers(*state.data->workers), m_binder(m_workers)
{
    setObjectName(QStringLiteral("workerDialog"));
    setWindowTitle(catalogue::text(Text::WorkerDataForm));
    // Runs before m_binder.load below, which reads the row as this call leaves it.
    workers::openRecord(m_state);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFields());
    layout->addWidget(buildPrivileges());
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes after both builders, so every bound box and check box exists when the row is read.
    m_binder.load();

    // The administrator keeps its login name and every right, so the shop always has a way back in; only
    // its password can change.
    if (workers::isAdministrator(m_workers.value(QStringLiteral("WID")))) {
        // The style sheet matches only the disabled state, which the box has just entered.
        m_userName->setEnabled(false);
        m_userName->setStyleSheet(QStringLiteral("QLineEdit:disabled { background: silver; color: maroon; }"));
        // Disabling the group disables every check box in it, while they still show the rights
        // just loaded.
        m_privileges->setEnabled(false);
    }
    m_code->setFocus();
}

// findChild finds the code and login boxes by the object names given in kTextFields; if a name
// there changes and not here, the pointer is null and the constructor's calls through it fail.
QWidget* WorkerWindow::buildFields()
{
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    // Zero margins, because the constructor's outer layout already supplies them.
    form->setContentsMargins(0, 0, 0, 0);
    for (const FieldSpec& f : kTextFields)
        form->addRow(catalogue::text(*f.caption), m_binder.add(f, fields));
    m_code = fields->findChild<QLineEdit*>(QStringLiteral("codeLineEdit"));
    m_userName = fields->findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"));
    m_password = passwordBox("passwordLineEdit", fields);
    m_repeatPassword = passwordBox("repeatPasswordLineEdit", fields);
    form->addRow(catalogue::text(Text::PasswordCaption), m_password);
    form->addRow(catalogue::text(Text::RepeatPasswordCaption), m_repeatPassword);
    // Empty password boxes keep the password, so taking it away is a choice of its own.
    m_removePassword = new QCheckBox(QStringLiteral("Remove password"), fields);
    m_removePassword->setObjectName(QStringLiteral("removePasswordCheckBox"));
    // toggled fires on every change, so unticking the box re-enables the password boxes as well as
    // ticking disabling them.
    connect(m_removePassword, &QCheckBox::toggled, this, &WorkerWindow::onRemovePassword);
    form->addRow(QString(), m_removePassword);
    return fields;
}

// kPerColumn is (16 + 1) / 2 = 8, so the 16 rights fill two columns of eight; the cell is row i %
// 8, column i / 8, e.g. i = 9 lands in row 1, column 1, and with an odd count the first column
// gets the extra box.
QGroupBox* WorkerWindow::buildPrivileges()
{
    m_privileges = new QGroupBox(QStringLiteral("Privileges"), this);
    m_privileges->setObjectName(QStringLiteral("privilegesGroupBox"));
    auto* grid = new QGridLayout(m_privileges);
    constexpr int kPerColumn = (std::size(kRightBoxes) + 1) / 2;
    int i = 0;
    for (const RightBox& r : kRightBoxes) {
        auto* box = new QCheckBox(QLatin1String(r.caption), m_privileges);
        box->setObjectName(QLatin1String(r.objectName));
        grid->addWidget(box, i % kPerColumn, i / kPerColumn);
        m_binder.bind(box, r.column, FieldKind::Check, box->text());
        ++i;
    }
    return m_privileges;
}

void WorkerWindow::onRemovePassword(bool remove)
{
    // A password typed and then removed must not be saved by mistake.
    for (QLineEdit* box : {m_password, m_repeatPassword}) {
        if (remove)
            box->clear();
        // Unticking re-enables boxes that are now empty, which keeps the stored password unless
        // new text is typed.
        box->setEnabled(!remove);
    }
}

// The store runs first, so the login name is read back from the row, and the refusal check sees
// the edited values.
void WorkerWindow::onOk()
{
    try {
        m_binder.store();
        const workers::Entry entry{m_code->text(), m_workers.value(QStringLiteral("USERNAME")).toString(),
                                   m_password->text(), m_repeatPassword->text()};
        const QString refused = workers::refusal(*m_state.helpers, m_workers.value(QStringLiteral("WID")), entry);
        // A non-empty refusal leaves the dialog open with the stored values still in the row, so
        // the user can correct them and press Ok again.
        if (!refused.isEmpty()) {
            m_state.messages->warn(refused);
            return;
        }
        // The typed password and the remove flag go to settle, which decides what becomes of the
        // stored password.
        workers::settle(*m_state.session, m_workers, m_password->text(), m_removePassword->isChecked());
        accept();
    } catch (const rz::Error& e) {
        // Any rz::Error from store, refusal or settle is shown as a warning and the dialog stays
        // open.
        m_state.messages->warn(e.userMessage());
    }
}

} // namespace rz::gui
