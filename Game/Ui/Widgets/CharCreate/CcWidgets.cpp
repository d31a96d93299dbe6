/*
 * Provides the parts that the character creation steps share: a button, a title, a choice hit
 * area, description panels, tinted plates and the link to the 3D stage. The frame classes receive
 * frame messages and pass presses, choices and hovers on to the notify object, together with their
 * child code. Drawing helpers fetch a material, add it to the frame's content and release their
 * own reference. Colour-adjusted art is costlier, so it is built once and kept, per button by its
 * state and for plates in a shared list that counts its holders. The stage helpers at the end turn
 * a race and sex into a token and an actor's place on screen into a rectangle.
 */
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharConst.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <deque>
#include <cmath>
#include <cstdio>

namespace {

// Indexed by race. The spelling goes into the stage tokens, so changing a name changes the token
// that is sent.
constexpr const char* RACE_NAMES[CHAR_RACES] = {"Zorod", "Rodor", "Human", "Zoze", "Vidirar"};

constexpr int32_t CHILD_TEXT = 0;
constexpr uint32_t BUTTON_TEXT_FORMAT = 0x42;
constexpr int32_t BUTTON_TEXT_STYLE = 4;
constexpr uint32_t BUTTON_TEXT_DISABLED = 0xA0A0A0A0;
constexpr uint32_t BUTTON_TEXT_HOVERED = 0xFFFFFFFF;
constexpr uint32_t BUTTON_TEXT_NORMAL = 0xF0F0F0F0;
constexpr float TINT_HOVER_BRIGHTEN = 0.25f;
constexpr uint32_t KEY_FLAGS_ACCEL = FRAME_KEY_PRIORITY | FRAME_KEY_ALT;

constexpr uint32_t TITLE_TEXT_COLOR = 0xFFF0F0F0;
constexpr int32_t TITLE_TEXT_STYLE = 5;
constexpr float TITLE_TEXT_RISE = 15.0f;

constexpr uint32_t SOUND_SELECT = 17;

constexpr float DESCRIPTION_WIDTH = 500.0f;

constexpr Vec2 ICON_ATLAS = {512.0f, 256.0f};
constexpr float ICON_CELL = 128.0f;
// Has to agree with ICON_ATLAS.x / ICON_CELL, 512 / 128 = 4, because StepAtlasCell uses both. With
// 256 / 128 = 2 rows the atlas holds cells 0 to 7.
constexpr uint32_t ICON_ATLAS_COLUMNS = 4;
constexpr float DESCRIPTION_FADE_SNAP = 0.1f;

constexpr uint64_t STAGE_ACTOR_VARIABLE = 0x000005685CB18654;
constexpr uint64_t STAGE_PROJECT_SIGNAL = 0x0039E9A266F850A7;
constexpr uint64_t STAGE_SCREEN_X = 394968;
constexpr uint64_t STAGE_SCREEN_Y = 394969;

constexpr float RACE_PLATE_SHIFTS[CHAR_RACES] = {-1.1424f, 0.0f, 0.724558f, -2.85599f, 1.7136f};
constexpr uint32_t PROFESSION_PLATES = 10;
// Entries 0, 1, 3, 7 and 9 hold the same shift as professions past the table's end, so their
// plates look like the fallback one.
constexpr float PROFESSION_PLATE_SHIFTS[PROFESSION_PLATES] = {-2.85599f, -2.85599f, 0.66f,  -2.85599f, 1.12f,
                                                             0.2f,      -0.72f,     -2.85599f, 1.41f, -2.85599f};
constexpr float PROFESSION_PLATE_SHIFT_OTHER = -2.85599f;

// The creation wipe's two arts.
constexpr uint32_t ART_WIPE_FIRST = 53676;
constexpr uint32_t ART_WIPE_SECOND = 53677;
constexpr Vec2 WIPE_DIMS = {1024.0f, 512.0f};

// The adjusted art: read into main memory, copied, adjusted there and
// copied to the device.
constexpr uint32_t ADJUST_SOURCE_FLAGS = 98;
constexpr uint32_t ADJUST_COPY_FLAGS = 96 | GR_TEXTURE_CPU_ONLY;
constexpr uint32_t ADJUST_DEVICE_FLAGS = 96;
constexpr uint32_t ADJUST_CATEGORY = 72;

// The material of a texture file through the UI material cache (a
// reference for the caller), or null.
CIGrMaterial* TextureMaterial(const std::u16string& file) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    return cache && !file.empty() ? cache->GetMaterial(file.c_str(), UI_SHADER_TEXTURED) : nullptr;
}

