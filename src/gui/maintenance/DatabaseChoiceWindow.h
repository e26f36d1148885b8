#pragma once

#include <QDialog>

class QCheckBox;

namespace rz::gui {

class ChoiceGroup;

// The database choice window: asked at each start, before any database is opened - the demonstration database or the
// shop's own data. With the shop's data chosen the user may say to open it from now on without asking.
class DatabaseChoiceWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DatabaseChoiceWindow(QWidget* parent = nullptr);

    bool demoChosen() const;
    // "Always open the outlet's data" ticked, with the outlet's data chosen.
    bool alwaysOpenData() const;

    struct Choice
    {
        bool demo = false;
        bool alwaysOpenData = false;
    };
    // Shows the window modally; what is selected when it closes, whether by "&Continue", Enter or the close
    // button.
    static Choice ask(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ChoiceGroup* m_choice = nullptr;
    QCheckBox* m_always = nullptr;
};

} // namespace rz::gui
