/*
 * Exercises the alert trays, their contents frames, the link markup filter, the sweep and the
 * announcement banner. All but the first two cases share a fixture that starts the alert module,
 * places trays at a known size and steps frames by hand, so positions and opacities can be worked
 * out beforehand. Alerts enter through the module's own calls, such as OnChatMessage with 8 for an
 * update or 6 for an error; results are read from child frames, tray entries and group counts. A
 * dismissed alert stays in its group until FlushDismissed, so cases that expect a dismissal flush
 * before they count.
 */
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Game/Ui/Widgets/Alert/AlContents.h"
#include "Game/Ui/Widgets/Alert/AlLinkFilter.h"
#include "Game/Ui/Widgets/Alert/AlTray.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Audio/AuScriptTestSupport.h"
#include "Game/AgentView/AuContextTestSupport.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The preference store's read (Pref.h clashes with the harness's headers).
uint32_t PrefGetValue(uint32_t pref);

namespace {

using namespace Ui::Alert;

std::u16string Strip(std::u16string text) {
    TFArray<wchar> buffer;
    for (char16_t c : text)
        buffer.Add(c);
    // The terminator is part of the buffer, since the result is read back from the same storage as
    // a zero-terminated string.
    buffer.Add(0);
    AlertStripLinkMarkup(&buffer);
    return std::u16string(buffer.Ptr());
}

TEST(AlertLinkMarkup, TagsGoUpToTheirClosingBracket) {
    // The pairs pin down what counts as a tag: "<a" followed by "=" or ">", and "</a>". Other tags
    // such as "<b>" and "<ab>" stay as text. An opening "<a=" without its bracket swallows the
    // rest, while a cut-off "</a" or "<a" at the end is kept.
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"Go to <a=12>the vault</a> now", u"Go to the vault now"},
        {u"<a>x</a>", u"x"},
        {u"<b>kept</b> <ab>", u"<b>kept</b> <ab>"},
        {u"a < b > c", u"a < b > c"},
        // No ">" after the tag: dropped to the end, nothing read past it.
        {u"open <a=never closed", u"open "},
        {u"tail </a", u"tail </a"},
        {u"<a", u"<a"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Strip(c.in)) << std::string(c.in.begin(), c.in.end());
    // An unterminated buffer is read only up to its count.
    wchar raw[] = {u'x', u'<', u'a', u'>', u'y'};
    // This form returns the new length: of five characters the three of "<a>" go, which leaves 2.
    // The array has no terminator, so a search for one would run past its end.
    EXPECT_EQ(2u, AlertStripLinkMarkup(raw, 5));
    EXPECT_EQ(u'x', raw[0]);
    EXPECT_EQ(u'y', raw[1]);
}

TEST(AlertSweep, TheBandCrossesInOneSecond) {
    // At time 0 the band reaches from -300 to 212, so it is 512 wide. It is 64 high and centred in
    // the height given: (100 - 64) / 2 = 18, up to 82.
    const Ui::AlertSweep start = Ui::AlertSweepAt(0.0f, 100.0f);
    EXPECT_FLOAT_NEAR(-300.0f, start.rect.x0);
    EXPECT_FLOAT_NEAR(212.0f, start.rect.x1);
    EXPECT_FLOAT_NEAR(18.0f, start.rect.y0);
    EXPECT_FLOAT_NEAR(82.0f, start.rect.y1);
    // The left edge moves by 350 in a second, so at 0.75 it is at 262.5 - 300 = -37.5. The wipe in
    // is complete by then and the wipe out half done.
    const Ui::AlertSweep mid = Ui::AlertSweepAt(0.75f, 64.0f);
    EXPECT_FLOAT_NEAR(0.75f * 350.0f - 300.0f, mid.rect.x0);
    EXPECT_FLOAT_NEAR(1.0f, mid.wipeIn);
    EXPECT_FLOAT_NEAR(0.5f, mid.wipeOut);
    // Past one second the time is held at its end, so at 3 seconds the edge rests at 350 - 300 =
    // 50.
    const Ui::AlertSweep late = Ui::AlertSweepAt(3.0f, 64.0f);
    EXPECT_FLOAT_NEAR(50.0f, late.rect.x0);
    EXPECT_FLOAT_NEAR(1.0f, late.wipeOut);
}

// Scripts that report playing until the test stops them.
class CScriptedAudio final : public Audio::IContext {
public:
    // Each request notes the voice id and hands out a new script; the member points at the latest
    // one, so a case can end the playback by clearing its started flag. The scripts write into
    // calls, so this object has to outlive them.
    Audio::IScript* CreateVoiceScript(int voiceId, Audio::IEmitter*, uint64_t) override {
        voices.push_back(voiceId);
        script = new AuTest::RecordingScript(&calls, true);
        return script;
    }
    std::vector<int> voices;
    std::vector<std::string> calls;
    AuTest::RecordingScript* script = nullptr;
};

class AlertTrayTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        AlertModule()->Start();
    }
    void TearDown() override {
        // The base teardown comes first, so whatever it takes down can still reach a running alert
        // module.
        CControlledFixture::TearDown();
        AlertModule()->Stop();
        // Anchor points are not owned by the trays' frames; flags and positions left here would
        // carry over into the next case.
        AnchorPointClearAll();
    }
    void Run(float seconds) {
        // Steps of at most 0.05 seconds, the last one shorter: 0.12 runs as 0.05, 0.05 and 0.02.
        // The small limit keeps the rounding left by the subtractions from adding an extra frame.
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }
    // The tray is 600 x 300 at the origin. The position checks below rest on this: right edge at
    // 600, top at 300, horizontal centre at 300.
    FrameId Tray(int32_t code, FrameProc proc) {
        const FrameId id = FrameCreate(parent, ALERT_TRAY_STYLE, code, proc, nullptr);
        FrameSetPlacement(id, {0, 0}, {600, 300});
        return id;
    }
    // A missing frame gives -1, so a comparison with an expected 0 fails instead of passing by
    // chance.
    static float Opacity(FrameId id) { return id ? FrameGetOpacity(id) : -1.0f; }
};

TEST_F(AlertTrayTest, ElevenUpdatesShowTenNewestFirst) {
    const FrameId id = Tray(ALERT_TRAY_UPDATE, &CTrayUpdateFrame::Proc);
    CTrayUpdateFrame* tray = CTrayUpdateFrame::FromFrameId(id);
    ASSERT_NE(nullptr, tray);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 11; ++i) {
        AlertModule()->OnChatMessage(8, (u"line " + std::u16string(1, u'a' + i)).c_str());
        // The tray has already dismissed the alert, but it is still the last of its group until
        // the flush, so its id can be read here. That holds for the refused eleventh too.
        ids.push_back(AlertModule()->GetAlert(ALERT_GROUP_UPDATE, AlertModule()->GetAlertCount(5) - 1)->GetId());
    }
    ASSERT_EQ(10u, tray->GetEntryCount());
    // ids[9] belongs to the tenth line, the last one accepted, so it leads the list; ids[10] has
    // no entry.
    EXPECT_EQ(ids[9], tray->GetEntry(0).alertId);
    EXPECT_EQ(ids[0], tray->GetEntry(9).alertId);
    // Every alert is dismissed, the eleventh unshown.
    AlertModule()->FlushDismissed();
    EXPECT_EQ(0u, AlertModule()->GetAlertCount(ALERT_GROUP_UPDATE));
    // After a frame the lines below the third fade out; their frames go at
    // the end of the fade and their entries with them.
    Run(0.05f);
    for (uint32_t i = 0; i < tray->GetEntryCount(); ++i)
        EXPECT_EQ(i >= 3 ? 1u : 0u, tray->GetEntry(i).fading) << i;
    // 1.2 seconds cover the one-second fade of the seven lines at places 3 to 9, which leaves 10 -
    // 7 = 3 entries.
    Run(1.2f);
    EXPECT_EQ(3u, tray->GetEntryCount());
    EXPECT_EQ(ids[9], tray->GetEntry(0).alertId);
}

TEST_F(AlertTrayTest, AnErrorReplacesTheVisibleOneAtFullOpacity) {
    // Both errors exist before the tray does, so they go through the walk in Create and not
    // through OnAlertAdded.
    AlertModule()->OnChatMessage(6, u"queued before the tray");
    AlertModule()->OnChatMessage(6, u"second queued");
    const FrameId id = Tray(ALERT_TRAY_FEEDBACK, &CTrayFeedbackFrame::Proc);
    // The first is shown, the other dismissed unshown.
    const FrameId first = FrameGetChild(id, 0);
    ASSERT_TRUE(first);
    AlertModule()->FlushDismissed();
    EXPECT_EQ(0u, AlertModule()->GetAlertCount(ALERT_GROUP_FEEDBACK));
    // Two seconds into its 3.5-second fade the first line is clearly fainter. If the second line
    // took over that fade instead of starting its own, the check for full opacity below would
    // fail.
    Run(2.0f);
    EXPECT_LT(Opacity(first), 0.9f);
    AlertModule()->OnChatMessage(6, u"new error");
    const FrameId second = FrameGetChild(id, 0);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_FLOAT_NEAR(1.0f, Opacity(second));
    // Just past 3.5 seconds, counted from the second error and not from the first.
    Run(3.6f);
    EXPECT_FALSE(FrameGetChild(id, 0));
}

