#pragma once

#include "core/app/ShellState.h"

#include <QString>
#include <memory>

namespace rz {

class MessageFunnel;
class QueryModel;
class RecordHelpers;
class Session;
class SharedDatasets;

// What the running program shares between its windows, in one place: the one connection, the shared datasets,
// the record helpers around the general-purpose query, the work order list and the shell state that points at
// them. The main window keeps one; the tests' shop keeps one around its test database, so both are wired the
// same way.
class AppContext
{
public:
    // Not connected yet: the shell state has its initial values and no session.
    explicit AppContext(MessageFunnel& messages);
    // Around a session that someone else keeps (a test's database), which must outlive the context.
    AppContext(MessageFunnel& messages, Session& session);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Takes the connection and builds the datasets, the helpers and the work order list on it.
    void attach(std::unique_ptr<Session> session);
    bool isAttached() const { return m_session != nullptr; }
    // Closes the datasets, the work order list and the connection (a restore replaces the database files
    // meanwhile); attach() builds them again.
    void detach();

    // Only once attached.
    Session& session() { return *m_session; }
    SharedDatasets& data() { return *m_data; }
    RecordHelpers& helpers() { return *m_helpers; }
    // Null until attached.
    QueryModel* workOrderList() const { return m_workOrderList.get(); }

    ShellState& state() { return m_state; }
    MessageFunnel& messages() { return *m_state.messages; }

    // What the main window shows, read again: the work order list from its whole statement, and the option
    // cache. The shared datasets are not read: each opens when a window first uses it. Start-up and Log Off both
    // run it. Throws rz::Error when the data cannot be read.
    void readMainWindowData(const QString& workOrderList);
    // Reads the options into the cache (also after the options window closed).
    void loadOptions();

private:
    void wire();

    std::unique_ptr<Session> m_ownSession;
    Session* m_session = nullptr;
    std::unique_ptr<SharedDatasets> m_data;
    std::unique_ptr<RecordHelpers> m_helpers;
    std::unique_ptr<QueryModel> m_workOrderList;
    ShellState m_state;
};

} // namespace rz
