/*
 * Runs a dialog window as one frame that draws its own background, title bar and column and lays
 * out a page supplied by the caller, with title texts and either tabs or a sidebar. The free
 * functions at the end mostly pack their arguments into a message, which ControlMessage carries
 * out; engine messages arrive in FrameMessage. A wipe transition governs the dialog's life: Create
 * starts it in, a close turns it out, and Advance destroys the frame once it is hidden. Opacity
 * follows from the wipe and reaches the art through its tint and the children through
 * ApplyOpacity. All materials are fetched through s_art, which can be exchanged.
 */
#include "Game/Ui/Controls/CtlDialog.h"

#include "Game/Ui/Controls/CtlDialogInt.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/StrBuf.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Services/File3/FileArchive.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Art, as archive file ids; 0 where the game data's entry is not known here
// (a background of type 0 stands in for it; other art is not drawn).
constexpr uint32_t BACKGROUND_BASE[DIALOG_BACKGROUND_BASE_TYPES] = {
    110795, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 110831, 0, 0, 0, 0,
};
// The background of a type; a type without art of its own has the first
// type's, so that no window stands without a background.
uint32_t BackgroundBase(uint32_t type) {
    // There is no range check here, so the type must be below DIALOG_BACKGROUND_BASE_TYPES. Create
    // keeps to 0 to 4 and the message handler tests the value first.
    return BACKGROUND_BASE[type] ? BACKGROUND_BASE[type] : BACKGROUND_BASE[0];
}
bool BackgroundStandsIn(uint32_t type) {
    return !BACKGROUND_BASE[type];
}
// Type 0 is no mask. The masked background needs both masks, so setting either one to type 0 turns
// it off.
constexpr uint32_t BACKGROUND_MASK[DIALOG_BACKGROUND_MASK_TYPES] = {0,      110802, 110803, 110804,
                                                                    110805, 110806, 110807};
constexpr uint32_t BACKGROUND_WIPE[DIALOG_BACKGROUND_WIPE_TYPES] = {110809, 110810};
constexpr uint32_t CORNER_ICON[DIALOG_CORNER_ICON_TYPES] = {};

constexpr uint32_t CHILD_STYLES = 0x30;
constexpr uint32_t TEXT_STYLES = 0x430;
constexpr uint32_t SIDEBAR_STYLES = 0x230;
constexpr int32_t TEXT_STYLE_BODY = 3;
constexpr int32_t TEXT_STYLE_BODY_LARGE = 5;
constexpr int32_t TEXT_STYLE_BANNER = 19;
// Z order values for the children. Each kind has its own value because tabs and a sidebar are
// created only when the first entry is added, long after the page; their place must not depend on
// the time of creation.
constexpr int32_t ORDER_TEXT = 0;
constexpr int32_t ORDER_PAGE = 1;
constexpr int32_t ORDER_SIDEBAR = 2;
constexpr int32_t ORDER_TABS = 3;

constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_EMPTY = 49789;
constexpr uint32_t TEXT_KEY = 49017;

constexpr uint32_t KEY_CLOSE = 9;
// The flag has the reversed sense: when it is set, the close key is not registered.
constexpr uint32_t PREF_FLAG_CLOSE_KEY_OFF = 43;
constexpr uint32_t MOUSE_BUTTONS = 0x11;
constexpr uint32_t SOUND_WIPE_OUT = 43;
constexpr uint32_t SOUND_WIPE_IN = 45;
constexpr uint32_t CURSOR_SIZE = 6;

// The height of the title strip, compact until the dialog gets its first tab or sidebar entry.
constexpr float TITLE_COMPACT = 24.0f;
constexpr float TITLE_FULL = 32.0f;
// The strip that drags the window keeps this height when the title is compact, so with a title of
// 24 the top 8 units of the body drag as well.
constexpr float DRAG_STRIP = 32.0f;
// The side of both the close box and the resize corner.
constexpr float BOX = 32.0f;
constexpr float TEXT_GAP = 16.0f;
constexpr float SIDEBAR_DROP = 20.0f;
// A rectangle size for measuring the title in MinSize. The value itself cancels out, as the title
// is placed from the left and the top edge.
constexpr float PROBE = 500.0f;
// How much of a dragged dialog has to stay inside the bounds, see Constrain.
constexpr float KEEP_WIDTH = 200.0f;
constexpr float KEEP_HEIGHT = 32.0f;
constexpr float BACKGROUND_WIDTH = 1024.0f;

// Chrome art.
constexpr uint32_t ART_EDGE_BAND = 110742;
constexpr uint32_t ART_CORNER = 110832;
constexpr uint32_t ART_GRIP = 110833;
constexpr uint32_t ART_GRIP_HOVER = 110834;
constexpr uint32_t ART_TITLE = 110859;
constexpr uint32_t ART_TITLE_HOVER = 54106;
constexpr uint32_t ART_TITLE_MASK = 110863;
constexpr uint32_t ART_TITLE_CAP = 110861;
constexpr uint32_t ART_TITLE_CAP_HOVER = 110860;
constexpr uint32_t ART_CLOSE = 54096;
constexpr uint32_t ART_CLOSE_HOVER = 54095;
constexpr uint32_t ART_COLUMN = 110855;
constexpr uint32_t ART_COLUMN_FILLER = 110856;
constexpr uint32_t ART_COLUMN_DIVIDER = 110743;
constexpr uint32_t SHADER_EDGE_BAND = 5;
constexpr uint32_t SHADER_COMPOSITE = 14;

// The titled dialog that was activated last, or 0. Activate sets it and the Teardown of that
// dialog clears it, so it does not keep the id of a destroyed frame.
FrameId s_activeDialog = 0;

// Picks the cache's overload for the number of paths. A count outside 1 to 4 gives null, though
// CtlDialogArtMaterialOf already turns those away.
CIGrMaterial* CacheMaterial(const wchar* const* paths, uint32_t count, uint32_t shader) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    switch (count) {
        case 1:
            return cache->GetMaterial(paths[0], shader);
        case 2:
            return cache->GetMaterial(paths[0], paths[1], shader);
        case 3:
            return cache->GetMaterial(paths[0], paths[1], paths[2], shader);
        case 4:
            return cache->GetMaterial(paths[0], paths[1], paths[2], paths[3], shader);
        default:
            return nullptr;
    }
}

// Gives back the reference that came with the material. Each material obtained from the source
// needs exactly one release.
void CacheRelease(CIGrMaterial* material) {
    RefCountPtrRelease(material);
}

// The get and release functions belong together as a pair: a material must go back to the source
// it came from. The code here gets and releases within one call, so exchanging s_art between calls
// mixes nothing up.
constexpr CtlDialogArtSource CACHE_ART = {CacheMaterial, CacheRelease};
constexpr CtlDialogArtSource NO_ART = {[](const wchar* const*, uint32_t, uint32_t) -> CIGrMaterial* { return nullptr; },
                                       [](CIGrMaterial*) {}};
const CtlDialogArtSource* s_art = &CACHE_ART;


// Last among the siblings of its order value, and a popup on top of the
// popups: drawn over the windows opened after it.
void BringToFront(FrameId id) {
    const int32_t order = FrameGetZOrder(id);
    // Moving the frame to another order value and back is what puts it last among its equals. At
    // INT32_MAX the detour goes down, because adding 1 would overflow.
    FrameSetZOrder(id, order == INT32_MAX ? order - 1 : order + 1);
    FrameSetZOrder(id, order);
    if (FrameTestStyles(id, FRAME_STYLE_POPUP))
        FrameActivatePopup(id);
}

}  // namespace

// Turns one to four archive file ids into paths and asks the current art source for a material.
// The result is null when the count is out of range or a path cannot be made for one of the files;
// a material is never built from part of the list. The caller owns a non-null result and returns
// it with CtlDialogArtRelease. The path buffers live only for this call.
CIGrMaterial* CtlDialogArtMaterialOf(const uint32_t* files, uint32_t count, uint32_t shader) {
    wchar paths[4][FILE_ID_PATH_CHARS];
    const wchar* names[4] = {};
    if (count == 0 || count > 4)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (!FileMakeIdPath(files[i], paths[i]))
            return nullptr;
        names[i] = paths[i];
    }
    return s_art->get(names, count, shader);
}

CIGrMaterial* CtlDialogArtMaterial(std::initializer_list<uint32_t> files, uint32_t shader) {
    return CtlDialogArtMaterialOf(files.begin(), static_cast<uint32_t>(files.size()), shader);
}

void CtlDialogArtRelease(CIGrMaterial* material) {
    s_art->release(material);
}

RectF CtlDialogBackgroundQuad(const RectF& b, float inset, const float* columnRight, bool masks, bool standIn) {
    const float baseLeft = b.x0 - inset;
    RectF quad = {columnRight ? *columnRight : baseLeft, std::min(b.y1 - 1000.0f, b.y0),
                  std::max(b.x1 + 74.0f, baseLeft + 1024.0f), b.y1 + 24.0f};
    if (masks) {
        quad.x1 = b.x1 + 64.0f;
        quad.y0 = b.y0 - 64.0f;
    } else if (standIn) {
        quad.x1 = b.x1;
        quad.y0 = b.y0;
    }
    return quad;
}

// Writes one matrix of three rows by four columns for each texture, in the order of the files in
// BuildContent: base, bottom mask, right mask, wipe. The rectangles must have a width and a
// height, as their sizes are divisors.
void CtlDialogMaskedBackgroundTextures(const RectF& quad, const RectF& base, const RectF& mask1, const RectF& mask2,
                                       float out[4][12]) {
    // Rows map the quad's (s, t), s from its left and t from its top, to
    // a texture's u and its v counted down from the top row.
    const float w = quad.x1 - quad.x0, h = quad.y1 - quad.y0;
    // Maps the quad onto a texture that lies upright at p. For a quad {-30, -64, 664, 424} and a
    // base {-30, -600, 994, 424} the u factor is 694 / 1024, the v factor 488 / 1024 and both
    // offsets are 0, since the two share their top left corner. When p is the quad itself the
    // result is the identity.
    const auto placed = [&](const RectF& p, float* m) {
        const float pw = p.x1 - p.x0, ph = p.y1 - p.y0;
        const float rows[12] = {w / pw, 0.0f, 0.0f, (quad.x0 - p.x0) / pw,
                                0.0f, h / ph, 0.0f, 1.0f - (quad.y1 - p.y0) / ph,
                                0.0f, 0.0f, 1.0f, 0.0f};
        std::copy(rows, rows + 12, m);
    };
    placed(base, out[0]);
    placed(mask1, out[1]);
    placed(quad, out[3]);
    // Mask 2 turned a quarter turn: its u runs up the right edge, its v
    // across it, from the top row inside to the bottom row outside.
    const float mw = mask2.x1 - mask2.x0, mh = mask2.y1 - mask2.y0;
    // The quad's height now drives u and its width drives v. With the quad from x -30 to 664 and
    // the mask from 536 to 664, v is 1 - 694 / 128, about -4.42, at the quad's left edge, 0 at the
    // mask's left edge and 1 at its right edge.
    const float turned[12] = {0.0f, -h / mh, 0.0f, (quad.y1 - mask2.y0) / mh,
                              w / mw, 0.0f, 0.0f, 1.0f - (mask2.x1 - quad.x0) / mw,
                              0.0f, 0.0f, 1.0f, 0.0f};
    std::copy(turned, turned + 12, out[2]);
}