TEST_F(AlertTrayTest, ABannerWithoutSoundShowsFromOneToThreeSeconds) {
    const FrameId id = Tray(ALERT_TRAY_BANNER, &CAlertTrayBannerFrame::Proc);
    EXPECT_EQ(1u, AnchorPointGetFlags(ALERT_BANNER_ANCHOR) & 1);
    AlertModule()->OnBanner(1, 1, u"first", 0);
    AlertModule()->OnBanner(2, 2, u"second", 0);
    const FrameId banner = FrameGetChild(id, 0);
    ASSERT_TRUE(banner);
    const FrameId text = FrameGetChild(banner, 0);
    // The flush takes out the first banner's alert. The count of 1 is the second one waiting its
    // turn, and ShowNext then finds it at index 0.
    AlertModule()->FlushDismissed();
    EXPECT_EQ(1u, AlertModule()->GetAlertCount(ALERT_GROUP_BANNER));
    // The checks fall at 0.4, 1.1, 2.9, 3.5 and 4.1 seconds after the start: unseen, full, still
    // full, fading, gone.
    Run(0.4f);
    EXPECT_FLOAT_NEAR(0.0f, Opacity(text));
    Run(0.7f);
    EXPECT_FLOAT_NEAR(1.0f, Opacity(text));
    Run(1.8f);
    EXPECT_FLOAT_NEAR(1.0f, Opacity(text));
    EXPECT_TRUE(FrameIsValid(banner));
    Run(0.6f);
    EXPECT_LT(Opacity(text), 0.9f);
    Run(0.6f);
    // Gone at 4 s; the second banner follows only now.
    EXPECT_FALSE(FrameIsValid(banner));
    const FrameId next = FrameGetChild(id, 0);
    ASSERT_TRUE(next);
    FrameDestroy(id);
    EXPECT_EQ(0u, AnchorPointGetFlags(ALERT_BANNER_ANCHOR) & 1);
}

TEST_F(AlertTrayTest, AVoicedBannerWaitsForItsSound) {
    CScriptedAudio audio;
    AudioContextSet(&audio);
    const FrameId id = Tray(ALERT_TRAY_BANNER, &CAlertTrayBannerFrame::Proc);
    AlertModule()->OnBanner(1, 1, u"voiced", 77);
    const FrameId banner = FrameGetChild(id, 0);
    ASSERT_TRUE(banner);
    const FrameId text = FrameGetChild(banner, 0);
    Run(0.6f);
    ASSERT_EQ(std::vector<int>{77}, audio.voices);
    // At about 4.6 seconds a banner without sound would be gone. This one is still at full opacity
    // because its script reports that it is playing.
    Run(4.0f);
    EXPECT_FLOAT_NEAR(1.0f, Opacity(text));
    // Clearing the flag ends the playback. The script is released within 0.3 seconds, and 1.1
    // seconds more are enough for the fade out and the end of the banner.
    audio.script->started = false;
    Run(0.3f);
    EXPECT_EQ("release", audio.calls.back());
    Run(1.1f);
    EXPECT_FALSE(FrameIsValid(banner));
    // The audio context is a local of this case, so the global pointer is reset before it goes out
    // of scope.
    AudioContextSet(nullptr);
}

TEST_F(AlertTrayTest, AnUnlockPromptWhoseAlertIsGoneShowsNothing) {
    const FrameId tray = Tray(ALERT_TRAY_PROMPT, &CTrayPromptFrame::Proc);
    EXPECT_EQ(1u, AnchorPointGetFlags(ALERT_PROMPT_ANCHOR) & 1);
    FrameDestroy(tray);
    EXPECT_EQ(0u, AnchorPointGetFlags(ALERT_PROMPT_ANCHOR) & 1);

    // Contents whose alert has gone log it, end their turn at once and show
    // nothing.
    const uint32_t goneId = 123456;
    TestSupport::CLogLines log;
    const FrameId contents = FrameCreate(parent, 0x10, 9, &CAlertContentsLevelUpUnlockFrame::Proc, &goneId);
    ASSERT_TRUE(contents);
    EXPECT_FALSE(FrameGetChild(contents, 0));
    ASSERT_FALSE(notices.empty());
    // No frame has been stepped since the creation, so the notice from child code 9 was sent while
    // the contents were being created.
    EXPECT_EQ(9, notices.back().childCode);
    EXPECT_EQ(FRAME_NOTIFY_EX, notices.back().notifyId);
    EXPECT_TRUE(log.Has("no longer an unlock alert"));
}

// A plain static, because the test clock is a function pointer and carries no state. Run steps
// frames without moving this value, so movement and age can be tested apart.
uint32_t s_alertNow = 1000;
uint32_t AlertNow() {
    return s_alertNow;
}

