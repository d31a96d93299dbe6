/*
 * Shows a feed of downed players, one line each with killer, skill and victim. The feed registers
 * with the combat tracker, filters its events and adds a line to a list control, then removes the
 * line that has become too old. Entry codes come from a counter that only grows, and it decides
 * both which line goes and whether the background is drawn. Each line creates its empty children
 * first and is filled once by Set.
 */
#include "Game/Ui/Widgets/Pvp/PvpKillFeed.h"

#include "Engine/Agent/AgentLinked.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Pvp/PvpArt.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Pvp {

namespace {

constexpr uint32_t LIST_STYLES = 0x230;
constexpr uint32_t TEXT_STYLES = 0x30;
constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr float ICON = 32.0f;
constexpr float SPACING = 4.0f;
constexpr float FEED_RIGHT_INSET = 25.0f;
// A quarter turn in radians, passed along with the background art.
constexpr float BACKGROUND_ROTATION = 1.5707964f;
constexpr Vec2 BACKGROUND_CENTRE = {375.0f, 64.0f};
constexpr Vec2 BACKGROUND_SIZE = {175.0f, 300.0f};
constexpr Vec2 BACKGROUND_ART = {512.0f, 256.0f};
constexpr Vec2 FEED_SIZE = {512.0f, 128.0f};
// Order of the cells in a line. The rules array in CPvpKillEntryFrame::Layout goes by the same
// positions, so the two must be changed together.
constexpr int32_t ROW_ORDER[] = {PVP_KILL_CHILD_KILLER_ICON, PVP_KILL_CHILD_KILLER_NAME, PVP_KILL_CHILD_SKILL,
                                 PVP_KILL_CHILD_VICTIM_NAME, PVP_KILL_CHILD_VICTIM_ICON};

SimpleImage::CSimpleImageFrame* Image(FrameId parent, int32_t code) {
    return SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(parent, code));
}

// Gives null for a null agent, a missing character context or an agent that is no character, so
// callers can pass an event's agents unchecked.
CharClient::CCharacter* CharacterOf(Agent::IAgent* agent) {
    CharClient::CContext* chars = agent ? CharClientContext() : nullptr;
    return chars ? chars->CharacterFindByAgent(agent) : nullptr;
}

// Leaves the image untouched if no path can be made for the file id.
void ShowFileArt(SimpleImage::CSimpleImageFrame* image, uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (image && FileMakeIdPath(fileId, path))
        image->SetImage(path, {ICON, ICON});
}

}  // namespace

//============================================================================
// Feed
//============================================================================

void CPvpKillAnnouncementsFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    if (CCombatTracker* tracker = UiGetCombatTracker()) {
        // The flag records that a registration exists, so that Teardown and OnTrackerShutdown
        // between them remove it once.
        tracker->AddNotify(this);
        m_combatTrackerRegd = true;
    }
    // The list is child 0, the code by which events and layout look it up.
    FrameCreate(ThisFrame(), LIST_STYLES, 0, CtlFrameListProc, nullptr);
}

void CPvpKillAnnouncementsFrame::Teardown() {
    if (m_combatTrackerRegd)
        if (CCombatTracker* tracker = UiGetCombatTracker())
            tracker->RemoveNotify(this);
    m_combatTrackerRegd = false;
}

// The tracker goes away before this frame does. Clearing the flag keeps a later Teardown from
// unregistering a second time.
void CPvpKillAnnouncementsFrame::OnTrackerShutdown() {
    ASSERTMSG(m_combatTrackerRegd, "m_combatTrackerRegd");
    if (m_combatTrackerRegd)
        if (CCombatTracker* tracker = UiGetCombatTracker())
            tracker->RemoveNotify(this);
    m_combatTrackerRegd = false;
}

