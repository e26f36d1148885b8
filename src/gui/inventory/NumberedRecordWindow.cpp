/*
 * Builds a dialog for one numbered record from a NumberedForm. It has a main tab of labelled
 * controls laid out in side columns and a memo tab, and m_binder ties all of them to the current
 * row of the table's shared dataset. The constructor lays out the controls, has the core open the
 * record and report whether it is new, loads the row into the controls, fills the department list
 * and stamps today's date where the form asks. A department choice writes to the row at once. On
 * Ok the core checks the typed text; only when nothing is refused does the binder store the
 * controls and the core settle the row.
 */
#include "gui/inventory/NumberedRecordWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/contacts/NumberedRecords.h"
#include "core/app/RunStep.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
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

QString Caption::text() const
{
    return words ? QString(QLatin1String(words)) : entry ? catalogue::text(*entry) : QString();
}

NumberedRecordWindow::NumberedRecordWindow(ShellState& state, const inventory::NumberedTable& table,
                                           const NumberedForm& form, QWidget* parent)
    : QDialog(parent), m_state(state), m_table(table), m_form(form),
      m_row(inventory::numberedDataset(*state.data, table)), m_binder(m_row)
{
    setObjectName(QLatin1String(form.objectName));
    setWindowTitle(catalogue::text(form.title));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_pages->addTab(buildMainPage(), catalogue::text(Text::MainPage));
    auto* notes = new QPlainTextEdit(m_pages);
    notes->setObjectName(QStringLiteral("notesPlainTextEdit"));
    m_binder.bind(notes, form.memoColumn, FieldKind::Memo);
    m_pages->addTab(notes, catalogue::text(Text::MemoPage));
    m_pages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));
    if (form.width > 0)
        resize(form.width, sizeHint().height());

    // The order matters. The load follows the open so the binder reads the row the core has just
    // prepared. fillDepartments follows the load because it selects the department held in the
    // row. The dates come last so they replace what the load put there.
    const bool isNew = inventory::openNumberedRecord(*m_state.session, m_row, m_table);
    m_binder.load();
    if (m_department)
        fillDepartments();
    if (isNew)
        for (const NumberedField& f : form.fields)
            if (f.todayWhenNew)
                static_cast<QDateEdit*>(m_boxes.value(QLatin1String(f.column)))->setDate(clock::today());
    // Every form needs an ID column, since its control is looked up and focused without a null
    // check. Both forms shown have one.
    m_boxes.value(QStringLiteral("ID"))->setFocus();
}

QWidget* NumberedRecordWindow::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    QList<QFormLayout*> forms;
    QList<QVBoxLayout*> sides;
    // side(i) adds columns until index i exists, so fields need not come in side order. For
    // example, a form with sides 0 and 2 also gets an empty column 1. Each column is a QVBoxLayout
    // with a QFormLayout at its top, so a choice group can sit below the form rows.
    const auto side = [&](int index) {
        while (sides.size() <= index) {
            sides << new QVBoxLayout;
            forms << new QFormLayout;
            sides.last()->addLayout(forms.last());
            columns->addLayout(sides.last());
        }
        return index;
    };
    for (const NumberedField& f : m_form.fields) {
        const int at = side(f.side);
        QWidget* control = nullptr;
        switch (f.box) {
        case NumberedField::Box::Text:
        case NumberedField::Box::Date:
            control =
                m_binder.add({f.caption.entry, f.column,
                              f.box == NumberedField::Box::Date ? FieldKind::Date : FieldKind::Text, f.objectName},
                             page);
            forms[at]->addRow(f.caption.text(), control);
            break;
        case NumberedField::Box::Choice: {
            ChoiceGroup* group = m_binder.addChoice(f.column, f.caption.text(), f.choices, f.objectName, page);
            group->setButtonNames(f.choiceNames);
            // Below the boxes of its side.
            sides[at]->addWidget(group);
            control = group;
            break;
        }
        case NumberedField::Box::Department: {
            auto* row = new QHBoxLayout;
            control = addDepartment(f, page, row);
            forms[at]->addRow(f.caption.text(), row);
            break;
        }
        }
        // shownOnly fields are loaded like the others but disabled, so the user sees the values
        // and cannot edit them.
        control->setEnabled(!f.shownOnly);
        // m_boxes is keyed by column name. onOk uses it to read the line edits' text and to focus
        // the column a refusal names.
        m_boxes.insert(QLatin1String(f.column), control);
    }
    for (QVBoxLayout* s : sides)
        s->addStretch();
    return page;
}

