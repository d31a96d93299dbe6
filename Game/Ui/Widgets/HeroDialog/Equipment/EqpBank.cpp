/*
 * Arranges slot widgets for one inventory in centred rows and reports the size that grid needs.
 * The setup message registers the bank for inventory notifications and creates one child per list
 * entry, using the entry's index as child code so that layout can find it again. Measuring and
 * layout both take their columns from EqpBankColumns and their lengths from Span, so they agree
 * for the same width. The bank destroys its own frame when its inventory goes.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBank.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharInventory.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const wchar* NOTIFY_NAME = u"Equipment Bank Right";
constexpr uint32_t SLOT_STYLES = 0x30;

}  // namespace

namespace Ui::Equipment {

class CBankFrame final : public TCtlInstance<CBankFrame>, public CharClient::IInventoryNotify {
public:
    CBankFrame() = default;
    ~CBankFrame() {
        if (m_inventory)
            m_inventory->UnregisterNotify(this, NOTIFY_NAME);
    }
    CBankFrame(const CBankFrame&) = delete;
    CBankFrame& operator=(const CBankFrame&) = delete;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        if (!m_count) {
            *query->nativeSize = {0.0f, 0.0f};
            return 0;
        }
        const float s = SlotSize();
        const uint32_t columns = EqpBankColumns(m_count, s, query->availableWidth);
        // Rounds up so that a part-filled row counts. Six small slots in a width of 150 give 3
        // columns and (6 + 2) / 3 = 2 rows, hence 142 by 93.
        const uint32_t rows = (m_count + columns - 1) / columns;
        *query->nativeSize = {Span(columns, s), Span(rows, s)};
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == EQP_BANK_MSG_SETUP) {
            if (const EqpBankSetup* setup = p1.As<const EqpBankSetup>())
                Setup(*setup);
        } else if (hdr.msgId >= FRAME_MSG_EX) {
            LogPrintf(LOG_ERROR, "Ui: an equipment bank has no message %u", hdr.msgId);
        }
    }

    // IInventoryNotify
    void OnInventoryDestroyed(CharClient::ICharacter* character) override {
        if (!m_inventory || character != m_inventory->GetOwnerCharacter())
            return;
        // Clearing the pointer keeps the destructor from unregistering a second time. FrameDestroy
        // comes last because it can end this object's life.
        m_inventory->UnregisterNotify(this, NOTIFY_NAME);
        m_inventory = nullptr;
        FrameDestroy(ThisFrame());
    }

private:
    // Needs n of at least 1, since n - 1 is unsigned and would wrap at zero. Measuring and layout
    // return early for an empty bank.
    static float Span(uint32_t n, float s) { return static_cast<float>(n) * s + static_cast<float>(n - 1) * EQP_BANK_SPACING; }

    float SlotSize() const {
        return FrameTestStyles(ThisFrame(), EQP_BANK_STYLE_SMALL) ? EQP_BANK_SLOT_SMALL : EQP_BANK_SLOT_LARGE;
    }

    void Setup(const EqpBankSetup& setup) {
        ASSERTMSG(!m_layoutData, "m_layoutData == NULL");
        ASSERTMSG(setup.inventory, "inventory != NULL");
        if (m_layoutData || !setup.inventory)
            return;
        m_inventory = setup.inventory;
        m_inventory->RegisterNotify(this, NOTIFY_NAME);
        m_layoutData = setup.slots;
        // A null list counts as empty whatever the sender's count says, so the loop below does not
        // read it.
        m_count = setup.slots ? setup.count : 0;
        for (uint32_t i = 0; i < m_count; ++i) {
            const FrameId slot = FrameCreate(ThisFrame(), SLOT_STYLES, static_cast<int32_t>(i), EqpSlotProc, nullptr);
            const EqpSlotSetup record = {m_inventory, m_layoutData[i]};
            if (slot)
                FrameSendMsg(slot, EQP_SLOT_MSG_SETUP, &record, nullptr);
        }
    }

    void Layout(const RectF& rect) const {
        if (!m_count)
            return;
        const float s = SlotSize();
        const uint32_t columns = EqpBankColumns(m_count, s, rect.x1 - rect.x0);
        float top = rect.y1;
        for (uint32_t first = 0; first < m_count; first += columns) {
            const uint32_t n = std::min(columns, m_count - first);
            // Each row is centred by its own length. Five small slots in a width of 150 start the
            // first row at 4 and the second, 93 long, at 28.5.
            float x = (rect.x0 + rect.x1 - Span(n, s)) / 2.0f;
            for (uint32_t i = first; i < first + n; ++i, x += s + EQP_BANK_SPACING)
                if (const FrameId slot = FrameGetChild(ThisFrame(), static_cast<int32_t>(i)))
                    FrameSetPlacement(slot, {x, top - s}, {s, s});
            top -= s + EQP_BANK_SPACING;
        }
    }

    CharClient::CInventory* m_inventory = nullptr;
    const uint32_t* m_layoutData = nullptr;
    uint32_t m_count = 0;
};

}  // namespace Ui::Equipment

int32_t EqpBankProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CBankFrame::Proc(hdr, p1, p2);
}

uint32_t EqpBankColumns(uint32_t count, float slotSize, float width) {
    // n slots have only n - 1 gaps, so one spacing is added to the width before dividing: 150 with
    // small slots gives floor(155 / 49) = 3.
    const float fit = std::floor((width + EQP_BANK_SPACING) / (slotSize + EQP_BANK_SPACING));
    // The cap precedes the cast because converting a float outside the range of uint32_t is
    // undefined.
    const uint32_t room = fit >= 1.0f ? static_cast<uint32_t>(std::min(fit, 4096.0f)) : 0;
    if (!room)
        LogPrintf(LOG_ERROR, "Ui: not enough room for equip slots (%.1f wide)", width);
    // The result is at least 1 even for a count of zero, because callers divide by it and advance
    // their row loop by it.
    return std::max(1u, std::min(count, room));
}
