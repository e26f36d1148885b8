#include "gui/workorders/PartsLineWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/NumberInput.h"
#include "core/data/RecordDataset.h"
#include "core/app/ShellState.h"
#include "core/workorders/PartsLines.h"
#include "gui/dialogs/Pickers.h"
#include "gui/inventory/InventoryCommands.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

const QString kQuantityCaption = QStringLiteral("Qty");

QPushButton* windowButton(Text caption, const char* objectName, QWidget* parent)
{
    auto* b = new QPushButton(catalogue::text(caption), parent);
    b->setObjectName(QLatin1String(objectName));
    b->setAutoDefault(false);
    return b;
}

} // namespace

PartsLineWindow::PartsLineWindow(ShellState& shell, workorders::PartsLineEditor& editor, QWidget* parent)
    : QDialog(parent), m_shell(shell), m_editor(editor), m_binder(editor.line()), m_description(new QLineEdit(this)),
      m_quantity(new QLineEdit(this)), m_price(new QLineEdit(this)), m_status(new QComboBox(this)),
      m_select(windowButton(Text::SelectPartButton, "selectPartPushButton", this)),
      m_new(windowButton(Text::NewPartButton, "newPartPushButton", this))
{
    setObjectName(QStringLiteral("partsLineDialog"));
    setWindowTitle(catalogue::text(Text::UsedParts));

    m_description->setObjectName(QStringLiteral("descriptionLineEdit"));
    m_description->setReadOnly(true); // the part's own description, copied when it is chosen
    m_quantity->setObjectName(QStringLiteral("quantityLineEdit"));
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->installEventFilter(this);
    m_price->setObjectName(QStringLiteral("priceLineEdit"));
    m_price->setReadOnly(true);
    m_price->setAlignment(Qt::AlignRight);
    m_status->setObjectName(QStringLiteral("statusComboBox"));
    m_status->addItems(workorders::partsLineStatusList());
    auto* notes = new QPlainTextEdit(this);
    notes->setObjectName(QStringLiteral("notesTextEdit"));

    m_binder.bind(m_description, "DESCRIPTION", FieldKind::Text, QStringLiteral("Item Description"));
    m_binder.bind(m_quantity, "QTY", FieldKind::Text, kQuantityCaption);
    m_binder.bind(m_price, "COST", FieldKind::Money, catalogue::text(Text::SellingPriceCaption));
    m_binder.bind(notes, "MEMO", FieldKind::Memo, catalogue::text(Text::NotesCaption));
    m_binder.load();
    m_status->setCurrentIndex(editor.statusShown() - 1);

    if (editor.isLocked()) {
        // An existing line keeps its part, quantity and price: its stock was taken when it was saved.
        m_select->setEnabled(false);
        m_new->setEnabled(false);
        m_quantity->setReadOnly(true);
    }
    connect(m_select, &QPushButton::clicked, this, &PartsLineWindow::selectPart);
    connect(m_new, &QPushButton::clicked, this, &PartsLineWindow::newPart);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Item Description"), m_description);
    form->addRow(kQuantityCaption, m_quantity);
    form->addRow(catalogue::text(Text::SellingPriceCaption), m_price);
    form->addRow(catalogue::text(Text::StatusCaption), m_status);
    form->addRow(catalogue::text(Text::NotesCaption), notes);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, [this] { onOk(); }, {m_select, m_new}).layout);
    resize(480, 300);
    (editor.isLocked() ? static_cast<QWidget*>(m_status) : m_select)->setFocus();
}

void PartsLineWindow::warn(const QString& text)
{
    // The message box takes the focus from the box being left; that is no second leaving.
    m_warning = true;
    m_shell.messages->warn(text);
    m_warning = false;
}

bool PartsLineWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_quantity && event->type() == QEvent::FocusOut && !m_warning)
        leaveQuantity();
    return QDialog::eventFilter(watched, event);
}

bool PartsLineWindow::leaveQuantity()
{
    if (m_editor.isLocked())
        return true;
    const QString refusal = numberRefusal(kQuantityCaption, m_quantity->text(), true);
    if (!refusal.isEmpty()) {
        // The box keeps what was typed and the user is back in it.
        warn(refusal);
        m_quantity->setFocus();
        return false;
    }
    const std::optional<QVariant> typed = numberFromText(m_quantity->text(), true);
    const int quantity = workorders::lineQuantity(typed && !typed->isNull() ? typed->toInt() : 0);
    if (m_quantity->text() != QString::number(quantity))
        m_quantity->setText(QString::number(quantity));
    return true;
}

void PartsLineWindow::selectPart()
{
    int pid = 0;
    if (pickPart(m_shell, this, pid).isEmpty())
        return;
    try {
        // What was typed in the notes stays; the part decides the rest.
        m_binder.store();
        const int status = m_editor.choosePart(pid);
        m_binder.load();
        m_status->setCurrentIndex(status - 1);
    } catch (const rz::Error& e) {
        warn(e.userMessage());
    }
    m_quantity->setFocus();
}

void PartsLineWindow::newPart()
{
    // The new part is not put on the line: "Select Part..." finds it at once, by its number or by searching,
    // although the work order command has not committed it yet.
    newPartInCommand(m_shell, this);
    m_select->setFocus();
}

void PartsLineWindow::onOk()
{
    const QString refusal = m_binder.numberRefusal();
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    if (!leaveQuantity())
        return;
    try {
        m_binder.store();
        if (!m_editor.accept(m_status->currentIndex() + 1))
            return; // no part chosen yet
    } catch (const rz::Error& e) {
        warn(e.userMessage());
        return;
    }
    accept();
}

} // namespace rz::gui
