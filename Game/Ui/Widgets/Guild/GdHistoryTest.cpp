#include "Game/Ui/Widgets/Guild/GdHistory.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Ui::GuildHistory;

// One history event of any type, with every record it may carry.
class CEvent final : public GuildClient::IGuildHistoryListEvent,
                     public GuildClient::IGuildHistoryListEventInfluenceCombined,
                     public GuildClient::IGuildHistoryListEventInfluenceSingle,
                     public GuildClient::IGuildHistoryListEventMotd,
                     public GuildClient::IGuildHistoryListEventUpgrade {
public:
    CEvent(uint32_t type, uint32_t time) : type(type), time(time) {}
    uint32_t GetEventTime() const override { return time; }
    uint32_t GetType() const override { return type; }
    const IGuildHistoryListEventInfluenceCombined* GetInfluenceCombined() const override {
        // The four record getters answer for their own type and give null otherwise, so an event
        // of type 5 carries no record at all.
        return type == 0 ? this : nullptr;
    }
    const IGuildHistoryListEventInfluenceSingle* GetInfluenceSingle() const override { return type == 1 ? this : nullptr; }
    const IGuildHistoryListEventMotd* GetMotdEvent() const override { return type == 2 ? this : nullptr; }
    const IGuildHistoryListEventUpgrade* GetUpgrade() const override { return type == 3 ? this : nullptr; }
    // Combined.
    const GuildClient::InfluenceCombinedEntry* EnumEntries(uint32_t* index) const override {
        // Enumeration starts with *index at 0 and moves it on: with two entries, 0 and 1 give
        // pointers and 2 gives null. The pointers lead into the vector, so entries must not change
        // during a walk.
        return *index < entries.size() ? &entries[(*index)++] : nullptr;
    }
    int32_t GetAmountSum() const override { return amountSum; }
    // Counts the entries and does not add up the counts inside them: {3, 2, 40} and {7, 1, -5}
    // give 2, not 3. The amount sum is likewise independent of the entries and stays 0 unless a
    // test sets it.
    uint32_t GetCountSum() const override { return static_cast<uint32_t>(entries.size()); }
    // Single.
    uint32_t GetActivityType() const override { return activity; }
    uint32_t GetValue1() const override { return param; }
    uint32_t GetValue2() const override { return amount; }
    uint32_t GetIdCount() const override { return static_cast<uint32_t>(ids.size()); }
    const Guid* EnumIds(uint32_t* index) const override { return *index < ids.size() ? &ids[(*index)++] : nullptr; }
    // MOTD.
    const Guid* GetAuthorId() const override { return &author; }
    const wchar* GetText() const override { return text.c_str(); }
    // Upgrade.
    uint32_t GetUnsignedValue() const override { return kind; }
    int32_t GetSignedValue() const override { return signedAmount; }
    // Shares the author field with GetAuthorId, so one value serves both MOTD and upgrade events.
    const Guid* GetId() const override { return &author; }
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return def; }

    uint32_t type;
    uint32_t time;
    std::vector<GuildClient::InfluenceCombinedEntry> entries;
    int32_t amountSum = 0;
    // With activity 3 an influence event is listed even without participants, so tests that only
    // care about order can leave ids empty.
    uint32_t activity = 3;
    uint32_t param = 0;
    uint32_t amount = 0;
    std::vector<Guid> ids;
    Guid author{};
    std::u16string text = GuildWidgetTest::Lit(u"motd");
    uint32_t kind = 0;
    int32_t signedAmount = 0;
    const Content::CGuildUpgradeDef* def = nullptr;
};

