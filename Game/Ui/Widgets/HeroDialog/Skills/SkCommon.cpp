/*
 * Walks from the client context to the controlled character, its player and that player's
 * managers, and wraps the frame calls for drawing, placing, measuring and tooltips. Each accessor
 * builds on the one before and hands a missing link on as null, or as level 0, so a caller needs
 * one check at the end of the chain. The frame helpers likewise accept a missing child and do
 * nothing or return zeros.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"

#include "Core/Basics/Ref.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Skills {

CharClient::CCharacter* SkControlledCharacter() {
    const CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

CharClient::CPlayer* SkControlledPlayer() {
    CharClient::CCharacter* character = SkControlledCharacter();
    return character ? character->GetPlayer() : nullptr;
}

CharClient::CSkillMgr* SkControlledSkillMgr() {
    CharClient::CPlayer* player = SkControlledPlayer();
    return player ? player->GetSkillMgr() : nullptr;
}

CharClient::CTraitMgr* SkControlledTraitMgr() {
    CharClient::CPlayer* player = SkControlledPlayer();
    return player ? player->GetTraitMgr() : nullptr;
}

uint32_t SkControlledLevel() {
    const CharClient::CCharacter* character = SkControlledCharacter();
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? stats->GetLevel() : 0;
}

// Draws nothing if the cache, a path or the material can't be had. fileId1 of 0 means one texture
// path, so the second path is built and checked only when that id is set.
void SkDrawArt(FrameId frameId, uint32_t fileId0, uint32_t fileId1, uint32_t shader, Vec2 materialSize,
               const RectF& rect, const float* params4, uint32_t layer) {
    IMaterialCache* cache = UiGetMaterialCache();
    wchar path0[FILE_ID_PATH_CHARS] = {};
    wchar path1[FILE_ID_PATH_CHARS] = {};
    if (!cache || !FileMakeIdPath(fileId0, path0) || (fileId1 && !FileMakeIdPath(fileId1, path1)))
        return;
    CIGrMaterial* material = fileId1 ? cache->GetMaterial(path0, path1, shader) : cache->GetMaterial(path0, shader);
    if (!material)
        return;
    const float zeros[4] = {};
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, materialSize);
    item.SetModelRect(rect);
    item.SetParamVector(params4 ? params4 : zeros);
    FrameAddContent(frameId, item);
    // Gives back the reference held on the material. This must stay after FrameAddContent, since
    // the item still points at the material until then.
    RefCountPtrRelease(material);
}

// A zero frame id returns before the margins are touched, so a missing child takes no room even
// when flags ask to consume width or height.
void SkPlace(FrameId frameId, uint32_t flags, RectF* margins, const Vec2* size) {
    if (!frameId)
        return;
    FrameMarginsParams params = {};
    if (size) {
        params.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
        params.width = size->x;
        params.height = size->y;
    }
    FramePlaceInMargins(frameId, flags, margins, size ? &params : nullptr);
}

Vec2 SkMeasure(FrameId frameId, Vec2 available) {
    return frameId ? FrameMeasureNativeSize(frameId, available) : Vec2{0.0f, 0.0f};
}

void SkDestroyChild(FrameId parent, int32_t childCode) {
    if (const FrameId child = FrameGetChild(parent, childCode))
        FrameDestroy(child);
}

void SkTextTooltip(FrameId parent, int32_t childCode, const wchar* codedText) {
    // The old child goes first so that its code is free for the new text frame.
    SkDestroyChild(parent, childCode);
    CtlDialogCreateDefault(parent, childCode, 0, CtlTextProc, codedText);
}

}  // namespace Ui::Skills
