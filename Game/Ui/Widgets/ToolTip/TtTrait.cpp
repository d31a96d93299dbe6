/*
 * Shows a trait by disguising it as a skill and handing that to the ordinary skill tooltip.
 * Creation runs in a fixed order: the wrapper takes the trait, CTraitSkillView copies the
 * wrapper's answers into definitions of its own, and the skill tip receives a pointer to the
 * result. Both helpers are members of the frame, so the pointer stays valid while the frame
 * stands.
 */
#include "Game/Ui/Widgets/ToolTip/TtTrait.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"

namespace Ui::Tooltip {

namespace {

// Gives a buff built without a granted one a type record, so that code reading the record's name
// finds SkillBuff and not a null record.
constexpr Content::TypeRecord SKILL_BUFF_RECORD = {0, u"SkillBuff", 0, 0, nullptr, 0, nullptr};

}  // namespace

// Copies the granted definitions first and then overwrites single fields, so whatever the wrapper
// doesn't answer keeps the granted skill's value. The content's own records are never written to.
void CTraitSkillView::Set(const CTraitToSkillDefWrapper& wrapper) {
    const Content::CSkillDef* granted = wrapper.GetSkill();
    // The granted skill's header keeps its references (the skill palettes
    // that name it); without one the view is of no content object.
    m_skill = granted ? *granted : Content::CSkillDef{};
    // Set even when nothing is granted, so the blank definition still counts as a skill.
    m_skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    m_skill.m_TextName = wrapper.GetTextName();
    m_skill.m_Flags = wrapper.GetFlags();
    const wchar* icon = wrapper.GetIconFile();
    // The hash is computed from the new icon name, as the copied one belongs to the granted
    // skill's icon.
    m_skill.m_FileIcon = {icon, ContentHashName(icon)};
    m_skill.m_Type = wrapper.GetType();
    // Other kinds keep the type part copied from the granted skill, and the buff members stay
    // unused.
    if (m_skill.m_Type != TRAIT_WRAPPER_SKILL_TYPE_BUFF)
        return;

    const CTraitToSkillBuffWrapper* buffWrapper = wrapper.GetBuff();
    const Content::CSkillBuff* buff = buffWrapper->GetBuff();
    m_buff = buff ? *buff : Content::CSkillBuff{};
    m_buff.m_record = buff && buff->m_record ? buff->m_record : &SKILL_BUFF_RECORD;
    m_buff.m_EvasionFlags = buffWrapper->GetEvasionFlags();
    m_buff.m_Flags = buffWrapper->GetFlags();
    m_buff.m_StackingType = buffWrapper->GetStackingType();
    m_buff.m_Status = buffWrapper->GetStatus();
    m_buff.m_Type = buffWrapper->GetType();
    // Only the first tier is taken over, and the count is checked first because a buff may have no
    // tiers.
    const Content::SkillBuffTierRecord* first = buff && buff->GetTierCount() ? buff->GetTier(0) : nullptr;
    m_tier = first ? *first : Content::SkillBuffTierRecord{};
    const Content::CSkillDescription* full = first ? first->GetDescriptionFull() : nullptr;
    m_description = full ? *full : Content::CSkillDescription{};
    m_description.m_TextDescription = buffWrapper->GetDescription()->GetTextDescription();
    // From here the copies are linked to each other: skill to buff, buff to tier list, tier to
    // description. Left alone, the copied pointers would still lead to the content's records. As
    // the links point into this object, a copy of it would refer to the original, which is why
    // copying is deleted.
    m_tier.m_DescriptionFull = &m_description;
    m_buff.m_Tier = {&m_tierList, 1};
    m_skill.m_TypePart = &m_buff;
}

namespace {

class CTraitTipFrame final : public TCtlInstance<CTraitTipFrame> {
public:
    void Create(const FrameParam* createParam) {
        const TtTraitParam* param = createParam ? createParam->As<const TtTraitParam>() : nullptr;
        if (!param || !param->trait) {
            LogPrintf(LOG_ERROR, "Ui: the trait tooltip has no trait (msg.createParam)");
            return;
        }
        TraitWrapperSetTrait(&m_wrapper, param->trait);
        m_view.Set(m_wrapper);
        const FrameId tip = FrameCreate(ThisFrame(), 0x30, TRAIT_TIP_CHILD_SKILL, &CSkillTipFrame::Proc, nullptr);
        // The character may be null and is passed on unchecked; only the trait is required.
        if (CSkillTipFrame* skillTip = CSkillTipFrame::FromFrameId(tip))
            skillTip->SetSkill(param->character, m_view.GetSkill());
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // The frame has a single child, so layout and measuring are left to the shared helpers.
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) const {
        WidgetMeasureFirstChildAt0(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }

private:
    CTraitToSkillDefWrapper m_wrapper;
    CTraitSkillView m_view;
};

}  // namespace

}  // namespace Ui::Tooltip

int32_t TtTraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Tooltip::CTraitTipFrame::Proc(hdr, p1, p2);
}
