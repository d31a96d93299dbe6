// The instance entrance marker placed where the server says.

#include "Game/Instance/InsCliEntrance.h"

#include "Core/Basics/Vector.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Instance/InsMapConnection.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Services/Msg/MsgTestConn.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

namespace {

using EffectClient::IEffect;

// Fake effect that records its transform and whether it was stopped, for the tests to read.
class CEffect final : public IEffect {
public:
    // Refs to the effect hang on a chain that starts at m_first, so the chain is cleared before
    // the memory goes.
    ~CEffect() {
        TRef<IEffect>::ClearChain(m_first);
        m_first = nullptr;
    }
    TRef<IEffect>* GetRefFirst() override { return m_first; }
    void SetRefFirst(TRef<IEffect>* first) override { m_first = first; }
    void SetHost(EffectClient::IEffectHost*, NModel::IModel*, NModel::IModel*, uint64_t, bool, bool) override {}
    void Stop() override { stopped = true; }
    bool IsStopped() override { return stopped; }
    void Reapply() override {}
    void SetTransform(const Mat34& m) override { transform = m; }
    const Content::CEffectDef* GetDef() override { return definition; }
    uint32_t GetType() override { return 0; }
    bool GetMaterial(uint32_t*, int32_t*) override { return false; }
    uint64_t GetAttachBone() override { return 0; }

    const Content::CEffectDef* definition = nullptr;
    Mat34 transform{};
    bool stopped = false;

private:
    TRef<IEffect>* m_first = nullptr;
};

// Fake effect context, installed for as long as it lives. It must be declared before the entrance
// in a test, so that the entrance is destroyed first and can still hand back its effect.
class CEffects final : public EffectClient::IContext {
public:
    CEffects() { EffectClientContextSet(this); }
    ~CEffects() override { EffectClientContextSet(nullptr); }
    IEffect* CreateEffect(const Content::CEffectDef* def, int32_t duration, bool loop, bool controlled,
                          Agent::IAgent*) override {
        // The marker has to ask for an effect with duration -1 that is looped and controlled;
        // other arguments fail the test here.
        EXPECT_EQ(duration, -1);
        EXPECT_TRUE(loop && controlled);
        effects.push_back(std::make_unique<CEffect>());
        effects.back()->definition = def;
        return effects.back().get();
    }
    void Update(float) override {}
    // Only marks the effect and keeps its memory, so a test can still check the stopped flag
    // through an old pointer.
    void DestroyEffect(IEffect* effect, bool) override { static_cast<CEffect*>(effect)->stopped = true; }
    void DestroyAll() override {}
    void DestroyEffectsOfHost(EffectClient::IEffectHost*) override {}
    void RetargetEffectsOfHost(EffectClient::IEffectHost*, NModel::IModel*) override {}
    void Preload(const Content::CEffectDef*) override {}
    void Rumble(float, float) override {}
    void Unpreload(const Content::CEffectDef*) override {}
    void AddNotify(EffectClient::IEffectContextNotify*) override {}
    void RemoveNotify(EffectClient::IEffectContextNotify*) override {}

    // Grows with each creation and never shrinks, so its size counts all effects ever made. The
    // unique_ptr elements keep effect addresses stable while the vector grows.
    std::vector<std::unique_ptr<CEffect>> effects;
};

// The marker's effect definition, by its name.
class CContent final : public Content::IContext {
public:
    CContent() {
        // The definition starts zeroed, so its type is filled in before the context is installed.
        effect.m_header.m_contentType = Content::CEffectDef::TYPE;
        ContentContextSet(this);
    }
    ~CContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        // Compares the name text and ignores the hash in the key; another type or name gives null.
        const bool match = type == Content::CEffectDef::TYPE && name.str &&
                           std::u16string(name.str) == u"Vlm.Common.Effect.Common Quest Instance Entry";
        return match ? &effect.m_header : nullptr;
    }
    Content::CEffectDef effect = {};
};

