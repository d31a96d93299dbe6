#include "Game/Ui/Scenes/GameTaskRegion/GtrWidgets.h"

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Map positions are scene points.
using CIdentityRenderer = MmTest::CStubRendererManager;

class GtrWidgetsTest : public testing::Test {
protected:
    void SetUp() override {
        m_procs.On(0, FRAME_MSG_CHILD_NOTIFY, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                notices.push_back(rec->notifyId);
            return 0;
        });
        m_parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
    }
    void TearDown() override { FrameDestroy(m_parent); }
    size_t Circles() const {
        size_t n = 0;
        for (const auto& r : m_materials.requests)
            n += !r.files.empty() && r.files[0] == McTest::CRecordingMaterialCache::IdPath(55046) && r.shader == 39;
        return n;
    }

    McTest::CRecordingMaterialCache m_materials;
    CIdentityRenderer m_renderer;
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    FrTest::CProcs m_procs;
    FrameId m_parent = 0;
    std::vector<uint32_t> notices;
};

TEST_F(GtrWidgetsTest, ACircleAnimatesOnceAndDrawsOnlyInsideTheArea) {
    const struct {
        float x, y;
        bool drawn;
    } CASES[] = {{500.0f, 300.0f, true}, {-10.0f, 300.0f, false}, {500.0f, 5000.0f, false}};
    for (const auto& c : CASES) {
        const GtrCircleParams params = {c.x, c.y, &m_renderer};
        const FrameId circle = FrameCreate(m_parent, FRAME_STYLE_PARENT_LAYOUT, 5, GtrCircleProc, &params);
        FrameSetPlacement(circle, {0.0f, 0.0f}, {1024.0f, 768.0f});
        m_materials.requests.clear();
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            m_ui.Frame(0.1f);
            return GtrCircleGetAnimation(circle) >= 1.0f;
        }));
        // It keeps redrawing at its full value.
        m_ui.Frame(0.5f);
        EXPECT_NEAR(1.0f, GtrCircleGetAnimation(circle), 1e-6f);
        EXPECT_EQ(c.drawn, Circles() > 0) << c.x << "," << c.y;
        FrameDestroy(circle);
    }
}

TEST_F(GtrWidgetsTest, ATextWithoutVoiceOverIsDoneAtOnceAndTextCodesAlternate) {
    TestSupport::CLogLines log;
    const GtrDialogParams params = {u"first", 77, 0};
    const FrameId dialog = FrameCreate(m_parent, FRAME_STYLE_PARENT_LAYOUT, 3, GtrDialogProc, &params);
    // Reported during creation.
    EXPECT_EQ(std::vector<uint32_t>{GTR_DIALOG_NOTIFY_DONE}, notices);
    EXPECT_NE(0u, FrameGetChild(dialog, 0));
    EXPECT_NE(0u, FrameGetChild(dialog, 2));
    EXPECT_EQ(0u, FrameGetChild(dialog, 3));
    // An unknown speaker has no name, and says so.
    EXPECT_EQ(0u, FrameGetChild(dialog, 1));
    EXPECT_TRUE(log.Has("speaker 77 is not known", LOG_ERROR));

    FrameSetPlacement(dialog, {0.0f, 0.0f}, {600.0f, 300.0f});
    m_ui.Frame();
    const Vec2 before = FrameGetNativeSize(dialog);
    const GtrDialogText next = {u"a second and much longer text than the first one was", 0};
    FrameSendMsg(dialog, GTR_DIALOG_MSG_SHOW_TEXT, &next, nullptr);
    EXPECT_EQ(2u, notices.size());
    const FrameId second = FrameGetChild(dialog, 3);
    ASSERT_NE(0u, second);
    const FrameId first = FrameGetChild(dialog, 2);
    ASSERT_NE(0u, first);
    // The old text fades out but stays; the new one fades in.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Frame(0.1f);
        return FrameGetOpacity(first) < 0.01f && FrameGetOpacity(second) > 0.99f;
    }));
    EXPECT_TRUE(FrameIsValid(first));
    const GtrDialogText third = {u"x", 0};
    FrameSendMsg(dialog, GTR_DIALOG_MSG_SHOW_TEXT, &third, nullptr);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_NE(0u, FrameGetChild(dialog, 2));
    EXPECT_EQ(second, FrameGetChild(dialog, 3));
    // The dialog never shrinks while its texts change.
    m_ui.Frame();
    const Vec2 after = FrameGetNativeSize(dialog);
    EXPECT_GE(after.x, before.x - 0.5f);
    EXPECT_GE(after.y, before.y - 0.5f);
    FrameDestroy(dialog);
}

