// The tournament request on the wire and the server's result told to the
// observers.

#include "Game/Tournament/TournamentClientContext.h"

#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgTestConn.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ConnSource is installed as a plain function and cannot reach the fixture, so the running test's
// connection is kept here.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

class CResults final : public TournamentClient::ITournamentContextNotify {
public:
    explicit CResults(TournamentClient::IContext* context, bool leave = false) : m_context(context), m_leave(leave) {}
    void OnTournamentResult(uint32_t result) override {
        results.push_back(result);
        // Removes itself from inside the callback, which changes the observer list while the
        // context is still walking it.
        if (m_leave)
            m_context->RemoveNotify(this);
    }
    std::vector<uint32_t> results;

private:
    TournamentClient::IContext* m_context;
    bool m_leave;
};

class Tournament : public testing::Test {
protected:
    void SetUp() override {
        TournamentClientRegisterMsgs();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        void*& slot = PropContextGet()->slot[PROP_SLOT_TOURNAMENT_CLIENT];
        // A context that is already in the slot is used as it is. m_created then stays null, and
        // TearDown leaves that context alone.
        if (!slot)
            slot = m_created = TournamentClientContextCreate();
    }
    void TearDown() override {
        if (m_created) {
            // The slot is emptied first so that no lookup can return the context once it is
            // destroyed.
            PropContextGet()->slot[PROP_SLOT_TOURNAMENT_CLIENT] = nullptr;
            TournamentClientContextDestroy(m_created);
        }
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    void FeedResult(uint32_t result) {
        std::vector<uint8_t> wire;
        MsgTest::Put16(wire, 0x259);
        MsgTest::Put32(wire, result);
        ASSERT_TRUE(m_conn->Feed(wire).IsSuccess());
    }

    // Declared before the connection, so it is constructed first and destroyed last.
    MsgTest::CScope m_table;
    std::unique_ptr<MsgTest::CConn> m_conn;
    void* m_created = nullptr;
};

TEST_F(Tournament, TheRequestIsTheTwoIdBytes) {
    m_conn->Sent();
    TournamentClientContext()->SendTournamentRequest();
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x78, 0x00}));
}

// Every observer hears the result in order, also when one leaves on hearing it.
TEST_F(Tournament, ResultsReachEveryObserver) {
    FeedResult(3);  // nobody listens yet
    TournamentClient::IContext* context = TournamentClientContext();
    CResults leaving(context, true);
    CResults staying(context);
    context->AddNotify(&leaving);
    context->AddNotify(&staying);
    FeedResult(1025);
    FeedResult(42);
    // The 3 reached nobody and is not replayed to later observers. The leaving observer hears 1025
    // and is gone before 42.
    EXPECT_EQ(leaving.results, (std::vector<uint32_t>{1025}));
    EXPECT_EQ(staying.results, (std::vector<uint32_t>{1025, 42}));
    // This observer is a local and must be off the list before it goes out of scope. The other one
    // has already removed itself, and removing it again would trip the assertion.
    context->RemoveNotify(&staying);
}

}  // namespace