// Adds one piece of art to a frame's content. Texture placement comes from the first source
// present: the piece's single matrix, then the list with one matrix for each file, then the
// piece's texture rectangles. A list must therefore hold at least fileCount matrices. If the
// material cannot be had the piece is left out without a report.
void CtlDialogAddArt(FrameId id, const CtlArtPiece& piece, const float (*textureMatrices)[12]) {
    CIGrMaterial* material = CtlDialogArtMaterialOf(piece.files, piece.fileCount, piece.shader);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(piece.layer);
    item.SetMaterial(material, piece.dims);
    item.SetColor(piece.color);
    item.SetModelRect(piece.model);
    if (piece.matrix)
        item.SetTextureMatrix(piece.matrix);
    else if (textureMatrices)
        for (uint32_t i = 0; i < piece.fileCount; ++i)
            std::copy(textureMatrices[i], textureMatrices[i] + 12, item.m_textureTransforms[i]);
    else
        for (uint32_t i = 0; i < piece.fileCount; ++i)
            item.SetTextureRectAt(i, piece.texture[i], {0.0f, 0.0f});
    if (piece.params)
        item.SetParamVector(piece.params);
    FrameAddContent(id, item);
    // The reference is returned only after the item has been added, since the item was set up with
    // this material.
    s_art->release(material);
}