// Accepts downed events whose victim is a player. The killer may be null, for example when the
// event has no source agent, and the line then shows the victim and skill alone.
void CPvpKillAnnouncementsFrame::OnCombatEvent(const ICombatTrackerEvent* event) {
    if (!event || event->GetType() != COMBAT_TRACKER_EVENT_TYPE_DOWNED)
        return;
    Agent::IAgent* target = event->GetTargetAgent();
    // A target that has a linked agent is skipped, so such an event adds no line.
    if (!target || AgentGetLinkedAgent(target))
        return;
    CharClient::CCharacter* killer = CharacterOf(event->GetSourceAgent());
    CharClient::CCharacter* victim = CharacterOf(target);
    if (!victim || !victim->IsPlayer())
        return;
    const FrameId list = FrameGetChild(ThisFrame(), 0);
    if (!list)
        return;
    // The code is taken only after all the checks have passed, so rejected events leave no holes
    // and one removal per new line is enough.
    const int32_t code = static_cast<int32_t>(m_nextEntryCode++);
    const FrameId line = CtlFrameListAddItem(list, 0, code, &CPvpKillEntryFrame::Proc, nullptr);
    if (CPvpKillEntryFrame* entry = CPvpKillEntryFrame::FromFrameId(line))
        entry->Set(killer, victim, event->GetSkill());
    // The five latest lines stay: the new line's code less five goes.
    if (static_cast<uint32_t>(code) >= PVP_KILL_FEED_LINES) {
        // With five lines kept, code 5 removes 0 and code 7 removes 2, leaving 3 to 7. Codes 0 to
        // 4 remove nothing.
        const int32_t oldest = code - static_cast<int32_t>(PVP_KILL_FEED_LINES);
        if (CtlFrameListGetItemFrameId(list, oldest))
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_REMOVE_ITEM, oldest, nullptr);
    }
    // The background depends on the entry counter, so the first line must trigger a redraw for it
    // to appear.
    FrameInvalidateContent(ThisFrame());
}

void CPvpKillAnnouncementsFrame::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, FEED_RIGHT_INSET);
    // The list is anchored at the bottom right, inside the inset.
    if (const FrameId list = FrameGetChild(ThisFrame(), 0))
        FramePlaceInMargins(list, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &margins, nullptr);
}

// Builds the rectangle around a centre point given relative to the content's corner. Content
// starting at 0, 0 gives x from 287.5 to 462.5 and y from -86 to 214, before the rotation that is
// passed along separately.
PvpArt PvpKillFeedBackground(const RectF& content) {
    const Vec2 centre = {content.x0 + BACKGROUND_CENTRE.x, content.y0 + BACKGROUND_CENTRE.y};
    const RectF rect = {centre.x - BACKGROUND_SIZE.x / 2.0f, centre.y - BACKGROUND_SIZE.y / 2.0f,
                        centre.x + BACKGROUND_SIZE.x / 2.0f, centre.y + BACKGROUND_SIZE.y / 2.0f};
    return {PVP_KILL_FEED_ART_BACKGROUND, BACKGROUND_ART, rect, 0xFFFFFFFFu, BACKGROUND_ROTATION};
}

void CPvpKillAnnouncementsFrame::BuildContent(const FrameBuildContentRec& content) {
    // Nothing is drawn until the first line has been added. The counter never returns to 0, so the
    // background stays from then on.
    if (m_nextEntryCode == 0)
        return;
    PvpDrawArt(ThisFrame(), PvpKillFeedBackground(content.content), 0);
}

void CPvpKillAnnouncementsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
    }
}

int32_t CPvpKillAnnouncementsFrame::NativeSize(FrameParam p1) {
    // The size is fixed, so the feed does not resize its surroundings as lines come and go.
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = FEED_SIZE;
    return 0;
}

//============================================================================
// Line
//============================================================================

void CPvpKillEntryFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // Images and texts are created empty. Set finds them by code, so it must run after Create.
    for (const int32_t code : {PVP_KILL_CHILD_SKILL, PVP_KILL_CHILD_KILLER_ICON, PVP_KILL_CHILD_VICTIM_ICON})
        CreateChild<SimpleImage::CSimpleImageFrame>(self, CHILD_STYLES, code, FrameParam(), this);
    for (const int32_t code : {PVP_KILL_CHILD_KILLER_NAME, PVP_KILL_CHILD_VICTIM_NAME})
        FrameCreate(self, TEXT_STYLES, code, CtlTextProc, nullptr);
}

