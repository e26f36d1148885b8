#pragma once

#include <QList>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace rz::gui {

// The row at the foot of a record window: the window's own buttons at the left (Print, Select...), then the
// "&Ok" (default) and "&Cancel" pair at the right. OK runs the window's own checks, which close it when they
// pass; Cancel rejects it.
struct OkCancelRow
{
    QHBoxLayout* layout = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

OkCancelRow okCancelRow(QDialog* dialog, const std::function<void()>& onOk, const QList<QPushButton*>& leading = {});

// The row alone, for windows that need nothing else of it.
QHBoxLayout* okCancelButtons(QDialog* dialog, const std::function<void()>& onOk);

} // namespace rz::gui