// Pop-ups hang from the tray's top right, 64 apart, newest first, each
// with sound 4; after five seconds they fade out and their entries go.
TEST_F(AlertTrayTest, PopUpsStackFromTheTopRightAndFadeAfterFiveSeconds) {
    AuTest::CCues cues;
    TimeSetTestClock(&AlertNow);
    Content::CAchievementDef first = {}, second = {}, third = {};
    // OnAchievementProgress is given just the header, so the content type is filled in there; the
    // other fields stay zero.
    for (Content::CAchievementDef* a : {&first, &second, &third})
        a->m_header.m_contentType = Content::CAchievementDef::TYPE;
    const FrameId id = Tray(ALERT_TRAY_ACHIEVEMENT, &CTrayAchievementFrame::Proc);
    CTrayAchievementFrame* tray = CTrayAchievementFrame::FromFrameId(id);
    AlertModule()->OnAchievementProgress(&first.m_header);
    AlertModule()->OnAchievementProgress(&second.m_header);
    AlertModule()->OnAchievementProgress(&third.m_header);
    ASSERT_EQ(3u, tray->GetEntryCount());
    EXPECT_EQ((std::vector<uint32_t>{4, 4, 4}), cues.cues);
    // Alerts of other groups are not the tray's.
    AlertModule()->OnChatMessage(8, u"an update");
    AlertModule()->OnChatMessage(6, u"an error");
    EXPECT_EQ(3u, tray->GetEntryCount());
    // The older ones start down toward their places in the first frame.
    ui.Frame(0.05f);
    EXPECT_GT(tray->GetEntry(1).spring.m_value, 0.0f);
    Run(3.0f);
    for (uint32_t i = 0; i < 3; ++i) {
        const FrameId popup = FrameGetChild(id, static_cast<int32_t>(tray->GetEntry(i).childCode));
        ASSERT_TRUE(popup) << i;
        const Vec2 p = FrameGetPosition(popup), s = FrameGetSize(popup);
        EXPECT_NEAR(600.0f, p.x + s.x, 1e-3f) << i;
        // The tops are expected at 300, 236 and 172. The tolerance is wider than the 0.1 by which
        // a spring may differ from the placed position before Advance asks for a new layout.
        EXPECT_NEAR(300.0f - 64.0f * float(i), p.y + s.y, 0.2f) << i;
        EXPECT_EQ(0u, tray->GetEntry(i).fading) << i;
    }
    // Five seconds old is still shown; a millisecond more starts a fade of
    // one second.
    s_alertNow += 5000;
    Run(0.05f);
    EXPECT_EQ(0u, tray->GetEntry(0).fading);
    s_alertNow += 1;
    Run(0.05f);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(1u, tray->GetEntry(i).fading) << i;
    const FrameId newest = FrameGetChild(id, static_cast<int32_t>(tray->GetEntry(0).childCode));
    // About half-way through the fade. The wide range of 0.2 to 0.8 leaves room for the step in
    // which the fade began.
    Run(0.5f);
    ASSERT_TRUE(FrameIsValid(newest));
    EXPECT_GT(Opacity(newest), 0.2f);
    EXPECT_LT(Opacity(newest), 0.8f);
    // This takes the fade past its end. The frames go, the pop-ups dismiss their alerts, and
    // OnAlertDismissed clears the entries.
    Run(0.7f);
    EXPECT_EQ(0u, tray->GetEntryCount());
    TimeSetTestClock(nullptr);
}

// Update lines hang centred from the tray's top, 25 apart; the feedback
// line stands centred on the tray's bottom edge.
TEST_F(AlertTrayTest, UpdateLinesHangCentredAndTheErrorStandsCentredAtTheBottom) {
    const FrameId updates = Tray(ALERT_TRAY_UPDATE, &CTrayUpdateFrame::Proc);
    CTrayUpdateFrame* tray = CTrayUpdateFrame::FromFrameId(updates);
    AlertModule()->OnChatMessage(8, u"oldest");
    AlertModule()->OnChatMessage(8, u"older");
    AlertModule()->OnChatMessage(8, u"newer");
    ASSERT_EQ(3u, tray->GetEntryCount());
    // Only a line's destruction takes its entry away.
    const FrameId newestLine = FrameGetChild(updates, static_cast<int32_t>(tray->GetEntry(0).childCode));
    // A hand-made notice with the right child code but another notify id. The tray has to look at
    // both, or the entry would vanish while its line is still on show.
    FrameNotifyRec notice = {newestLine, static_cast<int32_t>(tray->GetEntry(0).childCode), FRAME_NOTIFY_EX, 0,
                             nullptr};
    Send(updates, FRAME_MSG_CHILD_NOTIFY, &notice);
    EXPECT_EQ(3u, tray->GetEntryCount());
    Run(3.0f);
    for (uint32_t i = 0; i < 3; ++i) {
        const FrameId line = FrameGetChild(updates, static_cast<int32_t>(tray->GetEntry(i).childCode));
        ASSERT_TRUE(line) << i;
        EXPECT_EQ(0x404u, FrameTestStyles(line, 0x404u)) << i;
        const Vec2 p = FrameGetPosition(line), s = FrameGetSize(line);
        EXPECT_NEAR(300.0f, p.x + s.x * 0.5f, 1e-3f) << i;
        // The tops are expected at 300, 275 and 250.
        EXPECT_NEAR(300.0f - 25.0f * float(i), p.y + s.y, 0.2f) << i;
    }
    // The newest line destroyed takes the newest entry with it.
    const uint32_t second = tray->GetEntry(1).alertId;
    // The notice arrives during the destruction itself, with no frame step in between, and the
    // former entry 1 moves up to index 0.
    FrameDestroy(newestLine);
    ASSERT_EQ(2u, tray->GetEntryCount());
    EXPECT_EQ(second, tray->GetEntry(0).alertId);
    const FrameId feedback = Tray(ALERT_TRAY_FEEDBACK, &CTrayFeedbackFrame::Proc);
    AlertModule()->OnChatMessage(6, u"error");
    ui.Frame(0.01f);
    const FrameId error = FrameGetChild(feedback, 0);
    ASSERT_TRUE(error);
    EXPECT_EQ(0x414u, FrameTestStyles(error, 0x414u));
    const Vec2 p = FrameGetPosition(error), s = FrameGetSize(error);
    EXPECT_NEAR(300.0f, p.x + s.x * 0.5f, 1e-3f);
    EXPECT_NEAR(0.0f, p.y, 1e-3f);
}

