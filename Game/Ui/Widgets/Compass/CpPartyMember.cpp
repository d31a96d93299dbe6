/*
 * Draws a party member on the compass as a solid marker while its icon is on the edge, and shows
 * the member's name in a tooltip on mouse-over. Create takes the party object out of the model,
 * ControlMessage records the edge state and asks for a redraw, and FrameMessage draws from that
 * state. The member's facts are fetched from the world again for each draw or tooltip, so a member
 * who leaves is not drawn at the next content build.
 */
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Compass/CpArt.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/WorldMapModel/WmmKinds.h"

namespace Ui::Compass {

using namespace WorldMapModel;

namespace {

constexpr uint32_t PARTY_ART = 0xFF5FB4F0;
constexpr int32_t TOOLTIP_CHILD = 0;
constexpr uint32_t TOOLTIP_TEXT_STYLES = 1056;

// A member shows itself once it has joined this client's party.
bool IsShown(const PartyMemberFacts& member) {
    return member.exists && member.joinedClient;
}

}  // namespace

void CPartyMemberFrame::Create(const FrameParam* createParam) {
    IWorldMapModel* model = nullptr;
    WorldMapManagers::IRendererManager* manager = nullptr;
    // On failure m_partyObject is not assigned, which is why FrameMessage tests it before each
    // use.
    if (!CpIconTake(createParam, WORLD_MAP_MODEL_TYPE_PARTY, &model, &manager))
        return;
    m_partyObject = model->GetParty();
}

void CPartyMemberFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    IWorld* world = WmmWorld();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
                rec && m_onEdge && m_partyObject && world && IsShown(world->GetPartyMember(m_partyObject->GetMember())))
                CpDrawSolid(ThisFrame(), PARTY_ART, rec->content);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.Value() != 0 && m_partyObject && world) {
                // Held by value, so the characters of member.name stay valid while they are quoted
                // below.
                const PartyMemberFacts member = world->GetPartyMember(m_partyObject->GetMember());
                // The tooltip has one fixed child slot, so an earlier tooltip must go before the
                // new one takes it.
                if (const FrameId old = FrameGetChild(ThisFrame(), TOOLTIP_CHILD))
                    FrameDestroy(old);
                const wchar* text = MarkupQuoteCoded(CP_TEXT_LITERAL, member.name.c_str(), MARKUP_QUOTE_ONE_LINE);
                const FrameId tip = CtlDialogCreateDefault(ThisFrame(), TOOLTIP_CHILD, TOOLTIP_TEXT_STYLES, CtlTextProc,
                                                           text);
                CtlTextSetStyle(CtlTooltipGetContent(tip), CP_TEXT_STYLE_TOOLTIP);
            }
            break;
        default:
            break;
    }
}

void CPartyMemberFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != WorldMapManagers::RENDERER_OBJECT_MSG_ON_EDGE)
        return;
    const bool onEdge = p1.Value() != 0;
    // A repeated message with an unchanged state costs no redraw.
    if (onEdge != m_onEdge) {
        m_onEdge = onEdge;
        FrameInvalidateContent(ThisFrame());
    }
}

}  // namespace Ui::Compass
