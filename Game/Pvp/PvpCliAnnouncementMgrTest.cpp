#include "Game/Pvp/PvpCliAnnouncementMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PvpClient;

namespace {

class CRecorder final : public IPvpCliAnnouncementMgrNotify {
public:
    void OnAnnouncementStarted() override { ++started; }
    void OnAnnouncementEnded() override { ++ended; }
    uint32_t started = 0;
    uint32_t ended = 0;
};

class PvpAnnouncementTest : public ::testing::Test {
protected:
    PvpAnnouncementTest() { m_mgr.AddNotify(&m_heard); }
    ~PvpAnnouncementTest() override { m_mgr.RemoveNotify(&m_heard); }
    std::u16string Text() const {
        const wchar* text = m_mgr.GetCurrentText();
        return text ? std::u16string(text) : std::u16string(u"-");
    }
    CPvpCliAnnouncementMgr m_mgr;
    CRecorder m_heard;
};

TEST_F(PvpAnnouncementTest, TwoAnnouncementsShowOneAfterTheOtherWithAGap) {
    m_mgr.Queue(1, 1, u"First", nullptr);
    m_mgr.Queue(2, 1, u"Second", nullptr);
    EXPECT_EQ(u"First", Text());
    EXPECT_EQ(1u, m_heard.started);
    m_mgr.Advance(2999);
    EXPECT_EQ(u"First", Text());
    m_mgr.Advance(1);
    EXPECT_EQ(u"-", Text());
    EXPECT_EQ(1u, m_heard.ended);
    m_mgr.Advance(999);
    EXPECT_EQ(u"-", Text());
    m_mgr.Advance(1);  // the gap is over: the next one starts
    EXPECT_EQ(u"Second", Text());
    EXPECT_EQ(2u, m_heard.started);
}

// Once the gap is over, or after a reset in the middle of it, a new
// announcement starts at once.
TEST_F(PvpAnnouncementTest, AnAnnouncementAfterTheGapOrAResetStartsAtOnce) {
    m_mgr.Queue(1, 1, u"First", nullptr);
    m_mgr.Advance(3000);
    m_mgr.Advance(1000);  // the gap ends with nothing waiting
    m_mgr.Queue(2, 1, u"Second", nullptr);
    EXPECT_EQ(u"Second", Text());
    m_mgr.Advance(3000);
    m_mgr.Advance(500);
    m_mgr.Reset();
    m_mgr.Queue(3, 1, u"Third", nullptr);
    EXPECT_EQ(u"Third", Text());
    EXPECT_EQ(3u, m_heard.started);
}

// A queue call while the gap runs waits for the gap; a pause holds the text.
TEST_F(PvpAnnouncementTest, TheGapAndThePause) {
    m_mgr.Queue(1, 1, u"First", nullptr);
    m_mgr.Advance(3000);
    m_mgr.Queue(2, 1, u"Second", nullptr);
    EXPECT_EQ(u"-", Text());
    m_mgr.Advance(1000);
    EXPECT_EQ(u"Second", Text());
    m_mgr.Pause();
    m_mgr.Advance(5000);
    EXPECT_EQ(u"Second", Text());
    m_mgr.Resume();
    m_mgr.Advance(3000);
    EXPECT_EQ(u"-", Text());
}

TEST_F(PvpAnnouncementTest, AKeyWaitsInOneCategory) {
    m_mgr.Queue(100, 0, u"Showing", nullptr);  // keeps the others waiting
    m_mgr.Queue(5, 1, u"In one", nullptr);
    // Waiting in 1, queued in 2: ignored.
    m_mgr.Queue(5, 2, u"In two", nullptr);
    EXPECT_EQ(1u, m_mgr.GetQueuedCount(1));
    EXPECT_EQ(0u, m_mgr.GetQueuedCount(2));
    // Waiting in 3, queued in 2: it moves to 2.
    m_mgr.Queue(6, 3, u"In three", nullptr);
    m_mgr.Queue(6, 2, u"Moved to two", nullptr);
    EXPECT_EQ(0u, m_mgr.GetQueuedCount(3));
    EXPECT_EQ(1u, m_mgr.GetQueuedCount(2));
    // Waiting in 2, queued in 3: a lower category keeps it.
    m_mgr.Queue(6, 3, u"Back to three", nullptr);
    EXPECT_EQ(1u, m_mgr.GetQueuedCount(2));
    EXPECT_EQ(0u, m_mgr.GetQueuedCount(3));
    // The same key and category replaces the text.
    m_mgr.Queue(5, 1, u"Replaced", nullptr);
    EXPECT_EQ(1u, m_mgr.GetQueuedCount(1));

    // Lower categories first: 1, then 2.
    std::vector<std::u16string> shown;
    for (int i = 0; i < 3; ++i) {
        shown.push_back(Text());
        m_mgr.Advance(3000);
        m_mgr.Advance(1000);
    }
    EXPECT_EQ((std::vector<std::u16string>{u"Showing", u"Replaced", u"Moved to two"}), shown);
}

TEST_F(PvpAnnouncementTest, ResetEndsTheCurrentOneAndEmptiesTheQueues) {
    m_mgr.Queue(1, 1, u"First", nullptr);
    m_mgr.Queue(2, 1, u"Second", nullptr);
    m_mgr.Reset();
    EXPECT_EQ(1u, m_heard.ended);
    EXPECT_EQ(u"-", Text());
    EXPECT_EQ(0u, m_mgr.GetQueuedCount(1));
    // No gap after a reset: the next queue call shows at once.
    m_mgr.Queue(3, 1, u"Third", nullptr);
    EXPECT_EQ(u"Third", Text());
}

}  // namespace