namespace {

// The part of a texture placed at `placed` that a quad at `quad` shows.
RectF TextureOf(const RectF& placed, const RectF& quad) {
    const float w = placed.x1 - placed.x0;
    const float h = placed.y1 - placed.y0;
    return {(quad.x0 - placed.x0) / w, (quad.y0 - placed.y0) / h, (quad.x1 - placed.x0) / w,
            (quad.y1 - placed.y0) / h};
}

// A buffer that holds nothing but a terminator counts as empty too. The count is tested first, so
// the first character is not read from a buffer without any.
bool IsEmpty(const TStrBuf<wchar>& text) {
    return !text.Count() || !text.Ptr()[0];
}

// The lower edges belong to the rectangle and the upper ones do not, so a point on the border of
// two adjoining boxes hits only one.
bool Inside(const RectF& r, float x, float y) {
    return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

namespace Ui {

// The object behind a dialog frame. It listens to its own wipe, so changes of m_wipe come back
// through the two OnWipe methods, also while Create or Advance is running. Children are not stored
// but looked up by code each time, and a child that does not exist simply gives 0.
class CDialogFrame : public TCtlInstance<CDialogFrame>, public IWipeTransitionNotify {
public:
    CDialogFrame() { m_wipe.Init(); }

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void OnWipeStateChanged(uint32_t previousState) override;
    void OnWipeTweenChanged(float previousIn, float previousOut) override;

    uint32_t WipeState() const { return m_wipe.GetState(); }
    float Opacity() const;

private:
    bool Titled() const { return FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE) != 0; }
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    float TitleHeight() const { return Titled() ? (m_compactTitle ? TITLE_COMPACT : TITLE_FULL) : 0.0f; }
    // The rectangle without the title strip, which is taken off at y1 because y grows upwards. An
    // untitled dialog is body throughout.
    RectF Body(const RectF& r) const { return {r.x0, r.y0, r.x1, r.y1 - TitleHeight()}; }
    float ColumnWidth() const;
    RectF Column(const RectF& r, FrameId column) const;
    RectF Content(const RectF& r) const;
    RectF TitleTextArea(const RectF& r) const;
    RectF CloseBox(const RectF& r) const;
    Vec2 MinSize() const;
    Vec2 MaxSize() const;
    Vec2 Clamp(Vec2 size) const;

    void Layout(float width, float height);
    void BuildContent(const FrameBuildContentRec& rec);
    void HitTest(const FrameHitTestRec& rec);
    void Constrain(const FrameConstrainRec& rec);
    void SizeQuery(const FrameSizeQueryMsg& query);
    void ChildNotify(const FrameNotifyRec& rec);
    void Advance(float seconds);
    void Activate();
    void UpdateCloseKey();
    void ApplyOpacity();
    void RefreshTitle();
    void SetTitle(const CtlDialogTitle& title);
    void AddSidebarEntry(const CtlDialogSidebarEntry& entry);
    void AddTab(const CtlDialogTab& tab);
    void SetWipeParams(const CtlDialogWipeParams& params);
    void SetWindowPref(uint32_t pref);
    void SaveWindowPref();
    void EndCompactTitle();

    // The background members hold archive file ids, already looked up from the types, with 0 for
    // none.
    uint32_t m_backgroundBase = 0;
    // The base is type 0's art standing in for a type without its own.
    bool m_backgroundStandIn = false;
    uint32_t m_backgroundMask = 0;
    uint32_t m_backgroundMask2 = 0;
    uint32_t m_backgroundWipe = 0;
    uint32_t m_borderType = 3;
    // The rectangle of the last layout. It is empty until the first one, which Opacity treats as a
    // width of 0.
    RectF m_rect = {0.0f, 0.0f, 0.0f, 0.0f};
    TStrBuf<wchar> m_subtitle;
    TStrBuf<wchar> m_title;
    float m_tabBackdropFactor = 1.0f;
    // The operating system's key code found by SetTitle, not the id the caller gave.
    uint32_t m_titleKey = CTL_DIALOG_NO_KEY;
    uint32_t m_cornerIcon = 0;
    // In the order left, bottom, right, top, as CtlDialogSetMargins fills it.
    CtlDialogMargins m_margins = {25.0f, 17.0f, 20.0f, 10.0f};
    float m_fadeTime = 0.2f;
    float m_baseOpacity = 0.0f;
    // PREF_WINDOWS means that the position is not kept. Any smaller value is the record that
    // SaveWindowPref writes.
    uint32_t m_windowPref = PREF_WINDOWS;
    float m_wipeDelay = 0.0f;
    CWipeTransition m_wipe;
    // Copies of the durations given to m_wipe. Opacity computes with them, so they must change
    // together with each Setup.
    float m_wipeInSeconds = 0.0f;
    float m_wipeOutSeconds = 0.0f;
    // Starts set and is cleared by EndCompactTitle. Nothing sets it again, so a dialog that loses
    // its last tab keeps the tall title.
    uint32_t m_compactTitle = 1;
};

// Builds the dialog in an order that matters: look and wipe first, then the texts, then the page,
// whose code may already end the dialog, and last the registrations. The create parameter is read
// only here and no pointer to it is kept, so the caller may hold it on the stack.
void CDialogFrame::Create(const FrameParam* createParam) {
    const CtlDialogCreateParam* param = createParam ? createParam->As<const CtlDialogCreateParam>() : nullptr;
    ASSERTMSG(param, "msg.createParam");
    ASSERTMSG(param && param->pageFrameProc, "createParam.pageFrameProc");
    const FrameId id = ThisFrame();

    const uint32_t baseType = RandomRange(0, 4);
    m_backgroundBase = BackgroundBase(baseType);
    m_backgroundStandIn = BackgroundStandsIn(baseType);
    const uint32_t i = RandomRange(1, 4);
    uint32_t j = RandomRange(1, 4);
    // The two masks must differ. When both draws agree the second moves on by one and wraps within
    // 1 to 4: 2 and 2 become 2 and 3, 4 and 4 become 4 and 1.
    if (j == i)
        j = i + 1 == 5 ? 1 : i + 1;
    m_backgroundMask = BACKGROUND_MASK[i];
    m_backgroundMask2 = BACKGROUND_MASK[j];
    m_backgroundWipe = BACKGROUND_WIPE[RandomRange(0, 1)];
    m_borderType = 1;

    m_wipeInSeconds = m_wipeOutSeconds = 0.35f;
    // Durations and listener have to be in place before the state changes. The listener may run
    // while there are no children yet, which is harmless because ApplyOpacity skips those it does
    // not find.
    m_wipe.Setup(m_wipeInSeconds, m_wipeOutSeconds, this);
    m_wipe.SetState(WIPE_STATE_IN);

    if (Titled()) {
        constexpr struct {
            int32_t code;
            int32_t style;
        } TEXTS[] = {{CTL_DIALOG_CHILD_TEXT_TITLE, TEXT_STYLE_BODY_LARGE},
                     {CTL_DIALOG_CHILD_TEXT_SUBTITLE, TEXT_STYLE_BODY},
                     {CTL_DIALOG_CHILD_TEXT_KEY, TEXT_STYLE_BODY}};
        for (const auto& text : TEXTS) {
            const FrameId child = FrameCreate(id, TEXT_STYLES, text.code, CtlTextProc, nullptr);
            // A text that cannot be created is left out; the code that fills and places the texts
            // looks each one up again.
            if (!child)
                continue;
            CtlTextSetStyle(child, text.style);
            FrameSetZOrder(child, ORDER_TEXT);
        }
        RefreshTitle();
    }
    if (param && param->pageFrameProc) {
        const FrameId page =
            FrameCreate(id, param->pageStyles | CHILD_STYLES, CTL_DIALOG_CHILD_PAGE, param->pageFrameProc,
                        param->pageParam);
        // Creating the page runs the page's own code. A page that destroys itself there notifies
        // the dialog, and ChildNotify then destroys the dialog, so both ids are tested before use.
        if (page && FrameIsValid(id))
            FrameSetZOrder(page, ORDER_PAGE);
    }
    // From here on the dialog's frame is used again, so stop if the page took it away.
    if (!FrameIsValid(id))
        return;
    // The new children take on the opacity of the wipe's start and do not show at full strength
    // before the first tween.
    ApplyOpacity();
    UpdateCloseKey();
    FrameRegisterMsg(id, PREF_MSG_FLAG_CHANGED);
    // Without this message Advance would not run, and the dialog would neither wipe in nor be
    // destroyed after wiping out.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    FrameMouseEnable(id, MOUSE_BUTTONS);
    if (Titled())
        Activate();
}

void CDialogFrame::Teardown() {
    // Another dialog may have become active since, and its entry must stay.
    if (s_activeDialog == ThisFrame())
        s_activeDialog = 0;
    // Reads the frame's position and size, so it has to happen while the frame still exists.
    SaveWindowPref();
    m_wipe.ClearNotify();
}

// Makes this the active dialog. Keyboard focus is dropped only when another dialog, or none, was
// active before. Activating the same dialog again keeps the focus, so an input field in its page
// can go on receiving keys.
void CDialogFrame::Activate() {
    if (!Titled())
        return;
    const bool already = s_activeDialog == ThisFrame();
    s_activeDialog = ThisFrame();
    if (!already)
        if (const FrameId focus = FrameGetFocusFrame())
            FrameKillFocus(focus);
}

// Brings the key registration in line with the style and the preference. Create calls it once and
// the preference's change message calls it again. The second branch asks first whether the key is
// registered, so that an unregister always has a matching register.
void CDialogFrame::UpdateCloseKey() {
    const FrameId id = ThisFrame();
    if (FrameTestStyles(id, CTL_DIALOG_STYLE_CLOSE) && !PrefGetFlag(PREF_FLAG_CLOSE_KEY_OFF))
        FrameKeyRegister(id, KEY_CLOSE, 1);
    else if (FrameKeyIsRegistered(id, KEY_CLOSE, 1))
        FrameKeyUnregister(id, KEY_CLOSE, 1);
}

// The width that the column takes from the page. A dialog has tabs or a sidebar but not both,
// since AddTab and AddSidebarEntry each refuse when the other exists; without either the width is
// 0.
float CDialogFrame::ColumnWidth() const {
    if (const FrameId tabs = Child(CTL_DIALOG_CHILD_TABS))
        return FrameGetNativeSize(tabs).x;
    if (const FrameId sidebar = Child(CTL_DIALOG_CHILD_LIST_SIDEBAR))
        return FrameGetNativeSize(sidebar).x;
    return 0.0f;
}

// The column hangs from the underside of the title strip at the left edge, in its native size. In
// a dialog 300 high with a compact title, a column of 48 by 200 gets {0, 76, 48, 276}. A column
// taller than the body reaches below it.
RectF CDialogFrame::Column(const RectF& r, FrameId column) const {
    const Vec2 size = FrameGetNativeSize(column);
    const float g = r.y1 - TitleHeight();
    return {r.x0, g - size.y, r.x0 + size.x, g};
}

// The page's rectangle: the body less the margins and the column. A compact titled dialog of 400
// by 300 with the default margins and no column has the body {0, 0, 400, 276} and the content {25,
// 17, 380, 266}.
RectF CDialogFrame::Content(const RectF& r) const {
    const RectF body = Body(r);
    RectF c = {body.x0 + m_margins.left, body.y0 + m_margins.bottom, body.x1 - m_margins.right,
               body.y1 - m_margins.top};
    c.x0 += ColumnWidth();
    // When margins and column leave no room the edges would cross. The rectangle then shrinks to
    // 0.001 around the middle, so the page does not get a negative or zero size.
    if (c.x0 >= c.x1) {
        c.x0 = (c.x0 + c.x1) / 2.0f;
        c.x1 = c.x0 + 0.001f;
    }
    if (c.y0 >= c.y1) {
        c.y0 = (c.y0 + c.y1) / 2.0f;
        c.y1 = c.y0 + 0.001f;
    }
    return c;
}

RectF CDialogFrame::TitleTextArea(const RectF& r) const {
    // The width starts with 32, the two gaps of 16 that Layout puts after the title and the
    // subtitle.
    float width = 32.0f;
    float height = 0.0f;
    for (int32_t code : {CTL_DIALOG_CHILD_TEXT_TITLE, CTL_DIALOG_CHILD_TEXT_SUBTITLE, CTL_DIALOG_CHILD_TEXT_KEY}) {
        if (const FrameId text = Child(code)) {
            const Vec2 size = FrameGetNativeSize(text);
            width += size.x;
            height = std::max(height, size.y);
        }
    }
    // Starts further right when there is a corner icon, and further still beside the tall title.
    // For a compact title of 100 by 20 without icon, subtitle or key text, in a dialog of 400 by
    // 300, the result is {15, 278, 147, 298}.
    const float offset = !m_cornerIcon ? 15.0f : (m_compactTitle ? 50.0f : 75.0f);
    const float strip = TitleHeight();
    const float middle = r.y1 - strip / 2.0f + (m_compactTitle ? 0.0f : -5.0f);
    return {r.x0 + offset, middle - height / 2.0f, r.x0 + offset + width, middle + height / 2.0f};
}

// A square of 32 that ends 10 before the right edge and is centred on the title strip. Drawing and
// hit test both use it, so the image and the clickable area agree. With a compact strip of 24 it
// stands out by 4 above and below.
RectF CDialogFrame::CloseBox(const RectF& r) const {
    const float middle = r.y1 - TitleHeight() / 2.0f;
    return {r.x1 - 42.0f, middle - BOX / 2.0f, r.x1 - 10.0f, middle + BOX / 2.0f};
}

// The smallest size that holds the margins and the whole title row, with the column's width added.
// Both results are at least 1.
Vec2 CDialogFrame::MinSize() const {
    float titleWidth = 0.0f;
    float titleDepth = 0.0f;
    if (Titled()) {
        const RectF probe = {0.0f, 0.0f, PROBE, PROBE};
        titleWidth = TitleTextArea(probe).x1;
        if (const FrameId tabs = Child(CTL_DIALOG_CHILD_TABS))
            titleWidth += FrameGetNativeSize(tabs).x;
        if (const FrameId sidebar = Child(CTL_DIALOG_CHILD_LIST_SIDEBAR))
            titleWidth += FrameGetNativeSize(sidebar).x;
        // The distance from the dialog's top to the bottom of the title texts. A compact title 20
        // high lies with its middle at 488 in the probe and its lower edge at 478, which gives 22;
        // with the default margins the minimum height is 17 + 10 + 22 = 49.
        titleDepth = PROBE - TitleTextArea(probe).y0;
    }
    return {std::max(1.0f, std::max(m_margins.left + m_margins.right, titleWidth)),
            std::max(1.0f, m_margins.bottom + m_margins.top + titleDepth)};
}

Vec2 CDialogFrame::MaxSize() const {
    const bool column = Child(CTL_DIALOG_CHILD_TABS) || Child(CTL_DIALOG_CHILD_LIST_SIDEBAR);
    // The width limit is 950 less the same inset by which BuildContent moves the background left:
    // 910 with a column and 920 without.
    return {950.0f - (column ? 40.0f : 30.0f), 1000.0f};
}

Vec2 CDialogFrame::Clamp(Vec2 size) const {
    const Vec2 lo = MinSize();
    const Vec2 hi = MaxSize();
    // The minimum is applied last and wins when a long title needs more than the maximum.
    // std::clamp would not do here, because it requires the lower bound not to exceed the upper
    // one.
    return {std::max(lo.x, std::min(size.x, hi.x)), std::max(lo.y, std::min(size.y, hi.y))};
}

// Places the children for a new size. The rectangle is stored first, because the helpers are
// called with it and Opacity reads its width.
void CDialogFrame::Layout(float width, float height) {
    m_rect = {0.0f, 0.0f, width, height};
    const FrameId id = ThisFrame();
    if (const FrameId page = Child(CTL_DIALOG_CHILD_PAGE))
        FrameSetRect(page, Content(m_rect));
    if (Titled()) {
        RectF area = TitleTextArea(m_rect);
        const bool titleEmpty = IsEmpty(m_title);
        const bool subtitleEmpty = IsEmpty(m_subtitle);
        const struct {
            int32_t code;
            bool skip;
            float gap;
        } TEXTS[] = {{CTL_DIALOG_CHILD_TEXT_TITLE, titleEmpty, TEXT_GAP},
                     {CTL_DIALOG_CHILD_TEXT_SUBTITLE, subtitleEmpty, TEXT_GAP},
                     {CTL_DIALOG_CHILD_TEXT_KEY, m_titleKey == CTL_DIALOG_NO_KEY, 0.0f}};
        // Places the texts from left to right. Each one takes its width off the left of the area
        // and then the gap, so the next starts behind it. A text without content is passed over
        // together with its gap: a title with a key but no subtitle has only one gap between them.
        for (const auto& text : TEXTS) {
            const FrameId child = Child(text.code);
            if (!child || text.skip)
                continue;
            FramePlaceInMargins(child, FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_LEFT |
                                           FRAME_MARGINS_PLACE_CENTER,
                                &area, nullptr);
            if (text.gap > 0.0f)
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, text.gap);
        }
    }
    if (const FrameId sidebar = Child(CTL_DIALOG_CHILD_LIST_SIDEBAR)) {
        RectF column = Column(m_rect, sidebar);
        // Only the sidebar is lowered; tabs start directly under the title. Its height stays the
        // same, so its lower end moves down too.
        column.y0 -= SIDEBAR_DROP;
        column.y1 -= SIDEBAR_DROP;
        FrameSetRect(sidebar, column);
    }
    if (const FrameId tabs = Child(CTL_DIALOG_CHILD_TABS))
        FrameSetRect(tabs, Column(m_rect, tabs));
    // The children have been given new rectangles, and the dialog may be gone as a result. If it
    // is not, the opacity is computed again, because the fade depends on the width.
    if (FrameIsValid(id))
        ApplyOpacity();
}

// Describes the window to the renderer, from the back to the front: background on layer 0, edge
// bands on 2, corner on 4, column on 5, divider and tab backdrop on 6, title bar on 7 and its cap
// on 8, close box and icon on 9. Coordinates are the frame's own, with y growing upwards. A change
// in anything read here needs FrameInvalidateContent to become visible.
void CDialogFrame::BuildContent(const FrameBuildContentRec& rec) {
    const FrameId id = ThisFrame();
    const RectF r = {0.0f, 0.0f, rec.width, rec.height};
    const RectF b = Body(r);
    // The tint that fades the art: an opacity of 0.5 gives 127.5, rounded to 128, and so
    // 0x80FFFFFF.
    const uint32_t alpha = static_cast<uint32_t>(std::lround(std::clamp(Opacity(), 0.0f, 1.0f) * 255.0f));
    const uint32_t white = alpha << 24 | 0xFFFFFF;
    const uint32_t hover = rec.trackElement;
    const FrameId sidebar = Child(CTL_DIALOG_CHILD_LIST_SIDEBAR);
    const FrameId tabs = Child(CTL_DIALOG_CHILD_TABS);
    const FrameId columnFrame = tabs ? tabs : sidebar;
    const uint32_t styles = FrameTestStyles(id, CTL_DIALOG_STYLE_INTERIOR | CTL_DIALOG_STYLE_TITLE |
                                                    CTL_DIALOG_STYLE_RESIZE | CTL_DIALOG_STYLE_CLOSE);

    // Background: the interior panel look, the two-layer corner glow; else
    // the base texture's usable top-left on the body's top-left, composited
    // with the wipe (and the two edge masks when both are set).
    if (styles & CTL_DIALOG_STYLE_INTERIOR) {
        UiCommonDrawCornerGlow(id, 0, 1, b, std::clamp(Opacity(), 0.0f, 1.0f));
    } else if (m_backgroundBase && m_backgroundWipe) {
        const float inset = columnFrame ? 40.0f : 30.0f;
        // The texture is placed in its own size, 1024 square, with its top 24 above the body and
        // its left edge one inset outside. The quad only cuts a part out of it, so the image does
        // not stretch when the window is resized.
        const RectF base = {b.x0 - inset, b.y1 + 24.0f - 1024.0f, b.x0 - inset + 1024.0f, b.y1 + 24.0f};
        const bool masks = m_backgroundMask && m_backgroundMask2;
        const float columnRight = columnFrame ? Column(r, columnFrame).x1 : 0.0f;
        const RectF quad =
            CtlDialogBackgroundQuad(b, inset, columnFrame ? &columnRight : nullptr, masks, m_backgroundStandIn);
        float params[4];
        m_wipe.GetShaderParams(params);
        if (masks) {
            // Each mask is a band 128 wide, centred on an edge of the body: the first along the
            // bottom, the second along the right side.
            const RectF mask1 = {base.x0, b.y0 - 64.0f, base.x0 + 1024.0f, b.y0 + 64.0f};
            const RectF mask2 = {b.x1 - 64.0f, base.y1 - 1024.0f, b.x1 + 64.0f, base.y1};
            // The wipe texture spans the quad.
            float textures[4][12];
            CtlDialogMaskedBackgroundTextures(quad, base, mask1, mask2, textures);
            // The composite gets plain white in place of the fading tint, so the wipe values alone
            // bring it in and out. The order of the files must match the order of the matrices.
            CtlDialogAddArt(id,
                            {0,
                             {m_backgroundBase, m_backgroundMask, m_backgroundMask2, m_backgroundWipe},
                             4,
                             SHADER_COMPOSITE,
                             {1024.0f, 1024.0f},
                             quad,
                             0xFFFFFFFF,
                             {},
                             params,
                             nullptr},
                            textures);
        } else {
            CtlDialogAddArt(id, {0,
                           {m_backgroundBase, m_backgroundWipe},
                           2,
                           UI_SHADER_WIPE,
                           {1024.0f, 1024.0f},
                           quad,
                           white,
                           {TextureOf(base, quad), {0, 0, 1, 1}},
                           params,
                           nullptr});
        }
    }

    // Edge bands: black with the dialog's alpha, on untitled plain dialogs.
    if (m_borderType != 0 && m_borderType < DIALOG_BORDER_TYPES && !tabs &&
        !(styles & (CTL_DIALOG_STYLE_INTERIOR | CTL_DIALOG_STYLE_TITLE))) {
        // The source may have no such art, and the bands are then left out. The material is held
        // across the call that draws the bands and released after it.
        if (CIGrMaterial* material = CtlDialogArtMaterial({ART_EDGE_BAND}, SHADER_EDGE_BAND)) {
            FrameContentParams item;
            item.Init();
            item.SetLayer(2);
            item.SetMaterial(material, {512.0f, 16.0f});
            item.SetColor(alpha << 24);
            item.SetModelRect(b);
            UiCommonDrawEdgeBands(id, item);
            s_art->release(material);
        }
    }

    if (styles & CTL_DIALOG_STYLE_TITLE) {
        // Corner ornament or grip: sub-rectangle {96, 0, 128, 32} on the grip.
        const uint32_t corner = !(styles & CTL_DIALOG_STYLE_RESIZE)              ? ART_CORNER
                                : hover == FRAME_ELEMENT_SIZE_BOTTOM_RIGHT ? ART_GRIP_HOVER
                                                                           : ART_GRIP;
        CtlDialogAddArt(id, {4, {corner}, 1, UI_SHADER_TEXTURED, {128.0f, 128.0f},
                       {b.x1 - 128.0f, b.y0, b.x1, b.y0 + 128.0f}, white, {{0, 0, 1, 1}}, nullptr, nullptr});
    }

    if (columnFrame) {
        const RectF c = Column(r, columnFrame);
        float turned[12];
        UiUvRotateQuarter(turned, 3);
        // The selected tab's band, which the backdrop and the divider leave
        // out so that the tab opens onto the page.
        RectF band = {0.0f, 0.0f, 0.0f, 0.0f};
        if (tabs)
            FrameSendMsg(tabs, CTL_TABS_MSG_GET_SELECTED_RECT, nullptr, &band);
        // The band stays empty without tabs, or when the tab group reports no selection. Column
        // and divider are then drawn in one piece each.
        const bool gap = band.y1 > band.y0;
        // The band is measured from the bottom of the tab group, so the column's y0 is added.
        // Clamping keeps both cuts within the column: with the column from 76 to 276 and a band
        // from 100 to 148 the gap runs from 176 to 224, and the art is drawn from 224 to 276 and
        // from 76 to 176.
        const float gapY0 = std::clamp(c.y0 + band.y0, c.y0, c.y1);
        const float gapY1 = std::clamp(c.y0 + band.y1, c.y0, c.y1);
        // A piece of a column-long art from y0 to y1, its texture cut in
        // proportion.
        const auto piece = [&](uint32_t layer, uint32_t file, Vec2 dims, const RectF& whole, const float* uv,
                               float y0, float y1) {
            if (y1 <= y0)
                return;
            const float h = whole.y1 - whole.y0;
            // A piece from 100 to 200 of a whole from 0 to 400 gives 0.25 for both values. A whole
            // without height keeps the full texture and avoids a division by zero.
            const float from = h > 0.0f ? (y0 - whole.y0) / h : 0.0f;
            const float span = h > 0.0f ? (y1 - y0) / h : 1.0f;
            float cut[12];
            for (uint32_t i = 0; i < 12; ++i)
                cut[i] = uv[i];
            // In each row the factor in column 1 belongs to the coordinate along the length, so it
            // shrinks by span. The offset in column 3 moves by from times the uncut factor, which
            // is why it is read from uv and not from cut.
            for (uint32_t row = 0; row < 3; ++row) {
                cut[row * 4 + 3] += uv[row * 4 + 1] * from;
                cut[row * 4 + 1] *= span;
            }
            CtlDialogAddArt(id, {layer, {file}, 1, UI_SHADER_TEXTURED, dims, {whole.x0, y0, whole.x1, y1}, white, {},
                                 nullptr, cut});
        };
        piece(5, ART_COLUMN, {512.0f, 64.0f}, c, turned, gap ? gapY1 : c.y0, c.y1);
        if (gap)
            piece(5, ART_COLUMN, {512.0f, 64.0f}, c, turned, c.y0, gapY0);
        // When the column ends above the bottom of the body, a filler in the same width closes the
        // rest.
        if (c.y0 > b.y0)
            CtlDialogAddArt(id, {5, {ART_COLUMN_FILLER}, 1, UI_SHADER_TEXTURED, {512.0f, 64.0f},
                           {c.x0, b.y0, c.x1, c.y0}, white, {}, nullptr, turned});
        if (gap && m_backgroundBase) {
            // Behind the selected tab the window's background, moved left by
            // its inset.
            const float inset = 40.0f * m_tabBackdropFactor;
            // With a factor of 1 the texture starts 80 left of the body, 40 further than the
            // background beside a column.
            const RectF placed = {b.x0 - 40.0f - inset, b.y1 + 24.0f - 1024.0f, b.x0 - 40.0f - inset + 1024.0f,
                                  b.y1 + 24.0f};
            const RectF behind = {c.x0, gapY0, c.x1, gapY1};
            CtlDialogAddArt(id, {6, {m_backgroundBase}, 1, UI_SHADER_TEXTURED, {1024.0f, 1024.0f}, behind, white,
                                 {TextureOf(placed, behind)}, nullptr, nullptr});
        }
        float quarter[12];
        UiUvRotateQuarter(quarter, 1);
        // The divider is 16 wide, centred on the column's right edge, and runs the full height of
        // the body, beyond the ends of a short column. It leaves out the same gap.
        const RectF divider = {c.x1 - 8.0f, b.y0, c.x1 + 8.0f, b.y1};
        piece(6, ART_COLUMN_DIVIDER, {512.0f, 16.0f}, divider, quarter, gap ? gapY1 : b.y0, b.y1);
        if (gap)
            piece(6, ART_COLUMN_DIVIDER, {512.0f, 16.0f}, divider, quarter, b.y0, gapY0);
    }

    if (styles & CTL_DIALOG_STYLE_TITLE) {
        // Title bar: sub-rectangle {0, 16, 1024, 48} on the strip, cut to its width.
        const float strip = TitleHeight();
        // The image is 64 high and its middle 32 are the strip. The 16 above and below scale
        // along: a compact strip of 24 gives 0.75, a bar 48 high that stands out by 12 on each
        // side.
        const float scale = strip / 32.0f;
        const float width = r.x1 - r.x0;
        const bool hot = hover == FRAME_ELEMENT_MOVE;
        const RectF bar = {r.x0, r.y1 - strip - 16.0f * scale, r.x0 + std::min(width, 1024.0f),
                           r.y1 + 16.0f * scale};
        // A bar narrower than the image shows only its left part, without squeezing it: a width of
        // 512 shows u from 0 to 0.5. Beyond 1024 the bar does not grow.
        const RectF cut = {0.0f, 0.0f, std::min(width, 1024.0f) / 1024.0f, 1.0f};
        // The strip wipes in and out with the dialog: without the wipe's
        // values the shader shows none of it.
        float wipe[4];
        m_wipe.GetShaderParams(wipe);
        CtlDialogAddArt(id, {7, {hot ? ART_TITLE_HOVER : ART_TITLE, ART_TITLE_MASK}, 2, UI_SHADER_WIPE,
                       {1024.0f, 64.0f}, bar, white, {cut, cut}, wipe, nullptr});
        // The cap is placed from the right edge, so it closes the bar at any width; 18 of its 128
        // units lie outside the window.
        const RectF cap = {r.x1 - 110.0f, r.y1 - strip - 16.0f * scale, r.x1 + 18.0f, r.y1 + 16.0f * scale};
        CtlDialogAddArt(id, {8, {hot ? ART_TITLE_CAP_HOVER : ART_TITLE_CAP}, 1, UI_SHADER_TEXTURED, {128.0f, 64.0f},
                       cap, white, {{0, 0, 1, 1}}, nullptr, nullptr});
    }

    if (styles & CTL_DIALOG_STYLE_CLOSE)
        CtlDialogAddArt(id, {9, {hover == FRAME_ELEMENT_CLOSE ? ART_CLOSE_HOVER : ART_CLOSE}, 1, UI_SHADER_TEXTURED,
                       {32.0f, 32.0f}, CloseBox(r), white, {{0, 0, 1, 1}}, nullptr, nullptr});

    if (m_cornerIcon) {
        const float cx = r.x0 + 20.0f;
        const float cy = r.y1 - 12.0f;
        CtlDialogAddArt(id, {9, {m_cornerIcon}, 1, UI_SHADER_TEXTURED, {128.0f, 128.0f},
                       {cx - 64.0f, cy - 64.0f, cx + 64.0f, cy + 64.0f}, white, {{0, 0, 1, 1}}, nullptr, nullptr});
    }
}

// Names the part of the window under a point. The first match wins, so the order counts: the close
// box lies within the drag strip and has to come before it, and the resize corner lies within the
// body and has to come before the client area. The second box for moving lies above the window's
// top edge, 10 to 100 from the left and 14 high. A point that hits nothing gives
// FRAME_ELEMENT_NONE.
void CDialogFrame::HitTest(const FrameHitTestRec& rec) {
    const RectF r = {0.0f, 0.0f, rec.width, rec.height};
    const float x = rec.x;
    const float y = rec.y;
    int32_t element = FRAME_ELEMENT_NONE;
    const RectF body = Body(r);
    if (FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_CLOSE) && Titled() && Inside(CloseBox(r), x, y))
        element = FRAME_ELEMENT_CLOSE;
    else if (Titled() && (Inside({r.x0, r.y1 - DRAG_STRIP, r.x1, r.y1}, x, y) ||
                          Inside({r.x0 + 10.0f, r.y1, r.x0 + 100.0f, r.y1 + 14.0f}, x, y)))
        element = FRAME_ELEMENT_MOVE;
    else if (FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_RESIZE) &&
             Inside({body.x1 - BOX, body.y0, body.x1, body.y0 + BOX}, x, y))
        element = FRAME_ELEMENT_SIZE_BOTTOM_RIGHT;
    else if (Inside(body, x, y))
        element = FRAME_ELEMENT_CLIENT;
    if (rec.result)
        *rec.result = element;
}

