/*
 * Builds the contents of alert prompts: a text banner with a light sweep and optional sound, an
 * achievement pop-up and a level-up unlock panel, plus the sweep and text helpers that the
 * announcement banner shares. The banner runs by itself on timers from Create and destroys its own
 * frame. The other two are tied to an alert by id: the pop-up dismisses its alert when it is torn
 * down, while the unlock panel dismisses its alert on the close button and goes away when the
 * dismissal is reported back. Children are found again by their child codes, and layout skips
 * those that were not created.
 */
#include "Game/Ui/Widgets/Alert/AlContents.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharAchievement.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlTextFiltered.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Alert/AlLinkFilter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"
#include "Game/Ui/Widgets/Hint/HintPanels.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr uint32_t SWEEP_ART = 111632;
constexpr uint32_t SWEEP_MASK = 111633;
constexpr uint32_t SWEEP_SHADER = 9;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A null text still yields a frame, just without any text set, so callers may pass on an optional
// description unchecked.
FrameId CreateText(FrameId parent, uint32_t styles, int32_t code, const wchar* coded, int32_t style) {
    const FrameId id = FrameCreate(parent, styles, code, CtlTextProc, nullptr);
    if (!id)
        return 0;
    if (coded)
        CtlTextSetText(id, coded);
    CtlTextSetStyle(id, style);
    return id;
}

// Writes the size through the pointer in the query record, which is why the NativeSize methods can
// return 0. A missing record or pointer is ignored.
void AnswerSize(FrameParam p1, Vec2 size) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
}

}  // namespace

// The band is 512 by 64, centred vertically, and its left edge moves from -300 to 50 over one
// second. The first half wipes it in and the second half wipes it out. For t = 0.5 and a height of
// 128 the rectangle is {-125, 32, 387, 96}, with wipeIn at 1 and wipeOut at 0. Times outside 0 to
// 1 are clamped.
AlertSweep AlertSweepAt(float t, float frameHeight) {
    const float u = Clamp01(t);
    const float x0 = u * 350.0f - 300.0f;
    const float y0 = (frameHeight - 64.0f) * 0.5f;
    return {{x0, y0, x0 + 512.0f, y0 + 64.0f}, Clamp01(2.0f * u), Clamp01(2.0f * u - 1.0f)};
}

// Adds nothing if a path or the material cannot be obtained, so the banner then shows its text
// without the sweep.
void AlertAddSweep(FrameId frame, const FrameBuildContentRec& content, float t) {
    wchar art[FILE_ID_PATH_CHARS] = {}, mask[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(SWEEP_ART, art) || !FileMakeIdPath(SWEEP_MASK, mask))
        return;
    IMaterialCache* cache = UiGetMaterialCache();
    CIGrMaterial* material = cache->GetMaterial(art, mask, SWEEP_SHADER);
    if (!material)
        return;
    const AlertSweep sweep = AlertSweepAt(t, content.height);
    float params[4];
    cache->GetWipeParams(params, sweep.wipeIn, sweep.wipeOut);
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterialInt(material, 1024, 64);
    // The sweep rectangle is relative to the content area, so the content origin is added here.
    item.SetModelRect({sweep.rect.x0 + content.content.x0, sweep.rect.y0 + content.content.y0,
                       sweep.rect.x1 + content.content.x0, sweep.rect.y1 + content.content.y0});
    item.SetParamVector(params);
    FrameAddContent(frame, item);
    // Drops the reference held by this function, after the item has been handed over; the earlier
    // returns have no material to release.
    RefCountPtrRelease(material);
}

// The text must be child 0, because the banners' timers, layout and filter handling look it up by
// that code. It starts fully transparent and stays so until a banner's show timer fades it in.
FrameId AlertCreateBannerText(FrameId banner, FrameProc proc) {
    const FrameId text = FrameCreate(banner, FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE, 0, proc, nullptr);
    if (!text)
        return 0;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_FILTER_DECODED, FrameParam(1u), nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, FrameParam(0x40u), nullptr);
    CtlTextSetStyle(text, 10);
    FrameSetOpacity(text, 0.0f);
    return text;
}

