/*
 * Provides a list window and an entry dialog for the inventory catalogues: departments, locations,
 * manufacturers, parts categories, labor groups and work types. The list window reads its rows
 * through a query model filtered by the text box, reselects a key after each reload, and hands
 * adding, editing and deleting to inventory functions together with a callback that shows the
 * entry dialog. The entry dialog binds the catalogue's fields to the current row of the shared
 * catalogue dataset, checks numbers and memo lengths, stores the controls into the row and asks
 * the inventory layer whether the row is complete before accepting. The pick functions open the
 * list in select mode and return the key it closed on.
 */
#include "gui/inventory/CatalogueLists.h"

#include "core/base/Catalogue.h"
#include "core/base/Characters.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/app/RecordCommand.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/inventory/LookupBox.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/OkCancelButtons.h"
#include "gui/widgets/RecordBinder.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rz::gui {

using inventory::Catalogue;

namespace {

// The fields of each member's entry dialog, in their order: label, column, kind, object name.
QList<FieldSpec> entryFields(Catalogue which)
{
    // NAME and NOTES serve departments, locations, manufacturers and parts categories; labor
    // groups use TYPENAME and NOTE, so their specs are written out separately.
    const FieldSpec name = {Text::NameCaption, "NAME", FieldKind::Text, "nameLineEdit"};
    const FieldSpec notes = {Text::NotesCaption, "NOTES", FieldKind::Memo, "notesPlainTextEdit"};
    switch (which) {
    case Catalogue::Departments:
    case Catalogue::Locations:
    case Catalogue::Manufacturers:
        return {name, notes};
    case Catalogue::PartsCategories:
        return {name};
    case Catalogue::LaborGroups:
        return {{Text::GroupCaption, "TYPENAME", FieldKind::Text, "nameLineEdit"},
                {Text::NotesCaption, "NOTE", FieldKind::Memo, "notesPlainTextEdit"}};
    case Catalogue::WorkTypes:
        return {{Text::LaborTask, "NAME", FieldKind::Text, "nameLineEdit"},
                {Text::HoursCaption, "HOURS", FieldKind::Text, "hoursLineEdit"},
                {Text::RateCaption, "RATE", FieldKind::Text, "rateLineEdit"},
                {Text::DescriptionCaption, "DESCRIPTION", FieldKind::Memo, "descriptionPlainTextEdit"}};
    }
    // Reached only for a value outside the enumeration, and then the dialog gets no fields.
    return {};
}

// Turns a catalogue text id and a plain C string object name into a list button.
QPushButton* button(Text caption, const char* objectName, QWidget* parent)
{
    return listButton(catalogue::text(caption), QLatin1String(objectName), parent);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The list window

CatalogueListWindow::CatalogueListWindow(ShellState& state, Catalogue which, bool selectMode, QWidget* parent)
    : QDialog(parent), m_state(state), m_which(which), m_member(inventory::catalogueMember(which)),
      m_model(new QueryModel(*state.session, this)), m_grid(new QTableView(this)), m_filter(new QLineEdit(this))
{
    setObjectName(QStringLiteral("catalogueListDialog"));
    setWindowTitle(m_member.caption);

    m_grid->setObjectName(QStringLiteral("catalogueTableView"));
    configureGrid(m_grid, m_model, m_member.columns);
    enableExport(m_grid, m_model, m_member.caption, execDialog);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(600, 300);
    // A failed fetch is shown as a warning rather than a plain message.
    connect(m_model, &QueryModel::fetchFailed, this,
            [this](const QString& message) { m_state.messages->warn(message); });

    m_filter->setObjectName(QStringLiteral("filterLineEdit"));
    m_filter->setMinimumWidth(160);
    auto* filterLabel = new QLabel(QStringLiteral("Filter"), this);
    filterLabel->setBuddy(m_filter);
    // Each keystroke reruns the list statement through applyFilter, keeping the current row's key
    // selected when the new filter still shows it.
    connect(m_filter, &QLineEdit::textChanged, this, &CatalogueListWindow::applyFilter);

    auto* newButton = button(Text::NewButton, "newPushButton", this);
    auto* editButton = button(Text::EditListButton, "editPushButton", this);
    auto* deleteButton = button(Text::DeleteListButton, "deletePushButton", this);
    auto* closeButton = button(Text::CloseButton, "closePushButton", this);
    m_select = button(Text::SelectButton, "selectPushButton", this);
    // The Select button appears only in select mode; Close is connected to the same slot, so both
    // record the current row.
    m_select->setVisible(selectMode);
    connect(newButton, &QPushButton::clicked, this, &CatalogueListWindow::onNew);
    connect(editButton, &QPushButton::clicked, this, &CatalogueListWindow::onEdit);
    connect(deleteButton, &QPushButton::clicked, this, &CatalogueListWindow::onDelete);
    connect(closeButton, &QPushButton::clicked, this, &CatalogueListWindow::closeOnRow);
    connect(m_select, &QPushButton::clicked, this, &CatalogueListWindow::closeOnRow);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {newButton, editButton, deleteButton})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(filterLabel);
    buttons->addWidget(m_filter, 1);
    buttons->addSpacing(12);
    buttons->addWidget(m_select);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // At construction there is no current row, so reload gets a null key and selects the first
    // row, if any.
    applyFilter();
    m_filter->setFocus();
}

CatalogueListWindow::~CatalogueListWindow() = default;

QVariant CatalogueListWindow::currentKey() const
{
    const QModelIndex current = m_grid->currentIndex();
    // No valid current index, or one beyond the model's rows, gives a null key, which the edit,
    // delete and close slots treat as no row chosen.
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return {};
    return m_model->value(current.row(), m_member.keyColumn);
}

void CatalogueListWindow::reload(const QVariant& key)
{
    // The grid is not redrawn row by row while the list is read again and the row found.
    m_grid->setUpdatesEnabled(false);
    // Any rz::Error while reading or locating the row is warned about; the grid then shows
    // whatever the model holds.
    try {
        const inventory::ListStatement s = inventory::catalogueListStatement(m_which, m_filter->text());
        m_model->setQuery(s.sql, s.params);
        // The key column's index is looked up once so the row predicate compares by position; keys
        // are compared as integers, so key 17 selects the row whose key column reads 17.
        const int keyIndex = m_model->columnIndex(m_member.keyColumn);
        int row = -1;
        if (!key.isNull()) {
            const int wanted = key.toInt();
            row = m_model->findRow([&](const db::Row& r) { return r.value(keyIndex).toInt() == wanted; });
        }
        // A key the filter hides, or a null key, falls back to the first row.
        if (row < 0 && m_model->rowCount() > 0)
            row = 0;
        if (row >= 0)
            m_grid->selectRow(row);
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
    // Runs after the catch too, so a failed reload does not leave the grid with updates switched
    // off.
    m_grid->setUpdatesEnabled(true);
}

void CatalogueListWindow::applyFilter()
{
    reload(currentKey());
}

RecordDataset& CatalogueListWindow::entries() const
{
    // Looked up from the shared datasets on each call; the entry dialog binds to the same dataset.
    return inventory::catalogueDataset(*m_state.data, m_which);
}

bool CatalogueListWindow::showEntryDialog()
{
    CatalogueEntryDialog dialog(m_state, m_which, this);
    return execDialog(dialog) == QDialog::Accepted;
}

void CatalogueListWindow::onNew()
{
    // Taken before the add so a cancelled new entry can return to this row when the member asks
    // for a refresh.
    const QVariant before = currentKey();
    const QVariant added = inventory::addCatalogueEntry(*m_state.session, *m_state.messages, entries(), m_which,
                                                        [this] { return showEntryDialog(); });
    // A null result means nothing was added; without refreshAfterCancelledNew the list is left as
    // it was.
    if (!added.isNull())
        reload(added);
    else if (m_member.refreshAfterCancelledNew)
        reload(before);
}

void CatalogueListWindow::onEdit()
{
    const QVariant key = currentKey();
    if (key.isNull())
        return;
    inventory::editCatalogueEntry(*m_state.session, *m_state.messages, entries(), key,
                                  [this] { return showEntryDialog(); });
    // Reloads whether or not the edit was accepted, on the same key, so the edited row stays
    // selected.
    reload(key);
}

void CatalogueListWindow::onDelete()
{
    const QVariant key = currentKey();
    if (key.isNull())
        return;
    // Saved before the delete so the selection stays at the same position: deleting the last of
    // five rows (index 4) then selects index 3.
    const int row = m_grid->currentIndex().row();
    if (!inventory::deleteCatalogueEntry(*m_state.session, *m_state.messages, entries(), *m_state.data->workTypes,
                                         m_which, key))
        return;
    // With a null key the reload selects the first row; the next lines move the selection to the
    // saved position, clamped to the last row.
    reload({});
    if (m_model->rowCount() > 0)
        m_grid->selectRow(qMin(row, m_model->rowCount() - 1));
}

void CatalogueListWindow::closeOnRow()
{
    const QVariant key = currentKey();
    if (!key.isNull()) {
        // Without a current row, m_result keeps whatever value it had.
        m_result = key.toInt();
        if (m_member.refreshOnClose) {
            RecordDataset& dataset = entries();
            try {
                // Only a dataset in browse state is refreshed; a refresh failure is reported and
                // the window still closes.
                if (dataset.state() == RecordDataset::State::Browse)
                    dataset.refresh();
            } catch (const rz::Error& e) {
                showRecordFailure(*m_state.messages, e);
            }
        }
    }
    // The window is accepted in every case, so the exec result does not say whether a row was
    // chosen; pickFromCatalogue reads resultKey instead.
    accept();
}

void CatalogueListWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape does what "&Close" and "Select" do: the list closes on its current row. Only the title bar's
    // button closes it without a row.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeOnRow();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------------
// The entry dialog

CatalogueEntryDialog::CatalogueEntryDialog(ShellState& state, Catalogue which, QWidget* parent)
    : QDialog(parent), m_state(state), m_which(which), m_row(inventory::catalogueDataset(*state.data, which)),
      m_binder(std::make_unique<RecordBinder>(m_row))
{
    setObjectName(QStringLiteral("catalogueEntryDialog"));
    setWindowTitle(inventory::catalogueMember(which).entryTitle());

    auto* form = new QFormLayout;
    for (const FieldSpec& field : entryFields(which)) {
        QWidget* control = m_binder->add(field, this);
        // Numeric text fields such as hours and rate are right-aligned; the NAME and TYPENAME text
        // fields keep the default alignment.
        if (auto* box = qobject_cast<QLineEdit*>(control); box && field.kind == FieldKind::Text &&
                                                           QLatin1String(field.column) != QLatin1String("NAME") &&
                                                           QLatin1String(field.column) != QLatin1String("TYPENAME"))
            box->setAlignment(Qt::AlignRight);
        // The first control becomes m_name, which takes the focus on opening and again after an
        // incomplete entry.
        if (!m_name)
            m_name = control;
        form->addRow(catalogue::text(*field.caption), control);
        // The labor group comes second in the work type dialog, under its name.
        if (which == Catalogue::WorkTypes && form->rowCount() == 1) {
            // The labor group box is filled from the row's LTID and laborgroup values, and a
            // choice writes LTID straight into the row, outside the binder.
            m_group = new LookupBox(*state.session, inventory::Lookup::LaborGroups, this);
            m_group->setObjectName(QStringLiteral("laborGroupComboBox"));
            m_group->setCurrent(m_row.value(QStringLiteral("LTID")),
                                m_row.value(QStringLiteral("laborgroup")).toString());
            connect(m_group, &LookupBox::chosen, this,
                    [this](const QVariant& key) { m_row.setValue(QStringLiteral("LTID"), key); });
            form->addRow(catalogue::text(Text::LaborGroupCaption), m_group);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));

    // Loaded after every control has been added, so the binder fills all of them from the row.
    m_binder->load();
    m_name->setFocus();
}

CatalogueEntryDialog::~CatalogueEntryDialog() = default;

void CatalogueEntryDialog::onOk()
{
    try {
        // A non-empty refusal means some number field did not parse; the message is shown and
        // nothing is stored.
        if (const QString notNumber = m_binder->numberRefusal(); !notNumber.isEmpty()) {
            m_state.messages->warn(notNumber);
            return;
        }
        // Notes of several lines go into columns of a few hundred characters: a longer text is refused with the
        // user's typing intact rather than failing at the post.
        for (const FieldSpec& field : entryFields(m_which)) {
            const schema::Column* column = m_row.table().column(QLatin1String(field.column));
            // Memos are found by the spec's object name; text fields and columns that are not
            // varchar are skipped.
            auto* memo = findChild<QPlainTextEdit*>(QLatin1String(field.objectName));
            if (!memo || !column || column->type != schema::ColumnType::Varchar)
                continue;
            // For example, 300 characters against a 255-character column give the warning "holds
            // 300 characters; at most 255 can be kept" and focus the memo.
            const int count = characterCount(memo->toPlainText());
            if (count > column->length) {
                memo->setFocus();
                m_state.messages->warn(QStringLiteral("\"%1\" holds %2 characters; at most %3 can be kept.")
                                           .arg(catalogue::text(*field.caption))
                                           .arg(count)
                                           .arg(column->length));
                return;
            }
        }
        // Only after every check passes are the controls written into the row.
        m_binder->store();
        // An incomplete row keeps the dialog open; the warning is shown only when the member
        // defines one.
        if (!inventory::acceptCatalogueEntry(m_which, m_row)) {
            m_name->setFocus();
            if (const auto warning = inventory::catalogueMember(m_which).incompleteWarning)
                m_state.messages->warn(catalogue::text(*warning));
            return;
        }
        accept();
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Entry points

void openCatalogueList(ShellState& state, Catalogue which, QWidget* parent)
{
    // Modal; whichever way the list closes, this entry point returns nothing.
    CatalogueListWindow window(state, which, false, parent);
    execDialog(window);
}

int pickFromCatalogue(ShellState& state, Catalogue which, QWidget* parent)
{
    CatalogueListWindow window(state, which, true, parent);
    execDialog(window);
    // Read whichever way the window closed; closing it from the title bar leaves the key that
    // closeOnRow would otherwise have set.
    return window.resultKey();
}

int pickDepartment(ShellState& state, QWidget* parent)
{
    return pickFromCatalogue(state, Catalogue::Departments, parent);
}

int pickPartsCategory(ShellState& state, QWidget* parent)
{
    return pickFromCatalogue(state, Catalogue::PartsCategories, parent);
}

int pickManufacturer(ShellState& state, QWidget* parent)
{
    return pickFromCatalogue(state, Catalogue::Manufacturers, parent);
}

int pickLocation(ShellState& state, QWidget* parent)
{
    return pickFromCatalogue(state, Catalogue::Locations, parent);
}

int pickWorkType(ShellState& state, QWidget* parent)
{
    return pickFromCatalogue(state, Catalogue::WorkTypes, parent);
}

} // namespace rz::gui