// Keeps a titled dialog within reach while it is moved or sized. An untitled one is left as
// requested, and adjusted is then not written.
void CDialogFrame::Constrain(const FrameConstrainRec& rec) {
    if (!Titled() || !rec.adjusted)
        return;
    const RectF& limit = rec.bounds;
    RectF out = rec.requested;
    // A window larger than the bounds takes the size of the bounds first, so that the moves below
    // work with a size that fits.
    if (limit.x1 - limit.x0 < out.x1 - out.x0) {
        out.x0 = limit.x0;
        out.x1 = limit.x1;
    }
    if (limit.y1 - limit.y0 < out.y1 - out.y0) {
        out.y0 = limit.y0;
        out.y1 = limit.y1;
    }
    const float w = out.x1 - out.x0;
    const float h = out.y1 - out.y0;
    float dx = 0.0f;
    // Sideways at least 200 of the width stay inside: with bounds from 0 to 1024 and a width of
    // 500, x0 may lie between -300 and 824.
    if (out.x0 < limit.x0 - (w - KEEP_WIDTH))
        dx = limit.x0 - (w - KEEP_WIDTH) - out.x0;
    else if (out.x1 > limit.x1 + (w - KEEP_WIDTH))
        dx = limit.x1 + (w - KEEP_WIDTH) - out.x1;
    float dy = 0.0f;
    // Downwards the top 32 units have to stay inside, so the title remains visible to drag it
    // back. Upwards the top edge may not leave the bounds at all, for the same reason.
    if (out.y0 < limit.y0 - (h - KEEP_HEIGHT))
        dy = limit.y0 - (h - KEEP_HEIGHT) - out.y0;
    else if (out.y1 > limit.y1)
        dy = limit.y1 - out.y1;
    *rec.adjusted = {out.x0 + dx, out.y0 + dy, out.x1 + dx, out.y1 + dy};
}

