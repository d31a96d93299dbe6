/*
 * Implements the helpers with which the conversation widgets create text children, answer
 * native-size queries and draw art quads. Material references run through two of them:
 * ConvArtMaterial hands one to the caller and ConvAddMaterial ends it, so the two calls can be
 * nested without further checks.
 */
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

namespace {

constexpr uint32_t TEXT_FORMAT_FLAGS = 0x10;

}  // namespace

FrameId ConvCreateText(FrameId parent, uint32_t styles, int32_t childCode, int32_t style, int32_t zOrder) {
    const FrameId text = FrameCreate(parent, styles, childCode, CtlTextProc, nullptr);
    // Callers test the returned id before setting text, so a failed creation ends here with 0.
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    const uint32_t format = TEXT_FORMAT_FLAGS;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, format, nullptr);
    ConvSetTextColor(text, CONV_WHITE);
    FrameMouseEnable(text, 0);
    FrameSetZOrder(text, zOrder);
    return text;
}

// The color travels by address, unlike the format flags above, which are sent by value.
void ConvSetTextColor(FrameId text, uint32_t color) {
    if (text)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

void ConvAnswerSize(FrameParam p1, Vec2 size) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
}

void ConvAddMaterial(FrameId frame, CIGrMaterial* material, Vec2 materialSize, const RectF& rect, uint32_t color,
                     uint32_t layer, const float* params) {
    // A failed material lookup can be passed straight in; nothing is drawn.
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, materialSize);
    item.SetModelRect(rect);
    item.SetColor(color);
    // Without params the item keeps what Init gave it.
    if (params)
        item.SetParamVector(params);
    FrameAddContent(frame, item);
    // The caller's reference ends here, so the caller must not use the material afterwards.
    RefCountPtrRelease(material);
}

CIGrMaterial* ConvArtMaterial(uint32_t fileId) {
    // File id 0 means no art; it and an id without a path give null.
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (!fileId || !FileMakeIdPath(fileId, path))
        return nullptr;
    return UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
}
