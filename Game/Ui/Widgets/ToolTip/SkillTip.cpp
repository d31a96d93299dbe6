/*
 * Two tooltip frames present a skill, one with a full description and one with the learning
 * progress of a weapon slot. Each borrows a character pointer, registers for that character's
 * notifications and redraws by reading the current state again, not by using the values sent
 * along. When a part they listen to is destroyed, they drop the character. Registration and
 * release both work on the stored character, so they have to happen while the matching pointer is
 * still set.
 */
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace Ui::Tooltip {

namespace {

constexpr uint32_t DESCRIPTION_STYLES = 0xB0;
// MakeStats starts its attribute loop here, so index 0 is not read from the core stats as an
// attribute.
constexpr uint32_t STATS_ATTRIBUTE_FIRST = 1;
using SkillDescription::STATS_ATTRIBUTES;
using SkillDescription::STATS_ENDURANCE;
using SkillDescription::STATS_IS_PLAYER;
using SkillDescription::STATS_LEVEL;
using SkillDescription::STATS_PROFESSION;
constexpr uint32_t LEARNING_TEXT_STYLES = 0x30;
constexpr int32_t LEARNING_CHILD_TEXT = 0;
// Color and style are sent to the text control by address, so they need to be named constants and
// not literals.
constexpr uint32_t LEARNING_TEXT_COLOR = 0xFFFFFFFF;
constexpr uint32_t LEARNING_TEXT_FORMAT = 0x10;
constexpr int32_t LEARNING_TEXT_STYLE = 22;
constexpr uint32_t TEXT_LEARNING = 48689;

// Yields null for a null character and for one without a player, so callers need a single null
// check for the whole chain.
CharClient::CSkillMgr* SkillMgrOf(CharClient::ICharacter* character) {
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    return player ? player->GetSkillMgr() : nullptr;
}

}  // namespace

// The cast selects the ITFrameNotify base before the pointer is passed on untyped. In a class with
// several bases that address can differ from this.
void CSkillTipFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), DESCRIPTION_STYLES, SKILL_TIP_CHILD_DESCRIPTION,
                &SkillDescription::CSkillDescriptionRoot::Proc, static_cast<ITFrameNotify*>(this));
}

// Subscribe works on m_character, so clearing the pointer first would leave this frame registered
// with the character's parts.
void CSkillTipFrame::Teardown() {
    Subscribe(false);
    m_character = nullptr;
}

void CSkillTipFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>())
            WidgetFitFirstChild(ThisFrame(), layout);
    }
}

// The measured size travels back through the query record. The return value is 0 whether or not
// there was something to measure.
int32_t CSkillTipFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        WidgetMeasureFirstChild(ThisFrame(), query);
    return 0;
}

void CSkillTipFrame::SetSkill(CharClient::ICharacter* character, const Content::CSkillDef* skill) {
    Set(character, SKILL_TIP_SLOT_NONE, skill);
}

// Passes no skill, because Set looks it up from the slot.
void CSkillTipFrame::SetSkillbarSlot(CharClient::ICharacter* character, uint32_t slot) {
    Set(character, slot, nullptr);
}

// The single place where character, slot and skill change, also used with nulls to empty the tip.
// For a new character the old one is released before the pointer is overwritten. For the same one
// the registrations are left alone, so nothing is registered twice.
void CSkillTipFrame::Set(CharClient::ICharacter* character, uint32_t slot, const Content::CSkillDef* skill) {
    if (character != m_character) {
        Subscribe(false);
        m_character = character;
        Subscribe(true);
    }
    m_skillbarSlot = slot;
    // A slot takes precedence over the skill passed in. A character without a skillbar or a slot
    // beyond the bar gives a null skill, and the range is tested before the bar is asked.
    if (m_character && slot != SKILL_TIP_SLOT_NONE) {
        const CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
        skill = skillbar && slot < CharClient::CHAR_SKILLBAR_SLOTS ? skillbar->GetSlotSkillDefForPreview(slot)
                                                                   : nullptr;
    }
    m_skill = skill;
    Refresh();
}

// Adds or removes this frame on each part the character has and skips those it lacks. Keep both
// directions in the one function, so that a newly added source is also released.
void CSkillTipFrame::Subscribe(bool add) {
    if (!m_character)
        return;
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        add ? stats->RegisterNotify(this) : stats->UnregisterNotify(this);
    if (CharClient::CEndurance* endurance = m_character->GetEndurance())
        add ? endurance->RegisterNotify(this) : endurance->UnregisterNotify(this);
    if (CharClient::CSkillbar* skillbar = m_character->GetSkillbar())
        add ? skillbar->RegisterNotify(this) : skillbar->UnregisterNotify(this);
    if (CharClient::CSkillMgr* mgr = SkillMgrOf(m_character))
        add ? mgr->AddNotify(this) : mgr->RemoveNotify(this);
}

