/*
 * Shows skills as image entries in a selection grid and reports the chosen one. AddEntry creates
 * an entry and Setup hands the skill and its flags to the entry's image child. A press on an entry
 * goes to the grid, and OnGridItemSelected passes that entry's skill and value to the notify
 * object.
 */
#include "Game/Ui/Widgets/SkillSelect/SkillSelect.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"

namespace Ui {
namespace SkillSelect {

// The image must be child 0: Image looks it up by that number.
void CSkillEntry::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0x17);
    CreateChild<SkillImage::CSkillImage>(ThisFrame(), 0xb0, 0, FrameParam(), static_cast<ISkillImageNotify*>(this));
}

SkillImage::CSkillImage* CSkillEntry::Image() const {
    return SkillImage::CSkillImage::FromFrameId(FrameGetChild(ThisFrame(), 0));
}

// The skill, character and value are stored before the image is looked up, so the tooltip has them
// even without an image.
void CSkillEntry::Setup(const Content::CSkillDef* skillDef, CharClient::ICharacter* character, uint32_t value,
                        bool equipped, bool locked) {
    m_skillDef = skillDef;
    m_character = character;
    m_value = value;
    SkillImage::CSkillImage* image = Image();
    if (!image)
        return;
    image->SetSkillIsEquipped(equipped);
    image->SetSkillIsLocked(locked);
    image->SetSkill(skillDef, 0);
    // Without a character the locale group is 0; without a skill the image is marked unavailable.
    const uint32_t locale = character ? character->GetAgentStateGroup() : 0;
    image->SetSkillIsUnavailable(!(skillDef && ConstCharGetSkillLocaleFlag(skillDef, locale)));
    // Rebuilds a tooltip that is already open, which would otherwise go on showing the previous
    // skill.
    if (FrameGetChild(ThisFrame(), CHILD_TOOLTIP))
        OpenTooltip();
}

// The old tooltip goes first because the new one takes the same child number. With no skill the
// entry ends up without a tooltip.
void CSkillEntry::OpenTooltip() {
    const FrameId self = ThisFrame();
    if (const FrameId old = FrameGetChild(self, CHILD_TOOLTIP))
        FrameDestroy(old);
    if (!m_skillDef)
        return;
    const FrameId dialog = CtlDialogCreateDefault(self, CHILD_TOOLTIP, 0, &Tooltip::CSkillTipFrame::Proc, nullptr);
    if (Tooltip::CSkillTipFrame* tip = Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(dialog)))
        tip->SetSkill(m_character, m_skillDef);
}

void CSkillEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                GridSelectEntryChosen(ThisFrame());
            break;
        case FRAME_MSG_MOUSE_OVER:
            // Entering and leaving both update the image's hover state, but only entering opens
            // the tooltip.
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                if (SkillImage::CSkillImage* image = Image())
                    image->SetInputIsHovering(msg->inside != 0);
                // The frame system closes the tooltip once the pointer is off
                // the entry.
                if (msg->inside)
                    OpenTooltip();
            }
            break;
        case FRAME_MSG_LAYOUT:
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
            break;
        default:
            break;
    }
}

int32_t CSkillEntry::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

// The current entry isn't shown as equipped even when assigned is true. If the grid yields no
// entry, the skill is skipped.
void CSkillSelect::AddEntry(const Content::CSkillDef* skillDef, CharClient::ICharacter* character, uint32_t value,
                            bool assigned, bool locked, bool current) {
    if (CSkillEntry* entry = AddGridEntry(current))
        entry->Setup(skillDef, character, value, assigned && !current, locked);
}

void CSkillSelect::OnGridItemSelected(FrameId gridFrame, uint32_t entryCode) {
    const CSkillEntry* entry = EntryOf(gridFrame, entryCode);
    // The cast is unchecked, so the object registered as this frame's notify has to be an
    // ISkillSelectNotify.
    ISkillSelectNotify* notify = static_cast<ISkillSelectNotify*>(GetNotify());
    if (entry && notify)
        notify->OnSkillSelected(ThisFrame(), entry->GetSkill(), entry->GetValue());
}

}  // namespace SkillSelect
}  // namespace Ui
