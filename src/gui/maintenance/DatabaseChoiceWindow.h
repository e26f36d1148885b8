#pragma once

#include <QDialog>

namespace rz::gui {

class ChoiceGroup;

// The database choice window: asked at every start, before any database is opened - the demonstration database or the
// shop's own data.
class DatabaseChoiceWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DatabaseChoiceWindow(QWidget* parent = nullptr);

    bool demoChosen() const;

    // Shows the window modally; true when the demonstration database is selected when it closes, whether by
    // "&Continue", Enter or the close button.
    static bool askForDemo(QWidget* parent);

private:
    ChoiceGroup* m_choice = nullptr;
};

} // namespace rz::gui