// Starts from the fresh defaults and overwrites just what the character can supply. Without a
// character or a skill the defaults are returned unchanged, and a missing part leaves its own
// entries at their defaults.
SkillDescription::CharacterStats CSkillTipFrame::MakeStats(const CharClient::ICharacter* character,
                                                           const Content::CSkillDef* skill) {
    SkillDescription::CharacterStats stats = SkillDescription::CharacterStatsFresh();
    if (!character || !skill)
        return stats;
    if (const CharClient::CCoreStats* core = character->GetCoreStats()) {
        for (uint32_t i = STATS_ATTRIBUTE_FIRST; i < STATS_ATTRIBUTES; ++i)
            stats.values[i] = core->GetEffectiveAttribute(i);
        stats.values[STATS_LEVEL] = core->GetEffectiveLevel();
        stats.values[STATS_PROFESSION] = core->GetProfessionValue();
    }
    if (const CharClient::CEndurance* endurance = character->GetEndurance())
        stats.values[STATS_ENDURANCE] = endurance->GetBaseMaximum();
    stats.values[STATS_IS_PLAYER] = character->IsPlayer() ? 1 : 0;
    return stats;
}

// Recomputes the stats on each call and hands them over with the skill. A null skill is passed on
// as well, which is how Set empties the description. Without the child frame nothing happens.
void CSkillTipFrame::Refresh() {
    auto* description =
        SkillDescription::CSkillDescriptionRoot::FromFrameId(FrameGetChild(ThisFrame(), SKILL_TIP_CHILD_DESCRIPTION));
    if (description)
        description->SetSkill(m_skill, MakeStats(m_character, m_skill));
}

// Asserts and also returns the result, so where the assertion does not stop the program, a
// notification for another character is still ignored.
bool CSkillTipFrame::IsOurs(const CharClient::ICharacter* character) const {
    ASSERTMSG(character == m_character, "character == m_character");
    return character == m_character;
}

// Needs m_character to be set, because without one SkillMgrOf gives null and a null manager would
// count as a match.
bool CSkillTipFrame::IsOurSkillMgr(const CharClient::CSkillMgr* mgr) const {
    const bool ours = m_character && mgr == SkillMgrOf(m_character);
    ASSERTMSG(ours, "skillMgr == m_character->GetPlayer()->GetSkillMgr()");
    return ours;
}

// The old and new values are ignored, since Refresh reads all stats from the character again. The
// level, profession and endurance handlers work the same way.
void CSkillTipFrame::OnEffectiveAttributeChanged(CharClient::ICharacter* character, uint32_t, uint32_t) {
    if (IsOurs(character))
        Refresh();
}

void CSkillTipFrame::OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t) {
    if (IsOurs(character))
        Refresh();
}

void CSkillTipFrame::OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t) {
    if (IsOurs(character))
        Refresh();
}

// Losing one part gives up the whole character: Set removes this frame from the remaining parts,
// clears the skill and empties the description. The other destroy handlers do the same.
void CSkillTipFrame::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (IsOurs(character))
        Set(nullptr, SKILL_TIP_SLOT_NONE, nullptr);
}

void CSkillTipFrame::OnEnduranceChanged(CharClient::ICharacter* character, uint32_t) {
    if (IsOurs(character))
        Refresh();
}

void CSkillTipFrame::OnEnduranceDestroyed(CharClient::ICharacter* character) {
    if (IsOurs(character))
        Set(nullptr, SKILL_TIP_SLOT_NONE, nullptr);
}

// The skill that is sent along is not used. Set gets the slot's skill through the preview lookup,
// so the tip shows the same choice as when it was opened. The character is unchanged, so the
// registrations stay.
void CSkillTipFrame::OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                                        const Content::CSkillDef*) {
    if (IsOurs(character) && slot == m_skillbarSlot)
        Set(m_character, slot, nullptr);
}

void CSkillTipFrame::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    if (IsOurs(character))
        Set(nullptr, SKILL_TIP_SLOT_NONE, nullptr);
}

// The shown skill itself does not change here. Refresh only hands it to the description again, and
// other skills are ignored.
void CSkillTipFrame::OnSkillRemoved(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill) {
    if (IsOurSkillMgr(mgr) && skill == m_skill)
        Refresh();
}