// The material stays the caller's to release. Mirroring runs the texture's horizontal coordinate
// from 1 to 0 and leaves the rectangle as it is.
void AddImage(FrameId id, CIGrMaterial* material, const RectF& rect, Vec2 dims, bool mirrored) {
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(material, dims);
    content.SetModelRect(rect);
    if (mirrored)
        content.SetTextureRect({1.0f, 0.0f, 0.0f, 1.0f});
    FrameAddContent(id, content);
}

}  // namespace

namespace Ui::CharCreate {

//============================================================================
// Step button
//============================================================================

void CCharCreateBtn::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId text = FrameCreate(ThisFrame(), FRAME_STYLE_PARENT_LAYOUT, CHILD_TEXT, CtlTextProc, nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, BUTTON_TEXT_FORMAT, nullptr);
    CtlTextSetStyle(text, BUTTON_TEXT_STYLE);
    // The text covers part of the button, so it gives up the mouse and hovers and clicks reach the
    // button itself.
    FrameMouseEnable(text, 0);
    UpdateLook();
}

// Being disabled wins over being hovered.
uint32_t CCharCreateBtn::TextColor() const {
    const FrameId id = ThisFrame();
    if (!FrameIsEnabled(id))
        return BUTTON_TEXT_DISABLED;
    return FrameIsMouseOver(id) ? BUTTON_TEXT_HOVERED : BUTTON_TEXT_NORMAL;
}

void CCharCreateBtn::UpdateLook() {
    const FrameId id = ThisFrame();
    const uint32_t color = TextColor();
    // The text goes first when the screen is torn down, and the mouse
    // leaving the button then still changes its look.
    if (const FrameId text = FrameGetChild(id, CHILD_TEXT))
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameSetOpacity(id, FrameIsEnabled(id) ? 1.0f : 0.5f);
    FrameInvalidateContent(id);
}

// The old keys go first, so a new text cannot leave the previous accelerator active. A text
// without an accelerator leaves the button with no key; otherwise the key works both plain and
// with Alt.
void CCharCreateBtn::RegisterKey(const wchar* text) {
    const FrameId id = ThisFrame();
    FrameKeyUnregisterAll(id);
    const uint32_t key = CtlBtnAcceleratorOf(text);
    if (!key)
        return;
    FrameKeyRegister(id, key, 0);
    FrameKeyRegister(id, key, KEY_FLAGS_ACCEL);
}

void CCharCreateBtn::SetArtSize(float x, float y) {
    m_artSize = {x, y};
    FrameInvalidateLayout(ThisFrame());
}

void CCharCreateBtn::SetMinSize(float x, float y) {
    m_minSize = {x, y};
    FrameInvalidateLayout(ThisFrame());
}

CCharCreateBtn::~CCharCreateBtn() {
    DropTint();
}

// State -1 matches none of the real states 0 to 3, so the next TintedMaterial call builds the art
// anew.
void CCharCreateBtn::DropTint() {
    RefCountPtrRelease(m_tinted);
    m_tintedState = -1;
}

