#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace rz {
class Session;
}

namespace rz::gui {

// TFormBiz: after the first login into the shop's data the user names the kind of business, the word that
// names the items customers bring in.
class BusinessTypeWindow : public QDialog
{
    Q_OBJECT
public:
    explicit BusinessTypeWindow(QWidget* parent = nullptr);

    int selectedIndex() const;
    QString typedText() const;

    // Shows the window modally and, on "&Ok", stores the business type and marks the question answered.
    // Closing it otherwise writes nothing, so the question comes again at the next start. True when answered.
    static bool ask(Session& session, QWidget* parent);

private:
    QListWidget* m_list = nullptr;
    QLineEdit* m_another = nullptr;
};

} // namespace rz::gui
