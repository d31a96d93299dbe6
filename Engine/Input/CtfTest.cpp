#include "Engine/Input/Ctf.h"
#include "Engine/Input/ImeInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class CHost final : public ICtfHost {
public:
    void PostRecord(const InputRecord& record) override { records.push_back(record); }
    std::vector<InputRecord> records;
};

// A scripted text service: each lock grant runs the next step.
class CService final : public ICtfStoreSink {
public:
    int32_t OnLockGranted(uint32_t flags) override {
        grants.push_back(flags);
        if (steps.empty())
            return 0;
        std::function<int32_t()> step = steps.front();
        steps.erase(steps.begin());
        return step();
    }
    void OnLayoutChange() override { ++layouts; }
    std::vector<std::function<int32_t()>> steps;
    std::vector<uint32_t> grants;
    uint32_t layouts = 0;
};

}  // namespace

TEST(CtfTextStoreTest, LocksFollowTheFrameworkRules) {
    CHost host;
    CCtfTextStore store(&host);
    CService service;
    int32_t session = 0;
    EXPECT_EQ(CTF_E_UNEXPECTED, store.RequestLock(CTF_LOCK_READ, &session));
    ASSERT_EQ(CTF_S_OK, store.AdviseSink(&service));
    CService other;
    EXPECT_EQ(CTF_E_ADVISELIMIT, store.AdviseSink(&other));
    EXPECT_EQ(CTF_E_NOCONNECTION, store.UnadviseSink(&other));

    // Inside a read lock: a synchronous request fails, a read-write one is
    // queued and granted when the lock ends.
    int32_t inner = 0;
    int32_t innerSync = 0;
    int32_t queued = 0;
    int32_t written = 0;
    service.steps.push_back([&] {
        store.RequestLock(CTF_LOCK_READWRITE | CTF_LOCK_SYNC, &innerSync);
        queued = store.RequestLock(CTF_LOCK_READWRITE, &inner);
        return 7;
    });
    // The queued grant holds the read-write lock while it runs.
    service.steps.push_back([&] {
        written = store.SetText(0, 0, u"x", 1);
        return 0;
    });
    EXPECT_EQ(CTF_S_OK, store.RequestLock(CTF_LOCK_READ, &session));
    EXPECT_EQ(7, session);
    EXPECT_EQ(CTF_E_SYNCHRONOUS, innerSync);
    EXPECT_EQ(CTF_S_ASYNC, inner);
    EXPECT_EQ(CTF_S_OK, queued);
    EXPECT_EQ(CTF_S_OK, written);
    EXPECT_EQ((std::vector<uint32_t>{CTF_LOCK_READ, CTF_LOCK_READWRITE}), service.grants);
    EXPECT_FALSE(store.Locked());
    // Granted once: the next request gets its own lock only.
    store.RequestLock(CTF_LOCK_READ, &session);
    EXPECT_EQ((std::vector<uint32_t>{CTF_LOCK_READ, CTF_LOCK_READWRITE, CTF_LOCK_READ}), service.grants);

    // Without a lock nothing is read or written.
    uint32_t chars = 0;
    wchar buffer[8];
    EXPECT_EQ(CTF_E_NOLOCK, store.GetText(0, -1, buffer, 8, &chars));
    EXPECT_EQ(CTF_E_NOLOCK, store.SetText(0, 0, u"x", 1));
}

TEST(CtfTextStoreTest, TextAndSelectionUnderTheLockAndSelectionsBecomeRecords) {
    CHost host;
    CCtfTextStore store(&host);
    CService service;
    store.AdviseSink(&service);
    store.SetEditText(u"hello", 5);
    store.SetEditSelection(5, 5, 5);
    int32_t session = 0;
    std::u16string read;
    int32_t textResult = 0;
    int32_t badPos = 0;
    service.steps.push_back([&] {
        int32_t start = 0;
        int32_t end = 0;
        store.InsertTextAtSelection(u" you", 4, &start, &end);
        wchar buffer[16];
        uint32_t chars = 0;
        textResult = store.GetText(0, -1, buffer, 16, &chars);
        read.assign(buffer, chars);
        badPos = store.SetText(3, 20, u"x", 1);
        store.SetSelection({0, 5, CTF_AE_START, false});
        store.StartComposition();
        store.SetSelection({1, 2, CTF_AE_END, false});  // during a composition: nothing posted
        CtfSelection selection;
        uint32_t fetched = 0;
        store.GetSelection(CTF_DEFAULT_SELECTION, 1, &selection, &fetched);
        return static_cast<int32_t>(fetched * 100 + selection.start * 10 + selection.end);
    });
    store.RequestLock(CTF_LOCK_READWRITE, &session);
    EXPECT_EQ(CTF_S_OK, textResult);
    EXPECT_EQ(u"hello you", read);
    EXPECT_EQ(CTF_E_INVALIDPOS, badPos);
    EXPECT_EQ(112, session);
    ASSERT_EQ(1u, host.records.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_IME_SELECTION}, host.records[0].type);
    EXPECT_EQ(0, host.records[0].x);
    EXPECT_EQ(0u, host.records[0].a);
    EXPECT_EQ(5u, host.records[0].b);

    // The edit rect is a layout change, reported when no lock is held, once.
    store.SetEditRect(1, 2, 3, 4);
    EXPECT_EQ(1u, service.layouts);
    store.SetEditText(u"ab", 2);
    EXPECT_EQ(1u, service.layouts);
}

