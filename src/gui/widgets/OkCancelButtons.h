#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

namespace rz::gui {

// The "&Ok" (default) and "&Cancel" pair at the foot of a record window, right-aligned. OK runs the window's
// own checks, which close it when they pass; Cancel rejects it.
inline QHBoxLayout* okCancelButtons(QDialog* dialog, const std::function<void()>& onOk)
{
    auto* ok = new QPushButton(QStringLiteral("&Ok"), dialog);
    ok->setObjectName(QStringLiteral("okPushButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancelPushButton"));
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

} // namespace rz::gui