// Returns the button's own reference, which the caller must not release. Null means no tint, no
// texture or a failed build, and Draw then falls back to the plain art.
CIGrMaterial* CCharCreateBtn::TintedMaterial() {
    if (!m_tintSet || m_texture.empty())
        return nullptr;
    const FrameId id = ThisFrame();
    const bool hover = FrameIsMouseOver(id), enabled = FrameIsEnabled(id);
    // Hover is bit 0 and enabled is bit 1: a hovered, enabled button has state 3, a disabled one
    // without hover state 0. Art is rebuilt on a change of state and not on each draw.
    const int32_t state = (hover ? 1 : 0) | (enabled ? 2 : 0);
    if (state != m_tintedState) {
        DropTint();
        float values[5];
        // Worked on as a copy, so the hover brightening does not add up in m_tint from one hover
        // to the next.
        std::copy(m_tint, m_tint + 5, values);
        if (hover)
            values[0] += TINT_HOVER_BRIGHTEN;
        if (!enabled)
            values[3] = 0.0f;
        m_tinted = StepAdjustedMaterial(m_texture.c_str(), values);
        // Recorded even when the build returned null, so failing art is not read again on each
        // draw but at the next change of state, tint or texture.
        m_tintedState = state;
    }
    return m_tinted;
}

// Takes five values in the order GrTextureAdjustColors expects them. Once set, the adjusted art
// takes the place of the hover texture, whose effect TintedMaterial replaces by brightening.
void CCharCreateBtn::SetTint(const float values[5]) {
    std::copy(values, values + 5, m_tint);
    m_tintSet = true;
    DropTint();
    FrameInvalidateContent(ThisFrame());
}

void CCharCreateBtn::SetMirrored(bool mirrored) {
    m_mirrored = mirrored;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CCharCreateBtn::SetTextId(uint32_t textId) {
    SetText(TextEncodeId(textId));
}

// A null text leaves the old text and key in place.
void CCharCreateBtn::SetText(const wchar* codedText) {
    ASSERTMSG(codedText, "text");
    if (!codedText)
        return;
    CtlTextSetText(FrameGetChild(ThisFrame(), CHILD_TEXT), codedText);
    // The key follows the decoded text (FRAME_MSG_TEXT).
    FrameDecodeText(ThisFrame(), codedText, 0);
    FrameInvalidateLayout(ThisFrame());
}

void CCharCreateBtn::SetTexture(const wchar* file) {
    ASSERTMSG(file, "textureFile");
    m_texture = file ? file : u"";
    // The tinted art was made from the previous file.
    DropTint();
    FrameInvalidateContent(ThisFrame());
}

void CCharCreateBtn::SetHoverTexture(const wchar* file) {
    m_hoverTexture = file ? file : u"";
    FrameInvalidateContent(ThisFrame());
}

void CCharCreateBtn::Draw(const FrameBuildContentRec& rec) {
    const FrameId id = ThisFrame();
    // The art sits at the right edge, or at the left when mirrored, and at the top of the content.
    // With content from 0 to 200 and art 32 wide, it starts at 168 or at 0.
    const float x0 = m_mirrored ? rec.content.x0 : rec.content.x1 - m_artSize.x;
    const RectF rect = {x0, rec.content.y0, x0 + m_artSize.x, rec.content.y0 + m_artSize.y};
    if (CIGrMaterial* tinted = TintedMaterial()) {
        AddImage(id, tinted, rect, m_artSize, m_mirrored);
        return;
    }
    // A hover texture counts only beside a normal one; without m_texture the button draws no art,
    // hovered or not.
    const bool hover = FrameIsMouseOver(id) && !m_hoverTexture.empty() && !m_texture.empty();
    CIGrMaterial* material = TextureMaterial(hover ? m_hoverTexture : m_texture);
    if (!material)
        return;
    AddImage(id, material, rect, m_artSize, m_mirrored);
    // TextureMaterial handed over this reference, unlike the tinted material above, which the
    // button keeps.
    RefCountPtrRelease(material);
}

// Puts the text beside the art with a gap of one line height, centred on the art's height. With
// content from 0 to 200, art 32 x 32, a line of 16 and text 80 x 20, the text spans 72 to 152, or
// 48 to 128 when mirrored, and starts 6 below the top. Text taller than the art starts at the top
// instead of rising above it.
void CCharCreateBtn::Layout(const FrameLayoutRec& rec) {
    const FrameId text = FrameGetChild(ThisFrame(), CHILD_TEXT);
    const float line = FrameTextStyleLineHeight(-1);
    const Vec2 size = FrameMeasureNativeSize(text, {rec.width, rec.height});
    const float y0 = rec.content.y0 + std::max(0.0f, (m_artSize.y - size.y) * 0.5f);
    RectF place;
    if (m_mirrored)
        place = {rec.content.x0 + m_artSize.x + line, y0, rec.content.x0 + m_artSize.x + line + size.x, y0 + size.y};
    else
        place = {rec.content.x1 - m_artSize.x - line - size.x, y0, rec.content.x1 - m_artSize.x - line, y0 + size.y};
    FrameSetRect(text, place);
}

// Uses the same gap as Layout, so the two must change together. Text of 80 x 20, a line of 16 and
// art of 32 x 32 ask for 128 x 32, and a minimum width of 150 raises that to 150 x 32.
int32_t CCharCreateBtn::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), CHILD_TEXT),
                                             {query->availableWidth, query->availableHeight});
    const Vec2 size = {text.x + FrameTextStyleLineHeight(-1) + m_artSize.x, std::max(m_artSize.y, text.y)};
    *query->nativeSize = {std::max(size.x, m_minSize.x), std::max(size.y, m_minSize.y)};
    return 0;
}

