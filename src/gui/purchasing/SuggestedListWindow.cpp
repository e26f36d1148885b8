/*
 * Shows parts from the suggested order query and narrows them with three search groups; each group
 * pairs a field combo with a text box. Any edit in a group re-queries with all three groups
 * together, taken from `searches`. OK keeps the current row's ID and PID and accepts. Create
 * purchase order opens the order window with the current row's vendor preset, and its save builds
 * the order from the same searches. `openSuggestedList` loads the list before showing it, so an
 * empty list can be skipped or announced once the window is on screen.
 */
#include "gui/purchasing/SuggestedListWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/QueryModel.h"
#include "core/purchasing/PurchaseLists.h"
#include "core/purchasing/PurchaseOrders.h"
#include "core/app/RunStep.h"
#include "core/app/ShellState.h"
#include "gui/purchasing/PurchaseOrderWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/GridExport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace rz::gui {

namespace {
// Told once, after the window appears, when it opens with no rows.
const QString kEmptyList = QStringLiteral("The suggested order list is empty: no part has fallen to its reorder "
                                          "point with nothing on order.");
}

SuggestedListWindow::SuggestedListWindow(ShellState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("suggestedListDialog"));
    setWindowTitle(catalogue::text(Text::SuggestedOrderList));

    m_model = new QueryModel(*state.session, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("suggestedGrid"));
    configureGrid(m_grid, m_model, purchasing::suggestedListColumns());
    enableExport(m_grid, m_model, QStringLiteral("suggested order list"), execDialog);
    m_grid->verticalHeader()->setVisible(true); // the row indicator

    auto* searches = new QHBoxLayout;
    const QStringList titles = purchasing::suggestedSearchTitles();
    // Exactly three groups; `m_fields` and `m_texts` share the index, and each combo starts on a
    // different field.
    for (int i = 0; i < 3; ++i) {
        auto* group = new QGroupBox(QStringLiteral("Query %1").arg(i + 1), this);
        auto* form = new QFormLayout(group);
        m_fields[i] = new QComboBox(group);
        m_fields[i]->setObjectName(QStringLiteral("field%1ComboBox").arg(i + 1));
        m_fields[i]->addItems(titles);
        m_fields[i]->setCurrentIndex(i); // "ID", "PART  NAME", "VENDOR NAME"
        m_texts[i] = new QLineEdit(group);
        m_texts[i]->setObjectName(QStringLiteral("search%1LineEdit").arg(i + 1));
        form->addRow(catalogue::text(Text::SearchFieldCaption), m_fields[i]);
        form->addRow(catalogue::text(Text::SearchCaption), m_texts[i]);
        // Text and field changes both re-query with all three groups, not just the one edited.
        connect(m_texts[i], &QLineEdit::textChanged, this, [this] { search(); });
        connect(m_fields[i], &QComboBox::currentIndexChanged, this, [this] { search(); });
        searches->addWidget(group);
    }

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("okPushButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    auto* create = new QPushButton(catalogue::text(Text::CreatePurchaseOrderButton), this);
    create->setObjectName(QStringLiteral("createOrderPushButton"));
    // Not auto-default, so Enter presses OK.
    create->setAutoDefault(false);
    connect(create, &QPushButton::clicked, this, [this] { createOrder(); });
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelPushButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searches);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(980, 520);

    // The first load has no searches, and it runs in the constructor so that `openSuggestedList`
    // can check the row count before showing the window.
    const purchasing::ListQuery q = purchasing::suggestedListQuery();
    m_model->setQuery(q.sql, q.params);
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

SuggestedListWindow::~SuggestedListWindow() = default;

// One entry per group, in group order, with untrimmed combo index and trimmed text; the same list
// narrows the grid and goes to `createSuggestedOrder`.
QList<purchasing::SuggestedSearch> SuggestedListWindow::searches() const
{
    QList<purchasing::SuggestedSearch> searches;
    for (int i = 0; i < 3; ++i)
        searches.append({m_fields[i]->currentIndex(), m_texts[i]->text().trimmed()});
    return searches;
}

void SuggestedListWindow::search()
{
    const purchasing::ListQuery q = purchasing::suggestedListQuery(searches());
    try {
        m_model->setQueryResponsive(q.sql, q.params);
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
        return;
    }
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

// Falls back to the first row when none is current; callers check that rows exist first.
int SuggestedListWindow::selectedRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : 0;
}

// An empty list warns and keeps the window open. Otherwise the row's ID (as text) and PID are kept
// for the caller before accepting.
void SuggestedListWindow::onOk()
{
    if (m_model->rowCount() == 0) {
        m_state.messages->warn(catalogue::text(Text::NoRecordSelected));
        return;
    }
    const int row = selectedRow();
    m_chosenNumber = m_model->value(row, QStringLiteral("ID")).toString();
    m_chosenPid = m_model->value(row, QStringLiteral("PID")).toInt();
    accept();
}

// Returns the new OID, or 0 when the right is missing, the list is empty, the user declines, or
// the window saves nothing.
int SuggestedListWindow::createOrder()
{
    if (!m_state.allowed(Right::CreatePOrder) || m_model->rowCount() == 0)
        return 0;
    if (!m_state.messages->ask(catalogue::text(Text::ConfirmSuggestedOrder)))
        return 0;
    const int venid = m_model->value(selectedRow(), QStringLiteral("VENID")).toInt();
    int oid = 0;
    // A refusal keeps nothing of the order.
    runStep(*m_state.messages, [&] {
        PurchaseOrderWindow window(m_state, 0, this);
        window.setPresetVendor(venid);
        window.setSave([&](const purchasing::OrderFields& f) {
            oid = purchasing::createSuggestedOrder(*m_state.session, f, m_state.currentUser, searches());
        });
        execDialog(window);
    });
    return oid;
}

// `m_sayWhenEmpty` is cleared after the first time, so later shows stay silent. The zero-delay
// timer lets the window reach the screen before the message appears over it.
void SuggestedListWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_sayWhenEmpty || m_model->rowCount() > 0)
        return;
    m_sayWhenEmpty = false;
    // Over the window, once it is on screen.
    QTimer::singleShot(0, this, [this] { m_state.messages->inform(kEmptyList); });
}

// When called because a part ran short and the list is empty, nothing opens; otherwise an empty
// list opens with its message.
void openSuggestedList(ShellState& state, QWidget* parent, SuggestedOpening opening)
{
    SuggestedListWindow window(state, parent);
    if (window.list()->rowCount() == 0) {
        if (opening == SuggestedOpening::PartRunShort)
            return;
        window.sayWhenEmpty();
    }
    execDialog(window);
}

} // namespace rz::gui
