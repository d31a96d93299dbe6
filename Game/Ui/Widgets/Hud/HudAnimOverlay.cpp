/*
 * Draws up to four image wipes over the HUD strip, each driven by one spring in m_springs. A
 * change of agent state group resets two of the springs; each advance message then steps all four
 * and invalidates the content if a value moved. The rebuild that follows turns each value into two
 * wipe edges through GetSweepParams and adds a material for every sweep that still shows
 * something. The frame listens to the character that is controlled when it is constructed.
 */
#include "Game/Ui/Widgets/Hud/HudAnimOverlay.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McWipe.h"
#include "Services/File3/FileArchive.h"

namespace {

// Drawn in this order: content layer, image, mask.
struct Sweep {
    uint32_t layer;
    uint32_t image;
    uint32_t mask;
};
// The index is shared with m_springs: entries 0 and 1 run for group 1, entries 2 and 3 for group
// 2. Each pair shares one mask.
constexpr Sweep SWEEPS[Ui::Hud::HUD_OVERLAY_SWEEPS] = {
    {1, 157176, 157178}, {0, 157177, 157178}, {2, 157173, 157175}, {3, 157174, 157175}};
// GetSweepParams has these times built into its constants: b reaches exactly 1 at them, as 2 *
// (0.75 - 0.25) and (1.25 - 0.5) / 0.75.
constexpr float GROUP_1_TIME = 0.75f;
constexpr float GROUP_2_TIME = 1.25f;

}  // namespace

namespace Ui::Hud {

CHudAnimOverlayFrame::CHudAnimOverlayFrame() {
    for (uint32_t i = 0; i < HUD_OVERLAY_SWEEPS; ++i) {
        // The springs begin at their end value, so no sweep plays until a group change sets one
        // back.
        const float time = i < 2 ? GROUP_1_TIME : GROUP_2_TIME;
        m_springs[i] = {time, time, time, 0.0f};
    }
    CharClient::CContext* context = CharClientContext();
    m_character = context ? context->GetControlledCharacter() : nullptr;
    // Without a controlled character m_character stays null, and the callbacks below return early.
    if (m_character)
        m_character->AddNotify(this);
}

CHudAnimOverlayFrame::~CHudAnimOverlayFrame() {
    if (m_character)
        m_character->RemoveNotify(this);
}

void CHudAnimOverlayFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// The value maps to two edges a fixed distance apart, 0.5 for sweeps 0 and 1 and about 0.67 for
// the others. For sweep 0, a value of 0 gives a = 0 and b = -0.5, and 0.75 gives a = 1.5 and b =
// 1.
void CHudAnimOverlayFrame::GetSweepParams(uint32_t sweep, float* a, float* b) const {
    const float v = m_springs[sweep].m_value;
    if (sweep < 2) {
        *a = 2.0f * v;
        *b = 2.0f * (v - 0.25f);
    } else {
        *a = v / 0.75f;
        *b = (v - 0.5f) / 0.75f;
    }
}

void CHudAnimOverlayFrame::BuildContent(const FrameBuildContentRec& rec) {
    IMaterialCache* cache = UiGetMaterialCache();
    const FrameId self = ThisFrame();
    const RectF rect = {0.0f, 0.0f, rec.width, rec.height};
    for (uint32_t i = 0; i < HUD_OVERLAY_SWEEPS; ++i) {
        if (!cache)
            break;
        // A sweep at rest (or not yet started) shows nothing through its
        // wipe: it is not drawn.
        float a = 0.0f, b = 0.0f, params[4];
        GetSweepParams(i, &a, &b);
        cache->GetWipeParams(params, a, b);
        if (UiWipeShowsNothing(params))
            continue;
        wchar image[FILE_ID_PATH_CHARS], mask[FILE_ID_PATH_CHARS];
        // An id without a path skips just this sweep; the others are still drawn.
        if (!FileMakeIdPath(SWEEPS[i].image, image) || !FileMakeIdPath(SWEEPS[i].mask, mask))
            continue;
        CIGrMaterial* material = cache->GetMaterial(image, mask, UI_SHADER_WIPE);
        if (!material)
            continue;
        FrameContentParams content;
        content.Init();
        content.SetLayer(SWEEPS[i].layer);
        content.SetMaterial(material, {HUD_OVERLAY_WIDTH, HUD_OVERLAY_HEIGHT});
        content.SetModelRect(rect);
        content.SetColor(0xFFFFFFFFu);
        content.SetParamVector(params);
        FrameAddContent(self, content);
        // The reference from GetMaterial is given back only after the content has been added.
        RefCountPtrRelease(material);
    }
}

void CHudAnimOverlayFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(*rec);
    } else if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>()) {
            // Springs at rest leave the picture as it is.
            bool moved = false;
            for (CSpringDamper& spring : m_springs) {
                const float before = spring.m_value;
                spring.Update(*seconds);
                moved = moved || spring.m_value != before;
            }
            if (moved)
                FrameInvalidateContent(ThisFrame());
        }
    }
}

int32_t CHudAnimOverlayFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {HUD_OVERLAY_WIDTH, HUD_OVERLAY_HEIGHT};
    return 0;
}

void CHudAnimOverlayFrame::OnDestroy(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character != m_character || !m_character)
        return;
    // Clearing the pointer keeps the destructor from calling a character that is gone.
    m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CHudAnimOverlayFrame::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character != m_character || !m_character)
        return;
    const uint32_t group = character->GetAgentStateGroup();
    // Only entering a group restarts its sweeps: 0 to 2 resets springs 2 and 3, while 2 to 2
    // resets nothing. Going from 1 to 2 leaves springs 0 and 1 to run out.
    if (previousGroup != 2 && group == 2) {
        m_springs[2].m_value = 0.0f;
        m_springs[2].m_velocity = 0.0f;
        // Starting below zero makes sweep 3 trail sweep 2: its edges begin at about -0.67 and
        // -1.33 instead of 0 and -0.67.
        m_springs[3].m_value = -0.5f;
        m_springs[3].m_velocity = 0.0f;
    }
    if (previousGroup != 1 && group == 1) {
        m_springs[0].m_value = 0.0f;
        m_springs[0].m_velocity = 0.0f;
        m_springs[1].m_value = -0.15f;
        m_springs[1].m_velocity = 0.0f;
    }
    if (ThisFrame())
        FrameInvalidateContent(ThisFrame());
}

}  // namespace Ui::Hud