class GdHistoryTest : public GuildWidgetTest::CFixture {
protected:
    // Appends in call order, not by time, so sorting is left to the list. The definition is filled
    // in for all types; a test that wants an upgrade without one clears it afterwards.
    CEvent* Event(uint32_t type, uint32_t time) {
        m_events.push_back(std::make_unique<CEvent>(type, time));
        m_events.back()->def = m_def;
        guild.history.push_back(m_events.back().get());
        return m_events.back().get();
    }
    // Creating the frame chooses no kind yet; the SetType call is what fills the list.
    FrameId Open(uint32_t uiType) {
        m_list = FrameCreate(parent, 0x30, 4, GuildHistoryListProc, nullptr);
        GuildHistoryListFromFrame(m_list)->SetType(uiType);
        return m_list;
    }
    // The event times in list order.
    std::vector<uint32_t> Times() const {
        std::vector<uint32_t> out;
        Ui::GuildDialog::GuildForEachItem(GuildHistoryListGetItems(m_list), [&out](FrameId item, int32_t) {
            out.push_back(GuildHistoryWrapperGetEvent(item)->GetEventTime());
        });
        return out;
    }
    // The event types in list order.
    std::vector<uint32_t> Types() const {
        std::vector<uint32_t> out;
        Ui::GuildDialog::GuildForEachItem(GuildHistoryListGetItems(m_list), [&out](FrameId item, int32_t) {
            out.push_back(GuildHistoryWrapperGetEvent(item)->GetType());
        });
        return out;
    }
    // The event must already be in guild.history. Added(Event(...)) ensures that, as the argument
    // is evaluated before the call.
    void Added(CEvent* event) {
        guild.Notify(&GuildClient::IGuildNotify::OnHistoryEventAdded, static_cast<GuildClient::IGuild*>(&guild),
                     static_cast<GuildClient::IGuildHistoryListEvent*>(event));
    }
    // Position 0 is the newest entry. Returns the entry frame inside the wrapper, not the wrapper
    // itself, and 0 when the position is past the end.
    FrameId Entry(uint32_t position) const {
        std::vector<FrameId> items;
        Ui::GuildDialog::GuildForEachItem(GuildHistoryListGetItems(m_list),
                                          [&items](FrameId item, int32_t) { items.push_back(item); });
        return position < items.size() ? FrameGetChild(items[position], GUILD_HISTORY_CHILD_ENTRY) : 0;
    }
    std::u16string Icon(FrameId entry) const {
        auto* image = Ui::GuildDialog::GuildObject<Ui::SimpleImage::CSimpleImageFrame>(
            FrameGetChild(entry, GUILD_HISTORY_ENTRY_CHILD_ICON));
        return Str(image ? image->GetFileName() : nullptr);
    }

    const Content::CGuildUpgradeDef* m_def = content.Upgrade(700, 1);
    // Owns the events through pointers, so their addresses stay valid while the vector grows and
    // after guild.history is cleared.
    std::vector<std::unique_ptr<CEvent>> m_events;
    FrameId m_list = 0;
};

TEST_F(GdHistoryTest, EachKindListsItsEventsNewestFirst) {
    Event(2, 100);
    Event(1, 300);
    Event(3, 200);
    Event(0, 250);
    Event(2, 100);
    struct Case {
        uint32_t uiType;
        std::vector<uint32_t> times;
    };
    // Kind 1 takes in both influence types, hence 300 (single) and 250 (combined). The two MOTD
    // events of time 100 both stay, since equal times are not merged.
    for (const Case& c : {Case{0, {300, 250, 200, 100, 100}}, Case{1, {300, 250}}, Case{2, {100, 100}},
                          Case{3, {200}}}) {
        SCOPED_TRACE(c.uiType);
        Open(c.uiType);
        EXPECT_EQ(c.times, Times());
        // The next pass creates its list under the same parent and child code, so this one has to
        // go first.
        FrameDestroy(m_list);
    }
}

TEST_F(GdHistoryTest, ANewEventJoinsOnlyTheKindThatShowsIt) {
    Event(1, 300);
    Open(2);
    CEvent* influence = Event(1, 400);
    guild.Notify(&GuildClient::IGuildNotify::OnHistoryEventAdded, static_cast<GuildClient::IGuild*>(&guild),
                 static_cast<GuildClient::IGuildHistoryListEvent*>(influence));
    // The event is in guild.history by now, so an empty list shows that the notification is
    // filtered by kind.
    EXPECT_TRUE(Times().empty());
    CEvent* motd = Event(2, 350);
    guild.Notify(&GuildClient::IGuildNotify::OnHistoryEventAdded, static_cast<GuildClient::IGuild*>(&guild),
                 static_cast<GuildClient::IGuildHistoryListEvent*>(motd));
    EXPECT_EQ((std::vector<uint32_t>{350}), Times());
    // Changing the kind reads the whole history again, which also brings in the event of time 300
    // that was never announced.
    GuildHistoryListFromFrame(m_list)->SetType(0);
    EXPECT_EQ((std::vector<uint32_t>{400, 350, 300}), Times());
}

TEST_F(GdHistoryTest, EventsTheEntriesCannotShowAreLeftOutAndLogged) {
    // Has to exist before Open, because the list logs the events it rejects while it is being
    // filled.
    TestSupport::CLogLines log;
    Event(5, 10);
    Event(1, 20)->activity = 0;
    Event(1, 30)->activity = 10;
    Event(1, 40)->activity = 6;  // no participant to name
    Event(1, 50)->activity = 7;
    Event(3, 60)->def = nullptr;
    // Activity 9 names no participant, so it is listed with empty ids, unlike activities 6 and 7
    // above.
    Event(1, 70)->activity = 9;
    Open(0);
    EXPECT_EQ((std::vector<uint32_t>{70}), Times());
    // One line for each of the six rejected events: an unknown type, activities 0 and 10, two
    // without participants and an upgrade without its definition.
    EXPECT_EQ(6u, log.Count("is left out", LOG_ERROR));
}