// Writes the least significant byte first, whatever the byte order of the machine.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A map connection table of the records, in place of the built-in one.
class CConnections {
public:
    // Lays out a record size and a record count, four bytes each, followed by the records, and
    // fails the test if the loader refuses the result.
    explicit CConnections(const std::vector<InstanceClient::MapConnection>& records) {
        std::vector<uint8_t> bytes;
        PutU32(&bytes, InstanceClient::MAP_CONNECTION_RECORD_BYTES);
        PutU32(&bytes, static_cast<uint32_t>(records.size()));
        for (const auto& r : records) {
            // Both map ids share one word, the source in the low half: 218 to 300 is 0x012C00DA,
            // written as DA 00 2C 01.
            PutU32(&bytes, r.fromMapId | static_cast<uint32_t>(r.toMapId) << 16);
            PutU32(&bytes, r.flags);
            // Coordinates are signed; the cast keeps the bit pattern, so -40 is written as
            // 0xFFFFFFD8.
            for (int32_t v : r.position)
                PutU32(&bytes, static_cast<uint32_t>(v));
            for (int32_t v : r.secondPosition)
                PutU32(&bytes, static_cast<uint32_t>(v));
        }
        EXPECT_TRUE(MapConnectionLoadTable(bytes.data(), bytes.size()));
    }
    // Brings the built-in table back, so that later tests do not see these records.
    ~CConnections() { MapConnectionUseBuiltInTable(); }
};

// The effect, maps, instance entries and a quest whose goals lie on them.
class CQuestContent final : public Content::IContext {
public:
    CQuestContent() {
        effect.m_header.m_contentType = Content::CEffectDef::TYPE;
        for (auto* map : {&here, &there, &elsewhere, &unconnected})
            map->m_header.m_contentType = Content::CMapDef::TYPE;
        here.m_DataId = HERE;
        there.m_DataId = THERE;
        elsewhere.m_DataId = ELSEWHERE;
        unconnected.m_DataId = UNCONNECTED;
        quest.m_header.m_contentType = Content::CQuestDef::TYPE;
        quest.m_DataId = 10;
        // The quest points at the array of goal pointers inside this same object, which is why
        // copying is deleted below: a copy would point into the original.
        quest.m_Goal = {goalPtrs, GOALS};
        ContentContextSet(this);
    }
    ~CQuestContent() override { ContentContextSet(nullptr); }
    CQuestContent(const CQuestContent&) = delete;
    CQuestContent& operator=(const CQuestContent&) = delete;

    // Goal id (index + 1) on a map, reached through entries {from, to, flags}.
    void Goal(uint32_t index, const Content::CMapDef* map,
              std::vector<std::tuple<const Content::CMapDef*, const Content::CMapDef*, uint32_t>> entries) {
        // Fills the goal slot in place, so calling this again for the same index changes the goal
        // the quest already points to. No notice is sent; the entrance sees the change only when
        // it is refreshed.
        Content::CQuestGoal& goal = goals[index];
        goal.m_Id = static_cast<int32_t>(index + 1);
        goal.m_Map = {&map->m_header, 0};
        entryPtrs[index].clear();
        for (const auto& [from, to, flags] : entries) {
            // Earlier definitions stay in the deque when a goal is rewritten, so pointers handed
            // out before remain valid.
            Content::CInstanceEntryDef& def = entryDefs.emplace_back();
            def = {};
            def.m_header.m_contentType = Content::CInstanceEntryDef::TYPE;
            def.m_Map = {&from->m_header, 0};
            def.m_Instance = {&to->m_header, 0};
            def.m_Flags = flags;
            Content::CQuestGoalInstanceEntry& entry = goalEntries.emplace_back();
            entry = {};
            entry.m_Name = {&def.m_header, 0};
            entryPtrs[index].push_back(&entry);
        }
        // Taken after the loop, because push_back may move the vector's storage and leave an
        // earlier data pointer dangling.
        goal.m_InstanceEntry = {entryPtrs[index].data(), static_cast<uint32_t>(entryPtrs[index].size())};
        goalPtrs[index] = &goal;
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        const bool match = type == Content::CEffectDef::TYPE && name.str &&
                           std::u16string(name.str) == u"Vlm.Common.Effect.Common Quest Instance Entry";
        return match ? &effect.m_header : nullptr;
    }
    // Knows only the quest with data id 10, the one the test creates.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CQuestDef::TYPE && dataId == 10 ? &quest.m_header : nullptr;
    }

    // The map ids differ from each other, so each comparison in Recompute can fail on its own.
    // GOALS sizes the goal arrays, which leaves index 0 as the only one to pass to Goal.
    static constexpr uint32_t HERE = 218, THERE = 300, ELSEWHERE = 301, UNCONNECTED = 302, GOALS = 1;
    Content::CEffectDef effect = {};
    Content::CMapDef here = {}, there = {}, elsewhere = {}, unconnected = {};
    Content::CQuestDef quest = {};
    Content::CQuestGoal goals[GOALS] = {};
    const Content::CQuestGoal* goalPtrs[GOALS] = {};
    // Deques, because growing at the end leaves existing elements where they are, while goal
    // entries and entryPtrs hold addresses into them.
    std::deque<Content::CInstanceEntryDef> entryDefs;
    std::deque<Content::CQuestGoalInstanceEntry> goalEntries;
    std::vector<const Content::CQuestGoalInstanceEntry*> entryPtrs[GOALS];
};

