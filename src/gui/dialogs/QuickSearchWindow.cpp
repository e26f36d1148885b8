#include "gui/dialogs/QuickSearchWindow.h"

#include "core/data/SearchIndex.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/QueryModel.h"
#include "core/app/ShellState.h"
#include "gui/dialogs/Pickers.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

using search::Kind;

// The vehicle search of one customer starts on the registration, make and model: that is what the counter
// knows of the car standing in front of it.
constexpr std::array<int, 3> kRestrictedVehicleColumns{4, 5, 6};
constexpr std::array<int, 3> kFirstColumns{0, 1, 2};

// What the results are called in the name an export offers: every search window has the same caption.
QString resultsName(Kind kind)
{
    switch (kind) {
    case Kind::Customers:
        return QStringLiteral("customers");
    case Kind::Parts:
        return QStringLiteral("parts");
    case Kind::Technicians:
        return QStringLiteral("technicians");
    case Kind::Vendors:
        return QStringLiteral("vendors");
    case Kind::Vehicles:
        return QStringLiteral("vehicles");
    case Kind::WorkOrders:
        return QStringLiteral("work orders");
    }
    return QStringLiteral("search results");
}

} // namespace

QuickSearchWindow::QuickSearchWindow(ShellState& shell, Kind kind, QWidget* parent, int customerRestriction)
    : QDialog(parent), m_shell(shell),
      m_member(search::member(kind, kind == Kind::WorkOrders ? workOrderListQuery() : QString())),
      m_customerRestriction(kind == Kind::Vehicles ? customerRestriction : -1), m_resultKey(m_member.initialKey)
{
    setObjectName(QStringLiteral("quickSearchDialog"));
    setWindowTitle(m_member.caption);

    m_model = new QueryModel(*shell.session, this);
    m_model->setFollowsCommand(false); // a long list, opened inside work order commands too
    // A batch that fails while the user scrolls: the rows read so far stay, the reason is shown.
    connect(m_model, &QueryModel::fetchFailed, this,
            [this](const QString& message) { m_shell.messages->plain(message); });

    buildForm();

    const std::array<int, 3>& preselected = m_customerRestriction >= 0 ? kRestrictedVehicleColumns : kFirstColumns;
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setCurrentIndex(preselected[i] < m_fields[i]->count() ? preselected[i] : 0);
    // Only a change of text searches again; choosing another column waits for the next keystroke.
    for (QLineEdit* text : m_texts)
        connect(text, &QLineEdit::textChanged, this, &QuickSearchWindow::onTextChanged);
}

QuickSearchWindow::~QuickSearchWindow() = default;

void QuickSearchWindow::buildForm()
{
    QStringList titles;
    for (const search::Column& c : m_member.columns)
        titles << c.shownTitle();

    auto* boxes = new QHBoxLayout;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString number = QString::number(i + 1);
        auto* box = new QGroupBox(QStringLiteral("Query ") + number, this);
        m_fields[i] = new QComboBox(box);
        m_fields[i]->setObjectName(QStringLiteral("field%1ComboBox").arg(number));
        m_fields[i]->setEditable(false);
        m_fields[i]->addItems(titles);
        m_texts[i] = new QLineEdit(box);
        m_texts[i]->setObjectName(QStringLiteral("search%1LineEdit").arg(number));

        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(catalogue::text(Text::SearchFieldCaption), box), 0, 0);
        grid->addWidget(m_fields[i], 0, 1);
        grid->addWidget(new QLabel(catalogue::text(Text::SearchCaption), box), 1, 0);
        grid->addWidget(m_texts[i], 1, 1);
        boxes->addWidget(box);
    }

    auto* buttons = okCancelButtons(this, [this] { onOk(); });

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("resultsTableView"));
    QList<GridColumn> columns;
    for (const search::Column& c : m_member.columns) {
        GridColumn shown = c;
        shown.width = qMax(shown.width, 120); // room for the texts of the search's own records
        columns << shown;
    }
    configureGrid(m_grid, m_model, columns);
    enableExport(m_grid, m_model, resultsName(m_member.kind), execDialog);
    m_grid->setMinimumSize(760, 320);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    m_texts[0]->setFocus(); // the user types at once
}

void QuickSearchWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_listed) {
        m_listed = true;
        listFirstRows();
    }
}

void QuickSearchWindow::listFirstRows()
{
    runStatement(search::openingStatement(m_member, m_customerRestriction));
}

void QuickSearchWindow::onTextChanged()
{
    std::array<QString, 3> texts;
    std::array<int, 3> columns{};
    for (size_t i = 0; i < m_texts.size(); ++i) {
        texts[i] = m_texts[i]->text();
        columns[i] = m_fields[i]->currentIndex();
    }
    search::Statement statement;
    try {
        // The search index narrows the search where it is complete; the rows are the same either way.
        if (!m_indexChecked) {
            m_indexChecked = true;
            m_indexed = searchindex::isComplete(*m_shell.session);
        }
        statement = m_indexed ? search::indexedSearchStatement(*m_shell.session, m_member, texts, columns,
                                                               m_customerRestriction)
                              : search::searchStatement(m_member, texts, columns, m_customerRestriction);
    } catch (const rz::Error& e) {
        // A text too long to search for: refused, and the rows of the last search stay.
        m_shell.messages->warn(e.userMessage());
        return;
    }
    runStatement(statement);
}

void QuickSearchWindow::runStatement(const search::Statement& statement)
{
    try {
        m_model->setQueryResponsive(statement.sql, statement.params);
    } catch (const rz::Error& e) {
        m_model->clear();
        m_shell.messages->plain(e.userMessage());
        return;
    }
    selectFirstRow();
}

void QuickSearchWindow::selectFirstRow()
{
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void QuickSearchWindow::onOk()
{
    if (m_model->rowCount() == 0) {
        m_shell.messages->warn(catalogue::text(Text::NoRecordSelected));
        return;
    }
    const QModelIndex current = m_grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    m_resultText = m_model->value(row, QStringLiteral("ID")).toString();
    if (!m_member.keyColumn.isEmpty())
        m_resultKey = m_model->value(row, m_member.keyColumn).toInt();
    accept();
}

} // namespace rz::gui