void CCharCreateBtn::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_ENABLED:
        case FRAME_MSG_MOUSE_OVER:
            UpdateLook();
            break;
        case FRAME_MSG_TEXT:
            // The decoded text arrives here after SetText asked for it, and the accelerator is
            // taken from it.
            if (const FrameTextMsgRec* rec = p1.As<const FrameTextMsgRec>())
                RegisterKey(rec->text);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_KEY_DOWN: {
            // A mouse press counts for button 0 alone. A key press is not compared with the
            // accelerator here; which keys are registered is settled in RegisterKey.
            if (msgId == FRAME_MSG_MOUSE_DOWN) {
                const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
                if (!mouse || mouse->button != 0)
                    break;
            }
            if (!FrameIsEnabled(id))
                break;
            // The cast is unchecked, so whoever creates the button has to supply an
            // ICharCreateBtnNotify as its notify.
            if (ICharCreateBtnNotify* notify = static_cast<ICharCreateBtnNotify*>(GetNotify()))
                notify->OnPressed(FrameGetChildCode(id));
            break;
        }
        default:
            break;
    }
}

//============================================================================
// Step title
//============================================================================

void CCharCreateTitle::Create(const FrameParam* createParam) {
    (void)createParam;
    // The title is as large as its text, so each new text sizes it anew.
    const FrameId text = FrameCreate(ThisFrame(), FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE, CHILD_TEXT,
                                     CtlTextProc, nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &TITLE_TEXT_COLOR, nullptr);
    CtlTextSetStyle(text, TITLE_TEXT_STYLE);
    FrameMouseEnable(text, 0);
}

void CCharCreateTitle::SetTitle(uint32_t textId) {
    m_textId = textId;
    CtlTextSetText(FrameGetChild(ThisFrame(), CHILD_TEXT), TextEncodeId(textId));
    FrameInvalidateLayout(ThisFrame());
}

void CCharCreateTitle::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF area = rec->content;
            // Raising just the top edge moves the middle by half the rise: content from 0 to 60
            // becomes -15 to 60, with its middle at 22.5 instead of 30.
            area.y0 -= TITLE_TEXT_RISE;
            FramePlaceInMargins(FrameGetChild(id, CHILD_TEXT), FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
        }
    }
}

int32_t CCharCreateTitle::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), CHILD_TEXT),
                                                    {query->availableWidth, query->availableHeight});
    return 0;
}

//============================================================================
// Choice hit area
//============================================================================

void CSelectionFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 1);
}