// No player is set up here, so Refresh gets no further than showing the stored position, and no
// quest can replace the marker.
TEST(InstanceEntrance, AServerPlacedMarkerShowsOnceItsEffectIsKnown) {
    MsgTest::CScope table;
    CEffects effects;
    CContent content;
    InstanceClient::CEntrance entrance;
    const float at[3] = {10.0f, 20.0f, -5.0f};
    // Before the definition was looked up only the position is kept.
    entrance.SetPosition(at);
    EXPECT_TRUE(entrance.HasPosition());
    EXPECT_TRUE(effects.effects.empty());
    entrance.Refresh(false);
    ASSERT_EQ(effects.effects.size(), 1u);
    CEffect* shown = effects.effects[0].get();
    EXPECT_EQ(shown->definition, &content.effect);
    EXPECT_EQ(entrance.GetEffect(), shown);
    // The translation sits in the fourth element of each row of the 3 by 4 matrix, hence indices
    // 3, 7 and 11.
    EXPECT_EQ(shown->transform.m[3], 10.0f);
    EXPECT_EQ(shown->transform.m[7], 20.0f);
    EXPECT_EQ(shown->transform.m[11], -5.0f);
    // Cleared, it stays away through the next refresh.
    entrance.ClearPosition();
    EXPECT_TRUE(shown->stopped);
    EXPECT_FALSE(entrance.GetEffect());
    EXPECT_FALSE(entrance.HasPosition());
    entrance.Refresh(false);
    // Still 1, the effect made earlier: with all coordinates back at the sentinel, HasPosition is
    // false and nothing new is created.
    EXPECT_EQ(effects.effects.size(), 1u);
}

