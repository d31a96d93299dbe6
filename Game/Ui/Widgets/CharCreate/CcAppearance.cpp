/*
 * Builds a step of three child frames and stands between them, the creation module and the scene.
 * Editor callbacks arrive through ICharAppearanceNotify: appearance and dye data go to the module,
 * display modes to the scene, and a changed value to both. Button clicks arrive in FrameMessage
 * and change m_previewToggle or m_viewFlag. The module and the scene are fetched anew for each
 * call and may be absent, so their uses sit behind null checks.
 */
#include "Game/Ui/Widgets/CharCreate/CcAppearance.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"

#include <algorithm>

namespace {

constexpr int32_t CHILD_EDITOR = 0;
constexpr int32_t CHILD_PREVIEW = 1;
constexpr int32_t CHILD_VIEW = 2;
constexpr uint32_t EDITOR_STYLES = 144;
constexpr uint32_t BUTTON_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t TEXT_PREVIEW_ON = 48352;
constexpr uint32_t TEXT_PREVIEW_OFF = 49457;
constexpr uint32_t TEXT_VIEW = 48409;
constexpr uint32_t PLACE_EDITOR = 6;
constexpr uint32_t PLACE_LEFT_BUTTON = 265;
constexpr uint32_t PLACE_RIGHT_BUTTON = 261;
// The shares are fractions of the step's full width or height; the extra and the gap are fixed
// distances added on top.
constexpr float EDITOR_LEFT_SHARE = 0.33333f;
constexpr float BAND_RIGHT_SHARE = 0.62416f;
constexpr float BAND_LEFT_SHARE = 0.0425f;
constexpr float BAND_BOTTOM_SHARE = 0.1f;
constexpr float BAND_BOTTOM_EXTRA = 10.0f;
constexpr float BUTTON_GAP = 3.0f;

// Stands outside Ui::CharCreate, where a bare CharCreate would mean that inner namespace; the
// methods below write ::CharCreate for the same reason.
CharCreate::IContext* Module() {
    return CharCreateContext();
}

}  // namespace

namespace Ui::CharCreate {

void CCharCreateAppearance::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // The first label has to agree with m_previewToggle, which starts at 1.
    const FrameId preview = FrameCreate(id, BUTTON_STYLES, CHILD_PREVIEW, CtlBtnStandardProc, TextEncodeId(TEXT_PREVIEW_ON));
    FrameSetZOrder(preview, 1);
    const FrameId view = FrameCreate(id, BUTTON_STYLES, CHILD_VIEW, CtlBtnStandardProc, TextEncodeId(TEXT_VIEW));
    FrameSetZOrder(view, 2);
    // The class has two bases, so the pointer is converted to the interface before FrameParam
    // drops its type; passing plain this could hand over the wrong address.
    auto* notify = static_cast<ICharAppearanceNotify*>(this);
    // Created last because the editor may call back through notify at once, and SetAppearanceMode
    // looks up the preview button. The z orders 0, 1 and 2 are therefore set by hand and follow
    // the child codes, not the order of creation.
    const FrameId editor = CreateChild<CharAppearance::CCharAppearance>(id, EDITOR_STYLES, CHILD_EDITOR,
                                                                        FrameParam(notify), notify);
    FrameSetZOrder(editor, 0);
}

CharAppearance::CCharAppearance* CCharCreateAppearance::Editor() const {
    return CharAppearance::CCharAppearance::FromFrameId(FrameGetChild(ThisFrame(), CHILD_EDITOR));
}

void CCharCreateAppearance::RebuildEditor() {
    if (CharAppearance::CCharAppearance* editor = Editor())
        editor->Rebuild();
}

// The value is only compared here, to decide on a rebuild. As m_profession starts at 10 and m_key
// at 0, a first call with that same value rebuilds nothing.
void CCharCreateAppearance::SetProfession(uint32_t profession) {
    if (profession == m_profession)
        return;
    m_profession = profession;
    RebuildEditor();
}

void CCharCreateAppearance::SetAppearanceKey(uint64_t key) {
    if (key == m_key)
        return;
    m_key = key;
    RebuildEditor();
}

// Without a module the race is CHAR_RACES and the sex CHAR_SEX_NONE, the out-of-range values that
// AppearanceRaceToken answers with 0 and AppearanceConfig with null.
uint32_t CCharCreateAppearance::GetRace() {
    ::CharCreate::IContext* module = Module();
    return module ? module->GetRace() : CHAR_RACES;
}

uint32_t CCharCreateAppearance::GetSex() {
    ::CharCreate::IContext* module = Module();
    return module ? module->GetSex() : CHAR_SEX_NONE;
}