// Common handling for both banner classes, called for messages they do not treat themselves. The
// caller passes its state in: a null sweepTime means no sweep is drawn, and placeText is false
// while the caller moves the text itself.
void AlertBannerMessage(FrameId banner, uint32_t msgId, FrameParam p1, const float* sweepTime, bool placeText) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>(); content && sweepTime)
                AlertAddSweep(banner, *content, *sweepTime);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == 0 && rec->notifyId == CTL_TEXT_NOTIFY_FILTER_TEXT)
                Alert::AlertStripLinkMarkup(static_cast<TFArray<wchar>*>(rec->data));
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>(); rec && placeText)
                if (const FrameId text = FrameGetChild(banner, 0)) {
                    // The margins are copied because the layout record is const and the placing
                    // call takes a pointer it may write through.
                    RectF margins = rec->content;
                    FramePlaceInMargins(text, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
                }
            break;
        default:
            break;
    }
}

namespace Alert {
namespace {

// Each timer's handler sets the next one, so the ids also give the order of the banner's phases.
enum : uint32_t {
    BANNER_TIMER_SHOW = 0,
    BANNER_TIMER_HOLD = 1,
    BANNER_TIMER_WAIT = 2,
    BANNER_TIMER_END = 3,
};

constexpr uint32_t TEXT_ACHIEVEMENT_TITLE = 48555;
constexpr uint32_t TEXT_ACHIEVEMENT_DONE = 18943;
constexpr uint32_t TEXT_ACHIEVEMENT_PROGRESS = 46678;
constexpr uint32_t ART_ACHIEVEMENT_BACK = 110275;
constexpr uint32_t ART_UNLOCK_BACK = 464664;
constexpr uint32_t ART_UNLOCK_IMAGE = 464665;
constexpr uint32_t ART_UNLOCK_CLOSE = 54096;
constexpr uint32_t ART_UNLOCK_CLOSE_HOVER = 54095;
constexpr uint32_t PREF_VALUE_HERO_TAB = 23;
constexpr uint32_t HERO_TAB_ACHIEVEMENTS = 4;
constexpr uint32_t SOUND_UNLOCK_CLOSED = 7;

enum : int32_t {
    POPUP_CHILD_ICON = 0,
    POPUP_CHILD_NAME = 1,
    POPUP_CHILD_POINTS = 2,
    POPUP_CHILD_PROGRESS = 3,
    POPUP_CHILD_TITLE = 4,
};
enum : int32_t {
    UNLOCK_CHILD_CLOSE = 0,
    UNLOCK_CHILD_IMAGE = 1,
    UNLOCK_CHILD_TITLE = 2,
    UNLOCK_CHILD_DESCRIPTION = 3,
};

}  // namespace

//============================================================================
// Banner contents
//============================================================================

void CAlertContentsBannerFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
    AlertCreateBannerText(self, CtlFilteredTextProc);
    FrameTimerSet(self, BANNER_TIMER_SHOW, 0.5f);
    m_sweepTime = 0.0f;
    m_sweep = true;
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// Covers a banner that is removed while its sound is still held, before the wait timer has
// released it.
void CAlertContentsBannerFrame::Teardown() {
    ReleaseSound();
}

// Clearing the pointer makes a second call harmless, which happens when the wait timer has
// released the sound and Teardown follows.
void CAlertContentsBannerFrame::ReleaseSound() {
    if (m_sound)
        m_sound->Release();
    m_sound = nullptr;
}

// A null text clears the banner's line, and a sound id of 0 means silence.
void CAlertContentsBannerFrame::SetContents(const wchar* codedText, uint32_t soundId) {
    if (const FrameId text = FrameGetChild(ThisFrame(), 0))
        CtlTextSetText(text, codedText ? codedText : u"");
    m_soundId = soundId;
}

// Without sound the fade-in starts 0.5 s after Create, the fade-out at 3 s, and the frame is
// destroyed at 4 s. A longer sound holds the banner open until it has ended.
void CAlertContentsBannerFrame::Timer(uint32_t timerId) {
    const FrameId self = ThisFrame();
    const FrameId text = FrameGetChild(self, 0);
    switch (timerId) {
        case BANNER_TIMER_SHOW:
            if (text)
                FrameFadeOpacity(text, 0, 0.0f, 1.0f, 0.5f);
            FrameTimerSet(self, BANNER_TIMER_HOLD, 0.5f);
            if (m_soundId)
                if (Audio::IContext* audio = AudioContext()) {
                    m_sound = audio->CreateVoiceScript(static_cast<int>(m_soundId), nullptr, 0);
                    if (m_sound)
                        m_sound->Start();
                }
            break;
        case BANNER_TIMER_HOLD:
            FrameTimerSet(self, BANNER_TIMER_WAIT, 2.0f);
            break;
        case BANNER_TIMER_WAIT:
            // Looks again every quarter second while the sound plays. If it stops 3.6 s after
            // Create, the checks at 3, 3.25 and 3.5 s find it playing, the one at 3.75 s starts
            // the fade-out, and the frame goes at 4.75 s.
            if (m_sound && m_sound->IsPlaying()) {
                FrameTimerSet(self, BANNER_TIMER_WAIT, 0.25f);
                break;
            }
            ReleaseSound();
            if (text)
                FrameFadeOpacity(text, 0, 1.0f, 0.0f, 1.0f);
            // The advance message is left on if the sweep is still running, since the sweep turns
            // it off itself when it ends.
            if (!m_sweep)
                FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
            FrameTimerSet(self, BANNER_TIMER_END, 1.0f);
            break;
        case BANNER_TIMER_END:
            if (!m_sweep)
                FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
            // The fade-out set by the wait timer also lasts one second, so the text is gone by
            // now. No member is used after this call.
            FrameDestroy(self);
            break;
        default:
            break;
    }
}

void CAlertContentsBannerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>())
                Timer(timer->timerId);
            break;
        case FRAME_MSG_ADVANCE:
            // Ignores a step that arrives after the sweep has ended, so the time is not counted
            // on.
            if (!m_sweep)
                break;
            if (const float* seconds = p1.As<const float>())
                m_sweepTime += seconds[0];
            if (m_sweepTime >= 1.0f) {
                m_sweep = false;
                FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            }
            // The step that ends the sweep also asks for new content; otherwise the last sweep
            // picture would stay on the banner.
            FrameInvalidateContent(ThisFrame());
            break;
        default:
            AlertBannerMessage(ThisFrame(), msgId, p1, m_sweep ? &m_sweepTime : nullptr, true);
            break;
    }
}

