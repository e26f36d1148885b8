/*
 * Shows a fixed-size dialog that lists the business types, with a free-text box for another type.
 * On OK, ask passes the selected row and the typed text to applyBusinessType. The window stores
 * nothing itself. If applying fails, the failure is shown as a warning and ask reports the
 * question as not answered.
 */
#include "gui/maintenance/BusinessTypeWindow.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/maintenance/FirstRun.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/CharacterLimit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz::gui {

BusinessTypeWindow::BusinessTypeWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("businessTypeDialog"));
    setWindowTitle(QStringLiteral("Vozavorav"));
    setStyleSheet(QStringLiteral("QDialog#businessTypeDialog { background: qlineargradient(x1:0, y1:0, x2:0, "
                                 "y2:1, stop:0 white, stop:1 #9cb8dc); }"));

    auto* heading = new QLabel(
        QStringLiteral("Select Your Business: The type of repair, maintenance  or manufacturing outlet"), this);
    heading->setObjectName(QStringLiteral("headingLabel"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("businessListWidget"));
    m_list->addItems(businessTypes());
    // Row 0 starts selected, so selectedIndex returns a row unless the list is empty, in which
    // case it returns -1.
    m_list->setCurrentRow(0);

    auto* anotherLabel = new QLabel(QStringLiteral("Another"), this);
    anotherLabel->setObjectName(QStringLiteral("anotherLabel"));
    m_another = new QLineEdit(this);
    m_another->setObjectName(QStringLiteral("anotherLineEdit"));
    // Also caps what can be typed at 100 characters.
    limitCharacters(m_another, 100); // the width of the option that keeps it
    anotherLabel->setBuddy(m_another);

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("okPushButton"));
    ok->setDefault(true);
    // The only button; any other way of closing rejects the dialog, which ask treats as no answer.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* another = new QHBoxLayout;
    another->addWidget(anotherLabel);
    another->addWidget(m_another, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_list);
    layout->addLayout(another);
    layout->addLayout(buttons);
    // The window sizes itself to its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int BusinessTypeWindow::selectedIndex() const
{
    return m_list->currentRow();
}

QString BusinessTypeWindow::typedText() const
{
    return m_another->text();
}

bool BusinessTypeWindow::ask(Session& session, QWidget* parent)
{
    BusinessTypeWindow window(parent);
    if (execDialog(window) != QDialog::Accepted)
        return false;
    try {
        // Both values are passed on; applyBusinessType decides which one counts.
        applyBusinessType(session, window.selectedIndex(), window.typedText());
    } catch (const rz::Error& e) {
        messages().warn(e.userMessage());
        return false;
    }
    return true;
}

} // namespace rz::gui
