/*
 * Runs the minor and major slots of a trait line. SetTrait is the entry point for both: it drops
 * the old children and listeners, stores the new character, line and index, registers for changes
 * and creates the child frames. Later callbacks lead to UpdateState, which rereads the points
 * spent and decides what is locked or blank. A minor slot just shows its fixed trait. A major slot
 * also has a button that opens a list; the pick goes to the trait manager, whose change callback
 * then refreshes the image. Children are looked up by code at each use.
 */
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrTraitSlot.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Trait/TraitWrapper.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/ToolTip/TtTrait.h"
#include "Game/Ui/Widgets/Trait/TraitImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui {
namespace {

constexpr uint32_t TEXT_LINE_NAME_BASE = 49545;
// Highest line type ChtrLineName accepts; a larger one is logged and treated as type 0.
constexpr uint32_t LINE_TYPE_LAST = 64;
constexpr uint32_t TEXT_MAJOR_LOCKED = 49671;
constexpr uint32_t TEXT_MAJOR_OPEN = 49106;
constexpr uint32_t TEXT_SELECT = 48935;
constexpr uint32_t ART_SELECT = 357077;
constexpr float OPACITY_SMOOTH_RUNNING = 0.1f;
// Distance from the target opacity below which the fade ends at exactly the target.
constexpr float OPACITY_SNAP = 0.001f;
constexpr Vec2 DEFAULT_SIZE = {50.0f, 50.0f};

const Content::CTraitDef* TraitOf(const Content::IContentDef* def) {
    return Content::ContentDefCast<Content::CTraitDef>(def);
}

CharClient::CTraitMgr* TraitMgrOf(CharClient::ICharacter* character) {
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    return player ? player->GetTraitMgr() : nullptr;
}

// The most points the character's unlocked tier allows in a line. UpdateState uses it to tell a
// slot that more points can still open from one beyond the current tier, which is shown blank.
uint32_t TierCap(const CharClient::ICharacter* character) {
    return ConstCharTraitTierMaxPoints(TraitGetUnlockedTier(character));
}

void OpenTraitTip(FrameId parent, int32_t code, const Content::CTraitDef* trait, CharClient::ICharacter* character) {
    Skills::SkDestroyChild(parent, code);
    // The tip receives a pointer to this local, which is gone once the function returns, so the
    // tip has to take what it needs from it while it is being created.
    const TtTraitParam param = {trait, character};
    CtlDialogCreateDefault(parent, code, 0, TtTraitProc, &param);
}

}  // namespace

// Finds the unlock point by trying each point total from 1 up to the cap of tier 3 and returning
// the first at which the count of open slots reaches index + 1. For index 1 that is the first
// total with two open slots. Returns 0 when the cap is reached without opening the slot.
uint32_t ChtrSlotUnlockPoint(bool major, uint32_t index) {
    const uint32_t cap = ConstCharTraitTierMaxPoints(3);
    for (uint32_t p = 1; p <= cap; ++p)
        if ((major ? ConstCharTraitMajorCount(p) : ConstCharTraitMinorCount(p)) >= index + 1)
            return p;
    return 0;
}

const wchar* ChtrLineName(uint32_t lineType) {
    if (lineType > LINE_TYPE_LAST) {
        LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'lineType' (%u)", lineType);
        lineType = 0;
    }
    // Line names are looked up as consecutive text ids from the base, so type 3 reads 49545 + 3 =
    // 49548.
    return TextEncodeId(TEXT_LINE_NAME_BASE + lineType);
}

// Tests the point against four slanted edges, two through the top centre and two through the
// bottom centre. For a 128 x 128 slot the left border x = 0 hits only from about y = 37 to y = 93,
// so the corners of the rect miss.
bool ChtrMajorSlotHit(float x, float y, float width, float height) {
    const float c = std::cos(60.0f * 3.14159265f / 180.0f), s = std::sin(60.0f * 3.14159265f / 180.0f);
    struct Edge {
        float px, py, nx, ny;
    };
    // Each edge is a point on the line and a normal facing out of the shape. The bottom pair
    // starts 2 units below the rect's height, which widens the hit area slightly at that end.
    const Edge edges[4] = {{width / 2.0f, 0.0f, -c, -s},
                           {width / 2.0f, 0.0f, c, -s},
                           {width / 2.0f, height + 2.0f, -c, s},
                           {width / 2.0f, height + 2.0f, c, s}};
    // A positive distance along any normal is outside. At x = 0, y = 20 with width 128 the first
    // edge gives 64 * 0.5 - 20 * 0.866 = 14.7, a miss; at y = 40 it gives -2.6 and the point
    // passes that edge. A point exactly on an edge counts as a hit.
    for (const Edge& e : edges)
        if ((x - e.px) * e.nx + (y - e.py) * e.ny > 0.0f)
            return false;
    return true;
}

