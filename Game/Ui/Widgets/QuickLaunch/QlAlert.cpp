/*
 * Draws a small badge from one text child and one material layer, and gives button code helpers to
 * find and position it. SetCount and SetSymbol change the text at once, record in m_shown whether
 * the art is wanted, and invalidate the content. The art itself is added only when the
 * build-content message arrives and reads that flag, so a setter that skipped the invalidation
 * would leave the old picture standing. Buttons reach the badge through its child code and see
 * only IAlert.
 */
#include "Game/Ui/Widgets/QuickLaunch/QlAlert.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

namespace {

constexpr uint32_t ART_BADGE = 110287;
constexpr uint32_t TEXT_NUMBER = 49780;
constexpr uint32_t TEXT_EMPTY = 49789;
constexpr int32_t TEXT_STYLE = 6;
constexpr float TEXT_RIGHT_INSET = 2.0f;

}  // namespace

namespace Ui::QuickLaunch {

void CAlert::Create(const FrameParam* createParam) {
    (void)createParam;
    // The setters and the layout branch all look this child up by code 0, so the code must stay
    // the same in each place.
    const FrameId text = FrameCreate(ThisFrame(), 0x90, 0, CtlTextProc, nullptr);
    CtlTextSetStyle(text, TEXT_STYLE);
}

void CAlert::SetCount(uint32_t count) {
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    if (count)
        CtlTextSetText(text, TextEncodeIdArgs(TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count)}));
    else
        CtlTextSetText(text, TextEncodeId(TEXT_EMPTY));
    // A count of 0 swaps in TEXT_EMPTY and also drops the art, while a count of 3 shows the number
    // over it.
    m_shown = count != 0;
    FrameInvalidateContent(ThisFrame());
}

void CAlert::SetSymbol(uint32_t symbol) {
    if (symbol != SYMBOL_ATTENTION) {
        // An unknown symbol leaves the text, m_shown and the content as they were.
        DEFAULT_FATAL(ESymbol);
        return;
    }
    CtlTextSetRawText(FrameGetChild(ThisFrame(), 0), u"!");
    m_shown = true;
    FrameInvalidateContent(ThisFrame());
}

void CAlert::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        wchar path[FILE_ID_PATH_CHARS];
        if (!rec || !m_shown || !cache || !FileMakeIdPath(ART_BADGE, path))
            return;
        if (CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_TEXTURED)) {
            FrameContentParams content;
            content.Init();
            content.SetLayer(0);
            content.SetMaterial(material, {QL_ALERT_SIZE, QL_ALERT_SIZE});
            content.SetModelRect(rec->content);
            FrameAddContent(ThisFrame(), content);
            // Gives up the reference obtained from GetMaterial once the content has been added.
            RefCountPtrRelease(material);
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            // Centring in a box 2 units narrower shifts the text left by 1: a 24 wide badge
            // centres it in 22.
            RectF margins = {0.0f, 0.0f, rec->width - TEXT_RIGHT_INSET, rec->height};
            FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
        }
    }
}

int32_t CAlert::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {QL_ALERT_SIZE, QL_ALERT_SIZE};
    return 0;
}

void QuickLaunchPlaceAlert(FrameId button, int32_t alertCode, float width, float height) {
    // For a 40 by 40 button this is {0, -5, 45, 40}, so the badge's corner lands 5 units outside
    // the button.
    RectF margins = {0.0f, -QL_ALERT_OVERHANG, width + QL_ALERT_OVERHANG, height};
    if (const FrameId alert = FrameGetChild(button, alertCode))
        FramePlaceInMargins(alert, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &margins, nullptr);
}

IAlert* QuickLaunchAlertOf(FrameId button, int32_t alertCode) {
    const FrameId alert = FrameGetChild(button, alertCode);
    return alert ? static_cast<IAlert*>(CAlert::FromFrameId(alert)) : nullptr;
}

}  // namespace Ui::QuickLaunch
