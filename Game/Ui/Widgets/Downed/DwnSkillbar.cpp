/*
 * Lays out four square skill slots as child frames and keeps an anchor point in step with the bar.
 * Create makes the slots first, with child codes 0 to 3, and the later passes for character,
 * enabling and placement find them again through those codes. DownedSkillbarSlotRect does the
 * geometry for layout, while the background art is built separately from the content rect. The
 * anchor is flagged on at creation, follows the enabled state and is cleared in Teardown.
 */
#include "Game/Ui/Widgets/Downed/DwnSkillbar.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Downed {

namespace {

constexpr uint32_t SLOTS = 4;
constexpr uint32_t FIRST_SKILL_SLOT = 5;
constexpr uint32_t ART_BACKGROUND = 111050;
constexpr Vec2 ART_SIZE = {512.0f, 128.0f};
constexpr RectF ART_INNER = {89.0f, 31.0f, 371.0f, 107.0f};

}  // namespace

// A slot is as large as a quarter of the width or the full height allows, whichever is less, and
// leftover width becomes three equal gaps. For 400 by 70 the size is 70, the gap 40, and slot 3
// spans x 330 to 400.
RectF DownedSkillbarSlotRect(uint32_t i, float w, float h) {
    const float size = std::min(w / 4.0f, h);
    const float gap = (w - 4.0f * size) / 3.0f;
    const float x = static_cast<float>(i) * (size + gap);
    // The slot ends at h, so spare height lies before it: at 200 by 75 the size is 50 and y runs
    // from 25 to 75.
    return {x, h - size, x + size, h};
}

void CDownedSkillbarFrame::Create(const FrameParam* createParam) {
    CharClient::ICharacter* character = createParam ? createParam->As<CharClient::ICharacter>() : nullptr;
    // The style is picked once, from the character's state at creation; SetCharacter leaves it
    // alone.
    const uint32_t style = DownedInLifeForceState(character)
                               ? Ui::Skillbar::SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR | 0x10
                               : Ui::Skillbar::SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | 0x10;
    for (uint32_t i = 0; i < SLOTS; ++i) {
        const FrameId slot =
            FrameCreate(ThisFrame(), style, static_cast<int32_t>(i), &Ui::Skillbar::CSkillbarSlotFrame::Proc, nullptr);
        // Bar slots 0 to 3 show skill slots 5 to 8.
        FrameSendMsg(slot, Ui::Skillbar::SKILLBAR_SLOT_MSG_SET_SLOT, i + FIRST_SKILL_SLOT, nullptr);
    }
    // This must follow the loop, since SetCharacter sends to the children by code.
    if (character)
        SetCharacter(character);
    AnchorPointSetFlags(DOWNED_SKILLBAR_ANCHOR, 1);
}

void CDownedSkillbarFrame::Teardown() {
    // Hints must not point at a bar that is gone.
    AnchorPointSetFlags(DOWNED_SKILLBAR_ANCHOR, 0);
}

void CDownedSkillbarFrame::SetCharacter(CharClient::ICharacter* character) {
    m_character = character;
    for (uint32_t i = 0; i < SLOTS; ++i)
        FrameSendMsg(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)), Ui::Skillbar::SKILLBAR_SLOT_MSG_SET_CHARACTER,
                     character, nullptr);
}

int32_t CDownedSkillbarFrame::NativeSize(FrameParam p1) {
    // At 300 by 75 the width is four times the height, so the slots fill the bar without gaps.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {300.0f, 75.0f};
    return 1;
}

void CDownedSkillbarFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_ENABLED: {
            const bool enabled = p1.U32() != 0;
            for (uint32_t i = 0; i < SLOTS; ++i)
                FrameEnable(FrameGetChild(self, static_cast<int32_t>(i)), enabled);
            AnchorPointSetFlags(DOWNED_SKILLBAR_ANCHOR, enabled ? 1 : 0);
            break;
        }
        case FRAME_MSG_RECT_CHANGED: {
            const Vec2 size = FrameGetSize(self);
            // An eighth of the width and half the height is the middle of slot 0 when the slots
            // fill the height: (37.5, 37.5) at 300 by 75.
            AnchorPointSetFromFrame(self, DOWNED_SKILLBAR_ANCHOR, {size.x * 0.125f, size.y * 0.5f});
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                for (uint32_t i = 0; i < SLOTS; ++i) {
                    const RectF r = DownedSkillbarSlotRect(i, rec->width, rec->height);
                    FrameSetPlacement(FrameGetChild(self, static_cast<int32_t>(i)), {r.x0, r.y0},
                                      {r.x1 - r.x0, r.y1 - r.y0});
                }
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                Ui::IMaterialCache* cache = UiGetMaterialCache();
                wchar path[FILE_ID_PATH_CHARS];
                CIGrMaterial* material =
                    cache && FileMakeIdPath(ART_BACKGROUND, path) ? cache->GetMaterial(path, 1) : nullptr;
                if (material) {
                    RectF art;
                    MathRectMapExtent(&art, rec->content, ART_SIZE, ART_INNER);
                    FrameContentParams content;
                    content.Init();
                    content.SetLayer(0);
                    content.SetMaterial(material, ART_SIZE);
                    content.SetModelRect(art);
                    FrameAddContent(self, content);
                    // The reference obtained from the cache is given back once the content has
                    // been added.
                    RefCountPtrRelease(material);
                }
            }
            break;
        default:
            break;
    }
}

void CDownedSkillbarFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    switch (hdr.msgId) {
        // Accepted and ignored, so that it does not reach the fatal default.
        case 71:
            break;
        case DOWNED_SKILLBAR_MSG_SET_CHARACTER:
            ASSERTMSG(p1, "data");
            // A null p1 leaves the present character in place.
            if (p1)
                SetCharacter(p1.As<CharClient::ICharacter>());
            break;
        default:
            DEFAULT_FATAL(hdr.msgId);
            break;
    }
}

}  // namespace Ui::Downed

int32_t DownedSkillbarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Downed::CDownedSkillbarFrame::Proc(hdr, p1, p2);
}
