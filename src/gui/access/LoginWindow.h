#pragma once

#include <QDialog>

class QLineEdit;

namespace rz::gui {

// The login window: asks for a user name and a password. It only collects them; the login loop checks them and
// shows the window again after a refusal, with the boxes as the user left them.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);

    QString userName() const;
    void setUserName(const QString& name);
    QString password() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_userName;
    QLineEdit* m_password;
};

} // namespace rz::gui
