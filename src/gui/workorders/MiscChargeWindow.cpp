/*
 * Edits the current row of the shell's shared charges dataset directly, without a binder. The
 * constructor copies the description, cost and memo into the boxes. OK parses the cost, checks it
 * with miscChargeRefusal, then writes all three columns and accepts; any refusal or failed write
 * keeps the window open with a message.
 */
#include "gui/workorders/MiscChargeWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/data/RecordDataset.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "core/workorders/MiscCharges.h"
#include "core/workorders/WorkOrderRecords.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz::gui {

MiscChargeWindow::MiscChargeWindow(ShellState& shell, QWidget* parent)
    : QDialog(parent), m_shell(shell), m_description(new QLineEdit(this)), m_cost(new QLineEdit(this)),
      m_notes(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("miscChargeDialog"));
    setWindowTitle(catalogue::text(Text::MiscellaneousCosts));
    RecordDataset& row = *shell.data->charges;

    m_description->setObjectName(QStringLiteral("descriptionLineEdit"));
    // The description box takes at most 200 characters.
    limitCharacters(m_description, 200);
    m_description->setText(row.value(QStringLiteral("DESCRIPTION")).toString());
    m_cost->setObjectName(QStringLiteral("costLineEdit"));
    m_cost->setAlignment(Qt::AlignRight);
    const QVariant cost = row.value(QStringLiteral("COST"));
    // The stored cost to the cent, as the charge list shows it and as OK stores it again.
    m_cost->setText(cost.isNull() ? QString() : Money::fromStored(cost).toPlainString());
    m_notes->setObjectName(QStringLiteral("notesTextEdit"));
    m_notes->setPlainText(row.value(QStringLiteral("MEMO")).toString());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Item Description"), m_description);
    form->addRow(QStringLiteral("Cost"), m_cost);
    form->addRow(QStringLiteral("Notes"), m_notes);

    // onOk is called directly rather than through runStep; its own catch covers the writes to the
    // row.
    auto* buttons = okCancelButtons(this, [this] { onOk(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 260);
    m_description->setFocus();
}

void MiscChargeWindow::onOk()
{
    // A typed cost is taken to the cent when it is typed: 12.345 is stored as 12.35, and stays so when the
    // charge is opened and accepted again.
    const std::optional<Money> cost = Money::fromText(m_cost->text());
    if (!cost) {
        // An unparsable or empty cost gets a plain message and the focus, and nothing is checked
        // or written.
        m_shell.messages->plain(QStringLiteral("Type a valid number"));
        m_cost->setFocus();
        return;
    }
    const QString refusal = workorders::miscChargeRefusal(m_description->text(), *cost);
    if (!refusal.isEmpty()) {
        m_shell.messages->warn(refusal);
        return;
    }
    RecordDataset& row = *m_shell.data->charges;
    // All three columns are written on every OK, whether changed or not; a failing write stops the
    // ones after it, shows the error's user message and keeps the window open.
    try {
        row.setValue(QStringLiteral("DESCRIPTION"), m_description->text());
        row.setValue(QStringLiteral("COST"), cost->toVariant());
        row.setValue(QStringLiteral("MEMO"), m_notes->toPlainText());
    } catch (const rz::Error& e) {
        m_shell.messages->warn(e.userMessage());
        return;
    }
    accept();
}

} // namespace rz::gui