TEST_F(AlertTrayTest, TraysAnswerTheirNativeSizesAndPublishTheirAnchors) {
    const struct {
        int32_t code;
        FrameProc proc;
        float w, h;
    } rows[] = {
        {ALERT_TRAY_ACHIEVEMENT, &CTrayAchievementFrame::Proc, 300.0f, 192.0f},
        {ALERT_TRAY_BANNER, &CAlertTrayBannerFrame::Proc, 100.0f, 50.0f},
        {ALERT_TRAY_UPDATE, &CTrayUpdateFrame::Proc, 100.0f, 75.0f},
        {ALERT_TRAY_FEEDBACK, &CTrayFeedbackFrame::Proc, 100.0f, 25.0f},
        {ALERT_TRAY_PROMPT, &CTrayPromptFrame::Proc, 100.0f, 50.0f},
    };
    for (const auto& r : rows) {
        // Created without a placement and measured with no room on offer, so the tray's own answer
        // is what counts. Each is destroyed again because the banner and prompt codes are used
        // once more below.
        const FrameId tray = FrameCreate(parent, ALERT_TRAY_STYLE, r.code, r.proc, nullptr);
        const Vec2 size = FrameMeasureNativeSize(tray, {0.0f, 0.0f});
        EXPECT_NEAR(r.w, size.x, 1e-3f) << r.code;
        EXPECT_NEAR(r.h, size.y, 1e-3f) << r.code;
        FrameDestroy(tray);
    }
    // The banner's point is its tray's bottom centre, the prompt's the
    // middle of its tray's bottom edge, both on the screen.
    const FrameId banner = Tray(ALERT_TRAY_BANNER, &CAlertTrayBannerFrame::Proc);
    const FrameId prompt = Tray(ALERT_TRAY_PROMPT, &CTrayPromptFrame::Proc);
    // The trays are moved after their creation, so the anchors have to follow the change of rect.
    // Widths of 200 and 300 put the expected local points at x 100 and 150.
    FrameSetPlacement(banner, {40.0f, 20.0f}, {200.0f, 100.0f});
    FrameSetPlacement(prompt, {100.0f, 60.0f}, {300.0f, 50.0f});
    ui.Frame(0.01f);
    Vec2 point = {};
    const Vec2 bannerBottom = FrameClientToScreen(banner, {100.0f, 0.0f});
    AnchorPointGet(&point, ALERT_BANNER_ANCHOR);
    EXPECT_NEAR(bannerBottom.x, point.x, 1e-3f);
    EXPECT_NEAR(bannerBottom.y, point.y, 1e-3f);
    const Vec2 promptBottom = FrameClientToScreen(prompt, {150.0f, 0.0f});
    AnchorPointGet(&point, ALERT_PROMPT_ANCHOR);
    EXPECT_NEAR(promptBottom.x, point.x, 1e-3f);
    EXPECT_NEAR(promptBottom.y, point.y, 1e-3f);
    // Rules out a conversion that gives the same x for different points, in which case the checks
    // above would prove little.
    EXPECT_NE(FrameClientToScreen(banner, {0.0f, 0.0f}).x, bannerBottom.x);
}

class AlertDemoTest : public AlertTrayTest {
protected:
    AlertDemoTest() {
        // Runs before SetUp, so the flag is in place when the fixture starts. The command line is
        // a member: it is initialised before this body and lives as long as the case, which keeps
        // the pointer valid.
        ParamResetForTest(m_demoLine.data(), 0, nullptr);
        ParamInit();
    }
    std::u16string m_demoLine = u"vl -demo";
};

