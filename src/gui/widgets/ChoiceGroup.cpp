/*
 * Builds a titled group of radio buttons laid out in one row or column. A button group gives each
 * button its item's index as its id, so the checked id is the chosen index.
 */
#include "gui/widgets/ChoiceGroup.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

namespace rz::gui {

ChoiceGroup::ChoiceGroup(const QString& title, const QStringList& items, QWidget* parent, Qt::Orientation orientation)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    auto* layout =
        new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        m_buttons->addButton(b, i);
        layout->addWidget(b);
    }
    // The first item starts chosen; with no items there is no button, and currentIndex stays -1.
    setCurrentIndex(0);
}

void ChoiceGroup::setButtonNames(const QStringList& objectNames)
{
    // Names beyond the number of buttons are ignored, and buttons beyond the names keep theirs.
    for (int i = 0; i < objectNames.size() && i < count(); ++i)
        button(i)->setObjectName(objectNames[i]);
}

int ChoiceGroup::currentIndex() const
{
    return m_buttons->checkedId();
}

void ChoiceGroup::setCurrentIndex(int index)
{
    QAbstractButton* b = m_buttons->button(index);
    if (!b)
        b = m_buttons->button(0);
    if (b)
        b->setChecked(true);
}

void ChoiceGroup::clearChoice()
{
    // An exclusive group keeps one button checked; it lets go only while it is not exclusive.
    m_buttons->setExclusive(false);
    for (QAbstractButton* b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

void ChoiceGroup::setShownOnly()
{
    for (QAbstractButton* b : m_buttons->buttons()) {
        // The buttons ignore the mouse and take no focus, so neither clicks nor keys reach them,
        // while setCurrentIndex still works.
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setFocusPolicy(Qt::NoFocus);
    }
}

QRadioButton* ChoiceGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

int ChoiceGroup::count() const
{
    return static_cast<int>(m_buttons->buttons().size());
}

} // namespace rz::gui