int32_t CAlertContentsBannerFrame::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

//============================================================================
// Achievement pop-up
//============================================================================

int32_t CAlertAchievementGenericFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CAlertAchievementGenericFrame>>(hdr, p1, p2);
}

// The children are chosen once, from the player's progress at this moment. Without a player or
// achievement manager the counts stay 0, so the pop-up describes the first tier with no progress.
void CAlertAchievementGenericFrame::Create(const FrameParam* createParam) {
    const AlertAchievementParam* param = createParam ? createParam->As<const AlertAchievementParam>() : nullptr;
    ASSERTMSG(param, "msg.createParam");
    const FrameId self = ThisFrame();
    if (param) {
        m_alertId = param->alertId;
        m_achievement = param->achievement;
    }
    const auto* achievement = reinterpret_cast<const Content::CAchievementDef*>(m_achievement);
    uint32_t tierCount = 0, completed = 0, current = 0;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (achievement && player && player->GetAchievementMgr())
        player->GetAchievementMgr()->GetAchievementProgress(achievement, &tierCount, &completed, nullptr, nullptr,
                                                            &current);
    // The number of completed tiers is also the index of the next one. With three tiers and one
    // completed, Get(1) returns the second; with three completed there is no next tier and the
    // pointer stays null.
    const uint32_t tiers = achievement ? achievement->m_Tier.count : 0;
    const Content::CAchievementTier* tier =
        achievement && completed < tiers ? achievement->m_Tier.Get(completed) : nullptr;
    if (const FrameId icon = FrameCreate(self, 0xB0, POPUP_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc,
                                         nullptr)) {
        FrameSetZOrder(icon, 0);
        // An achievement without an icon file keeps an empty image frame, so Layout still has an
        // icon child to place.
        if (achievement && achievement->GetFileIcon().str)
            if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon))
                image->SetImage(achievement->GetFileIcon().str, {64.0f, 64.0f});
    }
    if (const FrameId title = CreateText(self, 0x30, POPUP_CHILD_TITLE, TextEncodeId(TEXT_ACHIEVEMENT_TITLE), 4))
        FrameSetZOrder(title, 1);
    uint32_t nameId = 0;
    if (achievement)
        achievement->GetTextName(&nameId);
    if (const FrameId name = CreateText(self, 0x30, POPUP_CHILD_NAME, nameId ? ContentTextToString(nameId) : u"", 3))
        FrameSetZOrder(name, 2);
    // No points child is made when the tier gives none or when there is no next tier.
    if (const int32_t points = tier ? tier->GetPoints() : 0; points > 0)
        if (const FrameId icon = FrameCreate(self, 0x30, POPUP_CHILD_POINTS, AchPointsProc, nullptr))
            if (Achievements::CPointsFrame* frame = Achievements::CPointsFrame::FromFrameId(icon)) {
                frame->SetPoints(static_cast<uint32_t>(points));
                frame->SetSize(0);
                frame->SetKind(0);
            }
    // An achievement with no tiers does not count as done, although 0 completed equals 0 tiers; it
    // gets the progress text with a target of 0.
    const bool done = tiers && completed >= tiers;
    // The count is raised to at least 0 before the cast, because a negative value would turn into
    // a huge unsigned target.
    const uint32_t target = tier ? static_cast<uint32_t>(std::max(tier->GetCount(), 0)) : 0;
    CreateText(self, 0x30, POPUP_CHILD_PROGRESS,
               done ? TextEncodeId(TEXT_ACHIEVEMENT_DONE)
                    : TextEncodeIdArgs(TEXT_ACHIEVEMENT_PROGRESS, {TextParamNumber(1, current), TextParamNumber(2, target)}),
               6);
    FrameSetOwnOpacity(self, true);
    Attach();
    FrameMouseEnable(self, 0x11);
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// However the pop-up is closed, its alert goes with it. The ids 0 and 0xFFFFFFFF name no alert to
// dismiss and are skipped. Detach pairs with Attach in Create.
void CAlertAchievementGenericFrame::Teardown() {
    if (m_alertId != 0xFFFFFFFFu && m_alertId)
        AlertModule()->DismissAlertById(m_alertId);
    Detach();
}

