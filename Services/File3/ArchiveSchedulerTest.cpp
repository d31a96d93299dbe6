#include "Services/File3/ArchiveFileInternal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A request that records its start and stays active until finished.
class CFakeRequest : public File::IIoRequest {
public:
    CFakeRequest(std::string name, uint64_t key, std::vector<std::string>* started)
        : m_name(std::move(name)), m_key(key), m_started(started) {}
    void Start(CmpDict2State* decoder, uint8_t* const* buffers) override {
        EXPECT_NE(decoder, nullptr);
        EXPECT_NE(buffers[0], nullptr);
        EXPECT_NE(buffers[0], buffers[1]);
        m_started->push_back(m_name);
    }
    void SetSchedulerEntry(void* entry) override { m_entry = entry; }
    void* GetSchedulerEntry() override { return m_entry; }
    uint64_t GetSortKey() override { return m_key; }
    void Wake() override { ++m_wakes; }
    uint32_t m_wakes = 0;

private:
    std::string m_name;
    uint64_t m_key;
    std::vector<std::string>* m_started;
    void* m_entry = nullptr;
};

TEST(ArchiveScheduler, OneRequestAtATimeInOffsetOrderWithWaitedForFirst) {
    std::vector<std::string> started;
    File::CIoScheduler scheduler;
    CFakeRequest active("active", 500, &started);
    CFakeRequest high("high", 300, &started);
    CFakeRequest mid("mid", 200, &started);
    CFakeRequest midToo("midToo", 200, &started);
    CFakeRequest low("low", 50, &started);
    CFakeRequest waited("waited", 900, &started);
    CFakeRequest withdrawn("withdrawn", 100, &started);

    scheduler.Enqueue(&active);  // starts at once
    for (CFakeRequest* r : {&high, &mid, &midToo, &low, &waited, &withdrawn})
        scheduler.Enqueue(r);
    EXPECT_EQ(started, std::vector<std::string>{"active"});
    scheduler.MoveToHead(&waited);
    EXPECT_TRUE(scheduler.Withdraw(&withdrawn));
    EXPECT_FALSE(scheduler.Withdraw(&withdrawn));
    EXPECT_EQ(withdrawn.GetSchedulerEntry(), nullptr);

    // Equal keys keep their order of arrival.
    CFakeRequest* order[] = {&active, &waited, &low, &mid, &midToo, &high};
    for (CFakeRequest* r : order)
        scheduler.Finish(r);
    EXPECT_EQ(started, (std::vector<std::string>{"active", "waited", "low", "mid", "midToo", "high"}));
    EXPECT_TRUE(scheduler.IsIdle());
    // Each one started with others queued behind it was woken; the last
    // one, alone, waits for its reader.
    for (CFakeRequest* r : {&waited, &low, &mid, &midToo})
        EXPECT_GE(r->m_wakes, 1u) << r->GetSortKey();
    EXPECT_EQ(high.m_wakes, 0u);

    // Idle again: the next request starts at once.
    scheduler.Enqueue(&withdrawn);
    EXPECT_EQ(started.back(), "withdrawn");
    scheduler.Finish(&withdrawn);
}

}  // namespace
