/*
 * Fills the selection grid with trait entries and reports the one the player picks. AddEntry makes
 * an entry and Setup hands the trait and its marks to the entry's image, child 0. A click on an
 * unlocked entry goes to GridSelectEntryChosen, and OnGridItemSelected passes the chosen entry's
 * trait and value to the notify object. The tooltip is child 1 of the entry and is made anew each
 * time it opens.
 */
#include "Game/Ui/Widgets/Trait/TraitSelect.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ToolTip/TtTrait.h"

namespace Ui {
namespace TraitSelect {

void CTraitEntry::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0x17);
    FrameCreate(ThisFrame(), 0xb0, 0, &CTraitImage::Proc, nullptr);
}

CTraitImage* CTraitEntry::Image() const {
    return CTraitImage::FromFrameId(FrameGetChild(ThisFrame(), 0));
}

void CTraitEntry::Setup(const Content::CTraitDef* trait, CharClient::ICharacter* character, uint32_t value,
                        bool assigned, bool locked) {
    TraitWrapperSetTrait(&m_wrapper, trait);
    m_value = value;
    m_character = character;
    m_locked = locked;
    if (CTraitImage* image = Image()) {
        image->SetAssigned(assigned);
        image->SetLocked(locked);
        image->SetTrait(trait);
    }
    // A tooltip that is already open was built from the old trait, so it is rebuilt, or just
    // closed if the new trait is null.
    if (FrameGetChild(ThisFrame(), CHILD_TOOLTIP))
        OpenTooltip();
}

void CTraitEntry::OpenTooltip() {
    const FrameId self = ThisFrame();
    // The old tooltip goes first, as the new one takes the same child code; this also clears it
    // when there is no trait.
    if (const FrameId old = FrameGetChild(self, CHILD_TOOLTIP))
        FrameDestroy(old);
    if (!GetTrait())
        return;
    // A local record: its address is valid only until this function returns.
    const TtTraitParam param = {GetTrait(), m_character};
    CtlDialogCreateDefault(self, CHILD_TOOLTIP, 0, TtTraitProc, FrameParam(&param));
}

void CTraitEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            // Only button 0 picks, and a locked entry ignores the click, so its trait never
            // reaches the notify object from here.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0 && !m_locked)
                GridSelectEntryChosen(ThisFrame());
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                // A locked trait shows no hover shading; its tooltip still opens.
                if (CTraitImage* image = Image(); image && !m_locked)
                    image->SetHovering(msg->inside != 0);
                // The frame system closes the tooltip once the pointer is off
                // the entry.
                if (msg->inside)
                    OpenTooltip();
            }
            break;
        case FRAME_MSG_LAYOUT:
            // The image is the first child, so it is the one fitted to the entry.
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
            break;
        default:
            break;
    }
}

int32_t CTraitEntry::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

void CTraitSelect::AddEntry(const Content::CTraitDef* trait, CharClient::ICharacter* character, uint32_t value,
                            bool assigned, bool locked, bool current) {
    // The current trait never carries the assigned mark: assigned and current both true give
    // false. Nothing is set up if the grid gives no entry.
    if (CTraitEntry* entry = AddGridEntry(current))
        entry->Setup(trait, character, value, assigned && !current, locked);
}

void CTraitSelect::OnGridItemSelected(FrameId gridFrame, uint32_t entryCode) {
    const CTraitEntry* entry = EntryOf(gridFrame, entryCode);
    // The cast is unchecked, so the notify object set on this frame must be an ITraitSelectNotify.
    ITraitSelectNotify* notify = static_cast<ITraitSelectNotify*>(GetNotify());
    // The value is the one given to AddEntry, handed back unchanged so the owner can tell what the
    // pick was for.
    if (entry && notify)
        notify->OnTraitSelected(ThisFrame(), entry->GetTrait(), entry->GetValue());
}

}  // namespace TraitSelect
}  // namespace Ui
