/*
 * Builds the button row for a dialog: OK is the default button and calls the given function, and
 * Cancel calls reject. Any leading buttons go on the left, and a stretch pushes the pair to the
 * right. The returned layout has no parent until the caller adds it to the dialog's layout.
 */
#include "gui/widgets/OkCancelButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace rz::gui {

OkCancelRow okCancelRow(QDialog* dialog, const std::function<void()>& onOk, const QList<QPushButton*>& leading)
{
    OkCancelRow row;
    row.ok = new QPushButton(QStringLiteral("&Ok"), dialog);
    row.ok->setObjectName(QStringLiteral("okPushButton"));
    row.ok->setDefault(true);
    row.cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    row.cancel->setObjectName(QStringLiteral("cancelPushButton"));
    row.cancel->setAutoDefault(false);
    QObject::connect(row.ok, &QPushButton::clicked, dialog, onOk);
    QObject::connect(row.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row.layout = new QHBoxLayout;
    for (QPushButton* b : leading) {
        // Auto-default is turned off so that Enter, even with focus on one of these buttons, still
        // goes to the default OK.
        b->setAutoDefault(false);
        row.layout->addWidget(b);
    }
    row.layout->addStretch();
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}

QHBoxLayout* okCancelButtons(QDialog* dialog, const std::function<void()>& onOk)
{
    return okCancelRow(dialog, onOk).layout;
}

} // namespace rz::gui
