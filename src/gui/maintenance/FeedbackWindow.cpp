/*
 * Collects a name, an e-mail address and a message, and posts them to the feedback address read
 * from the configuration when the window is made; setAddress can replace that address. send checks
 * the letter with feedback::refusal and refuses when no address is set. It then disables the
 * button, emits sending() and posts with m_timeout. Only a successful post closes the window.
 */
#include "gui/maintenance/FeedbackWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/MessageFunnel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz::gui {

// The address is read once here; an empty one is caught only when the user sends.
FeedbackWindow::FeedbackWindow(QWidget* parent) : QDialog(parent), m_address(feedback::configuredAddress())
{
    setObjectName(QStringLiteral("feedbackDialog"));
    setWindowTitle(QStringLiteral("Vozavorav FeedBack Form"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameLineEdit"));
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("emailLineEdit"));
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("bodyPlainTextEdit"));
    // Tab leaves the message box instead of typing a tab into it.
    m_body->setTabChangesFocus(true);
    m_body->setFixedHeight(160);
    m_send = new QPushButton(QStringLiteral("Send FeedBack"), this);
    m_send->setObjectName(QStringLiteral("sendPushButton"));
    m_send->setAutoDefault(false); // Enter in a box must not send half a letter
    connect(m_send, &QPushButton::clicked, this, &FeedbackWindow::send);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Email"), m_email);
    form->addRow(QStringLiteral("Body"), m_body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // With SetFixedSize below, the window is at least 420 wide and otherwise sized to its
    // contents.
    setMinimumWidth(420);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_name->setFocus();
}

void FeedbackWindow::send()
{
    const feedback::Letter letter{m_name->text(), m_email->text(), m_body->toPlainText()};
    const QString refused = feedback::refusal(letter);
    if (!refused.isEmpty()) {
        messages().warn(refused);
        return;
    }
    if (m_address.isEmpty()) {
        messages().warn(QStringLiteral("No feedback address is configured, so the message cannot be sent."));
        return;
    }
    // The button is off until post returns its error text, so the letter cannot be sent twice in
    // that time. An empty text means it was sent.
    m_send->setEnabled(false);
    emit sending();
    const QString error = feedback::post(m_address, letter, m_timeout);
    m_send->setEnabled(true);
    if (!error.isEmpty()) {
        messages().warn(error);
        return;
    }
    // Success is reported through warn, like the failures, and then the window closes.
    messages().warn(catalogue::text(Text::FeedbackSent));
    accept();
}

} // namespace rz::gui