TEST_F(GdHistoryTest, SingleInfluenceTextsFollowTheActivity) {
    // Never added to the guild, as the text depends on the event alone. It is reused below, so the
    // amount of 500 carries over from step to step.
    CEvent gift(1, 0);
    gift.activity = 1;
    gift.amount = 500;
    uint32_t icon = 0;
    EXPECT_EQ(Str(TextEncodeIdArgs(49787, {TextParamString(7, u"Some guy cheated and gifted 500 influence (mkstr)")})),
              Str(GuildHistorySingleText(&gift, &icon)));
    EXPECT_EQ(110215u, icon);
    gift.activity = 2;
    EXPECT_EQ(Str(TextEncodeIdArgs(49787, {TextParamString(7, u"Some guy cheated and spent 500 influence (mkstr)")})),
              Str(GuildHistorySingleText(&gift, &icon)));
    EXPECT_EQ(110216u, icon);
    // Here both values reach the text: GetValue1 gives 4 as number 1 and GetValue2 gives 500 as
    // number 2.
    gift.activity = 9;
    gift.param = 4;
    EXPECT_EQ(Str(TextEncodeIdArgs(187233, {TextParamNumber(1, 4), TextParamNumber(2, 500)})),
              Str(GuildHistorySingleText(&gift, &icon)));
    EXPECT_EQ(110215u, icon);
    gift.activity = 7;
    gift.ids.push_back(GuildWidgetTest::Id(9));
    EXPECT_EQ(Str(TextEncodeIdArgs(46596, {TextParamString(13, TextEncodeId(49785)), TextParamNumber(1, 500)})),
              Str(GuildHistorySingleText(&gift, &icon)));
    EXPECT_EQ(110216u, icon);
}

// Activity 6 names the content definition its parameter is the uid of.
TEST_F(GdHistoryTest, ActivitySixNamesTheContentDefinitionOfItsParameter) {
    const char text[] =
        "<Content Name=\"Vlm.Common.Names\">"
        "<SkillDef Type=\"Buff\" Name=\"Skill\" DataId=\"3\" Uid=\"71\"><TextName Id=\"321\"/></SkillDef>"
        "<MapDef Name=\"Nameless\" DataId=\"5\" Uid=\"73\"><TextDescription Id=\"9\"/></MapDef>"
        "</Content>";
    // The size leaves out the terminating zero of the literal.
    const Content::ContentFile file = {u"Vlm.Common.Names", sizeof(text) - 1, text};
    Content::CPool* pool = ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, &file, {0, nullptr});
    ASSERT_NE(nullptr, pool);
    content.UsePool(pool);

    CEvent event(1, 0);
    event.activity = 6;
    event.amount = 40;
    event.ids.push_back(GuildWidgetTest::Id(9));
    uint32_t icon = 0;
    struct Case {
        uint32_t uid;
        const wchar* name;
    };
    // Uid 71 has a TextName and is named by it. Uid 73 exists but has just a description, and 99
    // matches no definition, so both fall back to text 49785.
    const Case cases[] = {{71, ContentTextToString(321)}, {73, TextEncodeId(49785)}, {99, TextEncodeId(49785)}};
    for (const Case& c : cases) {
        event.param = c.uid;
        EXPECT_EQ(Str(TextEncodeIdArgs(47702, {TextParamString(13, TextEncodeId(49785)), TextParamString(14, c.name),
                                               TextParamNumber(1, 40)})),
                  Str(GuildHistorySingleText(&event, &icon)))
            << c.uid;
        EXPECT_EQ(110215u, icon);
    }
    // The pool is detached before it is deleted, or content would keep a pointer to freed memory.
    // Failed EXPECTs do not end the test, so this cleanup is still reached.
    content.UsePool(nullptr);
    MemDelete(pool);
}

TEST_F(GdHistoryTest, CombinedLinesNameTheirCountsAndTheCheatLineItsSignedAmount) {
    EXPECT_EQ(Str(TextEncodeIdArgs(49787, {TextParamString(7, u"3 people cheated for -20 influence.")})),
              Str(GuildHistoryCombinedLine({2, 3, -20})));
    EXPECT_EQ(Str(TextEncodeIdArgs(115560, {TextParamNumber(1, 2), TextParamNumber(2, 8)})),
              Str(GuildHistoryCombinedLine({4, 2, 8})));
    // Entries without a line of their own give null, which a caller has to skip when it joins
    // lines.
    EXPECT_EQ(nullptr, GuildHistoryCombinedLine({7, 2, 8}));
    EXPECT_EQ(nullptr, GuildHistoryCombinedLine({12, 2, 8}));
}