// Without a module the buffer is left as it came, so the caller must have filled it beforehand;
// the same holds for the array in GetEquipTokens.
void CCharCreateAppearance::GetAppearanceData(uint8_t* data) {
    if (::CharCreate::IContext* module = Module())
        module->GetAppearanceData(data);
}

void CCharCreateAppearance::GetEquipTokens(TFArray<uint64_t>* tokens) {
    if (::CharCreate::IContext* module = Module())
        module->GetEquipTokens(tokens);
}

uint32_t CCharCreateAppearance::GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) {
    ::CharCreate::IContext* module = Module();
    return module ? module->GetItemDye(equipSlot, colorSlot) : 0;
}

void CCharCreateAppearance::SetEquipColor(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) {
    if (::CharCreate::IContext* module = Module())
        module->SetItemDye(colorId, equipSlot, colorSlot);
}

// The module is written first, so a scene that reads the appearance back while handling
// OnChoiceChanged finds the new value. The scene is told the index only, even when the value is
// the one already set.
void CCharCreateAppearance::SetAppearanceValue(uint32_t index, uint8_t value) {
    if (::CharCreate::IContext* module = Module())
        module->SetAppearanceValue(index, value);
    if (ICharCreateSceneNotify* scene = Scene())
        scene->OnChoiceChanged(index);
}

// Flag 0 disables the preview button and shows the scene option 1, but leaves m_previewToggle
// alone so the user's choice comes back later. With the toggle at 0, flag 0 sends 1 and a
// following flag 1 sends 0.
void CCharCreateAppearance::SetAppearanceMode(uint32_t flag) {
    FrameEnable(FrameGetChild(ThisFrame(), CHILD_PREVIEW), flag != 0);
    if (ICharCreateSceneNotify* scene = Scene())
        scene->SetModelOptionB(flag ? m_previewToggle : 1);
}

void CCharCreateAppearance::SetDyeMode(uint32_t flag) {
    if (ICharCreateSceneNotify* scene = Scene())
        scene->SetModelOptionA(flag);
}

void CCharCreateAppearance::OnViewFlagChanged() {
    if (CharAppearance::CCharAppearance* editor = Editor())
        m_viewFlag = editor->GetViewFlag();
}

void CCharCreateAppearance::Layout(const RectF& content) {
    const FrameId id = ThisFrame();
    // Taken from the untouched content so that each share refers to the whole step, not to what
    // earlier margins left over. At a width of 1024 the editor starts at 341.33, and the band runs
    // from 43.52 to 384.86.
    const float width = content.x1 - content.x0;
    const float height = content.y1 - content.y0;
    RectF editorArea = content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &editorArea, width * EDITOR_LEFT_SHARE);
    FramePlaceInMargins(FrameGetChild(id, CHILD_EDITOR), PLACE_EDITOR, &editorArea, nullptr);

    RectF band = content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &band, width * BAND_RIGHT_SHARE);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &band, height * BAND_BOTTOM_SHARE);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &band, BAND_BOTTOM_EXTRA);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &band, width * BAND_LEFT_SHARE);
    // For that band the middle is 214.19, so the left half ends at 211.19 and the right half
    // begins at 217.19.
    const float middle = (band.x0 + band.x1) * 0.5f;
    RectF left = {band.x0, band.y0, middle - BUTTON_GAP, band.y1};
    RectF right = {middle + BUTTON_GAP, band.y0, band.x1, band.y1};
    FramePlaceInMargins(FrameGetChild(id, CHILD_PREVIEW), PLACE_LEFT_BUTTON, &left, nullptr);
    FramePlaceInMargins(FrameGetChild(id, CHILD_VIEW), PLACE_RIGHT_BUTTON, &right, nullptr);
}

void CCharCreateAppearance::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(rec->content);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec || rec->notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        if (rec->childCode == CHILD_PREVIEW) {
            // Flipped before the scene and the label are served, so both show the new state.
            m_previewToggle = m_previewToggle ? 0 : 1;
            if (ICharCreateSceneNotify* scene = Scene())
                scene->SetModelOptionB(m_previewToggle);
            FrameSendMsg(rec->childId, CTL_BTN_MSG_SET_LABEL,
                         TextEncodeId(m_previewToggle ? TEXT_PREVIEW_ON : TEXT_PREVIEW_OFF), nullptr);
        } else if (rec->childCode == CHILD_VIEW) {
            // Only 0 and 1 are swapped. The flag is unsigned and can be any value the editor
            // reports, and 1 - 2 would wrap to 4294967295. The result is just stored for
            // GetViewFlag; no call to the scene follows.
            if (m_viewFlag <= 1)
                m_viewFlag = 1 - m_viewFlag;
        }
    }
}

int32_t CCharCreateAppearance::NativeSize(FrameParam p1) {
    return StepAnswerAvailableSize(p1);
}

}  // namespace Ui::CharCreate