// Answers which size the dialog takes when it is offered one. The offer is limited first, then the
// page may alter the content size that follows from it, and the difference is added to the outer
// size. 400 by 300 may leave a content of 355 by 249; a page that makes 350 of the width gets a
// dialog 395 wide. The page has the last word, as the sum is not limited again.
void CDialogFrame::SizeQuery(const FrameSizeQueryMsg& query) {
    if (!query.replacement)
        return;
    const Vec2 size = Clamp({query.width, query.height});
    const RectF content = Content({0.0f, 0.0f, size.x, size.y});
    const float proposed[2] = {content.x1 - content.x0, content.y1 - content.y0};
    float adjusted[2] = {proposed[0], proposed[1]};
    if (const FrameId page = Child(CTL_DIALOG_CHILD_PAGE))
        FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, adjusted, nullptr);
    query.replacement[0] = size.x + (adjusted[0] - proposed[0]);
    query.replacement[1] = size.y + (adjusted[1] - proposed[1]);
}

// The page's native size plus everything around it. If 400 by 300 leaves a content of 355 by 249,
// the surroundings take 45 by 51, and a page that measures 200 by 100 gives a dialog of 245 by
// 151. Without a page only the surroundings count.
int32_t CDialogFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const Vec2 size = Clamp({rec->availableWidth, rec->availableHeight});
    const RectF content = Content({0.0f, 0.0f, size.x, size.y});
    Vec2 page = {0.0f, 0.0f};
    if (const FrameId pageId = Child(CTL_DIALOG_CHILD_PAGE))
        page = FrameMeasureNativeSize(pageId, {content.x1 - content.x0, content.y1 - content.y0});
    *rec->nativeSize = {page.x + size.x - (content.x1 - content.x0), page.y + size.y - (content.y1 - content.y0)};
    return 0;
}

// Handles what the children report. Notifications from FRAME_NOTIFY_EX up are the page's own and
// go to the dialog's parent under the dialog's id, so the owner needs to know nothing of the
// page's frame.
void CDialogFrame::ChildNotify(const FrameNotifyRec& rec) {
    const FrameId id = ThisFrame();
    switch (rec.childCode) {
        case CTL_DIALOG_CHILD_PAGE:
            if (rec.notifyId == FRAME_NOTIFY_CLOSE) {
                // The answer is written before the close begins, while the sender's record is
                // certain to be there.
                if (rec.data)
                    *static_cast<uint32_t*>(rec.data) = 1;
                FrameClose(id);
            } else if (rec.notifyId == FRAME_NOTIFY_DESTROYED) {
                // A dialog does not outlive its page. There is no wipe in this case, and nothing
                // of the object may be used after the call.
                FrameDestroy(id);
            } else if (rec.notifyId >= FRAME_NOTIFY_EX) {
                FrameNotifyParent(id, rec.notifyId, rec.value, rec.data);
            }
            break;
        case CTL_DIALOG_CHILD_TABS:
            if (rec.notifyId == CTL_TABS_NOTIFY_SELECTED) {
                if (const FrameId page = Child(CTL_DIALOG_CHILD_PAGE))
                    FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_TAB_SELECTED, rec.data, nullptr);
                // The page may have closed the dialog on the tab change. If not, the column is
                // drawn again, because the gap follows the selected tab.
                if (FrameIsValid(id))
                    FrameInvalidateContent(id);
            } else if (rec.notifyId == CTL_TABS_NOTIFY_LABEL && Titled()) {
                // The tab's label becomes the subtitle, and a null label clears it.
                m_subtitle.AssignSubstring(rec.data ? static_cast<const wchar*>(rec.data) : u"", UINT32_MAX, 0);
                RefreshTitle();
            }
            break;
        case CTL_DIALOG_CHILD_LIST_SIDEBAR:
            if (rec.notifyId == FRAME_NOTIFY_EX && rec.data) {
                // The list wraps an entry's notification in one of its own, with the entry's
                // record as data. The page gets a copy of the inner record, and only if the entry
                // sent a notification of its own kind.
                FrameNotifyRec entry = *static_cast<const FrameNotifyRec*>(rec.data);
                if (entry.notifyId >= FRAME_NOTIFY_EX)
                    if (const FrameId page = Child(CTL_DIALOG_CHILD_PAGE))
                        FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_SIDEBAR_NOTIFY, &entry, nullptr);
            }
            break;
        default:
            break;
    }
}

// Moves the wipe on by the time of a frame. A delay is used up first and only the rest counts:
// with 0.05 seconds of delay left, a frame of 0.1 moves the wipe by 0.05.
void CDialogFrame::Advance(float seconds) {
    if (m_wipeDelay > seconds) {
        m_wipeDelay -= seconds;
        return;
    }
    const float rest = seconds - m_wipeDelay;
    m_wipeDelay = 0.0f;
    const FrameId id = ThisFrame();
    m_wipe.Update(rest);
    // Moving the wipe calls the listener, so the frame is tested again. This is where a closed
    // dialog ends, and the destroy call must stay the last step.
    if (FrameIsValid(id) && m_wipe.GetState() == WIPE_STATE_HIDDEN)
        FrameDestroy(id);
}

