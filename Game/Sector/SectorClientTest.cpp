// The sector context as the server's messages drive it, and its observers.

#include "Game/Sector/SectorTestSupport.h"

#include "Services/WorldState/WorldState.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SectorClient::ISectorNotify;
using namespace SectorTest;

// Writes each notice down as text and checks during the call that the context already holds the
// state the notice tells of. The fixture's TearDown expects that no notice was stale.
class CRecorder final : public ISectorNotify {
public:
    void OnCurrentSectorChanged(const Content::CSectorDef* def) override {
        // A cleared sector is logged as "Current 0".
        log.push_back("Current " + std::to_string(def ? def->m_DataId : 0));
        // The comparison adds 1 when the getter still gives another sector than the notice.
        stale += SectorClientContext()->GetCurrentSector() != def;
    }
    void OnRevealBitsReplaced() override {
        log.push_back("Replaced");
        // Copied during the call, so a test can tell that the new words were in place before the
        // notice went out.
        SectorClientContext()->GetRevealBits(&replaced);
    }
    void OnSectorRevealed(const Content::CSectorDef* def, uint8_t flag) override {
        log.push_back("Revealed " + std::to_string(def->m_DataId) + "/" + std::to_string(flag));
        stale += !SectorClientContext()->IsSectorRevealed(SectorClient::SectorIndexOf(*def));
    }
    // Does not ask for the context, as SectorClientLife destroys one that was not put in the slot.
    void OnSectorContextDestroyed() override { log.push_back("Destroyed"); }
    std::vector<std::string> log;
    // Notices that came before the state they tell of.
    int stale = 0;
    // The bits as the last replacement notice found them.
    std::vector<uint32_t> replaced;
};

// Leaves the list during its own call; the walk goes on to the next one.
class CLeaver final : public ISectorNotify {
public:
    void OnSectorRevealed(const Content::CSectorDef*, uint8_t) override {
        ++calls;
        // Removes the list entry that is being visited, which is the case under test.
        SectorClientContext()->RemoveNotify(this);
    }
    int calls = 0;
};

class SectorClientTest : public testing::Test {
protected:
    void SetUp() override {
        ContentContextSet(&m_content);
        // m_slot is already built when SetUp runs, so the context is there to take the observer.
        m_slot.Get()->AddNotify(&m_recorder);
    }
    void TearDown() override {
        EXPECT_EQ(m_recorder.stale, 0);
        // The recorder is declared after m_slot and so destroyed before it; it has to leave the
        // list while it still exists.
        m_slot.Get()->RemoveNotify(&m_recorder);
        ContentContextSet(nullptr);
    }
    MsgResult Feed(const std::vector<uint8_t>& wire) { return m_conn.Feed(wire); }
    std::vector<uint32_t> Bits() const {
        // The filler word shows that GetRevealBits replaces the vector's content: an empty result
        // means the context has no words.
        std::vector<uint32_t> bits{0xDEAD};
        m_slot.Get()->GetRevealBits(&bits);
        return bits;
    }

    // Largest sector index 63: two reveal words.
    CContent m_content{3, 37, 63};
    // Stands before m_conn, so the prop context and the message registration are in place when the
    // connection is built.
    CSlot m_slot;
    MsgTest::CConn m_conn{MSG_PROTOCOL_GAME};
    CRecorder m_recorder;
};

TEST_F(SectorClientTest, CurrentSectorFollowsTheServerAndUnknownOrZeroClearsIt) {
    EXPECT_TRUE(Feed(CurrentSector(37)).IsSuccess());
    EXPECT_EQ(m_slot.Get()->GetCurrentSector(), m_content.Def(37));
    // 999 is not in m_content, so the lookup gives null and the sector is cleared with a notice,
    // as for id 0.
    Feed(CurrentSector(999));
    EXPECT_EQ(m_slot.Get()->GetCurrentSector(), nullptr);
    Feed(CurrentSector(3));
    Feed(CurrentSector(0));
    EXPECT_EQ(m_slot.Get()->GetCurrentSector(), nullptr);
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Current 37", "Current 0", "Current 3", "Current 0"}));
}