// Pins the boundary: a sum of 0 takes the icon 110216 of spent influence, not 110215. The event
// has no entries, so its count is 0 as well.
TEST_F(GdHistoryTest, ACombinedTotalOfNothingReadsAsSpent) {
    Event(0, 10)->amountSum = 0;
    Open(1);
    const FrameId entry = Entry(0);
    ASSERT_NE(0u, entry);
    EXPECT_EQ(Str(TextEncodeIdArgs(94414, {TextParamNumber(1, 0), TextParamString(13, TextEncodeIdArgs(
                                                                      49784, {TextParamNumber(1, 0)}))})),
              Coded(FrameGetChild(entry, GUILD_HISTORY_ENTRY_CHILD_TEXT)));
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(110216), Icon(entry));
}

TEST_F(GdHistoryTest, OnlyEventsOfSeveralParticipantsOrCombinedOnesHaveATooltip) {
    CEvent* alone = Event(1, 30);
    alone->activity = 4;
    alone->ids = {GuildWidgetTest::Id(8)};
    CEvent* group = Event(1, 20);
    group->activity = 4;
    group->ids = {GuildWidgetTest::Id(8), GuildWidgetTest::Id(9)};
    // Times 30, 20 and 10 put the lone participant at position 0, the group at 1 and the combined
    // event at 2, which is why the check below is i != 0.
    Event(0, 10)->entries = {{3, 2, 40}, {7, 1, -5}};
    Open(1);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const FrameId entry = Entry(i);
        Mouse(entry, FRAME_MSG_MOUSE_OVER, 0, true);
        EXPECT_EQ(i != 0, FrameGetChild(entry, GUILD_HISTORY_CHILD_TOOLTIP) != 0);
    }
}

// Both events keep a signed amount of 0, so it is the unsigned value, 0 or 1, that decides whether
// the icon appears.
TEST_F(GdHistoryTest, OnlyUpgradesThatCostSomethingShowTheirAmount) {
    Event(3, 20)->kind = 0;
    Event(3, 10)->kind = 1;
    Open(3);
    EXPECT_NE(0u, FrameGetChild(Entry(0), GUILD_HISTORY_ENTRY_CHILD_ICON));
    // Shows that the second entry was built, so the missing icon checked next is not just a
    // missing entry.
    EXPECT_NE(0u, FrameGetChild(Entry(1), GUILD_HISTORY_ENTRY_CHILD_TEXT));
    EXPECT_EQ(0u, FrameGetChild(Entry(1), GUILD_HISTORY_ENTRY_CHILD_ICON));
}

TEST_F(GdHistoryTest, ANewEventTakesItsPlaceByAgeAndEqualAgesKeepTheirOrder) {
    Event(2, 300);
    Open(0);
    // The list starts with 300 alone; 400 then goes to the front, 100 to the end and 200 between
    // 300 and 100.
    Added(Event(1, 400));
    Added(Event(3, 100));
    Added(Event(2, 200));
    EXPECT_EQ((std::vector<uint32_t>{400, 300, 200, 100}), Times());

    guild.history.clear();
    Event(2, 100);
    Event(3, 100);
    Event(1, 100);
    // The list already shows kind 0, so it goes to another kind and back to make it read the
    // replaced history.
    GuildHistoryListFromFrame(m_list)->SetType(1);
    GuildHistoryListFromFrame(m_list)->SetType(0);
    // All three times are 100, so the types are compared: 2, 3, 1 is the order in which the events
    // were added.
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 1}), Types());
}

TEST_F(GdHistoryTest, NothingIsListedBeforeAKindIsChosenOrAfterTheGuildGoesAway) {
    Event(2, 300);
    // Created without Open, so that no kind is chosen when the event is announced.
    m_list = FrameCreate(parent, 0x30, 4, GuildHistoryListProc, nullptr);
    Added(Event(1, 400));
    EXPECT_TRUE(Times().empty());

    GuildHistoryListFromFrame(m_list)->SetType(0);
    EXPECT_EQ(2u, Times().size());
    guild.Notify(&GuildClient::IGuildNotify::OnGuildDestroyed, static_cast<GuildClient::IGuild*>(&guild));
    EXPECT_TRUE(guild.observers.empty());
    // guild.history still holds a MOTD event that kind 2 would show, so an empty list proves that
    // the destroyed guild is no longer read.
    GuildHistoryListFromFrame(m_list)->SetType(2);
    EXPECT_TRUE(Times().empty());
}

}  // namespace
