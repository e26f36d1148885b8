#pragma once

#include <QString>
#include <stdexcept>

namespace rz {

// The one exception type of the core. Whatever goes wrong - the engine refusing a statement, a file that
// cannot be opened, a text too long for a statement - reaches the command that started the work as an Error
// whose userMessage() a shop owner can read. Commands catch it at their boundary, roll back and show it.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& userMessage, const QString& detail = {});

    QString userMessage() const { return m_userMessage; }
    // Technical detail (for a database error: the engine's own message text).
    QString detail() const { return m_detail; }

private:
    QString m_userMessage;
    QString m_detail;
};

} // namespace rz