//============================================================================
// Minor slot
//============================================================================

namespace CharacterTraits {

void CTraitSlotMinor::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0x17);
}

// Rebinds the slot in two steps, first releasing the old binding and then making the new one. A
// null traitLine just empties the slot. Repeating the current arguments changes nothing, so the
// image is not rebuilt.
void CTraitSlotMinor::SetTrait(const Content::CProfessionTraitLine* traitLine, int32_t minorTraitIndex,
                               CharClient::ICharacter* character) {
    if (traitLine == m_traitLine && minorTraitIndex == m_minorTraitIndex && character == m_character)
        return;
    // m_character, m_traitLine and m_traitMgr are set together further down, so a set character
    // means there are children and a listener to release. The listener must go before m_traitMgr
    // is cleared, or the old manager would keep calling this slot.
    if (m_character) {
        FrameDestroyChildren(ThisFrame());
        m_traitLine = nullptr;
        m_minorTraitIndex = -1;
        if (m_traitMgr)
            m_traitMgr->RemoveNotify(this);
        m_traitMgr = nullptr;
        m_character = nullptr;
    }
    if (traitLine) {
        ASSERTMSG(character, "character");
        ASSERTMSG(!character || character->IsPlayer(), "character->IsPlayer()");
        const bool inRange =
            minorTraitIndex >= 0 && static_cast<uint32_t>(minorTraitIndex) < traitLine->GetMinorTraitCount();
        ASSERTMSG(inRange, "minorTraitIndex < traitLine->GetMinorTraitCount()");
        CharClient::CTraitMgr* mgr = TraitMgrOf(character);
        ASSERTMSG(mgr, "m_character->GetPlayer()->GetTraitMgr()");
        // Nothing has been stored yet, so bad arguments leave the slot empty rather than half
        // bound.
        if (!character || !inRange || !mgr)
            return;
        m_traitLine = traitLine;
        m_minorTraitIndex = minorTraitIndex;
        m_character = character;
        m_traitMgr = mgr;
        m_traitMgr->AddNotify(this);
        FrameCreate(ThisFrame(), 0x30, TRAIT_SLOT_MINOR_CHILD_IMAGE, &CTraitImage::Proc, nullptr);
        // Needs the members and the image child from the lines above, since UpdateState returns
        // early without them.
        UpdateState();
        if (CTraitImage* image = CTraitImage::FromFrameId(FrameGetChild(ThisFrame(), TRAIT_SLOT_MINOR_CHILD_IMAGE))) {
            image->SetTrait(TraitOf(traitLine->GetMinorTrait(static_cast<uint32_t>(minorTraitIndex))));
            image->SetNumber(ChtrSlotUnlockPoint(false, static_cast<uint32_t>(minorTraitIndex)));
        }
    }
    UpdateTooltip();
    FrameInvalidateContent(ThisFrame());
}

void CTraitSlotMinor::UpdateState() const {
    CTraitImage* image = CTraitImage::FromFrameId(FrameGetChild(ThisFrame(), TRAIT_SLOT_MINOR_CHILD_IMAGE));
    if (!image || !m_traitMgr || !m_traitLine)
        return;
    const uint32_t spent = m_traitMgr->GetLinePoints(m_traitLine->GetLineType());
    const uint32_t index = static_cast<uint32_t>(m_minorTraitIndex);
    // Slots open in index order: if the spent points open one minor trait, index 0 is unlocked and
    // index 1 is locked.
    image->SetLocked(index >= ConstCharTraitMinorCount(spent));
    // Same comparison with the tier's cap instead of the points spent: the slot is blank if even a
    // full line at the current tier would not open it.
    image->SetBlank(index >= ConstCharTraitMinorCount(TierCap(m_character)));
}