TEST_F(AlertDemoTest, TheDemoDialogSilencesAllButAchievements) {
    UiGetDialogMgr()->DialogOpened(ALERT_DEMO_DIALOG);
    const FrameId update = Tray(ALERT_TRAY_UPDATE, &CTrayUpdateFrame::Proc);
    const FrameId feedback = Tray(ALERT_TRAY_FEEDBACK, &CTrayFeedbackFrame::Proc);
    const FrameId banner = Tray(ALERT_TRAY_BANNER, &CAlertTrayBannerFrame::Proc);
    AlertModule()->OnChatMessage(8, u"update");
    AlertModule()->OnChatMessage(6, u"error");
    AlertModule()->OnBanner(1, 1, u"banner", 0);
    EXPECT_EQ(0u, CTrayUpdateFrame::FromFrameId(update)->GetEntryCount());
    EXPECT_FALSE(FrameGetChild(feedback, 0));
    EXPECT_FALSE(FrameGetChild(banner, 0));
    // Not showing an alert is half of the rule; it must be dismissed as well, or it would stay
    // behind in its group.
    AlertModule()->FlushDismissed();
    for (uint32_t group : {ALERT_GROUP_UPDATE, ALERT_GROUP_FEEDBACK, ALERT_GROUP_BANNER})
        EXPECT_EQ(0u, AlertModule()->GetAlertCount(group)) << group;
    Content::CAchievementDef achievement = {};
    achievement.m_header.m_contentType = Content::CAchievementDef::TYPE;
    const FrameId trophies = Tray(ALERT_TRAY_ACHIEVEMENT, &CTrayAchievementFrame::Proc);
    AlertModule()->OnAchievementProgress(&achievement.m_header);
    CTrayAchievementFrame* tray = CTrayAchievementFrame::FromFrameId(trophies);
    ASSERT_EQ(1u, tray->GetEntryCount());
    EXPECT_TRUE(FrameGetChild(trophies, static_cast<int32_t>(tray->GetEntry(0).childCode)));
    // The pop-up dismisses its alert when its frame goes.
    FrameDestroy(FrameGetChild(trophies, static_cast<int32_t>(tray->GetEntry(0).childCode)));
    EXPECT_EQ(0u, tray->GetEntryCount());
    // Closed again so that the dialog does not count as open in a later case.
    UiGetDialogMgr()->DialogClosed(ALERT_DEMO_DIALOG);
}

TEST_F(AlertTrayTest, TheModuleShuttingDownDetachesTheTrays) {
    const FrameId id = Tray(ALERT_TRAY_UPDATE, &CTrayUpdateFrame::Proc);
    CTrayUpdateFrame* tray = CTrayUpdateFrame::FromFrameId(id);
    ASSERT_TRUE(tray->IsAttached());
    AlertModule()->Stop();
    EXPECT_FALSE(tray->IsAttached());
    // A restart does not attach the tray again, so the update that follows does not reach it. It
    // also leaves the module running for TearDown, which stops it.
    AlertModule()->Start();
    AlertModule()->OnChatMessage(8, u"unheard");
    EXPECT_EQ(0u, tray->GetEntryCount());
}

// The announcement banner under a parent that records its notices.
class AnnouncementTest : public AlertTrayTest {};

TEST_F(AnnouncementTest, ARunEndsFourSecondsAfterItsStart) {
    const Ui::AnnouncementBannerParam param = {20, u"Objective", Ui::ANNOUNCEMENT_ALIGN_LEFT, Ui::ANNOUNCEMENT_RGBA};
    const FrameId id = FrameCreate(parent, 0x10, 5, &Ui::CAnnouncementBannerFrame::Proc, &param);
    FrameSetPlacement(id, {200, 200}, {400, 100});
    Ui::CAnnouncementBannerFrame* banner = Ui::CAnnouncementBannerFrame::FromFrameId(id);
    ASSERT_NE(nullptr, banner);
    EXPECT_EQ(20u, banner->GetAnchor());
    // The checks fall 1.1, 3.1, 3.6, 3.95 and 4.15 seconds after this message. The sweep is over
    // by the first, the flight is on at the second, and the notice comes between the last two.
    FrameSendMsg(id, Ui::ANNOUNCEMENT_MSG_START, nullptr, nullptr);
    EXPECT_TRUE(banner->IsSweeping());
    Run(1.1f);
    EXPECT_FALSE(banner->IsSweeping());
    Run(2.0f);
    EXPECT_TRUE(banner->IsFlying());
    // Anchor 20 is not usable: the text fades where it is.
    Run(0.5f);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(FrameGetChild(id, 0)).x);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(FrameGetChild(id, 0)).y);
    // The count is compared with an earlier one, so notices sent before this point do not disturb
    // the check.
    const size_t before = notices.size();
    Run(0.35f);
    EXPECT_EQ(before, notices.size());
    Run(0.2f);
    ASSERT_EQ(before + 1, notices.size());
    EXPECT_EQ(FRAME_NOTIFY_EX, notices.back().notifyId);
    EXPECT_FALSE(banner->IsFlying());
}

