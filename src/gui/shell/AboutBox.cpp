/*
 * Shows a fixed-size dialog with a computer icon, the product title, the about and invitation
 * texts, a Visit button that calls companion.bsite(2) and an Ok button that accepts.
 */
#include "gui/shell/AboutBox.h"

#include "core/base/Catalogue.h"
#include "gui/shell/CompanionLibrary.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rz::gui {

AboutBox::AboutBox(CompanionLibrary& companion, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBoxDialog"));
    setWindowTitle(QStringLiteral("About ") + catalogue::text(Text::ProductTitle));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setPixmap(qApp->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    top->addWidget(picture);
    // The title is HTML-escaped because it goes inside an h2 tag, so any markup characters in the
    // catalogue text show as typed.
    auto* title = new QLabel(QStringLiteral("<h2>%1</h2>").arg(catalogue::text(Text::ProductTitle).toHtmlEscaped()));
    title->setObjectName(QStringLiteral("titleLabel"));
    top->addWidget(title, 1);
    layout->addLayout(top);
    auto* lines =
        new QLabel(catalogue::text(Text::AboutText) + QLatin1Char('\n') + catalogue::text(Text::BlogInvitation));
    lines->setWordWrap(true);
    layout->addWidget(lines);
    auto* buttons = new QHBoxLayout;
    auto* visit = new QPushButton(QStringLiteral("Visit"));
    visit->setObjectName(QStringLiteral("visitPushButton"));
    // The lambda holds companion by reference, so the library must outlive the dialog.
    connect(visit, &QPushButton::clicked, this, [&companion] { companion.bsite(2); });
    auto* ok = new QPushButton(QStringLiteral("&Ok"));
    ok->setObjectName(QStringLiteral("okPushButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(visit);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    setFixedSize(420, 220);
}

} // namespace rz::gui