// The controlled player's quest goal on another map, reached through an
// instance entrance of this map, is marked at that entrance's connection;
// a goal on this map, a flagged entry, an entry from elsewhere or a map
// without a connection marks nothing.
TEST(InstanceEntrance, TheQuestsGoalOnAnotherMapMarksItsEntranceOnThisOne) {
    MsgTest::CScope table;
    CEffects effects;
    CQuestContent content;
    using C = CQuestContent;
    // Of the four entries only the last passes all three checks in Recompute, so the marker proves
    // that the search goes on past entries that do not fit.
    content.Goal(0, &content.there,
                 {{&content.here, &content.there, 1},           // flagged: never used
                  {&content.elsewhere, &content.there, 0},      // from another map
                  {&content.here, &content.elsewhere, 0},       // to another map
                  {&content.here, &content.there, 0}});
    // The first record from this map to the goal's wins; the records of
    // other maps count for nothing.
    const CConnections connections({{C::HERE - 1, C::THERE, 0, {7, 7, 7}, {}},
                                    {C::HERE, C::THERE, 0, {40, -40, 5}, {}},
                                    {C::HERE, C::ELSEWHERE, 0, {1, 2, 3}, {}},
                                    {C::HERE, C::HERE, 0, {6, 6, 6}, {}},
                                    {C::HERE, C::THERE, 0, {9, 9, 9}, {}},
                                    {C::THERE, C::UNCONNECTED, 0, {8, 8, 8}, {}}});
    MissionTest::CSlot mission;
    // Makes map 218 the current one, the side on which the entrance must lie.
    mission.m_context.m_mapDef = &content.here.m_header;
    CharTest::CContextScope chars;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(2)};
    // Player id 2 ties the agent, the created player and the later lookup together.
    chars->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* character = chars->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    CharClient::CPlayer* player = chars->PlayerFind(2);
    // Refresh asks for the controlled player, so without this step it would return before reaching
    // the quest manager.
    player->TakeControl(character);
    CharClient::CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->SetReported());

    // Declared last, so it is destroyed first, while the quest, its manager and the effect context
    // it has to leave still exist.
    InstanceClient::CEntrance entrance;
    entrance.Refresh(true);  // the instance's flag holds the quest back
    EXPECT_TRUE(effects.effects.empty());
    // Registers with the quest manager. From here to the first marker no further Refresh is made;
    // the notices alone drive the entrance.
    entrance.Refresh(false);
    EXPECT_TRUE(effects.effects.empty());  // no quest yet
    ASSERT_TRUE(quests->CreateQuest(10, false));
    ASSERT_TRUE(quests->PublishQuest());
    EXPECT_TRUE(effects.effects.empty());  // no active goal yet
    // Goal ids are the index plus one, so 1 is the goal stored at index 0. The change arrives
    // through OnActiveGoalChanged and runs Recompute.
    ASSERT_TRUE(quests->SetActiveGoal(1));
    ASSERT_EQ(effects.effects.size(), 1u);
    const CEffect* shown = effects.effects[0].get();
    EXPECT_EQ(entrance.GetEffect(), shown);
    // These come from the record 40, -40, 5; the later record for the same pair of maps, 9, 9, 9,
    // is not reached.
    EXPECT_EQ(shown->transform.m[3], 40.0f);
    EXPECT_EQ(shown->transform.m[7], -40.0f);
    EXPECT_EQ(shown->transform.m[11], 5.0f);

    // The goal read again: each of these marks nothing.
    using Entries = std::vector<std::tuple<const Content::CMapDef*, const Content::CMapDef*, uint32_t>>;
    // Each row fails one check. The first goal lies on map 218 itself. The second has a fitting
    // entry, but the only record to map 302 starts at 300. The third has a record from 218 to 301,
    // so only flag bit 0 stops it. The last has a record from 218 to 300 but no entry.
    const struct {
        const char* what;
        const Content::CMapDef* map;
        Entries entries;
    } rows[] = {
        {"on this map", &content.here, {{&content.here, &content.here, 0}}},
        {"no connection", &content.unconnected, {{&content.here, &content.unconnected, 0}}},
        {"flagged", &content.elsewhere, {{&content.here, &content.elsewhere, 1}}},
        {"no entry", &content.there, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        content.Goal(0, row.map, row.entries);
        // The position 40, -40, 5 is still stored, so Refresh first shows a new effect there, and
        // Recompute then releases it when the row's check fails. That released effect is the last
        // in the list and must be stopped.
        entrance.Refresh(false);
        EXPECT_FALSE(entrance.GetEffect());
        EXPECT_TRUE(effects.effects.back()->stopped);
    }
    // Read again as at first, the goal is marked again.
    content.Goal(0, &content.there, {{&content.here, &content.there, 0}});
    // Shows the stored position, then Recompute replaces that effect with one placed from the
    // connection record.
    entrance.Refresh(false);
    ASSERT_TRUE(entrance.GetEffect());
}

}  // namespace
