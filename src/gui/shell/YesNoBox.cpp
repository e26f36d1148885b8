/*
 * Builds the question box: the program's name as title, a centred, word-wrapped label, and a
 * centred row of "&Yes", the default, and "&No". ask puts the question in the label, runs the box
 * modally and reads the answer from how it ended; message returns the question shown.
 */
#include "gui/shell/YesNoBox.h"

#include "core/base/Catalogue.h"
#include "gui/shell/DialogRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz::gui {

YesNoBox::YesNoBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("yesNoBoxDialog"));
    setWindowTitle(catalogue::text(Text::MakerName));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("messageLabel"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    layout->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton(QStringLiteral("&Yes"));
    yes->setObjectName(QStringLiteral("yesPushButton"));
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("&No"));
    no->setObjectName(QStringLiteral("noPushButton"));
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    // No and the window's close button both reject, so either makes ask return false; only Yes
    // accepts.
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    layout->addLayout(buttons);
    setFixedSize(380, 150);
}

bool YesNoBox::ask(const QString& text)
{
    m_text->setText(text);
    return execDialog(*this) == QDialog::Accepted;
}

QString YesNoBox::message() const
{
    return m_text->text();
}

} // namespace rz::gui