// Turns mouse messages into calls on the step, naming the area by its child code. Without a notify
// the messages are dropped.
void CSelectionFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    ISelectionFrameNotify* notify = static_cast<ISelectionFrameNotify*>(GetNotify());
    const int32_t code = FrameGetChildCode(ThisFrame());
    if (!notify)
        return;
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        if (!mouse || mouse->button != 0)
            return;
        // The low bit of doubleClick tells a double click from a single one; the steps move on to
        // the next step for a double click.
        notify->OnSelect(code, (mouse->doubleClick & 1) != 0);
        AuPlayUiSound(SOUND_SELECT);
    } else if (msgId == FRAME_MSG_MOUSE_OVER) {
        // One message serves both entering and leaving, so the current state is asked for and
        // passed along.
        notify->OnHover(code, FrameIsMouseOver(ThisFrame()));
    } else if (msgId == FRAME_MSG_MOUSE_MOVE) {
        notify->OnMouseMove(code, p2);
    }
}

//============================================================================
// Step helpers and description panels
//============================================================================

FrameId StepMakeText(FrameId parent, int32_t childCode, int32_t style, uint32_t format) {
    const FrameId text =
        FrameCreate(parent, FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE, childCode, CtlTextProc, nullptr);
    FrameMouseEnable(text, 0);
    CtlTextSetStyle(text, style);
    // Format 0 means that the text control keeps the format it has.
    if (format)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, format, nullptr);
    return text;
}

int32_t StepAnswerNativeSize(FrameParam p1, Vec2 size) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = size;
    return 0;
}

// For frames that want all the room on offer: the available size is given back as the wanted one.
int32_t StepAnswerAvailableSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

// Child 1, the description, goes first and takes its height off the bottom of the area. Child 0,
// the name, then lands at the bottom left of what remains, directly above it. In the other order
// the two would swap places.
void DescriptionPanelLayout(FrameId panel, const RectF& content) {
    RectF area = content;
    FramePlaceInMargins(FrameGetChild(panel, 1),
                        FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &area, nullptr);
    FramePlaceInMargins(FrameGetChild(panel, 0), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &area, nullptr);
}

// Both texts are measured at the fixed width, and a longer name widens the panel. A name of 620 x
// 30 over a text of 500 x 90 gives 620 x 120.
Vec2 DescriptionPanelNativeSize(FrameId panel) {
    const Vec2 name = FrameMeasureNativeSize(FrameGetChild(panel, 0), {DESCRIPTION_WIDTH, 0.0f});
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(panel, 1), {DESCRIPTION_WIDTH, 0.0f});
    return {std::max(DESCRIPTION_WIDTH, name.x), name.y + text.y};
}

bool DescriptionFadeStep(CSpringDamper& fade, float seconds) {
    if (std::fabs(fade.m_value - fade.m_target) > DESCRIPTION_FADE_SNAP) {
        fade.Update(seconds);
        return true;
    }
    fade.Set(fade.m_target);
    return false;
}

// Keeps the panel's smooth time and resets the rest.
void DescriptionFadeRestart(CSpringDamper& fade) {
    fade = {fade.m_smoothTime, 0.0f, 1.0f, 0.0f};
}

// Common message handling for panels built from a name (child 0) and a description (child 1). The
// fade belongs to the calling panel, which must keep it from one message to the next.
void DescriptionPanelMessage(FrameId panel, CSpringDamper& fade, uint32_t msgId, FrameParam p1) {
    switch (msgId) {
        case FRAME_MSG_SHOWN:
            // A hide message carries 0 and leaves the fade untouched; the next show restarts it.
            if (p1.U32())
                DescriptionFadeRestart(fade);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>(); times && DescriptionFadeStep(fade, times[1]))
                FrameInvalidateContent(panel);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                DescriptionPanelLayout(panel, rec->content);
            break;
        default:
            break;
    }
}

int32_t DescriptionPanelAnswerNativeSize(FrameId panel, FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = DescriptionPanelNativeSize(panel);
    return 0;
}