void CSkillTipFrame::OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool, uint32_t) {
    if (IsOurSkillMgr(mgr) && skill == m_skill)
        Refresh();
}

void CSkillTipFrame::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    if (IsOurSkillMgr(mgr))
        Set(nullptr, SKILL_TIP_SLOT_NONE, nullptr);
}

//============================================================================
// Learning tooltip
//============================================================================

void CSkillTipLearningFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // The text child has to exist before the three messages that set its color, format and style.
    const FrameId text =
        FrameCreate(ThisFrame(), LEARNING_TEXT_STYLES, LEARNING_CHILD_TEXT, CtlTextProc, nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &LEARNING_TEXT_COLOR, nullptr);
    CtlSetMsg83(text, LEARNING_TEXT_FORMAT);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_STYLE, &LEARNING_TEXT_STYLE, nullptr);
}

// Does nothing to the manager if OnSkillMgrDestroy has already cleared the character, so the frame
// is not removed twice.
void CSkillTipLearningFrame::Teardown() {
    if (CharClient::CSkillMgr* mgr = SkillMgrOf(m_character))
        mgr->RemoveNotify(this);
    m_character = nullptr;
}

void CSkillTipLearningFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>())
            WidgetFitFirstChild(ThisFrame(), layout);
    }
}

int32_t CSkillTipLearningFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        WidgetMeasureFirstChild(ThisFrame(), query);
    return 0;
}

// Works once per character: while one is set, another call is refused. The conditions are asserted
// and then tested again, so a bad call changes nothing even where assertions let it continue.
void CSkillTipLearningFrame::SetSkillbarSlot(CharClient::ICharacter* character, uint32_t slot) {
    ASSERTMSG(ConstCharSkillSlotIsWeapon(slot), "ConstCharSkillSlotIsWeapon(skillbarSlot)");
    ASSERTMSG(!m_character, "!m_character");
    ASSERTMSG(character, "character");
    // Passes for a null character, so that mistake is reported by the assertion before it and not
    // dereferenced here.
    ASSERTMSG(!character || character->IsPlayer(), "character->IsPlayer()");
    if (!ConstCharSkillSlotIsWeapon(slot) || m_character || !character || !character->IsPlayer())
        return;
    m_character = character;
    m_skillbarSlot = slot;
    if (CharClient::CSkillMgr* mgr = SkillMgrOf(m_character))
        mgr->AddNotify(this);
    Refresh();
}

// Rounds down, so 0.375 shows 37 and 0.999 shows 99, and 100 appears only when the fraction is
// really complete. The skill is dereferenced, so callers must rule out null, as Refresh does.
const wchar* CSkillTipLearningFrame::LearningText(const Content::CSkillDef* skill, float fraction) {
    const uint32_t percent = MathFloorToUnsigned(fraction * 100.0f);
    return TextEncodeIdArgs(TEXT_LEARNING, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(skill->m_TextName)),
                                            TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, percent)});
}

// If the character, skillbar, skill or manager is missing, the function leaves early and the text
// keeps its last content.
void CSkillTipLearningFrame::Refresh() {
    const CharClient::CSkillbar* skillbar = m_character ? m_character->GetSkillbar() : nullptr;
    const Content::CSkillDef* skill = skillbar ? skillbar->GetSlotSkillDef(m_skillbarSlot) : nullptr;
    const CharClient::CSkillMgr* mgr = SkillMgrOf(m_character);
    if (!skill || !mgr)
        return;
    FrameSendMsg(FrameGetChild(ThisFrame(), LEARNING_CHILD_TEXT), CTL_TEXT_MSG_SET_CODED_TEXT,
                 LearningText(skill, mgr->GetSlotUnlockProgress(skill, m_skillbarSlot)), nullptr);
}

// The skill that made progress is not compared with the shown one, so progress on another skill
// just sets the same text again.
void CSkillTipLearningFrame::OnSkillProgressChanged(CharClient::CSkillMgr* mgr, const Content::CSkillDef*, uint32_t) {
    if (mgr == SkillMgrOf(m_character))
        Refresh();
}

// A different manager is ignored without an assertion. For its own, the frame unregisters first
// and then clears the character, which also makes later refreshes and Teardown do nothing.
void CSkillTipLearningFrame::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    if (mgr != SkillMgrOf(m_character))
        return;
    mgr->RemoveNotify(this);
    m_character = nullptr;
}

}  // namespace Ui::Tooltip