// Opens the hero dialog on the achievements tab for a left click. The alert must still exist; if
// it has been dismissed in the meantime, the click is logged and has no other effect.
void CAlertAchievementGenericFrame::Activate() {
    if (!AlertModule()->IsInitialized() || !m_alertId || !AlertModule()->GetAlertById(m_alertId)) {
        LogPrintf(LOG_ERROR, "Alert: the achievement pop-up's alert %u is gone", m_alertId);
        return;
    }
    // The tab is stored before the dialog is opened, so that the choice is already in place at
    // that point.
    PrefSetValue(PREF_VALUE_HERO_TAB, HERO_TAB_ACHIEVEMENTS);
    if (CDialogMgr* dialogs = UiGetDialogMgr())
        dialogs->OpenHero();
    // The achievements page shows the tracked achievement.
    const auto* achievement = reinterpret_cast<const Content::CAchievementDef*>(m_achievement);
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (achievement && player && player->GetAchievementMgr())
        player->GetAchievementMgr()->SetTrackedAchievement(achievement->GetDataId());
}

// Works on one rectangle that shrinks as parts are placed: the icon takes the left side, 5 units
// are trimmed on three sides, and the texts are stacked from the top.
void CAlertAchievementGenericFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF r = rec.content;
    if (const FrameId icon = FrameGetChild(self, POPUP_CHILD_ICON)) {
        const Vec2 size = FrameMeasureNativeSize(icon, {64.0f, 64.0f});
        // Centres the icon vertically: a 64-unit icon in a content area 84 high starts 10 below
        // the top.
        FrameSetPlacement(icon, {r.x0, r.y0 + (r.y1 - r.y0 - size.y) * 0.5f}, size);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, size.x);
    }
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &r, 5.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &r, 5.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, 5.0f);
    if (const FrameId points = FrameGetChild(self, POPUP_CHILD_POINTS)) {
        // The points are placed in a copy, so they take no room from the texts, which keep their
        // full width.
        RectF copy = r;
        FramePlaceInMargins(points, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT, &copy, nullptr);
    }
    constexpr uint32_t STACK = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    for (int32_t code : {POPUP_CHILD_TITLE, POPUP_CHILD_NAME})
        if (const FrameId text = FrameGetChild(self, code))
            FramePlaceInMargins(text, STACK, &r, nullptr);
    // Indents the progress line by 10 from the title and name; the top of the rectangle is already
    // below them.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, 10.0f);
    if (const FrameId progress = FrameGetChild(self, POPUP_CHILD_PROGRESS))
        FramePlaceInMargins(progress, STACK, &r, nullptr);
}