// Computes the opacity from the wipe's two tweens. The fade in sits at the end of the time the
// wipe needs to cross the window, taken as the window's share of 1024. At the default times a
// width of 1024 fades from 0.15 to 0.35 seconds; a width of 512 has only 0.175 seconds and fades
// through all of them, so a tween of 0.25 gives 0.5. The fade out starts at once. Both are
// multiplied, so a wipe turned round midway does not jump to full.
float CDialogFrame::Opacity() const {
    const float tin = m_wipe.GetWipeInTween();
    const float tout = m_wipe.GetWipeOutTween();
    float v = 0.0f;
    if (m_fadeTime > 0.0f) {
        const float s = std::min((m_rect.x1 - m_rect.x0) / BACKGROUND_WIDTH, 1.0f);
        const float start = std::max(0.0f, m_wipeInSeconds * s - m_fadeTime);
        const float lenIn = std::min(m_fadeTime, m_wipeInSeconds * s - start);
        const float lenOut = std::min(m_fadeTime, m_wipeOutSeconds * s);
        // A length of 0, as before the first layout, would divide by zero. The fade is then a step
        // that is complete as soon as the tween has left 0.
        const float fadeIn = lenIn > 0.0f ? Clamp01((tin * m_wipeInSeconds - start) / lenIn) : (tin > 0.0f ? 1.0f : 0.0f);
        const float fadeOut = lenOut > 0.0f ? Clamp01(tout * m_wipeOutSeconds / lenOut) : (tout > 0.0f ? 1.0f : 0.0f);
        v = (1.0f - fadeOut) * fadeIn;
    } else {
        // Without a fade time the dialog shows at full strength only when it is completely in.
        v = tin == 1.0f && tout == 0.0f ? 1.0f : 0.0f;
    }
    // The base opacity is the lowest value, and the fade covers the rest: a base of 0.25 and a
    // fade of 0.5 give 0.625.
    return m_baseOpacity + (1.0f - m_baseOpacity) * v;
}

// Fades the children along with the window's own art, which gets the same value through its tint
// in BuildContent. A child created later needs another call, or a tween or layout, before it
// follows.
void CDialogFrame::ApplyOpacity() {
    const float opacity = Opacity();
    for (int32_t code : {CTL_DIALOG_CHILD_PAGE, CTL_DIALOG_CHILD_LIST_SIDEBAR, CTL_DIALOG_CHILD_TABS,
                         CTL_DIALOG_CHILD_TEXT_TITLE, CTL_DIALOG_CHILD_TEXT_SUBTITLE, CTL_DIALOG_CHILD_TEXT_KEY}) {
        if (const FrameId child = Child(code))
            FrameSetOpacity(child, opacity);
    }
}

// Reacts to a turn of the wipe. A dialog on its way out takes no mouse input, and one called back
// gets its input again. The shown and hidden states need nothing here.
void CDialogFrame::OnWipeStateChanged(uint32_t previousState) {
    const FrameId id = ThisFrame();
    const uint32_t state = m_wipe.GetState();
    if (state == WIPE_STATE_IN) {
        // A dialog that was already visible comes back in front of the windows opened since; a
        // newly opened one needs no move.
        if (previousState != WIPE_STATE_HIDDEN)
            BringToFront(id);
        FrameMouseEnable(id, MOUSE_BUTTONS);
        if (Titled())
            AuPlayUiSound(SOUND_WIPE_IN);
    } else if (state == WIPE_STATE_OUT) {
        FrameMouseEnable(id, 0);
        if (Titled())
            AuPlayUiSound(SOUND_WIPE_OUT);
    }
}

void CDialogFrame::OnWipeTweenChanged(float previousIn, float previousOut) {
    (void)previousIn, (void)previousOut;
    ApplyOpacity();
    FrameInvalidateContent(ThisFrame());
}

// Passes title, subtitle and key name to their text frames, each as encoded text. Plain strings go
// in as the parameter of a literal entry, and a missing one becomes the empty entry. The texts'
// widths may have changed, so a layout follows.
void CDialogFrame::RefreshTitle() {
    auto literal = [](const TStrBuf<wchar>& text) {
        if (IsEmpty(text))
            return TextEncodeIdArgs(TEXT_EMPTY, {});
        return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, text.Ptr())});
    };
    if (const FrameId title = Child(CTL_DIALOG_CHILD_TEXT_TITLE))
        CtlTextSetText(title, literal(m_title));
    if (const FrameId subtitle = Child(CTL_DIALOG_CHILD_TEXT_SUBTITLE))
        CtlTextSetText(subtitle, literal(m_subtitle));
    if (const FrameId key = Child(CTL_DIALOG_CHILD_TEXT_KEY))
        CtlTextSetText(key, m_titleKey == CTL_DIALOG_NO_KEY
                                ? TextEncodeIdArgs(TEXT_EMPTY, {})
                                : TextEncodeIdArgs(TEXT_KEY, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                                              ConstKeyGetText(m_titleKey))}));
    FrameInvalidateLayout(ThisFrame());
}

// Sets title and key together: a call without a usable key removes the one shown before. An
// untitled dialog asserts and ignores the call, as it has no text frames.
void CDialogFrame::SetTitle(const CtlDialogTitle& title) {
    ASSERTMSG(Titled(), "FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE)");
    if (!Titled())
        return;
    m_title.AssignSubstring(title.title ? title.title : u"", UINT32_MAX, 0);
    m_titleKey = CTL_DIALOG_NO_KEY;
    uint32_t index = 0;
    uint32_t osKey = 0;
    // The keyless codes are bound to the unbound id: naming it names no key.
    if (title.keyId != CONST_KEY_UNBOUND && FrameKeyGetOsKey(title.keyId, &index, &osKey))
        m_titleKey = osKey;
    RefreshTitle();
}

// Switches to the tall title when the dialog gets a column. The strip grows from 24 to 32, so the
// body loses 8 in height and needs a new layout. Further calls change nothing more.
void CDialogFrame::EndCompactTitle() {
    m_compactTitle = 0;
    if (const FrameId title = Child(CTL_DIALOG_CHILD_TEXT_TITLE))
        CtlTextSetStyle(title, TEXT_STYLE_BANNER);
    FrameInvalidateLayout(ThisFrame());
}

// Adds an entry to the sidebar, which is created with the first one. Entry codes must be unique: a
// repeated code asserts and leaves the existing entry as it is. The call is also refused once the
// dialog has tabs.
void CDialogFrame::AddSidebarEntry(const CtlDialogSidebarEntry& entry) {
    const FrameId id = ThisFrame();
    ASSERTMSG(!Child(CTL_DIALOG_CHILD_TABS), "!GetChildFrame(CHILD_TABS)");
    if (Child(CTL_DIALOG_CHILD_TABS))
        return;
    FrameId sidebar = Child(CTL_DIALOG_CHILD_LIST_SIDEBAR);
    if (!sidebar) {
        sidebar = FrameCreate(id, SIDEBAR_STYLES, CTL_DIALOG_CHILD_LIST_SIDEBAR, CtlFrameListProc, nullptr);
        if (!sidebar)
            return;
        FrameSetZOrder(sidebar, ORDER_SIDEBAR);
        FrameInvalidateContent(id);
    }
    ASSERTMSG(!CtlFrameListGetItemFrameId(sidebar, entry.entryCode),
              "!CtlFrameListGetItemFrameId(sidebarFrameId, data.entryCode)");
    if (CtlFrameListGetItemFrameId(sidebar, entry.entryCode))
        return;
    CtlFrameListAddItem(sidebar, entry.itemStyles, entry.entryCode, entry.proc, entry.param);
    EndCompactTitle();
    // The column's width is part of the dialog's native size, so the new entry can make the dialog
    // wider.
    FrameInvalidateNativeSize(id);
}

// Adds a tab, creating the tab group with the first one. Dialogs with the interior style or a
// sidebar refuse it.
void CDialogFrame::AddTab(const CtlDialogTab& tab) {
    const FrameId id = ThisFrame();
    ASSERTMSG(!FrameTestStyles(id, CTL_DIALOG_STYLE_INTERIOR), "!FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_INTERIOR)");
    ASSERTMSG(!Child(CTL_DIALOG_CHILD_LIST_SIDEBAR), "!GetChildFrame(CHILD_LIST_SIDEBAR)");
    if (FrameTestStyles(id, CTL_DIALOG_STYLE_INTERIOR) || Child(CTL_DIALOG_CHILD_LIST_SIDEBAR))
        return;
    FrameId tabs = Child(CTL_DIALOG_CHILD_TABS);
    if (!tabs) {
        tabs = FrameCreate(id, CHILD_STYLES, CTL_DIALOG_CHILD_TABS, CtlDialogTabGroupProc, nullptr);
        if (!tabs || !FrameIsValid(id))
            return;
        FrameSetZOrder(tabs, ORDER_TABS);
        FrameInvalidateContent(id);
    }
    FrameSendMsg(tabs, CTL_TABS_MSG_ADD, &tab, nullptr);
    // Adding a tab may select it, which reaches the page through ChildNotify, and the page may end
    // the dialog there.
    if (!FrameIsValid(id))
        return;
    FrameInvalidateNativeSize(id);
    EndCompactTitle();
}

// Takes new times while the dialog may already be wiping. The listener has to be passed again with
// each Setup, and the opacity is applied at once because the fade time and base changed with it.
void CDialogFrame::SetWipeParams(const CtlDialogWipeParams& params) {
    m_wipeInSeconds = params.wipeInSeconds;
    m_wipeOutSeconds = params.wipeOutSeconds;
    m_wipe.Setup(m_wipeInSeconds, m_wipeOutSeconds, this);
    m_wipeDelay = params.wipeDelay;
    m_fadeTime = params.fadeTime;
    m_baseOpacity = params.baseOpacity;
    ApplyOpacity();
}