// Rebuilds the tip from nothing each time. As m_mouseOver outlives a SetTrait call, a slot rebound
// under the cursor gets the tip of its new trait without a new mouse message.
void CTraitSlotMinor::UpdateTooltip() {
    Skills::SkDestroyChild(ThisFrame(), TRAIT_SLOT_MINOR_CHILD_TOOLTIP);
    if (!m_traitLine || !m_mouseOver)
        return;
    const Content::CTraitDef* trait = TraitOf(m_traitLine->GetMinorTrait(static_cast<uint32_t>(m_minorTraitIndex)));
    if (!trait) {
        LogPrintf(LOG_ERROR, "Ui: the minor trait slot has no trait (traitDef)");
        return;
    }
    OpenTraitTip(ThisFrame(), TRAIT_SLOT_MINOR_CHILD_TOOLTIP, trait, m_character);
}

void CTraitSlotMinor::OnLinePointsChanged(CharClient::CTraitMgr* mgr, uint32_t lineKey) {
    if (mgr == m_traitMgr && m_traitLine && lineKey == m_traitLine->GetLineType())
        UpdateState();
}

// Clearing the slot calls RemoveNotify on this manager, so it must still be usable while it sends
// this callback.
void CTraitSlotMinor::OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) {
    if (mgr == m_traitMgr)
        SetTrait(nullptr, -1, nullptr);
}

void CTraitSlotMinor::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
            m_mouseOver = msg->inside != 0;
            if (CTraitImage* image = CTraitImage::FromFrameId(FrameGetChild(ThisFrame(), TRAIT_SLOT_MINOR_CHILD_IMAGE)))
                image->SetHovering(m_mouseOver);
            UpdateTooltip();
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            if (const FrameId image = FrameGetChild(ThisFrame(), TRAIT_SLOT_MINOR_CHILD_IMAGE))
                FrameSetRect(image, rec->content);
    }
}

// The size goes out through the pointer in the query record, not the return value. A bound slot
// takes its image's size, an empty one 50 x 50.
int32_t CTraitSlotMinor::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = m_character ? Skills::SkMeasure(FrameGetChild(ThisFrame(), TRAIT_SLOT_MINOR_CHILD_IMAGE))
                                         : DEFAULT_SIZE;
    return 0;
}

}  // namespace CharacterTraits

//============================================================================
// Major slot
//============================================================================

void CTraitSlotMajor::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0x17);
    // The opacity fade of the button is stepped on this message in FrameMessage.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Works like the minor slot's SetTrait, but here a null character empties the slot. It also
// listens to the character, because the character's state can close the choice even when the
// points allow it.
void CTraitSlotMajor::SetTrait(CharClient::ICharacter* character, const Content::CProfessionTraitLine* traitLine,
                               int32_t majorTraitIndex) {
    if (character == m_character && traitLine == m_traitLine && majorTraitIndex == m_majorTraitIndex)
        return;
    if (m_character) {
        FrameDestroyChildren(ThisFrame());
        m_traitLine = nullptr;
        m_majorTraitIndex = -1;
        // The cast picks one listener base of this class. Removal has to pass the same base
        // pointer that AddNotify was given below.
        m_character->RemoveNotify(static_cast<CharClient::ICharacterNotify*>(this));
        if (m_traitMgr)
            m_traitMgr->RemoveNotify(this);
        m_traitMgr = nullptr;
        m_character = nullptr;
    }
    if (character) {
        ASSERTMSG(character->IsPlayer(), "character->IsPlayer()");
        CharClient::CTraitMgr* mgr = TraitMgrOf(character);
        ASSERTMSG(mgr, "m_character->GetPlayer()->GetTraitMgr()");
        // With no trait manager or no line the slot stays empty, and no listener is registered.
        if (!mgr || !traitLine)
            return;
        m_character = character;
        m_traitLine = traitLine;
        m_majorTraitIndex = majorTraitIndex;
        m_traitMgr = mgr;
        m_character->AddNotify(static_cast<CharClient::ICharacterNotify*>(this));
        m_traitMgr->AddNotify(this);
        Build();
    }
    UpdateTooltip();
}