TEST(CtfTest, NoFrameworkOnLinuxAndTheStateAndPageRules) {
    EXPECT_FALSE(CtfStart(1));
    EXPECT_EQ(1u, CtfOpenFlag(IME_LANGUAGE_KOREAN, 0, 1));
    EXPECT_EQ(0u, CtfOpenFlag(IME_LANGUAGE_KOREAN, 1, 0));
    EXPECT_EQ(1u, CtfOpenFlag(IME_LANGUAGE_JAPANESE, 1, 0));
    const uint32_t nines[] = {0, 9, 18};
    EXPECT_EQ(9u, CtfCandidatePageSize(nines, 3, 25));
    const uint32_t tens[] = {0, 9, 19};
    EXPECT_EQ(10u, CtfCandidatePageSize(tens, 3, 25));
    EXPECT_EQ(10u, CtfCandidatePageSize(nines, 3, 30));  // the last page runs to 30
}

// The selection is read under a read lock and set under a read-write one;
// a set selection outside a composition reaches the focus frame with its
// active end, clamped to the text; requests the rules do not allow fail.
TEST(CtfTextStoreTest, TheSelectionNeedsItsLockAndIsPostedOutsideACompositionOnly) {
    CHost host;
    CCtfTextStore store(&host);
    CService service;
    int32_t session = 5;
    EXPECT_EQ(CTF_E_INVALIDARG, store.RequestLock(CTF_LOCK_READ, nullptr));
    EXPECT_EQ(CTF_E_UNEXPECTED, store.RequestLock(CTF_LOCK_READ, &session));
    EXPECT_EQ(CTF_E_UNEXPECTED, session);
    ASSERT_EQ(CTF_S_OK, store.AdviseSink(&service));
    store.SetEditText(u"hello", 5);

    CtfSelection got = {};
    uint32_t fetched = 9;
    EXPECT_EQ(CTF_E_NOLOCK, store.GetSelection(0, 1, &got, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(CTF_E_INVALIDARG, store.GetSelection(0, 1, nullptr, &fetched));
    EXPECT_EQ(CTF_E_NOLOCK, store.SetSelection({1, 3, CTF_AE_START, false}));

    std::vector<int32_t> results;
    service.steps.push_back([&] {
        results.push_back(store.SetSelection({1, 3, CTF_AE_START, false}));
        results.push_back(store.SetSelection({9, 2, CTF_AE_END, true}));
        int32_t inner = 0;
        results.push_back(store.RequestLock(CTF_LOCK_READWRITE, &inner));
        results.push_back(store.RequestLock(CTF_LOCK_READ, &inner));
        return 0;
    });
    store.RequestLock(CTF_LOCK_READWRITE, &session);
    EXPECT_EQ((std::vector<int32_t>{CTF_S_OK, CTF_S_OK, CTF_E_UNEXPECTED, CTF_E_UNEXPECTED}), results);
    ASSERT_EQ(2u, host.records.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_IME_SELECTION}, host.records[0].type);
    EXPECT_EQ(1, host.records[0].x);
    EXPECT_EQ(1u, host.records[0].a);
    EXPECT_EQ(3u, host.records[0].b);
    EXPECT_EQ(5, host.records[1].x);
    EXPECT_EQ(5u, host.records[1].a);
    EXPECT_EQ(5u, host.records[1].b);

    // Read back: an interim character has no active end; index 1 is no
    // selection; a count of 0 fetches none.
    std::vector<int32_t> reads;
    service.steps.push_back([&] {
        reads.push_back(store.GetSelection(CTF_DEFAULT_SELECTION, 1, &got, &fetched));
        reads.push_back(static_cast<int32_t>(fetched));
        reads.push_back(store.GetSelection(1, 1, &got, &fetched));
        reads.push_back(store.GetSelection(0, 0, &got, &fetched));
        reads.push_back(static_cast<int32_t>(fetched));
        return 0;
    });
    store.RequestLock(CTF_LOCK_READ, &session);
    EXPECT_EQ((std::vector<int32_t>{CTF_S_OK, 1, CTF_E_INVALIDARG, CTF_S_OK, 0}), reads);
    EXPECT_EQ(uint32_t{CTF_AE_NONE}, got.activeEnd);
    EXPECT_TRUE(got.interim);

    // During a composition a set selection is not posted.
    store.StartComposition();
    service.steps.push_back([&] { return store.SetSelection({0, 1, CTF_AE_END, false}); });
    store.RequestLock(CTF_LOCK_READWRITE, &session);
    EXPECT_EQ(CTF_S_OK, session);
    EXPECT_EQ(2u, host.records.size());
}