// Ties the dialog's place to a preference record and moves it to the stored place. The old record
// is written first, since afterwards its number is lost. PREF_WINDOWS ends the link without moving
// the dialog; the same or a larger number is ignored.
void CDialogFrame::SetWindowPref(uint32_t pref) {
    if (pref == m_windowPref || pref > PREF_WINDOWS)
        return;
    SaveWindowPref();
    m_windowPref = pref;
    if (pref == PREF_WINDOWS)
        return;
    PrefWindow window = {};
    PrefGetWindow(pref, &window);
    // Top minus bottom, as y grows upwards. The test below is written as a negated comparison, so
    // that a value that is not a number fails it too. The new record number is already set by
    // then, so the next save replaces a broken record.
    float size[2] = {window.right - window.left, window.top - window.bottom};
    // A record that the preference file holds broken leaves the dialog where it is.
    if (!(std::fabs(window.left) <= SIZE_LIMIT && std::fabs(window.bottom) <= SIZE_LIMIT &&
          std::fabs(size[0]) <= SIZE_LIMIT && std::fabs(size[1]) <= SIZE_LIMIT))
        return;
    float replacement[2] = {0.0f, 0.0f};
    // The stored size passes through the same limits and the page's adjustment as a size chosen
    // with the mouse, as the dialog's content may differ from that of the last time.
    SizeQuery({size[0], size[1], replacement});
    FrameSetPlacement(ThisFrame(), {window.left, window.bottom}, {replacement[0], replacement[1]});
}

// Called at the end of a move or resize, before a change of record and at teardown. Without a
// record it does nothing.
void CDialogFrame::SaveWindowPref() {
    if (m_windowPref >= PREF_WINDOWS)
        return;
    const Vec2 position = FrameGetPosition(ThisFrame());
    const Vec2 size = FrameGetSize(ThisFrame());
    // The edges go in as left, top, right, bottom: a dialog at (100, 50) with a size of 400 by 300
    // is stored as 100, 350, 500, 50.
    const PrefWindow window = {18, position.x, position.y + size.y, position.x + size.x, position.y};
    PrefSetWindow(m_windowPref, window);
}

// Passes the engine's messages to the methods above. Each record is tested for null first, and a
// message without one is ignored.
void CDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    switch (msgId) {
        case FRAME_MSG_POPUP_ACTIVE:
            if (p1.U32() == 1)
                Activate();
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_CLOSE_QUERY: {
            // The page may refuse the close; the dialog then stays.
            uint32_t refused = 0;
            if (const FrameId page = Child(CTL_DIALOG_CHILD_PAGE))
                FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_CLOSE_QUERY, nullptr, &refused);
            // Reported as handled whether or not the page refuses. The close itself destroys
            // nothing: the wipe out starts here, and Advance removes the frame when it is done.
            if (uint32_t* handled = p2.As<uint32_t>())
                *handled = 1;
            if (!refused)
                m_wipe.SetState(WIPE_STATE_OUT);
            break;
        }
        case FRAME_MSG_HIT_TEST:
            if (const FrameHitTestRec* rec = p1.As<const FrameHitTestRec>())
                HitTest(*rec);
            break;
        case FRAME_MSG_KEY_DOWN:
            // The key takes the same way as any other close, so the page can refuse it too.
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>(); key && key->key == KEY_CLOSE)
                FrameClose(ThisFrame());
            break;
        case FRAME_MSG_TRACK_ELEMENT:
            if (const FrameTrackElementMsg* track = p1.As<const FrameTrackElementMsg>())
                FrameSetCursor(ThisFrame(), track->newElement == FRAME_ELEMENT_SIZE_BOTTOM_RIGHT ? CURSOR_SIZE : 0);
            // The hovered part picks the art for title, grip and close box, so a change needs a
            // redraw.
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
            break;
        case FRAME_MSG_CONSTRAIN_RECT:
            if (const FrameConstrainRec* rec = p1.As<const FrameConstrainRec>())
                Constrain(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->width, rec->height);
            break;
        case FRAME_MSG_MOVE_END:
        case FRAME_MSG_SIZE_END:
            // Written once the drag has ended, not at each step of it.
            SaveWindowPref();
            break;
        case FRAME_MSG_SIZE_QUERY:
            if (const FrameSizeQueryMsg* query = p1.As<const FrameSizeQueryMsg>())
                SizeQuery(*query);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Advance(times[1]);
            break;
        default:
            break;
    }
}

// Carries out the requests of the free functions below. Arguments come in p1 and answers go out
// through p2. A bad request asserts and is then ignored, so the tables are not read out of range
// and a missing child is not sent anything. A message without a case here belongs to the page.
void CDialogFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId id = ThisFrame();
    switch (hdr.msgId) {
        case PREF_MSG_FLAG_CHANGED:
            if (const PrefMsgValue* flag = p1.As<const PrefMsgValue>(); flag && flag->pref == PREF_FLAG_CLOSE_KEY_OFF)
                UpdateCloseKey();
            return;
        case CTL_DIALOG_MSG_GET_PAGE_FRAME:
            ASSERTMSG(p2, "pageFrameId");
            if (FrameId* out = p2.As<FrameId>())
                *out = Child(CTL_DIALOG_CHILD_PAGE);
            return;
        case CTL_DIALOG_MSG_GET_MARGINS:
            ASSERTMSG(p2, "rect");
            if (CtlDialogMargins* out = p2.As<CtlDialogMargins>())
                *out = m_margins;
            return;
        case CTL_DIALOG_MSG_SET_BACKGROUND_BASE:
            ASSERTMSG(p1.U32() < DIALOG_BACKGROUND_BASE_TYPES, "type < DIALOG_BACKGROUND_BASE_TYPES");
            if (p1.U32() < DIALOG_BACKGROUND_BASE_TYPES) {
                m_backgroundBase = BackgroundBase(p1.U32());
                m_backgroundStandIn = BackgroundStandsIn(p1.U32());
                FrameInvalidateContent(id);
            }
            return;
        case CTL_DIALOG_MSG_SET_BACKGROUND_FILE:
            ASSERTMSG(p1, "backgroundFile");
            if (p1) {
                m_backgroundBase = p1.U32();
                m_backgroundStandIn = false;
            }
            return;
        case CTL_DIALOG_MSG_SET_BACKGROUND_MASK:
        case CTL_DIALOG_MSG_SET_BACKGROUND_MASK2:
            ASSERTMSG(p1.U32() < DIALOG_BACKGROUND_MASK_TYPES, "type < DIALOG_BACKGROUND_MASK_TYPES");
            if (p1.U32() < DIALOG_BACKGROUND_MASK_TYPES) {
                (hdr.msgId == CTL_DIALOG_MSG_SET_BACKGROUND_MASK ? m_backgroundMask : m_backgroundMask2) =
                    BACKGROUND_MASK[p1.U32()];
                FrameInvalidateContent(id);
            }
            return;
        case CTL_DIALOG_MSG_SET_BACKGROUND_WIPE:
            ASSERTMSG(p1.U32() < DIALOG_BACKGROUND_WIPE_TYPES, "type < DIALOG_BACKGROUND_WIPE_TYPES");
            if (p1.U32() < DIALOG_BACKGROUND_WIPE_TYPES) {
                m_backgroundWipe = BACKGROUND_WIPE[p1.U32()];
                FrameInvalidateContent(id);
            }
            return;
        case CTL_DIALOG_MSG_SET_BORDER:
            ASSERTMSG(p1.U32() < DIALOG_BORDER_TYPES, "type < DIALOG_BORDER_TYPES");
            if (p1.U32() < DIALOG_BORDER_TYPES) {
                m_borderType = p1.U32();
                FrameInvalidateContent(id);
            }
            return;
        case CTL_DIALOG_MSG_SET_CORNER_ICON:
            ASSERTMSG(p1.U32() < DIALOG_CORNER_ICON_TYPES, "type < DIALOG_CORNER_ICON_TYPES");
            if (p1.U32() < DIALOG_CORNER_ICON_TYPES) {
                m_cornerIcon = CORNER_ICON[p1.U32()];
                // A layout and not just a redraw, because the icon moves the title texts to the
                // right.
                FrameInvalidateLayout(id);
            }
            return;
        case CTL_DIALOG_MSG_SET_WIPE_PARAMS:
            if (const CtlDialogWipeParams* params = p1.As<const CtlDialogWipeParams>())
                SetWipeParams(*params);
            return;
        case CTL_DIALOG_MSG_SET_MARGINS:
            if (const CtlDialogMargins* margins = p1.As<const CtlDialogMargins>()) {
                m_margins = *margins;
                // The margins count in the native size as well as in the page's rectangle, so both
                // have to be found again.
                FrameInvalidateNativeSize(id);
                FrameInvalidateLayout(id);
            }
            return;
        case CTL_DIALOG_MSG_SET_WINDOW_PREF:
            SetWindowPref(p1.U32());
            return;
        case CTL_DIALOG_MSG_SET_TITLE:
            if (const CtlDialogTitle* title = p1.As<const CtlDialogTitle>())
                SetTitle(*title);
            return;
        case CTL_DIALOG_MSG_ADD_SIDEBAR_ENTRY:
            if (const CtlDialogSidebarEntry* entry = p1.As<const CtlDialogSidebarEntry>())
                AddSidebarEntry(*entry);
            return;
        case CTL_DIALOG_MSG_GET_SIDEBAR_ENTRY_FRAME: {
            const FrameId sidebar = Child(CTL_DIALOG_CHILD_LIST_SIDEBAR);
            ASSERTMSG(sidebar, "sidebarFrameId");
            if (FrameId* out = p2.As<FrameId>())
                *out = sidebar ? CtlFrameListGetItemFrameId(sidebar, p1.I32()) : 0;
            return;
        }
        case CTL_DIALOG_MSG_REMOVE_SIDEBAR_ENTRY: {
            const FrameId sidebar = Child(CTL_DIALOG_CHILD_LIST_SIDEBAR);
            ASSERTMSG(sidebar, "sidebarFrameId");
            if (sidebar)
                FrameSendMsg(sidebar, CTL_FRAME_LIST_MSG_REMOVE_ITEM, p1, nullptr);
            return;
        }
        case CTL_DIALOG_MSG_GET_SELECTED_TAB: {
            ASSERTMSG(p2, "tab");
            const FrameId tabs = Child(CTL_DIALOG_CHILD_TABS);
            ASSERTMSG(tabs, "tabGroupId");
            if (tabs)
                FrameSendMsg(tabs, CTL_TABS_MSG_GET_SELECTED, nullptr, p2);
            return;
        }
        case CTL_DIALOG_MSG_SELECT_TAB:
        case CTL_DIALOG_MSG_GET_TAB_CENTER:
        case CTL_DIALOG_MSG_SET_TAB_BADGE: {
            const FrameId tabs = Child(CTL_DIALOG_CHILD_TABS);
            ASSERTMSG(tabs, "tabGroupId");
            // The three messages differ only in the one passed on. The parameters go through
            // unchanged, so the tab group writes its answer directly into the caller's variable.
            const uint32_t msg = hdr.msgId == CTL_DIALOG_MSG_SELECT_TAB       ? CTL_TABS_MSG_SELECT
                                 : hdr.msgId == CTL_DIALOG_MSG_GET_TAB_CENTER ? CTL_TABS_MSG_GET_CENTER
                                                                              : CTL_TABS_MSG_SET_BADGE;
            if (tabs)
                FrameSendMsg(tabs, msg, p1, p2);
            return;
        }
        case CTL_DIALOG_MSG_ADD_TAB:
            if (const CtlDialogTab* tab = p1.As<const CtlDialogTab>())
                AddTab(*tab);
            return;
        case CTL_DIALOG_MSG_SET_TAB_DISABLED:
        case CTL_DIALOG_MSG_REMOVE_TAB:
            // Nothing without a tab group.
            if (const FrameId tabs = Child(CTL_DIALOG_CHILD_TABS))
                FrameSendMsg(tabs, hdr.msgId == CTL_DIALOG_MSG_REMOVE_TAB ? CTL_TABS_MSG_REMOVE : CTL_TABS_MSG_SET_DISABLED,
                             p1, p2);
            return;
        case CTL_DIALOG_MSG_TOGGLE_WIPE:
            // A dialog that is on its way out turns back, and in any other state it starts to
            // leave. This sets the wipe directly, so the page is not asked as it is for a close.
            m_wipe.SetState(m_wipe.GetState() == WIPE_STATE_OUT ? WIPE_STATE_IN : WIPE_STATE_OUT);
            return;
        case CTL_DIALOG_MSG_WIPE_IN:
            m_wipe.SetState(WIPE_STATE_IN);
            return;
        default:
            // Lets the owner speak to the page through the dialog's id. Engine messages below
            // FRAME_MSG_EX stop here, as they were meant for the dialog's own frame.
            if (hdr.msgId >= FRAME_MSG_EX)
                if (const FrameId page = Child(CTL_DIALOG_CHILD_PAGE))
                    FrameSendMsg(page, hdr.msgId, p1, p2);
            return;
    }
}

}  // namespace Ui