void CTraitSlotMajor::Build() {
    const FrameId self = ThisFrame();
    wchar path[FILE_ID_PATH_CHARS] = {};
    const bool art = FileMakeIdPath(ART_SELECT, path);
    // The button region is in units of the 128 x 128 art. Layout repeats the same four numbers to
    // place the frame, so change both together.
    CtlBtnIconParams params = {128.0f, 128.0f, {20.0f, 89.0f, 108.0f, 125.0f}, {art ? path : nullptr, nullptr, nullptr, nullptr}};
    const FrameId button = FrameCreate(self, 0x830, TRAIT_SLOT_MAJOR_CHILD_BUTTON, CtlBtnIconProc, &params);
    if (button) {
        FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_SELECT), nullptr);
        FrameSetZOrder(button, 1);
    }
    FrameCreate(self, 0x30, TRAIT_SLOT_MAJOR_CHILD_IMAGE, &CTraitImage::Proc, nullptr);
    ShowChosenTrait();
    UpdateState();
    // UpdateState has just set the target, so copying it here makes a new slot start fully shown
    // or fully hidden. Without this the button would fade from whatever opacity the previous
    // binding left.
    m_opacity.m_value = std::clamp(m_opacity.m_target, 0.0f, 1.0f);
    m_opacity.m_velocity = 0.0f;
    if (const FrameId b = FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_BUTTON))
        FrameSetOpacity(b, m_opacity.m_value);
}

// An unbound slot counts as locked. The unsigned cast does the same for index -1, which becomes
// 4294967295 and is beyond any real count.
bool CTraitSlotMajor::IsLocked() const {
    if (!m_traitMgr || !m_traitLine)
        return true;
    return static_cast<uint32_t>(m_majorTraitIndex) >=
           ConstCharTraitMajorCount(m_traitMgr->GetLinePoints(m_traitLine->GetLineType()));
}

// Asks the manager for the current choice rather than keeping a copy. With nothing chosen the
// image gets a null trait but still shows the point at which the slot unlocks.
void CTraitSlotMajor::ShowChosenTrait() {
    if (!m_traitMgr || !m_traitLine)
        return;
    const Content::CTraitDef* chosen =
        m_traitMgr->GetLineTrait(m_traitLine->GetLineType(), static_cast<uint32_t>(m_majorTraitIndex));
    if (CTraitImage* image = CTraitImage::FromFrameId(FrameGetChild(ThisFrame(), TRAIT_SLOT_MAJOR_CHILD_IMAGE))) {
        image->SetTrait(chosen);
        image->SetNumber(ChtrSlotUnlockPoint(true, static_cast<uint32_t>(m_majorTraitIndex)));
    }
    UpdateTooltip();
}

// Derives everything that depends on points or character state in one pass, so the callbacks
// simply call it again. The button's opacity is not set here: only the target changes, and the
// advance message moves the value towards it.
void CTraitSlotMajor::UpdateState() {
    if (!m_character)
        return;
    const FrameId self = ThisFrame();
    const bool locked = IsLocked();
    // The server's state flag (bit 4) and a PvP match that fixes the traits
    // keep the choice closed.
    const PvpClient::IContext* pvp = PvpClientContext();
    const bool pvpFixed = pvp && pvp->IsSetting6Active() && MissionIsPvpMap();
    const bool usable = !locked && !m_character->IsFlag4() && !pvpFixed;
    if (CTraitImage* image = CTraitImage::FromFrameId(FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_IMAGE))) {
        image->SetLocked(locked);
        image->SetBlank(static_cast<uint32_t>(m_majorTraitIndex) >= ConstCharTraitMajorCount(TierCap(m_character)));
    }
    if (const FrameId button = FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_BUTTON))
        FrameEnable(button, usable);
    m_opacity.m_target = usable ? 1.0f : 0.0f;
    // A list that is already open must not outlive the right to choose, for example when the
    // character's state changes while the player is browsing.
    if (!usable)
        Skills::SkDestroyChild(self, TRAIT_SLOT_MAJOR_CHILD_SELECT);
    UpdateTooltip();
}

