/*
 * Keeps the program's one connection and everything built on it: the shared datasets, the record
 * helpers and the work order list, with the shell state pointing at each. attach() and detach()
 * rebuild or tear all of it down together, and wire() is the only place the shell state's pointers
 * are set, so they always match the objects held.
 */
#include "core/app/AppContext.h"

#include "core/data/QueryModel.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Session.h"
#include "core/app/SharedDatasets.h"

namespace rz {

AppContext::AppContext(MessageFunnel& messages)
{
    m_state.messages = &messages;
}

// The session is borrowed: m_ownSession stays empty, so detach() never deletes it.
AppContext::AppContext(MessageFunnel& messages, Session& session) : AppContext(messages)
{
    m_session = &session;
    wire();
}

AppContext::~AppContext()
{
    detach();
}

void AppContext::attach(std::unique_ptr<Session> session)
{
    // The old objects go before the connection they use is replaced.
    m_workOrderList.reset();
    m_data.reset();
    m_helpers.reset();
    m_ownSession = std::move(session);
    m_session = m_ownSession.get();
    wire();
}

void AppContext::detach()
{
    // Everything that holds statements of the connection goes before the connection does.
    m_workOrderList.reset();
    // Datasets are closed before being destroyed so their statements end while the connection
    // still exists.
    if (m_data)
        m_data->closeAll();
    m_data.reset();
    m_helpers.reset();
    m_ownSession.reset();
    m_session = nullptr;
    m_state.session = nullptr;
    m_state.data = nullptr;
    m_state.helpers = nullptr;
}

void AppContext::wire()
{
    // Needs m_session set; every caller sets it first.
    m_data = std::make_unique<SharedDatasets>(*m_session);
    m_helpers = std::make_unique<RecordHelpers>(*m_session, *m_state.messages);
    m_workOrderList = std::make_unique<QueryModel>(*m_session);
    m_workOrderList->setObjectName(QStringLiteral("workOrderListModel"));
    m_state.session = m_session;
    m_state.data = m_data.get();
    m_state.helpers = m_helpers.get();
}

void AppContext::readMainWindowData(const QString& workOrderList)
{
    m_workOrderList->setQuery(workOrderList);
    loadOptions();
}

void AppContext::loadOptions()
{
    m_state.options = loadOptionCache(*m_session);
}

} // namespace rz
