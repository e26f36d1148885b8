#pragma once

#include "core/maintenance/Feedback.h"

#include <QDialog>
#include <QUrl>
#include <chrono>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rz::gui {

// The feedback window: shown when the main window closes; the user may send a name, an e-mail address and a message to
// the maker's support page. Closing it without sending lets the program end as usual.
class FeedbackWindow : public QDialog
{
    Q_OBJECT
public:
    // The address comes from the configuration (see feedback::configuredAddress).
    explicit FeedbackWindow(QWidget* parent = nullptr);

    void setAddress(const QUrl& address) { m_address = address; }
    QUrl address() const { return m_address; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

signals:
    // The letter is about to go to the support page.
    void sending();

private:
    void send();

    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QPushButton* m_send = nullptr;
    QUrl m_address;
    std::chrono::milliseconds m_timeout = feedback::kDefaultTimeout;
};

} // namespace rz::gui