void CAlertAchievementGenericFrame::BuildContent(const FrameBuildContentRec& content) const {
    wchar art[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(ART_ACHIEVEMENT_BACK, art))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(art, 1);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterialInt(material, 512, 128);
    item.SetModelRect(content.content);
    // The fractions cut a region of 256 by 64 from the 512 by 128 picture, which matches the
    // pop-up's smallest size. It is stretched when long texts make the frame taller.
    item.SetTextureRect({256.0f / 512.0f, 1.0f - 69.0f / 128.0f, 1.0f, 1.0f - 5.0f / 128.0f});
    // Full brightness under the mouse, otherwise 192 of 255, about 75 percent, so the pop-up
    // lights up when pointed at.
    item.SetColor(m_hover ? 0xFFFFFFFFu : 0xFFC0C0C0u);
    FrameAddContent(ThisFrame(), item);
    RefCountPtrRelease(material);
}

void CAlertAchievementGenericFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1))
                m_hover = msg->inside != 0;
            // The hover state shows only through the background colour, so the content has to be
            // rebuilt to make the change visible.
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                Activate();
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

// The texts are measured against the room Layout leaves: 256 less the 64 icon and two insets of 5
// is 182. Line heights of 20, 18 and 16 add up to 54 and give the minimum of 64; heights of 30, 25
// and 20 give 75.
int32_t CAlertAchievementGenericFrame::NativeSize(FrameParam p1) {
    float height = 0.0f;
    for (int32_t code : {POPUP_CHILD_TITLE, POPUP_CHILD_NAME, POPUP_CHILD_PROGRESS})
        if (const FrameId text = FrameGetChild(ThisFrame(), code))
            height += FrameMeasureNativeSize(text, {182.0f, 59.0f}).y;
    AnswerSize(p1, {256.0f, std::max(64.0f, height)});
    return 0;
}

//============================================================================
// Level-up unlock contents
//============================================================================

namespace {
constexpr uint32_t TEXT_LITERAL = 49787;
}  // namespace