void CPvpKillEntryFrame::Set(CharClient::ICharacter* killer, CharClient::ICharacter* victim, const void* skill) {
    const FrameId self = ThisFrame();
    // Fills one side of the line. A null character leaves that side's icon and name as they were
    // created.
    const auto show = [self](CharClient::ICharacter* character, int32_t iconCode, int32_t nameCode) {
        if (!character)
            return;
        const CharClient::CCoreStats* stats = character->GetCoreStats();
        if (SimpleImage::CSimpleImageFrame* icon = Image(self, iconCode))
            icon->SetImage(stats ? UiProfessionIcon(stats->GetProfessionValue(), false) : nullptr, {ICON, ICON});
        // The name is quoted in its one-line form before it reaches the text control as raw text.
        // The quoted string is a temporary that lives until the call returns, so its pointer must
        // not be kept here.
        if (const FrameId name = FrameGetChild(self, nameCode); name && character->GetName())
            CtlTextSetRawText(name, MarkupQuoted(character->GetName(), MARKUP_QUOTE_ONE_LINE).c_str());
    };
    show(killer, PVP_KILL_CHILD_KILLER_ICON, PVP_KILL_CHILD_KILLER_NAME);
    show(victim, PVP_KILL_CHILD_VICTIM_ICON, PVP_KILL_CHILD_VICTIM_NAME);
    // The skill arrives as an untyped pointer and must really point to an IContentDef, because the
    // static cast cannot check it. ContentDefCast then sorts out definitions that are not skills.
    const auto* skillDef = skill ? Content::ContentDefCast<Content::CSkillDef>(
                                       static_cast<const Content::IContentDef*>(skill))
                                 : nullptr;
    SimpleImage::CSimpleImageFrame* skillIcon = Image(self, PVP_KILL_CHILD_SKILL);
    // A missing skill, another kind of definition or a skill without an icon all end up with the
    // default art. A null image also takes that path, and ShowFileArt ignores it.
    if (skillDef && skillDef->GetFileIcon().str && skillIcon)
        skillIcon->SetImage(skillDef->GetFileIcon().str, {ICON, ICON});
    else
        ShowFileArt(skillIcon, PVP_KILL_FEED_ART_DEFAULT_SKILL);
}

void CPvpKillEntryFrame::Layout(const FrameLayoutRec& rec) {
    FrameMarginsParams icon = {FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT, ICON, ICON, 0, 0, 0, 0};
    // One entry per cell of ROW_ORDER: positions 0, 2 and 4 are icons held at 32 by 32, and the
    // null entries leave the names without a sizing rule.
    FrameMarginsParams* const rules[] = {&icon, nullptr, &icon, nullptr, &icon};
    SizingPlaceRow(ThisFrame(), rec.content, ROW_ORDER, 5, FRAME_MARGINS_PLACE_CENTER, FRAME_MARGINS_PLACE_RIGHT, SPACING,
                   false, rules);
    FrameInvalidateContent(ThisFrame());
}

void CPvpKillEntryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CPvpKillEntryFrame::NativeSize(FrameParam p1) {
    const FrameId self = ThisFrame();
    const auto size = [self](int32_t code) {
        const FrameId child = FrameGetChild(self, code);
        return child ? FrameGetNativeSize(child) : Vec2{0.0f, 0.0f};
    };
    const Vec2 killer = size(PVP_KILL_CHILD_KILLER_NAME), victim = size(PVP_KILL_CHILD_VICTIM_NAME);
    // Three icons plus 16 for the four gaps of 4 between five cells. Names 80 and 100 wide give
    // 180 + 96 + 16 = 292. The height never falls below that of an icon, even while the names are
    // empty.
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {killer.x + victim.x + 3.0f * ICON + 16.0f, std::max({killer.y, victim.y, ICON})};
    return 0;
}

}  // namespace Ui::Pvp
