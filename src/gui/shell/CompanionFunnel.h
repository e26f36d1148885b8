#pragma once

#include "core/base/MessageFunnel.h"

#include <QPointer>
#include <QWidget>

namespace rz::gui {

class CompanionLibrary;

// The funnel of the running program: warnings, information and questions go to the companion library's box
// over the window that asked (the modal window on top, else the active window, else the owner window); the
// plain message (start-up failures, the library's own failures) is the toolkit's simple box over the same
// window, since it must work when the library does not.
class CompanionFunnel : public MessageFunnel
{
public:
    explicit CompanionFunnel(CompanionLibrary& library, QWidget* owner = nullptr);

    void setOwner(QWidget* owner) { m_owner = owner; }
    int box(const QString& text, int style) override;

    // The toolkit's simple message: the text and OK, no icon, the program's name as caption.
    static void plainMessage(QWidget* owner, const QString& text);
    // The window a box goes over: the modal window on top, else the active window, else the fallback.
    static QWidget* ownerFor(QWidget* fallback);

private:
    CompanionLibrary& m_library;
    QPointer<QWidget> m_owner;
};

} // namespace rz::gui
