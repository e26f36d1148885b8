/*
 * Maps each select member to a caption, table, key column, initial key and quick search kind, and
 * runs a small dialog around one line edit. F2 or the Select button opens that kind's quick
 * search, which fills the edit and, where the kind allows, the key. OK looks the trimmed text up
 * in the member's table by its ID column, passing the key to be filled, and accepts only when a
 * record is found. Cancel leaves the key at its initial value or at what the search gave.
 */
#include "gui/dialogs/SelectDialog.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordHelpers.h"
#include "core/db/DbError.h"
#include "core/app/ShellState.h"
#include "gui/dialogs/QuickSearchWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace rz::gui {

// The initial keys are -1 for customers and technicians and 0 for parts, vendors and work orders;
// key() reports these until a search or a lookup sets it.
SelectDialog::Kind SelectDialog::kindOf(Member member)
{
    using search::Kind;
    switch (member) {
    case Member::Customer:
        return {catalogue::text(Text::SelectRecord),
                QStringLiteral("customers"),
                QStringLiteral("cid"),
                -1,
                Kind::Customers,
                true};
    case Member::Part:
        return {
            catalogue::text(Text::SelectParts), QStringLiteral("Parts"), QStringLiteral("pid"), 0, Kind::Parts, true};
    case Member::Technician:
        return {catalogue::text(Text::SelectRecord),
                QStringLiteral("tech"),
                QStringLiteral("TID"),
                -1,
                Kind::Technicians,
                true};
    case Member::Vendor:
        return {catalogue::text(Text::SelectRecord),
                QStringLiteral("Vendors"),
                QStringLiteral("venid"),
                0,
                Kind::Vendors,
                true};
    case Member::CustomerByVehicle:
        // The vehicle search answers with the owning customer's number, so the dialog looks up a customer.
        return {catalogue::text(Text::SelectRecord),
                QStringLiteral("customers"),
                QStringLiteral("cid"),
                -1,
                Kind::Vehicles,
                false};
    case Member::WorkOrder:
        return {catalogue::text(Text::SelectWorkOrder),
                QStringLiteral("Workorders"),
                QStringLiteral("Workid"),
                0,
                Kind::WorkOrders,
                false};
    }
    // Reached only for a member value outside the enumeration, since each enumerator returns
    // above.
    throw rz::Error(QStringLiteral("Unknown kind of record to select."));
}

SelectDialog::SelectDialog(ShellState& shell, Member member, QWidget* parent, const QString& caption)
    : QDialog(parent), m_shell(shell), m_kind(kindOf(member)), m_id(new QLineEdit(this)), m_key(m_kind.initialKey)
{
    setObjectName(QStringLiteral("selectDialog"));
    setWindowTitle(caption.isEmpty() ? m_kind.caption : caption);

    m_id->setObjectName(QStringLiteral("idLineEdit"));
    auto* label = new QLabel(QStringLiteral("(Scan/Type) ID/Ref"), this);
    label->setBuddy(m_id);

    auto* select = new QPushButton(QStringLiteral("Select(F2)..."), this);
    select->setObjectName(QStringLiteral("selectPushButton"));
    connect(select, &QPushButton::clicked, this, &SelectDialog::onSelect);

    // F2 from whichever control has the focus: a scanner user keeps the hands on the keyboard.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, &SelectDialog::onSelect);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_id, 1, 0);
    layout->addLayout(okCancelRow(this, [this] { onOk(); }, {select}).layout, 2, 0);
    // With a fixed size constraint the dialog takes its layout's size hint and cannot be resized
    // by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_id->setMinimumWidth(320);
    m_id->setFocus();
}

QString SelectDialog::text() const
{
    return m_id->text().trimmed();
}

void SelectDialog::onSelect()
{
    // Opened with no customer restriction, so a vehicle search here lists every vehicle.
    QuickSearchWindow window(m_shell, m_kind.search, this);
    if (execDialog(window) != QDialog::Accepted)
        return;
    // The search's ID text replaces whatever was typed; the dialog stays open, so OK still has to
    // look the number up.
    m_id->setText(window.resultText());
    if (m_kind.keyFromSearch)
        m_key = window.resultKey();
    m_id->setFocus();
}

void SelectDialog::onOk()
{
    // Only the whole number is accepted: a part of one is what the quick search is for.
    const QString number = text();
    bool found = false;
    try {
        // Looks for a row of m_kind.table whose ID column equals the number and reads its key
        // column into m_key; for a part that is the "pid" column of "Parts".
        found = m_shell.helpers->findKey(QStringLiteral("ID"), m_kind.table, number, m_kind.keyColumn, &m_key);
    } catch (const db::DbError& e) {
        // A number longer than the column holds is carried by no record; the engine merely says so differently.
        if (e.kind() != db::DbError::Kind::TooLong) {
            m_shell.messages->warn(e.userMessage());
            return;
        }
    } catch (const rz::Error& e) {
        m_shell.messages->warn(e.userMessage());
        return;
    }
    // A number no record carries keeps the dialog open with the text intact for correction.
    if (!found) {
        m_shell.messages->warn(catalogue::text(Text::IdDoesNotExist));
        return;
    }
    accept();
}

} // namespace rz::gui