// Cells count from the top left, row by row, while the vertical texture coordinate grows upward,
// hence the 1 - row. Cell 0 gives (0, 0.5, 0.25, 1) and cell 5, in column 1 of row 1, gives (0.25,
// 0, 0.5, 0.5). A cell above 7 falls outside the atlas.
RectF StepAtlasCell(uint32_t cell) {
    const float columns = ICON_ATLAS.x / ICON_CELL, rows = ICON_ATLAS.y / ICON_CELL;
    const float column = static_cast<float>(cell % ICON_ATLAS_COLUMNS), row = static_cast<float>(cell / ICON_ATLAS_COLUMNS);
    return {column / columns, 1.0f - (row + 1.0f) / rows, (column + 1.0f) / columns, 1.0f - row / rows};
}

// Returns false when the cache, the path or the material is not to be had, in which case nothing
// was added to the frame. A darken of 0.25 scales the colour by 0.75, and 0 leaves it as it is.
bool StepAddAtlasIcon(FrameId frame, uint32_t layer, uint32_t fileId, uint32_t cell, const RectF& model, float darken,
                      float grey) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    if (!cache || !FileMakeIdPath(fileId, path))
        return false;
    CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_STATE);
    if (!material)
        return false;
    // The state shader: colour x c0.x + c0.y, then toward its grey by c0.z.
    const float params[4] = {1.0f - darken, 0.0f, grey, 0.0f};
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, ICON_ATLAS);
    content.SetModelRect(model);
    content.SetTextureRectAt(0, StepAtlasCell(cell), ICON_ATLAS);
    content.SetParamVector(params);
    content.SetColor(0xFFFFFFFF);
    FrameAddContent(frame, content);
    RefCountPtrRelease(material);
    return true;
}

// Gives the caller a reference to release, or null. A null or empty file is answered quietly with
// null, while art that fails on the way is logged.
CIGrMaterial* StepAdjustedMaterial(const wchar* file, const float adjust[5]) {
    if (!file || !*file)
        return nullptr;
    CIGrTexture* source = GrTex2dCreateFromFile(file, ADJUST_SOURCE_FLAGS, ADJUST_CATEGORY);
    CIGrTexture* copy = source ? GrTextureDuplicate(source, ADJUST_COPY_FLAGS, ADJUST_CATEGORY) : nullptr;
    const bool read = copy && !GrTex2dLoadFailed(source);
    CIGrTexture* device = nullptr;
    // The copy is adjusted, so the source texture keeps its colours.
    if (read && GrTextureAdjustColors(copy, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]))
        device = GrTextureDuplicate(copy, ADJUST_DEVICE_FLAGS, ADJUST_CATEGORY);
    CIGrMaterial* material = device ? GrMaterialCreateTextured(device, 1, FRAME_MATERIAL_FLAGS, 0) : nullptr;
    if (!material)
        LogPrintf(LOG_ERROR, u"CharCreate: the art \"%s\" could not be %s; its plate shows nothing", file,
                  read ? u"adjusted" : u"read");
    // Runs on success and failure alike, so any of the three may be null here.
    RefCountPtrRelease(device);
    RefCountPtrRelease(copy);
    RefCountPtrRelease(source);
    return material;
}

// Makes one material per entry and varies just the third adjust value. A failed entry is stored as
// null instead of being skipped, so a plate's index stays equal to its race or profession;
// StepAddPlate draws nothing for a null.
void CStepPlates::Build(const wchar* file, float (*shift)(uint32_t entry), uint32_t count) {
    Release();
    for (uint32_t entry = 0; entry < count; ++entry) {
        const float adjust[5] = {0.0f, 1.0f, shift(entry), 1.0f, 1.0f};
        m_materials.push_back(StepAdjustedMaterial(file, adjust));
    }
}

// An id without a path still clears the list, so plates of an earlier build do not linger.
void CStepPlates::Build(uint32_t fileId, float (*shift)(uint32_t entry), uint32_t count) {
    wchar path[FILE_ID_PATH_CHARS];
    if (FileMakeIdPath(fileId, path))
        Build(path, shift, count);
    else
        Release();
}