// Answers the request for the object itself and leaves every other message to the control
// template, which calls the methods of CDialogFrame. Without an object the answer is null.
int32_t CtlDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
        if (void** out = p2.As<void*>())
            *out = hdr.param ? *hdr.param : nullptr;
        return 0;
    }
    return TCtlInstance<Ui::CDialogFrame>::Proc(hdr, p1, p2);
}

// Creates a dialog around a page. The parameter record lives on this stack, which is enough
// because Create reads it before FrameCreate returns.
FrameId CtlDialogCreate(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                        FrameProc pageProc, FrameParam pageParam) {
    CtlDialogCreateParam param = {pageStyles, pageProc, pageParam};
    return FrameCreate(parent, frameStyles, childCode, CtlDialogProc, &param);
}

// One call for a button that opens and closes the same window. A dialog that is still wiping out
// exists until the wipe ends, so it is turned back and no second one is created under the code.
// The page arguments are used only for a new dialog.
FrameId CtlDialogCreateOrToggle(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                                FrameProc pageProc, FrameParam pageParam) {
    if (const FrameId dialog = FrameGetChild(parent, childCode)) {
        CtlDialogToggleWipe(dialog);
        return dialog;
    }
    return CtlDialogCreate(parent, frameStyles, childCode, pageStyles, pageProc, pageParam);
}

// Gives 0 when there is no page, as the variable starts with it. The other getters below preset
// their result in the same way.
FrameId CtlDialogGetPageFrame(FrameId dialog) {
    FrameId page = 0;
    FrameSendMsg(dialog, CTL_DIALOG_MSG_GET_PAGE_FRAME, nullptr, &page);
    return page;
}

CtlDialogMargins CtlDialogGetMargins(FrameId dialog) {
    CtlDialogMargins margins = {};
    FrameSendMsg(dialog, CTL_DIALOG_MSG_GET_MARGINS, nullptr, &margins);
    return margins;
}

void CtlDialogSetBackgroundBase(FrameId dialog, uint32_t type) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_BACKGROUND_BASE, type, nullptr);
}

void CtlDialogSetBackgroundFile(FrameId dialog, uint32_t fileId) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_BACKGROUND_FILE, fileId, nullptr);
}

void CtlDialogSetBackgroundMask(FrameId dialog, uint32_t type) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_BACKGROUND_MASK, type, nullptr);
}

void CtlDialogSetBackgroundMask2(FrameId dialog, uint32_t type) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_BACKGROUND_MASK2, type, nullptr);
}

void CtlDialogSetBackgroundWipe(FrameId dialog, uint32_t type) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_BACKGROUND_WIPE, type, nullptr);
}

// Type 0 draws no edge bands. The other types show only on a dialog without title, tabs and
// interior style.
void CtlDialogSetBorder(FrameId dialog, uint32_t type) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_BORDER, type, nullptr);
}

void CtlDialogSetCornerIcon(FrameId dialog, uint32_t type) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_CORNER_ICON, type, nullptr);
}

// The delay holds the wipe back before it moves, the fade time is cut to the wipe's own length for
// narrow windows, and 0 for it switches the opacity in one step.
void CtlDialogSetWipeParams(FrameId dialog, float wipeInSeconds, float wipeOutSeconds, float wipeDelay,
                            float fadeTime, float baseOpacity) {
    const CtlDialogWipeParams params = {wipeInSeconds, wipeOutSeconds, wipeDelay, fadeTime, baseOpacity};
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_WIPE_PARAMS, &params, nullptr);
}

void CtlDialogSetMargins(FrameId dialog, float left, float bottom, float right, float top) {
    const CtlDialogMargins margins = {left, bottom, right, top};
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_MARGINS, &margins, nullptr);
}

void CtlDialogSetWindowPref(FrameId dialog, uint32_t pref) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_WINDOW_PREF, pref, nullptr);
}

void CtlDialogSetTitle(FrameId dialog, const wchar* title, uint32_t keyId) {
    const CtlDialogTitle record = {title, keyId};
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_TITLE, &record, nullptr);
}

void CtlDialogAddSidebarEntry(FrameId dialog, uint32_t itemStyles, int32_t entryCode, FrameProc proc,
                              FrameParam param) {
    const CtlDialogSidebarEntry entry = {itemStyles, entryCode, proc, param};
    FrameSendMsg(dialog, CTL_DIALOG_MSG_ADD_SIDEBAR_ENTRY, &entry, nullptr);
}

// Gives 0 when the dialog has no sidebar.
FrameId CtlDialogGetSidebarEntryFrame(FrameId dialog, int32_t entryCode) {
    FrameId frame = 0;
    FrameSendMsg(dialog, CTL_DIALOG_MSG_GET_SIDEBAR_ENTRY_FRAME, entryCode, &frame);
    return frame;
}

void CtlDialogRemoveSidebarEntry(FrameId dialog, int32_t entryCode) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_REMOVE_SIDEBAR_ENTRY, entryCode, nullptr);
}

// Gives -1 when the dialog has no tab group to ask.
int32_t CtlDialogGetSelectedTab(FrameId dialog) {
    int32_t tab = -1;
    FrameSendMsg(dialog, CTL_DIALOG_MSG_GET_SELECTED_TAB, nullptr, &tab);
    return tab;
}

void CtlDialogSelectTab(FrameId dialog, int32_t tabId) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SELECT_TAB, tabId, nullptr);
}

// All three icons are required. The assertions sit here and not in AddTab, so a tab sent directly
// as a message passes without them.
void CtlDialogAddTab(FrameId dialog, const CtlDialogTab& tab) {
    ASSERTMSG(tab.iconActive, "data.iconActive");
    ASSERTMSG(tab.iconHovered, "data.iconHovered");
    ASSERTMSG(tab.iconInactive, "data.iconInactive");
    FrameSendMsg(dialog, CTL_DIALOG_MSG_ADD_TAB, &tab, nullptr);
}

void CtlDialogSetTabDisabled(FrameId dialog, int32_t tabId, bool disabled) {
    const CtlDialogTabDisabled record = {disabled ? 1u : 0u, tabId};
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_TAB_DISABLED, &record, nullptr);
}

// In the units the tab group reports; {0, 0} when there is no group.
Vec2 CtlDialogGetTabCenter(FrameId dialog, int32_t tabId) {
    Vec2 centre = {0.0f, 0.0f};
    FrameSendMsg(dialog, CTL_DIALOG_MSG_GET_TAB_CENTER, tabId, &centre);
    return centre;
}

void CtlDialogSetTabBadge(FrameId dialog, const CtlDialogTabBadge& badge) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_SET_TAB_BADGE, &badge, nullptr);
}

void CtlDialogRemoveTab(FrameId dialog, int32_t tabId) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_REMOVE_TAB, tabId, nullptr);
}

// Unlike a close, this does not ask the page whether it agrees.
void CtlDialogToggleWipe(FrameId dialog) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_TOGGLE_WIPE, nullptr, nullptr);
}

void CtlDialogWipeIn(FrameId dialog) {
    FrameSendMsg(dialog, CTL_DIALOG_MSG_WIPE_IN, nullptr, nullptr);
}

// Null brings back the material cache. The pointer is kept, so the source must live as long as it
// is set.
void CtlDialogSetArtSourceForTest(const CtlDialogArtSource* source) {
    s_art = source ? source : &CACHE_ART;
}

// A source without any materials: CtlDialogAddArt then adds nothing, and a dialog can be run
// without a material cache.
const CtlDialogArtSource* CtlDialogArtSourceNone() {
    return &NO_ART;
}

// An id without a dialog object behind it reads as hidden, the state in which Advance destroys a
// dialog.
uint32_t CtlDialogGetWipeState(FrameId dialog) {
    const Ui::CDialogFrame* frame = TCtlInstance<Ui::CDialogFrame>::FromFrameId(dialog);
    return frame ? frame->WipeState() : WIPE_STATE_HIDDEN;
}

float CtlDialogGetOpacity(FrameId dialog) {
    const Ui::CDialogFrame* frame = TCtlInstance<Ui::CDialogFrame>::FromFrameId(dialog);
    return frame ? frame->Opacity() : 0.0f;
}
