/*
 * Builds the told message box on its own: the program's name as title, a centred, word-wrapped
 * label at least 320 pixels wide, and a single default "&Ok" button that accepts. showMessage sets
 * the label and runs the box modally, and message returns the text shown.
 */
#include "gui/shell/OkBox.h"

#include "core/base/Catalogue.h"
#include "gui/shell/DialogRunner.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz::gui {

OkBox::OkBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("okBoxDialog"));
    setWindowTitle(catalogue::text(Text::MakerName));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("messageLabel"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(320);
    layout->addWidget(m_text, 1);
    auto* ok = new QPushButton(QStringLiteral("&Ok"));
    ok->setObjectName(QStringLiteral("okPushButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    setFixedSize(380, 150);
}

void OkBox::showMessage(const QString& text)
{
    m_text->setText(text);
    execDialog(*this);
}

QString OkBox::message() const
{
    return m_text->text();
}

} // namespace rz::gui