void CStepPlates::Release() {
    for (CIGrMaterial*& material : m_materials)
        RefCountPtrRelease(material);
    m_materials.clear();
}

// One set of plates, identified by art, shift function and count, with the number of its current
// holders.
struct CSharedStepPlates::CEntry {
    CEntry(uint32_t fileId, float (*shift)(uint32_t entry), uint32_t count)
        : fileId(fileId), shift(shift), count(count) {}

    const uint32_t fileId;
    float (*const shift)(uint32_t entry);
    const uint32_t count;
    CStepPlates plates;
    uint32_t holders = 0;
};

CSharedStepPlates::CEntry& CSharedStepPlates::EntryOf(uint32_t fileId, float (*shift)(uint32_t entry),
                                                      uint32_t count) {
    // Holders keep pointers to entries, and a deque leaves existing elements where they are when
    // one is added at the end; a vector could move them. Entries are not removed: Drop empties the
    // plates and the entry waits for its next holder.
    static std::deque<CEntry> s_entries;
    for (CEntry& entry : s_entries)
        if (entry.fileId == fileId && entry.shift == shift && entry.count == count)
            return entry;
    return s_entries.emplace_back(fileId, shift, count);
}

// The first holder builds the plates and later ones share them: holders going from 0 to 1 builds,
// from 1 to 2 does not. As Drop comes first, a sole holder asking for the same plates again
// releases and rebuilds them.
void CSharedStepPlates::Hold(uint32_t fileId, float (*shift)(uint32_t entry), uint32_t count) {
    Drop();
    m_entry = &EntryOf(fileId, shift, count);
    if (m_entry->holders++ == 0)
        m_entry->plates.Build(fileId, shift, count);
}

// The last holder releases the materials. Clearing m_entry makes a second call do nothing.
void CSharedStepPlates::Drop() {
    if (m_entry && --m_entry->holders == 0)
        m_entry->plates.Release();
    m_entry = nullptr;
}

const CStepPlates& CSharedStepPlates::Get() const {
    static const CStepPlates s_none;
    return m_entry ? m_entry->plates : s_none;
}

// Looks at a set without holding it. The list is empty while nobody holds that set, and the
// reference does not keep its materials alive.
const CStepPlates& CSharedStepPlates::Of(uint32_t fileId, float (*shift)(uint32_t entry), uint32_t count) {
    return EntryOf(fileId, shift, count).plates;
}

void StepAddPlate(FrameId frame, uint32_t layer, CIGrMaterial* plate, Vec2 dims, const RectF& rect, float alpha,
                  const RectF& textureRect) {
    if (!plate)
        return;
    // Without the clamp an alpha a little above 1 would overflow its byte: 1.01 rounds to 258,
    // whose low byte is 2, and the plate would nearly vanish. An alpha of 0.5 rounds to 128 and
    // gives the colour 0x80FFFFFF.
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(plate, dims);
    content.SetModelRect(rect);
    content.SetTextureRect(textureRect);
    content.SetColor((static_cast<uint32_t>(std::lround(clamped * 255.0f)) << 24) | 0x00FFFFFF);
    FrameAddContent(frame, content);
}

void StepAddWipe(FrameId frame, const RectF& band, float fade) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar first[FILE_ID_PATH_CHARS], second[FILE_ID_PATH_CHARS];
    // The wipe needs both arts, so nothing is drawn if either path cannot be made.
    if (!cache || !FileMakeIdPath(ART_WIPE_FIRST, first) || !FileMakeIdPath(ART_WIPE_SECOND, second))
        return;
    CIGrMaterial* material = cache->GetMaterial(first, second, UI_SHADER_WIPE);
    if (!material)
        return;
    float params[4];
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(material, WIPE_DIMS);
    content.SetModelRect(band);
    content.SetParamVector(cache->GetWipeParams(params, fade, 0.0f));
    FrameAddContent(frame, content);
    RefCountPtrRelease(material);
}

