#pragma once

#include <QLibrary>
#include <QString>

class QWidget;

namespace rz::gui {

// The maker's companion library beside the program: the message box, the documents folder, the base text of
// the work order list and the maker's web pages. Every call looks its entry point up by name when it is made;
// a missing entry point makes the call answer 0 (no button) or do nothing, and a failure inside the library is
// shown with the plain message while the caller carries on.
class CompanionLibrary
{
public:
    // name: the library's base name, found in the program's own folder.
    explicit CompanionLibrary(const QString& name = QStringLiteral("myapis"));
    ~CompanionLibrary();
    CompanionLibrary(const CompanionLibrary&) = delete;
    CompanionLibrary& operator=(const CompanionLibrary&) = delete;

    [[nodiscard]] bool load();
    bool isLoaded() const { return m_library.isLoaded(); }
    QString errorText() const { return m_library.errorString(); }
    QString fileName() const { return m_library.fileName(); }

    // The number of the button pressed (6 Yes, 7 No, 1 OK); 0 when no box could be shown.
    int xBox(QWidget* owner, const QString& text, int style);
    // The work order list's base text, without condition or ordering; empty when unavailable.
    QString getQuery();
    // The documents folder; empty when unavailable.
    QString dataPath();
    // Opens the maker's page: 1 help contents, 2 home page, 4 forum.
    void bsite(int page);

private:
    template <class Function> Function* entryPoint(const char* name);

    QLibrary m_library;
};

} // namespace rz::gui
