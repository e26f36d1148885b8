/*
 * A dialog that asks for a vendor's invoice: its number, notes, invoice date and delivery date,
 * with both dates starting at today. OK refuses a blank number and keeps the window open with the
 * number box focused; once the dialog is accepted, invoice() reads all four values.
 */
#include "gui/purchasing/InvoiceWindow.h"
#include "gui/widgets/DateTyping.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/MessageFunnel.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

QDateEdit* picker(const char* name, QWidget* parent)
{
    // Starts at clock::today(), shows ISO dates with a calendar popup, and is passed to
    // typeFromFirstClick for typing.
    auto* d = new QDateEdit(clock::today(), parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    typeFromFirstClick(d);
    return d;
}

} // namespace

InvoiceWindow::InvoiceWindow(MessageFunnel& messages, QWidget* parent) : QDialog(parent), m_messages(messages)
{
    setObjectName(QStringLiteral("invoiceDialog"));
    setWindowTitle(catalogue::text(Text::VendorsInvoice));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("invoiceNumberLineEdit"));
    // Invoice numbers are limited to 100 characters.
    limitCharacters(m_number, 100);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("notesPlainTextEdit"));
    m_invoiceDate = picker("invoiceDateEdit", this);
    m_deliveredOn = picker("deliveredOnDateEdit", this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Invoice Number:"), m_number);
    form->addRow(QStringLiteral("Notes"), m_notes);
    form->addRow(QStringLiteral("Invoice Date"), m_invoiceDate);
    form->addRow(QStringLiteral("Delivered On"), m_deliveredOn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));
    // The window takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_number->setFocus();
}

purchasing::Invoice InvoiceWindow::invoice() const
{
    // Only the number is trimmed, so " A-17 " becomes "A-17", while the notes are kept as typed.
    return {m_number->text().trimmed(), m_notes->toPlainText(), m_invoiceDate->date(), m_deliveredOn->date()};
}

void InvoiceWindow::onOk()
{
    // A number of spaces only counts as blank, matching the trimmed value invoice() returns.
    if (m_number->text().trimmed().isEmpty()) {
        m_number->setFocus();
        m_messages.warn(catalogue::text(Text::InvoiceNumberBlank));
        return;
    }
    accept();
}

} // namespace rz::gui