// The diagnostic record names the sector the player is in; a cleared
// sector clears it, and a long name keeps 127 characters.
TEST_F(SectorClientTest, TheCurrentSectorsNameIsTheDiagnosticRecordsSector) {
    const std::u16string longName(200, u'w');
    const struct {
        const char16_t* name;  // of sector 37; null sends sector 0
        std::u16string recorded;
    } rows[] = {
        {u"Stoneward Gap", u"Stoneward Gap"},
        {nullptr, u""},
        {longName.c_str(), longName.substr(0, WORLDSTATE_TEXT_CHARS - 1)},
        {u"", u""},
    };
    // The definition itself is not const, only the pointer Def returns, so its name may be changed
    // through the cast.
    auto* sector = const_cast<Content::CSectorDef*>(m_content.Def(37));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.recorded.size());
        // Filled in beforehand, so that a row with an empty name passes only if the message really
        // overwrote the record.
        WorldStateSetMapSector(u"stale");
        sector->m_header.m_name.local = row.name;
        // A null name goes with sector 0, which is not looked up, so the null is not read from the
        // definition.
        Feed(CurrentSector(row.name ? 37 : 0));
        const WorldStateRecord* record = WorldStateGet();
        EXPECT_EQ(std::u16string(record->mapSector), row.recorded);
        // The mask bit follows the text: an empty name clears it even though sector 37 is current.
        EXPECT_EQ((record->mask & WORLDSTATE_MAP_SECTOR) != 0, !row.recorded.empty());
    }
}

TEST_F(SectorClientTest, RevealSetsTheIndexBitGrowingTheWordsAndNotifiesEveryTime) {
    EXPECT_FALSE(m_slot.Get()->IsSectorRevealed(37));
    Feed(Revealed(1, 37));
    // 37 / 32 = 1 and 37 % 32 = 5, so the reveal makes two words and sets bit 5 of the second.
    EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, 1u << 5}));
    EXPECT_TRUE(m_slot.Get()->IsSectorRevealed(37));
    EXPECT_FALSE(m_slot.Get()->IsSectorRevealed(36));
    // Indices 64 and 0xFFFFFFFF lie past the two words, so the bound check has to answer for them.
    EXPECT_FALSE(m_slot.Get()->IsSectorRevealed(64));
    EXPECT_FALSE(m_slot.Get()->IsSectorRevealed(0xFFFFFFFFu));
    // The second reveal of 37 changes no bit but still gives a notice, with its own flag.
    Feed(Revealed(0, 37));
    Feed(Revealed(2, 3));
    EXPECT_EQ(Bits(), (std::vector<uint32_t>{1u << 3, 1u << 5}));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Revealed 37/1", "Revealed 37/0", "Revealed 3/2"}));
    // Word index / 32, bit index % 32, at the edges of a word.
    m_content.Add(64);
    // The sectors are added to the content first, because a reveal of an unknown id is dropped.
    m_content.Add(95);
    Feed(Revealed(0, 64));
    Feed(Revealed(0, 95));
    // 64 is bit 0 and 95 is bit 31 of word 2, together 0x80000001.
    EXPECT_EQ(Bits(), (std::vector<uint32_t>{1u << 3, 1u << 5, 0x80000001u}));
}

TEST_F(SectorClientTest, ReplacedBitsMustCarryTheContentsWordCount) {
    // (63 + 1 + 31) / 32 = 2, from the largest id and not from the number of sectors.
    EXPECT_EQ(SectorClient::CContext::RevealWordCount(), 2u);
    Feed(Revealed(0, 3));
    {
        TestSupport::CLogLines log;
        // One word too few, one too many and none at all. Each is logged and dropped, yet the
        // message itself counts as handled.
        for (const auto& words : {std::vector<uint32_t>{0xF}, std::vector<uint32_t>{1, 2, 3}, std::vector<uint32_t>{}}) {
            EXPECT_TRUE(Feed(RevealBits(words)).IsSuccess());
        }
        EXPECT_EQ(log.Count("m_revealBits.Bytes()", LOG_ERROR), 3u);
    }
    // Nothing changed by the rejected ones.
    EXPECT_EQ(Bits(), (std::vector<uint32_t>{1u << 3}));
    // The top bit of word 0 is sector 31 and the lowest bit of word 1 is sector 32. Sector 3 is
    // lost, as the new words replace the old ones and are not merged with them.
    Feed(RevealBits({0x80000000u, 0x1}));
    EXPECT_EQ(Bits(), (std::vector<uint32_t>{0x80000000u, 0x1}));
    EXPECT_TRUE(m_slot.Get()->IsSectorRevealed(31));
    EXPECT_TRUE(m_slot.Get()->IsSectorRevealed(32));
    EXPECT_FALSE(m_slot.Get()->IsSectorRevealed(3));
    // The three rejected messages left no notice.
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Revealed 3/0", "Replaced"}));
    EXPECT_EQ(m_recorder.replaced, (std::vector<uint32_t>{0x80000000u, 0x1}));
}

