/*
 * Shows a small icon for a character's death-penalty level and keeps it current through two
 * notifications. SetSource hands in the character, whose death-penalty object supplies the level.
 * A change of level invalidates both the content and the native size, which BuildContent and
 * NativeSize then work out from the level at that moment. The two pointers and their registrations
 * go together: Drop undoes both, on a new source, on teardown and when the character is destroyed.
 */
#include "Game/Ui/Widgets/AgentStatus/AsDeathPenalty.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

constexpr uint32_t ART_ICONS = 356470;
constexpr Vec2 ART_SIZE = {128.0f, 32.0f};
constexpr Vec2 CELL_SIZE = {32.0f, 32.0f};
constexpr uint32_t TEXT_TITLE = 49654;
constexpr uint32_t TEXT_BODY = 49655;
constexpr uint32_t MOUSE_POINTER = 0x10;

}  // namespace

// Level 0 returns false and leaves *cell unwritten, so callers check the result before using it.
// Levels above 3 share the last cell: level 2 gives 1, and level 7 gives min(7, 3) - 1 = 2.
bool DeathPenaltyCell(uint32_t level, uint32_t* cell) {
    if (!level)
        return false;
    *cell = std::min(level, 3u) - 1;
    return true;
}

namespace Ui::AgentStatus {

void CAgentStatusDeathPenalty::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_POINTER);
}

void CAgentStatusDeathPenalty::Teardown() {
    Drop();
}

// The pointers are nulled after unregistering, so a repeated call does nothing.
void CAgentStatusDeathPenalty::Drop() {
    if (m_dp)
        m_dp->UnregisterNotify(this);
    if (m_character)
        m_character->RemoveNotify(this);
    m_dp = nullptr;
    m_character = nullptr;
}

void CAgentStatusDeathPenalty::SetSource(CharClient::ICharacter* character) {
    // Drop needs the old pointers to unregister, so it must run before they are overwritten.
    Drop();
    m_character = character;
    m_dp = character ? character->GetDeathPenalty() : nullptr;
    if (m_dp)
        m_dp->RegisterNotify(this);
    if (m_character)
        m_character->AddNotify(this);
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CAgentStatusDeathPenalty::OnDeathPenaltyChanged(CharClient::IDeathPenalty* deathPenalty, uint32_t previous) {
    (void)previous;
    ASSERTMSG(deathPenalty == m_dp, "deathPenalty == m_dp");
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CAgentStatusDeathPenalty::OnDestroy(CharClient::ICharacter* character) {
    if (character == m_character)
        Drop();
}

void CAgentStatusDeathPenalty::BuildContent(const FrameBuildContentRec& rec) {
    uint32_t cell = 0;
    if (!m_dp || ParamGetFlag(PARAM_FLAG_DEMO) || !DeathPenaltyCell(m_dp->GetDeathPenalty(), &cell))
        return;
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    if (!cache || !FileMakeIdPath(ART_ICONS, path))
        return;
    CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    RectF uv;
    // The 128 by 32 art divides into one row of four 32 by 32 cells, of which cells 0 to 2 are
    // used.
    UiAtlasCellUvRect(&uv, cell, ART_SIZE, CELL_SIZE);
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(material, ART_SIZE);
    content.SetModelRect({0.0f, 0.0f, rec.width, rec.height});
    content.SetTextureRect(uv);
    FrameAddContent(ThisFrame(), content);
    // The reference from GetMaterial is given back here, after the content has been added.
    RefCountPtrRelease(material);
}

void CAgentStatusDeathPenalty::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(*rec);
    } else if (msgId == FRAME_MSG_MOUSE_OVER && p1.Value()) {
        TextBuffer title, body;
        CtlTooltipCreateText(ThisFrame(), 0, TextEncodeIdTo(&title, TEXT_TITLE), TextEncodeIdTo(&body, TEXT_BODY), 0);
    }
}

int32_t CAgentStatusDeathPenalty::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // At level 0 or without a source the record is left as the caller filled it.
    if (query && query->nativeSize && m_dp && m_dp->GetDeathPenalty())
        *query->nativeSize = {DEATH_PENALTY_ICON, DEATH_PENALTY_ICON};
    return 0;
}

}  // namespace Ui::AgentStatus