// The unlock table gives no texts of its own: a plain title, and the keys
// that open what the level brought.
const wchar* AlertLevelUpUnlockTitle() {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(7, u"New at This Level")});
}

// Puts the sentence together from coded pieces. Two keys give "Press A or B to see what is new.",
// one key leaves out the " or " part, and no key at all returns null, so that the prompt gets no
// description text.
const wchar* AlertLevelUpUnlockDescription(uint32_t hotkey0, uint32_t hotkey1) {
    const bool first = hotkey0 != ::Alert::ALERT_HOTKEY_NONE;
    const bool second = hotkey1 != ::Alert::ALERT_HOTKEY_NONE;
    if (!first && !second)
        return nullptr;
    const wchar* text = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(7, u"Press ")});
    if (first)
        text = TextAppendCodedArgs(text, HintKeyName(hotkey0), {});
    if (first && second)
        text = TextAppendIdArgs(text, TEXT_LITERAL, {TextParamString(7, u" or ")});
    if (second)
        text = TextAppendCodedArgs(text, HintKeyName(hotkey1), {});
    return TextAppendIdArgs(text, TEXT_LITERAL, {TextParamString(7, u" to see what is new.")});
}

// Registers before Create has run, so that a dismissal is heard for the whole life of the object.
// The destructor must take the pointer out of the alert module again.
CAlertContentsLevelUpUnlockFrame::CAlertContentsLevelUpUnlockFrame() {
    AlertModule()->AddNotify(this);
    m_registered = true;
}

CAlertContentsLevelUpUnlockFrame::~CAlertContentsLevelUpUnlockFrame() {
    if (m_registered)
        AlertModule()->RemoveNotify(this);
}

int32_t CAlertContentsLevelUpUnlockFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CAlertContentsLevelUpUnlockFrame>>(hdr, p1, p2);
}

void CAlertContentsLevelUpUnlockFrame::Create(const FrameParam* createParam) {
    const uint32_t* param = createParam ? createParam->As<const uint32_t>() : nullptr;
    ASSERTMSG(param, "param");
    const FrameId self = ThisFrame();
    m_alertId = param ? *param : 0;
    const ::Alert::IAlert* alert =
        m_alertId && AlertModule()->IsInitialized() ? AlertModule()->GetAlertById(m_alertId) : nullptr;
    // The type check is also what permits the static_cast further down. On failure no children are
    // made, and the parent is told that this prompt has ended.
    if (!alert || alert->GetType() != ::Alert::ALERT_TYPE_LEVEL_UP_UNLOCK) {
        // The queue shows prompts in their turn; by then the alert may have
        // been replaced or dropped.
        LogPrintf(LOG_ERROR, "Alert: level-up unlock %u is no longer an unlock alert; its prompt is dropped",
                  m_alertId);
        FrameNotifyParent(self, FRAME_NOTIFY_EX, 0, nullptr);
        return;
    }
    wchar close[FILE_ID_PATH_CHARS] = {}, closeHover[FILE_ID_PATH_CHARS] = {};
    if (FileMakeIdPath(ART_UNLOCK_CLOSE, close) && FileMakeIdPath(ART_UNLOCK_CLOSE_HOVER, closeHover)) {
        const CtlBtnIconParams button = {32.0f, 32.0f, {4.0f, 4.0f, 28.0f, 28.0f}, {close, closeHover, nullptr, nullptr}};
        FrameCreate(self, FRAME_STYLE_PARENT_LAYOUT, UNLOCK_CHILD_CLOSE, CtlBtnIconProc, &button);
    }
    const auto* unlock = static_cast<const ::Alert::CAlertLevelUpUnlock*>(alert);
    CreateText(self, 0x30, UNLOCK_CHILD_TITLE, AlertLevelUpUnlockTitle(), 11);
    if (const FrameId image = FrameCreate(self, 0xB0, UNLOCK_CHILD_IMAGE, &SimpleImage::CSimpleImageFrame::Proc,
                                          nullptr)) {
        wchar art[FILE_ID_PATH_CHARS] = {};
        if (FileMakeIdPath(ART_UNLOCK_IMAGE, art))
            if (SimpleImage::CSimpleImageFrame* picture = SimpleImage::CSimpleImageFrame::FromFrameId(image))
                picture->SetImage(art, {128.0f, 128.0f}, {16.0f, 8.0f, 124.0f, 128.0f});
    }
    CreateText(self, 0x30, UNLOCK_CHILD_DESCRIPTION,
               AlertLevelUpUnlockDescription(unlock->Hotkey0(), unlock->Hotkey1()), 3);
    FrameMouseEnable(self, 0x11);
}

