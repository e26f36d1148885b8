#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace rz::gui {

// A group of radio buttons, one of which is chosen; the chosen item's index is what the window reads or
// stores (an integer column: 0 for the first item).
class ChoiceGroup : public QGroupBox
{
    Q_OBJECT
public:
    ChoiceGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr,
                Qt::Orientation orientation = Qt::Vertical);

    // Names the buttons in the order of the items, so that scripts find them.
    void setButtonNames(const QStringList& objectNames);
    // The chosen item; -1 when none is.
    int currentIndex() const;
    // An index outside the items selects the first one, as a value the window does not know reads as 0.
    void setCurrentIndex(int index);
    // No item chosen: the record has no value.
    void clearChoice();
    // Shows the choice without letting the user change it (the window keeps it elsewhere).
    void setShownOnly();
    QRadioButton* button(int index) const;
    int count() const;

private:
    QButtonGroup* m_buttons;
};

} // namespace rz::gui