void CTraitSlotMajor::UpdateTooltip() {
    const FrameId self = ThisFrame();
    Skills::SkDestroyChild(self, TRAIT_SLOT_MAJOR_CHILD_TOOLTIP);
    if (!m_character || !m_mouseOver || !m_traitLine)
        return;
    const Content::CTraitDef* chosen =
        m_traitMgr ? m_traitMgr->GetLineTrait(m_traitLine->GetLineType(), static_cast<uint32_t>(m_majorTraitIndex))
                   : nullptr;
    // A chosen trait gets the full trait tip. An empty slot gets a text with the line's name,
    // worded by whether the slot is locked or waiting for a choice.
    if (chosen) {
        OpenTraitTip(self, TRAIT_SLOT_MAJOR_CHILD_TOOLTIP, chosen, m_character);
        return;
    }
    const std::u16string name = ChtrLineName(m_traitLine->GetLineType());
    Skills::SkTextTooltip(self, TRAIT_SLOT_MAJOR_CHILD_TOOLTIP,
                          TextEncodeIdArgs(IsLocked() ? TEXT_MAJOR_LOCKED : TEXT_MAJOR_OPEN,
                                           {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.c_str())}));
}

// The list child itself is the open state: if it exists the click closes it, otherwise a new one
// is filled from the line's major traits.
void CTraitSlotMajor::ToggleSelect() {
    const FrameId self = ThisFrame();
    if (FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_SELECT)) {
        Skills::SkDestroyChild(self, TRAIT_SLOT_MAJOR_CHILD_SELECT);
        return;
    }
    if (!m_traitMgr || !m_traitLine)
        return;
    // The list reports back through ITraitSelectNotify, so the pointer is cast to that base first;
    // with several bases its address can differ from that of the whole object.
    const FrameId list = FrameCreate(self, 0x95, TRAIT_SLOT_MAJOR_CHILD_SELECT, &TraitSelect::CTraitSelect::Proc,
                                     static_cast<ITraitSelectNotify*>(this));
    TraitSelect::CTraitSelect* select = TraitSelect::CTraitSelect::FromFrameId(list);
    if (!select)
        return;
    select->SetTitle(ChtrLineName(m_traitLine->GetLineType()));
    const Content::CTraitDef* chosen =
        m_traitMgr->GetLineTrait(m_traitLine->GetLineType(), static_cast<uint32_t>(m_majorTraitIndex));
    for (uint32_t i = 0; i < m_traitLine->GetMajorTraitCount(); ++i) {
        const Content::CTraitDef* trait = TraitOf(m_traitLine->GetMajorTrait(i));
        if (!trait) {
            LogPrintf(LOG_ERROR, "Ui: major trait %u of line %u is missing (traitDef)", i, m_traitLine->GetLineType());
            continue;
        }
        // Traits whose skill is not unlocked are still listed, with the negated result passed as a
        // flag. The last argument marks the entry that matches the current choice.
        select->AddEntry(trait, m_character, 0, m_traitMgr->IsTraitEquipped(trait),
                         !m_traitMgr->IsTraitSkillUnlocked(trait), trait == chosen);
    }
    // With no choice made, a null entry is added as the current one. Picking it just closes the
    // list, since OnTraitSelected ignores a null trait.
    if (!chosen)
        select->AddEntry(nullptr, m_character, 0, false, false, true);
}

// Sends the pick to the manager and closes the list. The image is not touched here; it follows
// when OnLineTraitChanged reports the change.
void CTraitSlotMajor::OnTraitSelected(FrameId selectFrame, const Content::CTraitDef* trait, uint32_t value) {
    (void)value;
    if (trait && m_traitMgr && m_majorTraitIndex >= 0)
        m_traitMgr->SelectMajorTrait(static_cast<uint32_t>(m_majorTraitIndex), trait);
    FrameDestroy(selectFrame);
}

// Character and trait manager can each end the binding. Whichever reports first clears both
// pointers, so a later report from the other no longer matches.
void CTraitSlotMajor::OnDestroy(CharClient::ICharacter* character) {
    if (character == m_character)
        SetTrait(nullptr, nullptr, -1);
}

// The value passed in is ignored; UpdateState reads the character's state again.
void CTraitSlotMajor::OnInCombatChanged(CharClient::ICharacter* character, uint32_t) {
    if (character == m_character)
        UpdateState();
}

// All slots of a line share its key, so the index must match too, or each slot would refresh when
// its neighbour's choice changes.
void CTraitSlotMajor::OnLineTraitChanged(CharClient::CTraitMgr* mgr, uint32_t lineKey, uint32_t traitIndex) {
    if (mgr == m_traitMgr && m_traitLine && lineKey == m_traitLine->GetLineType() &&
        static_cast<int32_t>(traitIndex) == m_majorTraitIndex)
        ShowChosenTrait();
}