// The speaker's name is coded text: a player's own words are quoted to show
// as text, any other name is shown as the coded text it is, and a name that
// is neither is logged and not shown.
TEST_F(GtrWidgetsTest, TheSpeakersNameIsShownAsCodedText) {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars->PlayerCreate(9, u"Ann [x]", Guid{});
    CharTest::CFakeAgent playerAgent(40, CharTest::PlayerWord(9));
    CharTest::CFakeAgent wolfAgent(41, CharTest::MonsterWord(1));
    CharTest::CFakeAgent plainAgent(42, CharTest::MonsterWord(1));
    for (CharTest::CFakeAgent* agent : {&playerAgent, &wolfAgent, &plainAgent}) {
        CharClient::CCharacter* character = chars->CharacterCreate(agent);
        ASSERT_TRUE(character && character->Finalize());
    }
    const std::u16string wolf(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Grey Wolf")}));
    ASSERT_TRUE(chars->CharacterFind(41)->SetNameText(wolf.c_str()));
    ASSERT_TRUE(chars->CharacterFind(42)->SetNameText(u"Grey Wolf"));
    struct Case {
        uint32_t speaker;
        const char16_t* same;    // the name is shown as this coded text
        const char16_t* quoted;  // the name is quoted text holding this
    };
    const Case cases[] = {{40, nullptr, u"Ann \\[x\\]"}, {41, wolf.c_str(), nullptr}, {42, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speaker);
        TestSupport::CLogLines log;
        const GtrDialogParams params = {u"hello", c.speaker, 0};
        const FrameId dialog = FrameCreate(m_parent, FRAME_STYLE_PARENT_LAYOUT, 3, GtrDialogProc, &params);
        const FrameId name = FrameGetChild(dialog, 1);
        if (!c.same && !c.quoted) {
            EXPECT_EQ(0u, name);
            EXPECT_TRUE(log.Has("is no coded text", LOG_ERROR));
            FrameDestroy(dialog);
            continue;
        }
        ASSERT_NE(0u, name);
        int32_t style = -1;
        FrameSendMsg(name, CTL_TEXT_MSG_GET_TEXT_STYLE, nullptr, &style);
        EXPECT_EQ(11, style);
        TFArray<wchar> coded;
        FrameSendMsg(name, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        const std::u16string shown = coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
        EXPECT_TRUE(TextValidateCoded(shown.c_str()));
        if (c.same) {
            EXPECT_EQ(std::u16string(c.same), shown);
        } else {
            EXPECT_NE(std::u16string::npos, shown.find(u"<quote=")) << "the name is not quoted as text";
            EXPECT_NE(std::u16string::npos, shown.find(c.quoted));
        }
        FrameDestroy(dialog);
    }
    for (AgentId id : {40u, 41u, 42u})
        chars->CharacterDestroy(chars->CharacterFind(id));
    chars->PlayerDestroy(player);
}

TEST_F(GtrWidgetsTest, APortraitIsSquareAndDrawsNothingForAnUnknownAgent) {
    const GtrPortraitParams params = {42};
    const FrameId portrait = FrameCreate(m_parent, FRAME_STYLE_PARENT_LAYOUT, 0, GtrPortraitProc, &params);
    const Vec2 size = FrameGetNativeSize(portrait);
    EXPECT_NEAR(256.0f, size.x, 0.01f);
    EXPECT_NEAR(256.0f, size.y, 0.01f);
    FrameSetPlacement(portrait, {0.0f, 0.0f}, size);
    m_ui.Frame();
    EXPECT_TRUE(m_materials.requests.empty());
    FrameDestroy(portrait);
}

// The voice-overs the dialog asks for and what it tells the game's audio.
class CVoiceAudio final : public Audio::IContext {
public:
    CVoiceAudio() { AudioContextSet(this); }
    ~CVoiceAudio() override { AudioContextSet(nullptr); }
    Audio::IScript* CreateVoiceScript(int voiceId, Audio::IEmitter* emitter, uint64_t category) override {
        (void)emitter;
        voices.push_back(voiceId);
        categories.push_back(category);
        last = refuse ? nullptr : new AuTest::RecordingScript(&calls, true);
        return last;
    }
    bool refuse = false;
    std::vector<int> voices;
    std::vector<uint64_t> categories;
    std::vector<std::string> calls;
    AuTest::RecordingScript* last = nullptr;
};

class CSpeechAudio final : public Au::IAuContext {
public:
    CSpeechAudio() { AuContextSet(this); }
    ~CSpeechAudio() { AuContextSet(nullptr); }
    void PushSnapshot(uint32_t number) override { snapshots.push_back(number); }
    std::vector<uint32_t> snapshots;
};

// A text with a voice-over is done when the voice-over ends, once; a new
// text or the dialog's end stops the voice that still speaks.
TEST_F(GtrWidgetsTest, AVoiceOverEndsItsTextOnceAndGivesWayToTheNext) {
    CVoiceAudio audio;
    CSpeechAudio speech;
    const GtrDialogParams params = {u"first", 77, 555};
    const FrameId dialog = FrameCreate(m_parent, FRAME_STYLE_PARENT_LAYOUT, 3, GtrDialogProc, &params);
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(std::vector<int>{555}, audio.voices);
    EXPECT_EQ((uint64_t{0x0005A572} << 32) | 0x4651A5F6, audio.categories[0]);
    EXPECT_EQ(std::vector<std::string>{"start"}, audio.calls);
    EXPECT_EQ(std::vector<uint32_t>{1}, speech.snapshots);

    m_ui.Frame(0.1f);
    EXPECT_TRUE(notices.empty());
    audio.last->started = false;
    m_ui.Frame(0.1f);
    m_ui.Frame(0.1f);
    EXPECT_EQ(std::vector<uint32_t>{GTR_DIALOG_NOTIFY_DONE}, notices);

    // The next text's voice replaces the one before; the speech ends and
    // starts again around it.
    audio.calls.clear();
    const GtrDialogText next = {u"second", 556};
    FrameSendMsg(dialog, GTR_DIALOG_MSG_SHOW_TEXT, &next, nullptr);
    EXPECT_EQ((std::vector<std::string>{"stop", "release", "start"}), audio.calls);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 1}), speech.snapshots);
    EXPECT_EQ(1u, notices.size());

    // A text without a voice stops the one speaking and is done at once.
    audio.calls.clear();
    const GtrDialogText silent = {u"third", 0};
    FrameSendMsg(dialog, GTR_DIALOG_MSG_SHOW_TEXT, &silent, nullptr);
    EXPECT_EQ((std::vector<std::string>{"stop", "release"}), audio.calls);
    EXPECT_EQ(2u, notices.size());

    // The dialog going stops a voice that still speaks.
    const GtrDialogText last = {u"fourth", 557};
    FrameSendMsg(dialog, GTR_DIALOG_MSG_SHOW_TEXT, &last, nullptr);
    audio.calls.clear();
    speech.snapshots.clear();
    FrameDestroy(dialog);
    EXPECT_EQ((std::vector<std::string>{"stop", "release"}), audio.calls);
    EXPECT_EQ(std::vector<uint32_t>{2}, speech.snapshots);
    // The parent hears only that the frame went.
    EXPECT_EQ((std::vector<uint32_t>{GTR_DIALOG_NOTIFY_DONE, GTR_DIALOG_NOTIFY_DONE, FRAME_NOTIFY_DESTROYED}), notices);
}

