/*
 * Builds the login dialog: a painted banner above a user name box and a masked password box, a red
 * hint, and Login and Quit buttons that accept and reject the dialog. The dialog has a fixed size
 * and is centred on its screen each time it is shown. It checks nothing itself: callers read
 * userName and password once exec returns Accepted, and setUserName decides where the focus
 * starts.
 */
#include "gui/access/LoginWindow.h"

#include "core/access/Login.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

// The white band with a soft blue gradient and a key across the top of the window.
class Banner : public QWidget
{
public:
    // paintEvent centres the key vertically, so it relies on this fixed height.
    explicit Banner(QWidget* parent) : QWidget(parent) { setFixedHeight(64); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs from the top edge to the bottom edge.
        QLinearGradient band(rect().topLeft(), rect().bottomLeft());
        band.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
        band.setColorAt(1, Qt::white);
        p.fillRect(rect(), band);

        // The key is a ring of radius 11, centred 32 pixels from the left at half height. Its
        // shaft runs from the ring's right edge to 40 pixels from the centre, and two teeth hang
        // down at 30 and 38 pixels, 9 and 7 pixels long.
        const QPointF ring(32, height() / 2.0);
        p.setPen(QPen(QColor(0xd4, 0xa0, 0x17), 5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring, 11, 11);
        p.drawLine(ring + QPointF(11, 0), ring + QPointF(40, 0));
        p.drawLine(ring + QPointF(30, 0), ring + QPointF(30, 9));
        p.drawLine(ring + QPointF(38, 0), ring + QPointF(38, 7));
    }
};

} // namespace

LoginWindow::LoginWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("loginDialog"));
    setWindowTitle(QStringLiteral("Login"));
    // Without auto-fill, the white Window colour set below would not be painted behind the child
    // widgets.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Prefilled with the administrator's name; runLogin may clear it before the dialog is shown.
    m_userName = new QLineEdit(login::administratorName(), this);
    m_userName->setObjectName(QStringLiteral("userNameLineEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordLineEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    auto* form = new QFormLayout;
    auto* userLabel = new QLabel(QStringLiteral("Username"), this);
    userLabel->setBuddy(m_userName);
    auto* passwordLabel = new QLabel(QStringLiteral("Password"), this);
    passwordLabel->setBuddy(m_password);
    form->addRow(userLabel, m_userName);
    form->addRow(passwordLabel, m_password);

    auto* note = new QLabel(QStringLiteral("If you haven't set a password yet enter 'Admin' as the username and "
                                           "don't type anything in the password field."),
                            this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto* loginButton = new QPushButton(QStringLiteral("&Login"), this);
    loginButton->setObjectName(QStringLiteral("loginPushButton"));
    // As the default button, Login is triggered by Enter in either box.
    loginButton->setDefault(true);
    auto* quitButton = new QPushButton(QStringLiteral("&Quit"), this);
    quitButton->setObjectName(QStringLiteral("quitPushButton"));
    // The login loop treats any result other than Accepted as quitting.
    connect(loginButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loginButton);
    buttons->addWidget(quitButton);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->addLayout(form);
    body->addWidget(note);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Banner(this));
    layout->addLayout(body);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A fixed width lets the wrapped hint settle on one height, which SetFixedSize then keeps.
    note->setFixedWidth(320);
    // The focus starts in the password box because the user name is usually already filled in.
    m_password->setFocus();
}

QString LoginWindow::userName() const
{
    return m_userName->text();
}

void LoginWindow::setUserName(const QString& name)
{
    m_userName->setText(name);
    (name.isEmpty() ? m_userName : m_password)->setFocus();
}

QString LoginWindow::password() const
{
    return m_password->text();
}

void LoginWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base class has shown the dialog, so rect() has its final size. Without a
    // screen, the position is left as it is.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

} // namespace rz::gui
