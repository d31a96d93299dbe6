/*
 * Handles the compass icon of a resource node: its mouse behaviour, name tooltip and stacking
 * order. Create finds the gadget behind the node and subscribes to it through Observe. Gadget
 * updates then switch clicking on or off, and Teardown or the gadget's destruction ends the
 * subscription.
 */
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"

namespace Ui::Compass {

using namespace WorldMapModel;

namespace {

constexpr int32_t TOOLTIP_CHILD = 0;

}  // namespace

uint32_t CpResourceNodeMouseFlags(GadgetClient::IGadget* gadget) {
    return gadget && gadget->CanInteract() ? CP_MOUSE_FLAGS_CLICK : 0;
}

void CResourceNodeFrame::Create(const FrameParam* createParam) {
    if (!CpIconTake(createParam, WORLD_MAP_MODEL_TYPE_RESOURCE_NODE, &m_model, &m_renderManager))
        return;
    m_resourceNode = m_model->GetResourceNode();
    GadgetClient::IContext* gadgets = GadgetClientContext();
    // Without a gadget context or a node the pointer is null, and Observe then does nothing.
    m_gadget = gadgets && m_resourceNode ? gadgets->GetGadget(m_resourceNode->GetGadgetAgentId()) : nullptr;
    Observe(true);
}

void CResourceNodeFrame::Teardown() {
    Observe(false);
}

void CResourceNodeFrame::Observe(bool on) {
    if (!m_gadget)
        return;
    if (on) {
        m_gadget->AddNotify(this);
        return;
    }
    m_gadget->RemoveNotify(this);
    // Clearing the pointer makes a second Observe(false) harmless, so Teardown may follow
    // OnGadgetDestroyed. It also stops FrameMessage from using a gadget that is gone.
    m_gadget = nullptr;
}

void CResourceNodeFrame::OnGadgetUpdated(GadgetClient::IGadget* gadget) {
    if (gadget == m_gadget)
        FrameMouseEnable(ThisFrame(), CpResourceNodeMouseFlags(gadget));
}

void CResourceNodeFrame::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    if (gadget == m_gadget)
        Observe(false);
}

void CResourceNodeFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_MOUSE_OVER || p1.Value() == 0)
        return;
    if (m_gadget) {
        wchar name[GadgetClient::GADGET_NAME_CHARS] = {};
        // A gadget without a name gets no new tooltip, but the stacking order below is still set.
        if (m_gadget->GetName(name) && name[0]) {
            if (const FrameId old = FrameGetChild(ThisFrame(), TOOLTIP_CHILD))
                FrameDestroy(old);
            TextBuffer text;
            TextEncodeIdArgsTo(&text, CP_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name)});
            CtlDialogCreateDefault(ThisFrame(), TOOLTIP_CHILD, 0, CtlTextProc, text.Ptr());
        }
    }
    // The layer is read again on each mouse-over, so the icon takes the layer its model has at
    // that moment.
    if (m_renderManager && m_model)
        FrameSetZOrder(ThisFrame(), static_cast<int32_t>(m_renderManager->GetModelLayer(m_model)));
}

}  // namespace Ui::Compass