// This is where the panel closes, whether the dismissal came from its own close button or from
// elsewhere. Dismissals of other alerts are ignored.
void CAlertContentsLevelUpUnlockFrame::OnAlertDismissed(const ::Alert::IAlert* alert) {
    if (alert && alert->GetId() == m_alertId)
        FrameDestroy(ThisFrame());
}

// Does not destroy the frame directly: it dismisses the alert, and OnAlertDismissed removes the
// panel. The sound is optional, so a missing audio context does not keep the panel open.
void CAlertContentsLevelUpUnlockFrame::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.childCode != UNLOCK_CHILD_CLOSE || rec.notifyId != FRAME_NOTIFY_EX)
        return;
    if (Au::IAuContext* audio = AuContext())
        audio->PlayCue(SOUND_UNLOCK_CLOSED);
    AlertModule()->DismissAlertById(m_alertId);
}

// One working rectangle is narrowed step by step, so the order of these calls sets the positions.
// The close button comes first, because the width it consumes keeps the title clear of it.
void CAlertContentsLevelUpUnlockFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const RectF r = rec.content;
    RectF p = r;
    constexpr uint32_t TOP_LEFT_HEIGHT =
        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &p, 20.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &p, 16.0f);
    if (const FrameId close = FrameGetChild(self, UNLOCK_CHILD_CLOSE))
        FramePlaceInMargins(close, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &p, nullptr);
    // Restores the full bottom edge for the parts below. The top inset stays, so the title starts
    // 20 + 26 = 46 below the content top.
    p.y1 = r.y1;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &p, 26.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &p, 60.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &p, 12.0f);
    if (const FrameId title = FrameGetChild(self, UNLOCK_CHILD_TITLE))
        FramePlaceInMargins(title, TOP_LEFT_HEIGHT, &p, nullptr);
    // Goes back to the full width for the picture and description but keeps the top edge, which
    // now lies under the title.
    p.x0 = r.x0;
    p.x1 = r.x1;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &p, 57.8894f);
    if (const FrameId image = FrameGetChild(self, UNLOCK_CHILD_IMAGE))
        FramePlaceInMargins(image, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &p, nullptr);
    // The picture consumed its width, so the description starts to its right, 8 lower than the
    // picture's top and 50 short of the right edge.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &p, 8.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &p, 1.28643f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &p, 50.0f);
    if (const FrameId description = FrameGetChild(self, UNLOCK_CHILD_DESCRIPTION))
        FramePlaceInMargins(description, TOP_LEFT_HEIGHT, &p, nullptr);
}

void CAlertContentsLevelUpUnlockFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                WidgetDrawFilePicture(ThisFrame(), ART_UNLOCK_BACK, 1, {512.0f, 256.0f}, content->content);
            break;
        default:
            break;
    }
}

// The fixed size equals that of the background picture, which is therefore drawn unscaled when the
// frame gets the size it asks for.
int32_t CAlertContentsLevelUpUnlockFrame::NativeSize(FrameParam p1) {
    AnswerSize(p1, {512.0f, 256.0f});
    return 0;
}

}  // namespace Alert
}  // namespace Ui