TEST(SectorClientWords, WordCountFollowsTheLargestIndexAndIsAtLeastOne) {
    struct Case {
        std::initializer_list<uint32_t> ids;
        uint32_t words;
    };
    // 31 and 32 straddle a word edge, the unsorted ids show that the largest counts and not the
    // last, and the highest possible id checks that the sum does not wrap to zero.
    const Case cases[] = {{{}, 1}, {{0}, 1}, {{31}, 1}, {{32}, 2}, {{63}, 2}, {{5, 64, 2}, 3}, {{0xFFFFFFFFu}, 0x8000000u}};
    for (const Case& c : cases) {
        CContent content(c.ids);
        ContentContextSet(&content);
        EXPECT_EQ(SectorClient::CContext::RevealWordCount(), c.words);
        // The content goes out of scope with this pass of the loop, so it is taken out first.
        ContentContextSet(nullptr);
    }
}

TEST_F(SectorClientTest, UnknownSectorRevealIsDroppedWithALogLine) {
    TestSupport::CLogLines log;
    EXPECT_TRUE(Feed(Revealed(1, 1234)).IsSuccess());
    EXPECT_EQ(log.Count("(sectorDef)", LOG_ERROR), 1u);
    // The lookup fails before RevealSector is called, so no words were made for index 1234.
    EXPECT_TRUE(Bits().empty());
    EXPECT_TRUE(m_recorder.log.empty());
}

// Messages that arrive while the slot is empty are logged and dropped.
TEST_F(SectorClientTest, AnEmptySlotDropsEveryMessage) {
    void*& slot = PropContextGet()->slot[PROP_SLOT_SECTOR_CLIENT];
    void* kept = slot;
    slot = nullptr;
    TestSupport::CLogLines log;
    // The single reveal word would also be the wrong count for this content, but the missing
    // context is found first, so all three log the same line.
    for (const auto& wire : {CurrentSector(3), RevealBits({0}), Revealed(0, 3)})
        EXPECT_TRUE(Feed(wire).IsSuccess());
    // Put back before TearDown and CSlot's destructor, which both reach the context through the
    // slot.
    slot = kept;
    EXPECT_EQ(log.Count("without the module's context", LOG_ERROR), 3u);
    EXPECT_TRUE(m_recorder.log.empty());
}

TEST_F(SectorClientTest, TooManyWordsEndTheMessageNotTheProcess) {
    // One word over the schema's limit. The feed fails in decoding, unlike a wrong count within
    // the limit, which the handler drops while the feed succeeds.
    std::vector<uint32_t> words(SectorClient::SECTOR_REVEAL_WORDS_MAX + 1, 0xFFFFFFFFu);
    const MsgResult result = Feed(RevealBits(words));
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_TRUE(Bits().empty());
}

TEST_F(SectorClientTest, ResetForgetsEverythingSilently) {
    Feed(CurrentSector(37));
    Feed(Revealed(0, 63));
    // Drops the two notices of the setup, so that any entry left at the end would come from Reset.
    m_recorder.log.clear();
    m_slot.Get()->Reset();
    EXPECT_EQ(m_slot.Get()->GetCurrentSector(), nullptr);
    EXPECT_TRUE(Bits().empty());
    EXPECT_FALSE(m_slot.Get()->IsSectorRevealed(63));
    EXPECT_TRUE(m_recorder.log.empty());
}

TEST_F(SectorClientTest, ObserverMayLeaveDuringItsCall) {
    CLeaver leaver;
    CRecorder after;
    m_slot.Get()->AddNotify(&leaver);
    // Added after the leaver, to show that a removal in the middle of a walk costs the other
    // observers no notice.
    m_slot.Get()->AddNotify(&after);
    Feed(Revealed(0, 3));
    Feed(Revealed(0, 37));
    EXPECT_EQ(leaver.calls, 1);
    EXPECT_EQ(after.log, (std::vector<std::string>{"Revealed 3/0", "Revealed 37/0"}));
    // This observer is a local and ends before the context, so it must leave by hand; the leaver
    // has already removed itself.
    m_slot.Get()->RemoveNotify(&after);
}

TEST(SectorClientLife, DestroyTellsTheObservers) {
    MsgTest::CScope scope;
    CRecorder recorder;
    {
        SectorClient::CContext context;
        // Not removed again: the context's destructor sends the notice and then empties the list.
        context.AddNotify(&recorder);
    }
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Destroyed"}));
}

}  // namespace
