/*
 * Draws one highlight quad whose look is driven by two springs, one for fading in and one for
 * fading out. The set message puts both springs in their starting state, the advance message steps
 * them and asks for new content while either has still to arrive, and the build-content message
 * hands both values to the material. Creation registers for the advance message, which is what
 * moves the springs. The free functions at the end read the same springs and flag through the
 * frame's object.
 */
#include "Game/Ui/Widgets/Common/EntryHighlight.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::EntryHighlighter {

namespace {

constexpr float SMOOTH_TIME = 0.25f;
constexpr float SNAP = 0.01f;
constexpr float WIDTH = 256.0f;
constexpr float HEIGHT = 32.0f;

// Steps a spring towards its target; true when it was not there yet.
bool Advance(CSpringDamper* spring, float dt) {
    // Exact comparison works because the snap below assigns the target itself; a spring at rest
    // then causes no redraw.
    if (spring->m_value == spring->m_target)
        return false;
    if (std::fabs(spring->m_target - spring->m_value) < SNAP) {
        spring->m_value = spring->m_target;
        spring->m_velocity = 0.0f;
    } else {
        spring->Update(dt);
    }
    // The snapping step reports true as well, so the final value is drawn: 0.995 with target 1
    // becomes 1, and one last redraw follows.
    return true;
}

}  // namespace

class CEntryHighlight final : public TFrame<CEntryHighlight, IEntryHighlight> {
public:
    void Create(const FrameParam*) { FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE); }

    void SetHighlighted(bool on) override {
        m_highlighted = on;
        if (on) {
            // A fade-out of 1 gives a start of 1 - 1 = 0, and a fade-out of 0 gives 0 too.
            // Switching on while already on therefore restarts the fade from 0.
            m_fadeIn.m_value = m_fadeOut.m_value > 0.0f ? 1.0f - m_fadeOut.m_value : 0.0f;
            m_fadeIn.m_target = 1.0f;
            m_fadeOut.m_value = m_fadeOut.m_target = 0.0f;
        } else {
            m_fadeIn.m_value = m_fadeIn.m_target = 0.0f;
            // Value equals target, so Advance leaves this spring alone and the fade-out holds at 1
            // until the next switch-on.
            m_fadeOut.m_value = m_fadeOut.m_target = 1.0f;
        }
        m_fadeIn.m_velocity = m_fadeOut.m_velocity = 0.0f;
        FrameInvalidateContent(ThisFrame());
    }
    bool IsOn() const { return m_highlighted; }
    // The clamp keeps the result in 0 to 1 even when a spring step carries the value past its
    // target.
    float FadeIn() const { return std::clamp(m_fadeIn.m_value, 0.0f, 1.0f); }
    float FadeOut() const { return std::clamp(m_fadeOut.m_value, 0.0f, 1.0f); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_ADVANCE) {
            const float* dt = p1.As<const float>();
            // Both springs are stepped before the test; calling Advance inside the || would skip
            // the second one whenever the first had moved. A null time step counts as 0.
            const bool a = Advance(&m_fadeIn, dt ? *dt : 0.0f);
            const bool b = Advance(&m_fadeOut, dt ? *dt : 0.0f);
            if (a || b)
                FrameInvalidateContent(ThisFrame());
        } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(rec->content);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
            *rec->nativeSize = {WIDTH, HEIGHT};
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.msgId == ENTRY_HIGHLIGHT_MSG_SET) {
            const uint32_t* flag = p1.As<const uint32_t>();
            // The parameter is a pointer to the flag, not the flag itself; null switches the
            // highlight off.
            SetHighlighted(flag && *flag);
            return;
        }
        LogPrintf(LOG_ERROR, "No valid case for switch variable 'hdr.msgId'");
    }

private:
    void Draw(const RectF& rect) const {
        wchar path0[FILE_ID_PATH_CHARS], path1[FILE_ID_PATH_CHARS];
        if (!FileMakeIdPath(ENTRY_HIGHLIGHT_ART_0, path0) || !FileMakeIdPath(ENTRY_HIGHLIGHT_ART_1, path1))
            return;
        CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path0, path1, ENTRY_HIGHLIGHT_SHADER);
        if (!material)
            return;
        const float params[4] = {FadeIn(), FadeOut(), 0.0f, 0.0f};
        FrameContentParams item;
        item.Init();
        item.SetLayer(0);
        item.SetMaterial(material, {WIDTH, HEIGHT});
        item.SetModelRect(rect);
        item.SetParamVector(params);
        FrameAddContent(ThisFrame(), item);
        // GetMaterial's reference is given back only after the content item has been added; the
        // early returns above hold none.
        RefCountPtrRelease(material);
    }

    bool m_highlighted = false;
    CSpringDamper m_fadeIn = {SMOOTH_TIME, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_fadeOut = {SMOOTH_TIME, 0.0f, 0.0f, 0.0f};
};

}  // namespace Ui::EntryHighlighter

int32_t UiEntryHighlightProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::EntryHighlighter::CEntryHighlight::Proc(hdr, p1, p2);
}

bool UiEntryHighlightIsOn(FrameId frame) {
    // The cast is unchecked, so the frame must be one made with UiEntryHighlightProc. A frame
    // without an object reads as off.
    auto* object = static_cast<Ui::EntryHighlighter::CEntryHighlight*>(FrameGetObject(frame));
    return object && object->IsOn();
}

void UiEntryHighlightGetFades(FrameId frame, float* fadeIn, float* fadeOut) {
    auto* object = static_cast<Ui::EntryHighlighter::CEntryHighlight*>(FrameGetObject(frame));
    *fadeIn = object ? object->FadeIn() : 0.0f;
    *fadeOut = object ? object->FadeOut() : 0.0f;
}