// The band is as wide as the wipe art, whatever the width of rect, and is measured from y0 alone.
// For x from 200 to 600, y0 of 100, below 40 and above 200 it is (-112, 60, 912, 300).
RectF StepWipeBand(const RectF& rect, float below, float above) {
    const float centre = (rect.x0 + rect.x1) * 0.5f;
    return {centre - WIPE_DIMS.x * 0.5f, rect.y0 - below, centre + WIPE_DIMS.x * 0.5f, rect.y0 + above};
}

// Reads the text's current rectangle, so the text has to be laid out first. The plate is twice the
// text's height and four times as wide as it is high, whatever the text's width. Text at (100, 50,
// 180, 70) gives a height of 40 and the plate (90, 40, 250, 80).
RectF StepPlateBehind(FrameId frame, int32_t textChild) {
    const RectF text = FrameRectToClient(frame, FrameGetRect(FrameGetChild(frame, textChild)));
    const float height = 2.0f * (text.y1 - text.y0);
    const float middle = (text.y0 + text.y1) * 0.5f;
    const float x0 = text.x0 - height * 0.25f;
    return {x0, middle - height * 0.5f, x0 + 4.0f * height, middle + height * 0.5f};
}

}  // namespace Ui::CharCreate

//============================================================================
// Stage helpers
//============================================================================

uint64_t CharCreateRaceSexToken(uint32_t race, uint32_t sex, bool sFlag, bool hFlag) {
    // A race out of range yields 0, which protects the name table where the assert does not stop
    // the program. Any sex other than 1 is spelled "M", and sFlag wins if both flags are set. Race
    // 2, sex 1 with hFlag makes "HumanFH".
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    ASSERTMSG(sex < CHAR_SEXES, "sex < CHAR_SEXES");
    if (race >= CHAR_RACES)
        return 0;
    char text[32];
    std::snprintf(text, sizeof(text), "%s%s%s", RACE_NAMES[race], sex == 1 ? "F" : "M",
                  sFlag ? "S" : hFlag ? "H" : "");
    return TokenFromStringA(text);
}

void CharCreateProjectAnchor(RectF* out, const RectF& templateRect, Cinema::IScene* stage, uint64_t actor) {
    *out = templateRect;
    // The result already holds the template, so each early return leaves the caller with that
    // rectangle.
    if (!stage)
        return;
    // The actor is set before the script runs, and the script's results are read after it; the
    // order has to stay.
    stage->SetVariableToken(STAGE_ACTOR_VARIABLE, actor);
    if (!stage->RunScript(STAGE_PROJECT_SIGNAL, actor))
        return;
    float x = 0.0f;
    float y = 0.0f;
    stage->GetVariableFloat(STAGE_SCREEN_X, &x);
    stage->GetVariableFloat(STAGE_SCREEN_Y, &y);
    // Exactly (0, 0) is taken as no projection, which is also what the two start values give if
    // nothing is written to them.
    if (x == 0.0f && y == 0.0f)
        return;
    // The template's size is centred on the point, then moved by its x0 and y0. For the point
    // (400, 300) and the template (-20, 10, 80, 110) the result is (330, 260, 430, 360). No
    // scaling happens here, so the template must already fit the step's width.
    const float halfWidth = (templateRect.x1 - templateRect.x0) * 0.5f;
    const float halfHeight = (templateRect.y1 - templateRect.y0) * 0.5f;
    *out = {x - halfWidth + templateRect.x0, y - halfHeight + templateRect.y0, x + halfWidth + templateRect.x0,
            y + halfHeight + templateRect.y0};
}

// A race past the table, such as 5 for none chosen, gets no shift, whereas an unknown profession
// gets a shift of its own.
float CharCreateRacePlateShift(uint32_t race) {
    return race < CHAR_RACES ? RACE_PLATE_SHIFTS[race] : 0.0f;
}

float CharCreateProfessionPlateShift(uint32_t profession) {
    return profession < PROFESSION_PLATES ? PROFESSION_PLATE_SHIFTS[profession] : PROFESSION_PLATE_SHIFT_OTHER;
}