TEST_F(AnnouncementTest, TheFlightEasesTowardsTheAlignedAnchor) {
    // Right and top alignment put the text's top-right corner on the point.
    const Vec2 target = Ui::AnnouncementAlignedTarget({100, 50}, {40, 20}, Ui::ANNOUNCEMENT_ALIGN_RIGHT |
                                                                              Ui::ANNOUNCEMENT_ALIGN_TOP);
    // Right takes the full width off the point and top the full height: 100 - 40 = 60 and 50 - 20
    // = 30. Without flags half of each is taken off: 80 and 40.
    EXPECT_FLOAT_NEAR(60.0f, target.x);
    EXPECT_FLOAT_NEAR(30.0f, target.y);
    const Vec2 centred = Ui::AnnouncementAlignedTarget({100, 50}, {40, 20}, 0);
    EXPECT_FLOAT_NEAR(80.0f, centred.x);
    EXPECT_FLOAT_NEAR(40.0f, centred.y);
    // At half time x has gone half of the way and y a quarter, as with a linear x and a squared y:
    // 100 x 0.5 x 0.5 = 25. Times past 1 end on the target, as 2.0 does below.
    const Vec2 half = Ui::AnnouncementFlightPoint({100, 100}, 0.5f);
    EXPECT_FLOAT_NEAR(50.0f, half.x);
    EXPECT_FLOAT_NEAR(25.0f, half.y);
    const Vec2 end = Ui::AnnouncementFlightPoint({100, 100}, 2.0f);
    EXPECT_FLOAT_NEAR(100.0f, end.x);
    EXPECT_FLOAT_NEAR(100.0f, end.y);
    // Flag 0x40 draws no sweep; an empty text leaves the old one.
    const Ui::AnnouncementBannerParam param = {54, u"Kept", Ui::ANNOUNCEMENT_NO_SWEEP, Ui::ANNOUNCEMENT_RGBA};
    const FrameId id = FrameCreate(parent, 0x10, 6, &Ui::CAnnouncementBannerFrame::Proc, &param);
    FrameSendMsg(id, Ui::ANNOUNCEMENT_MSG_START, nullptr, nullptr);
    EXPECT_FALSE(Ui::CAnnouncementBannerFrame::FromFrameId(id)->IsSweeping());
    EXPECT_EQ(0, Ui::CtlSendMsg72(id));
}

}  // namespace

namespace {

TEST_F(AlertTrayTest, AClickedPopUpOpensTheAchievementsTabAndKeepsItsAlert) {
    Content::CAchievementDef achievement = {};
    achievement.m_header.m_contentType = Content::CAchievementDef::TYPE;
    achievement.m_DataId = 77;
    const FrameId id = Tray(ALERT_TRAY_ACHIEVEMENT, &CTrayAchievementFrame::Proc);
    AlertModule()->OnAchievementProgress(&achievement.m_header);
    CTrayAchievementFrame* tray = CTrayAchievementFrame::FromFrameId(id);
    ASSERT_EQ(1u, tray->GetEntryCount());
    const FrameId popup = FrameGetChild(id, static_cast<int32_t>(tray->GetEntry(0).childCode));
    ASSERT_TRUE(popup);
    // The press alone acts; no release is sent. The tracked achievement must then be the id 77 set
    // above.
    Mouse(popup, FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(4u, PrefGetValue(23));
    // The achievements page shows it.
    EXPECT_EQ(77u, m_context->PlayerFind(2)->GetAchievementMgr()->GetTrackedAchievement());
    // The alert stays until the pop-up goes.
    EXPECT_EQ(1u, AlertModule()->GetAlertCount(ALERT_GROUP_ACHIEVEMENT));
    EXPECT_TRUE(FrameIsValid(popup));
    EXPECT_FLOAT_NEAR(256.0f, FrameMeasureNativeSize(popup, {0, 0}).x);
}

// The pop-up shows the shown tier's points with the hero window's points
// frame, and none for a tier that gives none.
TEST_F(AlertTrayTest, APopUpShowsItsTiersPointsOnlyWhenItGivesSome) {
    // The first tier needs 10 and gives 5 points, the second needs 20 and gives none. One
    // definition has both and the other just the second, so with no progress made one pop-up has
    // points to show and the other has not.
    Content::CAchievementTier tiers[2] = {};
    tiers[0].m_Count = 10;
    tiers[0].m_Points = 5;
    tiers[1].m_Count = 20;
    const Content::CAchievementTier* withPoints[] = {&tiers[0], &tiers[1]};
    const Content::CAchievementTier* withoutPoints[] = {&tiers[1]};
    Content::CAchievementDef rich = {}, poor = {};
    for (Content::CAchievementDef* a : {&rich, &poor})
        a->m_header.m_contentType = Content::CAchievementDef::TYPE;
    rich.m_Tier = {withPoints, 2};
    poor.m_Tier = {withoutPoints, 1};
    const FrameId id = Tray(ALERT_TRAY_ACHIEVEMENT, &CTrayAchievementFrame::Proc);
    CTrayAchievementFrame* tray = CTrayAchievementFrame::FromFrameId(id);
    AlertModule()->OnAchievementProgress(&rich.m_header);
    ASSERT_EQ(1u, tray->GetEntryCount());
    const FrameId popup = FrameGetChild(id, static_cast<int32_t>(tray->GetEntry(0).childCode));
    auto* points = Ui::Achievements::CPointsFrame::FromFrameId(FrameGetChild(popup, 2));
    ASSERT_TRUE(points);
    EXPECT_EQ(0u, points->GetSize());
    EXPECT_EQ(0u, points->GetKind());
    TFArray<wchar> coded;
    FrameSendMsg(FrameGetChild(FrameGetChild(popup, 2), Ui::Achievements::ACH_POINTS_CHILD_TEXT),
                 CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(1, 5)})), CtlTest::Str(coded));
    // A tier not yet completed shows the progress towards its count.
    TFArray<wchar> progress;
    // With nothing done yet the arguments are 0 and 10, the count of the first tier.
    FrameSendMsg(FrameGetChild(popup, 3), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &progress);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(46678, {TextParamNumber(1, 0), TextParamNumber(2, 10)})),
              CtlTest::Str(progress));
    AlertModule()->OnAchievementProgress(&poor.m_header);
    ASSERT_EQ(2u, tray->GetEntryCount());
    // Entry 0 is now the pop-up of the second definition, since the newest goes in front.
    const FrameId second = FrameGetChild(id, static_cast<int32_t>(tray->GetEntry(0).childCode));
    ASSERT_TRUE(second);
    EXPECT_FALSE(FrameGetChild(second, 2));
}

}  // namespace

