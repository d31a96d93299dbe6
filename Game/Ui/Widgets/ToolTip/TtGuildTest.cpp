/*
 * Opens tooltips over stub guilds and markers and checks the child frames they build, the errors
 * they log and the text they decode. A guild test passes the address of a guild pointer through
 * FrameCreate to TtGuildProc, looks children up by code and destroys the frame. GuildTipTest
 * collects the log and the materials for the span of one test, so a check that a line is absent
 * has to come before the step that provokes it. The influence text is tested alone, as it needs no
 * frame.
 */
#include "Game/Ui/Widgets/ToolTip/TtGuild.h"
#include "Game/Ui/Widgets/ToolTip/TtMarker.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextTestSupport.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace Ui::ToolTip;

// Turns null into an empty string, since building a std::u16string from a null pointer is
// undefined. Comparing strings also makes EXPECT_EQ compare characters, where raw pointers would
// be compared by address.
std::u16string Str(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}

// Covers both sides of the limit: 0xFFFFFFFF is still a number, 1 << 32 is not. A negative amount
// stays on the number side and shows its low 32 bits, so -1 becomes 4294967295.
TEST(GuildTipInfluence, AmountsFromTwoToTheThirtyTwoAreAWholeBunch) {
    struct Case {
        int64_t amount;
        bool many;
        uint32_t shown;
    };
    for (const Case& c : {Case{0, false, 0}, Case{0xFFFFFFFF, false, 0xFFFFFFFF}, Case{int64_t{1} << 32, true, 0},
                          Case{-1, false, 0xFFFFFFFF}}) {
        const std::u16string got = Str(GuildTipInfluenceText(c.amount));
        // Text 49787 carries a literal as its argument and text 48855 a number. The whole encoded
        // string is compared, so a wrong text id fails as well as a wrong amount.
        const std::u16string want =
            c.many ? Str(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, GUILD_TIP_MANY)}))
                   : Str(TextEncodeIdArgs(48855, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, c.shown)}));
        EXPECT_EQ(want, got) << c.amount;
    }
}

// Its texts are coded, as the guild module gives them.
class CGuild final : public GuildClient::IGuild {
public:
    CGuild()
        : name(Coded(u"Guild")), tag(Coded(u"GLD")), motd(Coded(u"Welcome")) {}
    static std::u16string Coded(const wchar* literal) {
        return Str(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, literal)}));
    }
    const wchar* GetName() const override { return name.c_str(); }
    const wchar* GetTag() const override { return tag.c_str(); }
    const wchar* GetMotd() const override { return motd.c_str(); }
    uint32_t GetMemberCount() const override { return 12; }
    PortalClient::IUser* GetLeader() const override { return leader; }
    // The getters return pointers into these strings, so assigning a new name takes effect for the
    // next tooltip, and the guild must outlive the calls that read it.
    std::u16string name, tag, motd;
    // Null unless a test sets it, so the tooltip must also build for a guild without a leader.
    PortalClient::IUser* leader = nullptr;
};

class GuildTipTest : public CtlTest::CFixture {
protected:
    // The base fixture is set up first and torn down last, so the dialog art source is replaced
    // only while the fixture stands. TearDown passes null to drop the replacement, which would
    // otherwise carry over into later tests.
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    void TearDown() override {
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    TestSupport::CLogLines m_log;
    McTest::CRecordingMaterialCache m_materials;
};

TEST_F(GuildTipTest, BuildsTheCrestNameAndFourFactsOrNothingWithoutAGuild) {
    CGuild guild;
    // The create parameter is the address of this pointer and not of the guild, so the variable
    // has to live until FrameCreate returns.
    GuildClient::IGuild* word = &guild;
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtGuildProc, &word);
    // Relies on the child codes running without a gap from 0 to 5; a new code past
    // GUILD_TIP_CHILD_NAME would not be reached by this loop.
    for (int32_t code = GUILD_TIP_CHILD_CREST; code <= GUILD_TIP_CHILD_NAME; ++code)
        EXPECT_NE(0u, FrameGetChild(tip, code)) << code;
    EXPECT_NE(nullptr, Ui::GuildDialog::GuildCrestFromFrame(FrameGetChild(tip, GUILD_TIP_CHILD_CREST)));
    // Giving the tip its own native size and running a frame takes it through measuring and layout
    // before it is destroyed.
    FrameSetPlacement(tip, {0, 0}, FrameGetNativeSize(tip));
    Frame();
    FrameDestroy(tip);
    EXPECT_FALSE(m_log.Has("no valid coded text"));

    // A name that is no coded text is shown empty, logged; the tip still stands.
    guild.name = u"\x01broken";
    const FrameId odd = FrameCreate(parent, 0x30, 0, TtGuildProc, &word);
    EXPECT_NE(0u, FrameGetChild(odd, GUILD_TIP_CHILD_NAME));
    EXPECT_TRUE(m_log.Has("no valid coded text"));
    FrameDestroy(odd);
    // The parameter itself is valid here and the guild pointer it leads to is null, which is the
    // case that logs m_guild and builds no name child.
    GuildClient::IGuild* none = nullptr;
    const FrameId empty = FrameCreate(parent, 0x30, 0, TtGuildProc, &none);
    EXPECT_EQ(0u, FrameGetChild(empty, GUILD_TIP_CHILD_NAME));
    EXPECT_TRUE(m_log.Has("m_guild"));
    FrameDestroy(empty);
}