// A new text fades in over a second; the one it replaces fades out from
// where it stood over as many seconds as its opacity.
TEST_F(GtrWidgetsTest, TextsFadeInOverASecondAndOutOverTheirOpacity) {
    const GtrDialogParams params = {u"first", 77, 0};
    const FrameId dialog = FrameCreate(m_parent, FRAME_STYLE_PARENT_LAYOUT, 3, GtrDialogProc, &params);
    const FrameId first = FrameGetChild(dialog, 2);
    ASSERT_NE(0u, first);
    // The text shows in its style above the portrait.
    int32_t style = -1;
    FrameSendMsg(first, CTL_TEXT_MSG_GET_TEXT_STYLE, nullptr, &style);
    EXPECT_EQ(4, style);
    TFArray<wchar> coded;
    FrameSendMsg(first, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    EXPECT_EQ(u"first", coded.Count() ? std::u16string(coded.Ptr()) : std::u16string());
    EXPECT_EQ(1, FrameGetZOrder(first));
    EXPECT_EQ(0, FrameGetZOrder(FrameGetChild(dialog, 0)));
    EXPECT_NEAR(0.0f, FrameGetOpacity(first), 0.05f);
    m_ui.Frame(0.25f);
    m_ui.Frame(0.25f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(first), 0.2f);
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Frame(0.1f);
        return FrameGetOpacity(first) > 0.99f;
    }));
    const GtrDialogText next = {u"second", 0};
    FrameSendMsg(dialog, GTR_DIALOG_MSG_SHOW_TEXT, &next, nullptr);
    m_ui.Frame(0.25f);
    m_ui.Frame(0.25f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(first), 0.2f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(FrameGetChild(dialog, 3)), 0.2f);
    FrameDestroy(dialog);
}

