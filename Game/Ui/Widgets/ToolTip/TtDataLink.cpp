/*
 * Opens the tooltip dialog that fits a chat link by asking the link in turn for an item, a skill
 * and a trait. The first one present with a definition wins, and a link with none of them leaves
 * parent without a new child.
 */
#include "Game/Ui/Widgets/ToolTip/TtDataLink.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Game/Ui/Widgets/ToolTip/TtTrait.h"

namespace {

CharClient::ICharacter* ControlledCharacter() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

}  // namespace

void TtDataLinkCreate(FrameId parent, int32_t childCode, DataLinkClient::IData* link) {
    if (!link)
        return;
    if (const DataLinkClient::IDataItem* item = link->AsItem(); item && item->GetItemDef()) {
        // params lives only until this branch ends, so its address is good only while the dialog
        // is being created.
        ItemToolTipCreateParams params;
        params.itemDef = item->GetItemDef();
        CtlDialogCreateDefault(parent, childCode, 0, &Ui::ToolTip::CItemToolTipFrame::Proc, &params);
    } else if (const DataLinkClient::IDataSkill* skill = link->AsSkill(); skill && skill->GetSkillDef()) {
        // The skill tip is created empty; character and skill are then handed to the object behind
        // the dialog's content frame, if there is one.
        const FrameId dialog = CtlDialogCreateDefault(parent, childCode, 0, &Ui::Tooltip::CSkillTipFrame::Proc, nullptr);
        if (auto* tip = Ui::Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(dialog)))
            tip->SetSkill(ControlledCharacter(), skill->GetSkillDef());
    } else if (const DataLinkClient::IDataTrait* trait = link->AsTrait(); trait && trait->GetTraitDef()) {
        const TtTraitParam param = {trait->GetTraitDef(), ControlledCharacter()};
        CtlDialogCreateDefault(parent, childCode, 0, TtTraitProc, FrameParam(&param));
    }
}
