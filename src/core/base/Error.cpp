/*
 * Builds the core's exception, whose what() text joins the user message and any detail with a
 * newline.
 */
#include "core/base/Error.h"

namespace rz {

Error::Error(const QString& userMessage, const QString& detail)
    : std::runtime_error((detail.isEmpty() ? userMessage : userMessage + QStringLiteral("\n") + detail).toStdString()),
      m_userMessage(userMessage), m_detail(detail)
{
}

} // namespace rz