// The dialog is the portrait's column beside its widest text, that text
// measured in what the column leaves (never more than 300 wide), the two
// overlapping by 18; it is as tall as the column or the text and 40 more.
TEST_F(GtrWidgetsTest, TheDialogIsThePortraitColumnBesideItsWidestText) {
    // Text 0 is a long line, in a string file of the test's own.
    TextTest::CMemorySource source;
    source.files[u"s"].bytes = TextTest::StringFile(
        {{u"a text long enough to be wrapped at the width the dialog allows it, and then some more", 0, false},
         {u"a next text that is wider than the first one was at the widest the dialog allows its texts", 0, false}});
    TextCacheSetFileSource(&source);
    ASSERT_TRUE(TextCacheAddLanguage(0, 2, {u"s"}));
    const std::u16string long_(TextEncodeId(0));
    // Fixed-size glyphs give the text a size.
    CtlTest::CFixedFonts fonts;
    FrameTextSetFontManager(&fonts);
    FrameTextStyleSet(4, 0, 0, {1, 0}, 0xFFFFFFFF);
    const GtrDialogParams params = {long_.c_str(), 77, 0};
    const FrameId dialog = FrameCreate(m_parent, FRAME_STYLE_PARENT_LAYOUT, 3, GtrDialogProc, &params);
    const FrameId text = FrameGetChild(dialog, 2);
    ASSERT_NE(0u, text);
    // The text is decoded before it has a size.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        TextAdvance(40);
        m_ui.Frame(0.1f);
        return FrameMeasureNativeSize(text, {300.0f, 600.0f}).x > 0.0f;
    }));
    // The text's measures only grow: they start where the layout left them
    // (the text at its widest) and a narrow offer makes it only taller.
    m_ui.Frame();
    Vec2 widest = FrameMeasureNativeSize(text, {300.0f, 600.0f});
    for (float offered : {1000.0f, 300.0f, 400.0f}) {
        SCOPED_TRACE(offered);
        const Vec2 size = FrameMeasureNativeSize(dialog, {offered, 600.0f});
        const Vec2 shown = FrameMeasureNativeSize(text, {std::min(offered + 18.0f - 256.0f, 300.0f), 600.0f});
        ASSERT_GT(shown.x, 0.0f);
        widest = {std::max(widest.x, shown.x), std::max(widest.y, shown.y)};
        EXPECT_NEAR(widest.x - 18.0f + 256.0f, size.x, 0.5f);
        EXPECT_NEAR(std::max(256.0f, widest.y + 40.0f), size.y, 0.5f);
    }
    // A wider next text widens the dialog.
    const Vec2 before = FrameGetNativeSize(dialog);
    const GtrDialogText next = {TextEncodeId(1), 0};
    FrameSendMsg(dialog, GTR_DIALOG_MSG_SHOW_TEXT, &next, nullptr);
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        TextAdvance(40);
        m_ui.Frame(0.1f);
        return FrameGetNativeSize(dialog).x > before.x + 1.0f;
    }));
    FrameDestroy(dialog);
    FrameTextSetFontManager(nullptr);
    TextCacheReset();
    TextCacheSetFileSource(nullptr);
}

// A voice-over the audio cannot make is done at once, so the tour goes on.
TEST_F(GtrWidgetsTest, AVoiceOverThatCannotPlayIsDoneAtOnce) {
    CVoiceAudio audio;
    audio.refuse = true;
    CSpeechAudio speech;
    const GtrDialogParams params = {u"first", 77, 555};
    const FrameId dialog = FrameCreate(m_parent, FRAME_STYLE_PARENT_LAYOUT, 3, GtrDialogProc, &params);
    EXPECT_EQ(std::vector<int>{555}, audio.voices);
    EXPECT_EQ(std::vector<uint32_t>{GTR_DIALOG_NOTIFY_DONE}, notices);
    EXPECT_TRUE(speech.snapshots.empty());
    FrameDestroy(dialog);
}

}  // namespace