void CTraitSlotMajor::OnLinePointsChanged(CharClient::CTraitMgr* mgr, uint32_t lineKey) {
    if (mgr == m_traitMgr && m_traitLine && lineKey == m_traitLine->GetLineType())
        UpdateState();
}

void CTraitSlotMajor::OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) {
    if (mgr == m_traitMgr)
        SetTrait(nullptr, nullptr, -1);
}

void CTraitSlotMajor::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        // Only narrows the result: a point outside the slanted shape is cleared to 0, and a point
        // inside keeps the value already there.
        case FRAME_MSG_HIT_TEST:
            if (const FrameHitTestRec* rec = p1.As<const FrameHitTestRec>())
                if (rec->result && !ChtrMajorSlotHit(rec->x, rec->y, rec->width, rec->height))
                    *rec->result = 0;
            break;
        // Passes a press with button 0 anywhere on the slot to the child button as a click. The
        // list is opened from the button's own clicked notification below, so both ways in share
        // one path.
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                if (m_character && msg->button == 0)
                    if (const FrameId button = FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_BUTTON))
                        FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                if (!m_character)
                    break;
                m_mouseOver = msg->inside != 0;
                if (CTraitImage* image = CTraitImage::FromFrameId(FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_IMAGE)))
                    image->SetHovering(m_mouseOver);
                UpdateTooltip();
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                if (rec->childCode == TRAIT_SLOT_MAJOR_CHILD_BUTTON && rec->notifyId == CTL_BTN_NOTIFY_CLICKED)
                    ToggleSelect();
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>()) {
                if (!m_character)
                    break;
                m_opacity.m_smoothTime = OPACITY_SMOOTH_RUNNING;
                const float before = m_opacity.m_value;
                m_opacity.Update(times[0]);
                m_opacity.m_value = std::clamp(m_opacity.m_value, 0.0f, 1.0f);
                // Ends the fade when the value is close enough or the step went past the target,
                // which makes the product of the two distances negative. A value of 0.9995 with
                // target 1 is 0.0005 away, so it becomes 1 and the velocity is cleared.
                if (std::fabs(m_opacity.m_value - m_opacity.m_target) < OPACITY_SNAP ||
                    (before - m_opacity.m_target) * (m_opacity.m_value - m_opacity.m_target) < 0.0f) {
                    m_opacity.m_value = m_opacity.m_target;
                    m_opacity.m_velocity = 0.0f;
                }
                // A finished fade leaves the value unchanged, so an idle slot makes no opacity
                // call.
                if (m_opacity.m_value != before)
                    if (const FrameId button = FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_BUTTON))
                        FrameSetOpacity(button, m_opacity.m_value);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

void CTraitSlotMajor::Layout(const FrameLayoutRec& rec) const {
    if (!m_character)
        return;
    const FrameId self = ThisFrame();
    const RectF& r = rec.content;
    if (const FrameId image = FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_IMAGE))
        FrameSetRect(image, r);
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    // The button region is given from the art's top (128 x 128).
    const RectF button = {r.x0 + w * 20.0f / 128.0f, r.y1 - h * 125.0f / 128.0f, r.x0 + w * 108.0f / 128.0f,
                          r.y1 - h * 89.0f / 128.0f};
    if (const FrameId b = FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_BUTTON))
        FrameSetRect(b, button);
    if (const FrameId list = FrameGetChild(self, TRAIT_SLOT_MAJOR_CHILD_SELECT))
        FrameSetRect(list, r);
}

// Measures the image child alone, so the button and an open list do not affect the slot's size.
int32_t CTraitSlotMajor::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = m_character ? Skills::SkMeasure(FrameGetChild(ThisFrame(), TRAIT_SLOT_MAJOR_CHILD_IMAGE))
                                         : DEFAULT_SIZE;
    return 0;
}

}  // namespace Ui

int32_t ChtrTraitSlotMinorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CharacterTraits::CTraitSlotMinor::Proc(hdr, p1, p2);
}

int32_t ChtrTraitSlotMajorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CTraitSlotMajor::Proc(hdr, p1, p2);
}