// The crest is the guild window's crest, following the tooltip's guild
// while the tooltip stands. The guild's texts are coded; one that is not
// is shown empty rather than ending the program.
TEST_F(GuildTipTest, TheCrestShowsTheTooltipsGuildAndItsCodedTexts) {
    // This stub, unlike the CGuild above, records its observers, which lets the test see the crest
    // subscribe on creation and unsubscribe on destruction.
    GuildWidgetTest::CGuild guild;
    guild.id = GuildWidgetTest::Id(30);
    GuildWidgetTest::CGuilds guilds;
    guilds.known.push_back(&guild);
    // The context is set before the tip is created and cleared at the end of the test, because
    // guilds is a local and the global pointer would otherwise outlive it.
    GuildClientContextSet(&guilds);
    GuildClient::IGuild* word = &guild;
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtGuildProc, &word);
    const FrameId crest = FrameGetChild(tip, GUILD_TIP_CHILD_CREST);
    EXPECT_NE(nullptr, Ui::GuildDialog::GuildCrestFromFrame(crest));
    EXPECT_EQ(1u, guild.observers.size());
    FrameDestroy(tip);
    EXPECT_TRUE(guild.observers.empty());
    EXPECT_FALSE(m_log.Has("no valid coded text"));
    // Neither string is coded text, so one tooltip logs exactly two errors: one for the name and
    // one for the message of the day.
    guild.name = u"Knights";
    guild.motd = u"\x01";
    FrameDestroy(FrameCreate(parent, 0x30, 0, TtGuildProc, &word));
    EXPECT_EQ(2u, m_log.Count("no valid coded text", LOG_ERROR));
    GuildClientContextSet(nullptr);
}

// The leader's name is the player's own words: its markup shows as text.
TEST_F(GuildTipTest, TheLeadersNameShowsAsText) {
    // The table must reach past id 49023, the leader line. All other entries stay empty, so the
    // decoded text can only come from this one pattern and its argument.
    std::vector<TextStringSource> strings(50000, TextStringSource{u"", 0, false});
    strings[49023] = {u"Leader: %str1%", 0, false};
    TextTest::CMemorySource files;
    // The cache is emptied before the memory source is attached, so texts loaded earlier can't
    // answer for the ones defined here.
    TextCacheReset();
    TextCacheSetFileSource(&files);
    files.files[u"texts"].bytes = TextTest::StringFile(strings);
    TextCacheAddLanguage(0, 50000, {u"texts"});
    TextSetLanguage(0);

    GuildWidgetTest::CUser leader;
    leader.name = u"<c=#ff0000>Red";
    CGuild guild;
    guild.leader = &leader;
    GuildClient::IGuild* word = &guild;
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtGuildProc, &word);
    const FrameId page = CtlDialogGetPageFrame(FrameGetChild(tip, GUILD_TIP_CHILD_LEADER));
    TFArray<wchar> decoded;
    // Decoding may take several passes, so each try advances the text system and clears the buffer
    // before reading again. The wait ends at the first non-empty text or after five seconds; on a
    // timeout the comparison below fails against an empty string.
    TestSupport::WaitUntil([&] {
        TextAdvance(0);
        decoded.SetCount(0);
        CtlTextGetDecodedText(page, &decoded);
        return decoded.Count() && decoded[0];
    }, std::chrono::seconds(5));
    // The tags in the name must come out quoted: if they were taken as markup, the decoded line
    // would differ from this one.
    EXPECT_EQ(u"Leader: " + MarkupQuoted(leader.name.c_str(), MARKUP_QUOTE_ONE_LINE),
              Str(decoded.Count() ? decoded.Ptr() : nullptr));
    // The tip goes first, while the texts it uses still exist. The file source is then detached
    // because files is a local of this test.
    FrameDestroy(tip);
    TextBuffersRecycle();
    TextCacheReset();
    TextCacheSetFileSource(nullptr);
}

// A null marker is allowed and gives the text alone, whereas a null text gives no child at all and
// an error naming createParams.codedText.
TEST_F(GuildTipTest, MarkerTipShowsItsTextAndNothingWithoutOne) {
    const Ui::ToolTip::TtMarkerParam param = {TextEncodeId(46814), nullptr};
    const FrameId tip = FrameCreate(parent, 0x30, 0, Ui::ToolTip::TtMarkerProc, &param);
    EXPECT_NE(0u, FrameGetChild(tip, 0));
    EXPECT_EQ(0u, FrameGetChild(tip, 1));
    FrameDestroy(tip);
    const Ui::ToolTip::TtMarkerParam none = {nullptr, nullptr};
    const FrameId empty = FrameCreate(parent, 0x30, 0, Ui::ToolTip::TtMarkerProc, &none);
    EXPECT_EQ(0u, FrameGetChild(empty, 0));
    EXPECT_TRUE(m_log.Has("createParams.codedText"));
    FrameDestroy(empty);
}

}  // namespace
