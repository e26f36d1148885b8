/*
 * Attaches a filter object, owned by the date box, that watches both the box and its inner line
 * edit. The filter never consumes an event, so each click or key still reaches the box after the
 * selection or the date has been set.
 */
#include "gui/widgets/DateTyping.h"

#include "core/base/Clock.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace rz::gui {

namespace {

class DateTyping : public QObject
{
public:
    DateTyping(QDateEdit* box, QLineEdit* text) : QObject(box), m_box(box), m_text(text)
    {
        box->installEventFilter(this);
        text->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_text && event->type() == QEvent::MouseButtonRelease && !m_box->isReadOnly())
            selectClickedPart();
        else if (watched == m_box && event->type() == QEvent::KeyPress && !m_box->isReadOnly())
            startFromToday(static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    // The box shows no date when it has a special value text and sits at its minimum date, which
    // is when that text is displayed.
    bool showsNoDate() const { return !m_box->specialValueText().isEmpty() && m_box->date() == m_box->minimumDate(); }

    void selectClickedPart()
    {
        // A stretch of text dragged over is the user's own selection.
        if (m_text->hasSelectedText() || showsNoDate())
            return;
        m_box->setSelectedSection(m_box->currentSection());
    }

    void startFromToday(const QKeyEvent* key)
    {
        if (!showsNoDate() || key->text().isEmpty() || !key->text().front().isDigit())
            return;
        // Because the filter returns false, the digit then reaches the box with the first part
        // selected and replaces it: in an empty box, typing 1 starts from today's date and the 1
        // replaces its first part.
        m_box->setDate(clock::today());
        m_box->setCurrentSectionIndex(0);
        m_box->setSelectedSection(m_box->currentSection());
    }

    QDateEdit* m_box;
    QLineEdit* m_text;
};

} // namespace

void typeFromFirstClick(QDateEdit* box)
{
    if (auto* text = box->findChild<QLineEdit*>())
        new DateTyping(box, text);
}

} // namespace rz::gui