namespace {

TEST_F(AlertTrayTest, UnlockPromptsGoToTheQueueAndCloseThroughTheirAlert) {
    std::vector<uint32_t> prompted;
    // Captures nothing, so it converts to a plain function pointer, and the vector travels as the
    // user pointer. The id is copied at once because the record points at a local of the sender.
    auto onPrompt = [](uint32_t, const void* param, void* user) {
        const auto* rec = static_cast<const AnnouncementPromptRec*>(param);
        EXPECT_EQ(&CAlertContentsLevelUpUnlockFrame::Proc, rec->contentsProc);
        EXPECT_EQ(ALERT_PROMPT_QUEUE_FLAGS, rec->queueFlags);
        EXPECT_EQ(ALERT_PROMPT_ANCHOR, rec->queueAnchor);
        static_cast<std::vector<uint32_t>*>(user)->push_back(*rec->alertId);
    };
    FrameRegisterBroadcast(UI_MSG_ANNOUNCEMENT_PROMPT, onPrompt, &prompted);
    Tray(ALERT_TRAY_PROMPT, &CTrayPromptFrame::Proc);
    // Level 2 unlocks the rows whose required level (1 and 2 built in) it
    // reaches.
    AlertModule()->OnLevelChanged(0, 2, 1);
    // Removed as soon as the prompts are in, since the registered user pointer refers to a local
    // of this case.
    FrameUnregisterBroadcast(UI_MSG_ANNOUNCEMENT_PROMPT, onPrompt, &prompted);
    ASSERT_EQ(2u, prompted.size());
    // The prompt stays queued until its contents close it.
    EXPECT_EQ(2u, AlertModule()->GetAlertCount(ALERT_GROUP_PROMPT));
    const FrameId contents = FrameCreate(parent, 0x10, 9, &CAlertContentsLevelUpUnlockFrame::Proc, &prompted[0]);
    ASSERT_TRUE(contents);
    // Row 0 opens with the hero key only; row 1 names the swap key too.
    TFArray<wchar> coded;
    FrameSendMsg(FrameGetChild(contents, 3), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    const std::u16string description = CtlTest::Str(coded);
    EXPECT_NE(std::u16string::npos, description.find(u"Press "));
    EXPECT_EQ(std::u16string::npos, description.find(u" or "));
    EXPECT_NE(std::u16string::npos, std::u16string(AlertLevelUpUnlockDescription(157, 145)).find(u" or "));
    // The results are copied into strings, so the comparison is of the texts and not of the
    // pointers. Leaving out the second key changes the text, and with neither key the result is
    // null.
    const std::u16string both = AlertLevelUpUnlockDescription(157, 145);
    EXPECT_NE(both, std::u16string(AlertLevelUpUnlockDescription(157, ::Alert::ALERT_HOTKEY_NONE)));
    EXPECT_EQ(nullptr, AlertLevelUpUnlockDescription(::Alert::ALERT_HOTKEY_NONE, ::Alert::ALERT_HOTKEY_NONE));
    const FrameId close = FrameGetChild(contents, 0);
    ASSERT_TRUE(close);
    // Stands in for a click on the close button: the notice from child code 0 makes the contents
    // destroy themselves and dismiss their alert. After the flush the second prompt is the one
    // left.
    FrameNotifyRec rec = {close, 0, FRAME_NOTIFY_EX, 0, nullptr};
    Send(contents, FRAME_MSG_CHILD_NOTIFY, &rec);
    EXPECT_FALSE(FrameIsValid(contents));
    AlertModule()->FlushDismissed();
    ASSERT_EQ(1u, AlertModule()->GetAlertCount(ALERT_GROUP_PROMPT));
    EXPECT_EQ(prompted[1], AlertModule()->GetAlert(ALERT_GROUP_PROMPT, 0)->GetId());
}

}  // namespace