QWidget* NumberedRecordWindow::addDepartment(const NumberedField& field, QWidget* page, QHBoxLayout* row)
{
    m_departmentColumn = QLatin1String(field.column);
    m_department = new QComboBox(page);
    m_department->setObjectName(QLatin1String(field.objectName));
    // activated fires only on a user's choice, not on the setCurrentIndex calls in fillDepartments
    // and chooseDepartment. So the row is written only when the user picks.
    connect(m_department, &QComboBox::activated, this, [this](int index) {
        runStep(*m_state.messages, [&] { chooseDepartment(m_department->itemData(index).toInt()); });
    });
    auto* pick = new QPushButton(QStringLiteral("..."), page);
    pick->setObjectName(QStringLiteral("departmentPushButton"));
    pick->setAutoDefault(false);
    pick->setMaximumWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("....")) * 2);
    connect(pick, &QPushButton::clicked, this, [this] { pickDepartmentFromList(); });
    row->addWidget(m_department, 1);
    row->addWidget(pick);
    return m_department;
}

void NumberedRecordWindow::fillDepartments()
{
    m_department->clear();
    for (const inventory::Department& d : inventory::departments(*m_state.session))
        m_department->addItem(d.name, d.did);
    // A record without a department, or with one deleted since, shows none.
    m_department->setCurrentIndex(m_department->findData(m_row.value(m_departmentColumn).toInt()));
}

void NumberedRecordWindow::chooseDepartment(int did)
{
    // The department bypasses the binder and is written to the row at once. That lets
    // fillDepartments reselect it from the row after a refill.
    m_row.setValue(m_departmentColumn, did);
    m_department->setCurrentIndex(m_department->findData(did));
}

void NumberedRecordWindow::pickDepartmentFromList()
{
    runStep(*m_state.messages, [this] {
        // The list is refilled before the choice is applied, so the picked key is found in it. A
        // result below 1 leaves the selection that the refill takes from the row.
        const int did = pickDepartment(m_state, this);
        // A department added from the list is in the drop-down list too.
        fillDepartments();
        if (did >= 1)
            chooseDepartment(did);
    });
}

void NumberedRecordWindow::onOk()
{
    runStep(*m_state.messages, [this] {
        // The check sees only line edits; for any other control the lambda yields an empty string.
        // It also gets the row's current key value.
        const inventory::Refusal refused = inventory::numberedRecordRefusal(
            *m_state.helpers, m_table,
            [this](const QString& column) {
                auto* box = qobject_cast<QLineEdit*>(m_boxes.value(column));
                return box ? box->text() : QString();
            },
            m_row.value(m_table.keyColumn));
        // A refusal shows the main tab and focuses its column's control before warning. The dialog
        // stays open and nothing is stored.
        if (!refused.text.isEmpty()) {
            m_pages->setCurrentIndex(0);
            if (QWidget* box = m_boxes.value(refused.column))
                box->setFocus();
            m_state.messages->warn(refused.text);
            return;
        }
        // The controls are stored only after the check passes, and settle runs on the stored row.
        // An exception from either leaves accept unreached, so the window stays open.
        m_binder.store();
        inventory::settleNumberedRecord(*m_state.session, m_row, m_table);
        accept();
    });
}

} // namespace rz::gui
