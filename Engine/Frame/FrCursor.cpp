// The cursor's look: seven system cursor arts, a frame's own art while the
// mouse is over it, the display count, the eased stereo depth; and the drag
// frame that follows the pointer during a drag and drop. The cursor is the
// device's hardware cursor when it has one, else a model drawn over the UI.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Gr/GrCursor.h"

#include <algorithm>

namespace Frame {

namespace {

// A cursor image: its file (empty for the built-in image) and hotspot, in
// texels from the top-left corner of the 32 x 32 image.
struct Art {
    TFArray<wchar> fileName;
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;
    CIGrMaterial* material = nullptr;  // made from the file's texture on first use
    bool uploadPending = false;        // the hardware cursor must be set from this art
};

// A texture loaded for a cursor file, shared by every art naming the file.
struct CursorTexture {
    TFArray<wchar> fileName;
    CIGrTexture* texture;
};

// Texture and material flags and memory category of cursor images.
constexpr uint32_t CURSOR_TEXTURE_FLAGS = 106;
constexpr uint32_t CURSOR_MATERIAL_FLAGS = 0x5e000;
constexpr uint32_t CURSOR_CATEGORY = 72;
constexpr float CURSOR_TEXELS = 32.0f;

struct FrameArt {
    FrameId frame;
    Art* art;
};

Art s_sysArt[FRAME_CURSORS];
TFArray<FrameArt> s_frameArts;
uint32_t s_sysCursor;
int32_t s_displayCount;
Art* s_activeArt = &s_sysArt[0];
FrameId s_activeFrame;
FrameId s_hoverFrame;  // the frame last selected, with or without art of its own
Vec2 s_mouse;
float s_depthTarget;
float s_depthStart;
float s_easeTime = 1.0f;
FrameId s_dragFrame;
Vec2 s_dragOffset;
TFArray<CursorTexture> s_textures;
CIGrModel* s_swModel;
float s_swModelPixel;
bool s_started;
bool s_hardware;
CIGrTexture* s_placeholder;  // the image of arts without a file
CIGrMaterial* s_placeholderMaterial;

// The hardware cursor is used when the device offers one and does not ask
// for the software cursor; decided once, at the first use.
void Start() {
    if (s_started)
        return;
    s_started = true;
    const uint32_t caps = FrGraphics()->GrQueryCursorCaps();
    s_hardware = (caps & GR_CURSOR_CAP_HARDWARE) && !(caps & GR_CURSOR_CAP_FORCE_SOFTWARE);
    if (s_hardware)
        s_activeArt->uploadPending = true;
}

CIGrTexture* Placeholder() {
    if (!s_placeholder)
        s_placeholder = FrGraphics()->GrTexCreateCursorPlaceholder();
    return s_placeholder;
}

void ReleaseMaterial(Art* art) {
    if (art->material) {
        FrGraphics()->HandleRelease(art->material);
        art->material = nullptr;
    }
}

CIGrTexture* CursorTextureFor(const wchar* fileName) {
    for (const CursorTexture& entry : s_textures)
        if (StrCmpI(entry.fileName.Ptr(), fileName) == 0)
            return entry.texture;
    CIGrTexture* texture = FrGraphics()->GrTex2dCreateFromFile(fileName, CURSOR_TEXTURE_FLAGS, CURSOR_CATEGORY);
    if (!texture)
        return nullptr;
    const uint32_t at = s_textures.Add(CursorTexture{TFArray<wchar>(), texture});
    s_textures[at].fileName.AddArray(fileName, StrLen(fileName) + 1);
    return texture;
}

// The art's image: its file's texture, or the built-in one; null for a file
// that cannot load.
CIGrTexture* TextureOf(const Art& art) {
    return art.fileName.Count() ? CursorTextureFor(art.fileName.Ptr()) : Placeholder();
}

// The art's material; null for a file that cannot load.
CIGrMaterial* MaterialOf(Art* art) {
    if (!art->fileName.Count()) {
        if (!s_placeholderMaterial && Placeholder())
            s_placeholderMaterial = FrGraphics()->GrMaterialCreateTextured(s_placeholder, 1, CURSOR_MATERIAL_FLAGS, 0);
        return s_placeholderMaterial;
    }
    if (!art->material) {
        if (CIGrTexture* texture = CursorTextureFor(art->fileName.Ptr()))
            art->material = FrGraphics()->GrMaterialCreateTextured(texture, 1, CURSOR_MATERIAL_FLAGS, 0);
    }
    return art->material;
}

const wchar* Name(const Art& art) {
    return art.fileName.Count() ? art.fileName.Ptr() : u"";
}

bool SameName(const Art& art, const wchar* fileName) {
    return StrCmpI(Name(art), fileName ? fileName : u"") == 0;
}

// Sets the art's image; nothing when the same file and hotspot are set.
void SetArt(Art* art, const wchar* fileName, int32_t hotspotX, int32_t hotspotY) {
    if (fileName && SameName(*art, fileName) && art->hotspotX == hotspotX && art->hotspotY == hotspotY)
        return;
    ReleaseMaterial(art);
    art->fileName.SetCount(0);
    if (fileName && *fileName)
        art->fileName.AddArray(fileName, StrLen(fileName) + 1);
    art->hotspotX = hotspotX;
    art->hotspotY = hotspotY;
    art->uploadPending = true;
}

Art* FrameArtOf(FrameId frameId, uint32_t* index = nullptr) {
    for (uint32_t i = 0; i < s_frameArts.Count(); ++i) {
        if (s_frameArts[i].frame == frameId) {
            if (index)
                *index = i;
            return s_frameArts[i].art;
        }
    }
    return nullptr;
}

Art* EnsureFrameArt(FrameId frameId) {
    if (Art* art = FrameArtOf(frameId))
        return art;
    Art* art = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, Art)();
    s_frameArts.Add({frameId, art});
    return art;
}

void Activate(Art* art) {
    Start();
    if (art != s_activeArt && s_hardware)
        art->uploadPending = true;
    s_activeArt = art;
}

// A frame whose own art changed while the pointer is over it is selected
// again, also when it had no art of its own before.
void Reselect(FrameId frameId) {
    if (frameId && frameId == s_hoverFrame)
        FrCursorSelect(FrFind(frameId));
}

float Ease(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u * u;
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

float CurrentDepth() {
    return s_depthStart + Ease(s_easeTime) * (s_depthTarget - s_depthStart);
}

Vec2 DragFramePos() {
    const Vec2 root = FrRootSize();
    return {root.x * s_mouse.x - s_dragOffset.x, root.y * s_mouse.y - s_dragOffset.y};
}

}  // namespace

void FrCursorSelect(CFrame* frame) {
    s_hoverFrame = frame ? frame->id : 0;
    if (frame) {
        Art* own = FrameArtOf(frame->id);
        s_activeFrame = own ? frame->id : 0;
        Activate(own ? own : &s_sysArt[0]);
        return;
    }
    s_activeFrame = 0;
    Activate(&s_sysArt[s_sysCursor]);
}

void FrCursorDestroy(CFrame* frame) {
    const FrameId id = frame->id;
    if (s_hoverFrame == id)
        s_hoverFrame = 0;
    uint32_t index = 0;
    if (Art* art = FrameArtOf(id, &index)) {
        if (s_activeFrame == id || s_activeArt == art) {
            s_activeFrame = 0;
            Activate(&s_sysArt[s_sysCursor]);
        }
        s_frameArts.RemoveAt(index);
        ReleaseMaterial(art);
        art->~Art();
        MemFree(art);
    }
    if (s_dragFrame == id)
        s_dragFrame = 0;
}

void FrCursorAdvance(float step) {
    if (s_easeTime < 1.0f)
        s_easeTime = std::min(1.0f, s_easeTime + step * 16.0f);
}

void FrCursorPrepare(float cursorDepth) {
    if (s_displayCount < 0)
        return;
    Start();
    if (s_hardware) {
        if (s_activeArt->uploadPending) {
            // The device shows it once its file has loaded.
            if (CIGrTexture* texture = TextureOf(*s_activeArt))
                FrGraphics()->GrTex2dSetCursor(texture, s_activeArt->hotspotX, s_activeArt->hotspotY);
            s_activeArt->uploadPending = false;
        }
        return;
    }
    const float depth = FrMouseCursorDepth(cursorDepth);
    if (depth != s_depthTarget) {
        s_depthStart = CurrentDepth();
        s_depthTarget = depth;
        s_easeTime = 0.0f;
    }
}

void FrCursorMouseMoved(float x, float y) {
    s_mouse = {x, y};
    if (CFrame* frame = s_dragFrame ? FrFind(s_dragFrame) : nullptr) {
        const Vec2 pos = DragFramePos();
        FrMoveKeepSize(frame, pos.x, pos.y);
    }
}

CFrame* FrCursorDragFrame() {
    return s_dragFrame ? FrFind(s_dragFrame) : nullptr;
}

void FrCursorDraw(CIGrTexture* target) {
    if (s_displayCount < 0 || s_hardware)
        return;
    CIGrMaterial* material = MaterialOf(s_activeArt);
    if (!material)
        return;
    Gr::IFrameGraphics* gr = FrGraphics();
    const float size = CURSOR_TEXELS * FrPixelSize();
    if (s_swModel && s_swModelPixel != FrPixelSize()) {
        gr->HandleRelease(s_swModel);
        s_swModel = nullptr;
    }
    if (!s_swModel) {
        s_swModel = FrModelTexturedQuad({0.0f, 0.0f, size, size}, {0.0f, 0.0f}, {1.0f, 1.0f}, material);
        s_swModelPixel = FrPixelSize();
    }
    gr->GrModelSetMaterial(s_swModel, material);
    // The centre of the hotspot texel sits on the pointer; image rows run
    // downwards, UI space upwards.
    const float hx = static_cast<float>(s_activeArt->hotspotX);
    const float hy = static_cast<float>(s_activeArt->hotspotY);
    CFrame* root = FrRoot();
    FrContentTransformSetup(root, 0.0f, 1.0f);
    const Vec2 rootSize = FrRootSize();
    gr->GrTransTranslate(GR_TRANSFORM_VIEW, {rootSize.x * s_mouse.x, rootSize.y * s_mouse.y, 0.0f});
    gr->GrTransIdentity(GR_TRANSFORM_WORLD);
    gr->GrTransTranslate(GR_TRANSFORM_WORLD,
                         {-(hx / CURSOR_TEXELS + 1.0f / 64.0f) * size,
                          -(1.0f - hy / CURSOR_TEXELS - 1.0f / 64.0f) * size, 0.0f});
    gr->GrModelSetWorldTransform(s_swModel, 0);
    gr->GrModelSetCurrentFrustum(s_swModel);
    gr->GrModelSetStereoDepth(s_swModel, CurrentDepth());
    gr->GrDrawModels(1, &s_swModel, target, 0);
}

void FrCursorStop() {
    Gr::IFrameGraphics* gr = FrGraphics();
    // The device lets go of the cursor before its textures go.
    if (s_hardware)
        gr->GrTex2dSetCursor(nullptr, 0, 0);
    if (s_placeholderMaterial) {
        gr->HandleRelease(s_placeholderMaterial);
        s_placeholderMaterial = nullptr;
    }
    if (s_placeholder) {
        gr->HandleRelease(s_placeholder);
        s_placeholder = nullptr;
    }
    s_started = s_hardware = false;
    for (FrameArt& entry : s_frameArts) {
        ReleaseMaterial(entry.art);
        entry.art->~Art();
        MemFree(entry.art);
    }
    s_frameArts.Free();
    for (Art& art : s_sysArt) {
        ReleaseMaterial(&art);
        art.fileName.Free();
        art.hotspotX = art.hotspotY = 0;
        art.uploadPending = false;
    }
    for (CursorTexture& entry : s_textures) {
        gr->HandleRelease(entry.texture);
        entry.fileName.Free();
    }
    s_textures.Free();
    if (s_swModel) {
        gr->HandleRelease(s_swModel);
        s_swModel = nullptr;
    }
    s_sysCursor = 0;
    s_displayCount = 0;
    s_activeArt = &s_sysArt[0];
    s_activeFrame = 0;
    s_hoverFrame = 0;
    s_depthTarget = s_depthStart = 0.0f;
    s_easeTime = 1.0f;
    s_dragFrame = 0;
}

}  // namespace Frame

using namespace Frame;

void FrameSetSysCursorFile(uint32_t cursor, const wchar* fileName, int32_t hotspotX, int32_t hotspotY) {
    ASSERTMSG(cursor < FRAME_CURSORS, "cursor < FRAME_CURSORS");
    ASSERTMSG(fileName, "filename");
    if (cursor >= FRAME_CURSORS || !fileName)
        return;
    SetArt(&s_sysArt[cursor], fileName, hotspotX, hotspotY);
}

void FrameSetCursor(FrameId frameId, uint32_t cursor) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(cursor < FRAME_CURSORS, "cursor < arrsize(s_sysArt)");
    if (!frameId || !FrFromId(frameId) || cursor >= FRAME_CURSORS)
        return;
    const Art& source = s_sysArt[cursor];
    Art* art = EnsureFrameArt(frameId);
    SetArt(art, source.fileName.Count() ? source.fileName.Ptr() : nullptr, source.hotspotX, source.hotspotY);
    Reselect(frameId);
}

void FrameSetCursorFile(FrameId frameId, const wchar* fileName, int32_t hotspotX, int32_t hotspotY) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId || !FrFromId(frameId))
        return;
    SetArt(EnsureFrameArt(frameId), fileName, hotspotX, hotspotY);
    Reselect(frameId);
}

void FrameShowCursor(bool show) {
    const bool before = s_displayCount >= 0;
    s_displayCount += show ? 1 : -1;
    const bool after = s_displayCount >= 0;
    if (before == after)
        return;
    if (s_hardware) {
        if (after)
            s_activeArt->uploadPending = true;
        else
            FrGraphics()->GrTex2dSetCursor(nullptr, 0, 0);
    }
    FrMouseCursorShown(after);
    FrBroadcast(FRAME_MSG_CURSOR_SHOWN, after ? 1 : 0, 0);
}

bool FrameIsCursorShown() {
    return s_displayCount >= 0;
}

void FrameSelectSysCursor(uint32_t cursor) {
    ASSERTMSG(cursor < FRAME_CURSORS, "cursor < arrsize(s_sysArt)");
    if (cursor >= FRAME_CURSORS)
        return;
    s_sysCursor = cursor;
    if (!s_activeFrame)
        Activate(&s_sysArt[cursor]);
}

uint32_t FrameGetSysCursor() {
    return s_sysCursor;
}

const wchar* FrameGetActiveCursorFile(int32_t* hotspotX, int32_t* hotspotY) {
    if (hotspotX)
        *hotspotX = s_activeArt->hotspotX;
    if (hotspotY)
        *hotspotY = s_activeArt->hotspotY;
    return Name(*s_activeArt);
}

FrameId FrameDragFrameCreate(uint32_t styles, FrameProc proc, FrameParam createParam, Vec2 size, Vec2 offset) {
    ASSERTMSG(proc && !s_dragFrame, "frameProc && !s_dragFrame");
    if (!proc || s_dragFrame)
        return 0;
    const FrameId id = FrCreate(FrRoot(), styles | FRAME_STYLE_POPUP, -2, proc, createParam);
    if (!FrFind(id))
        return 0;
    s_dragOffset = offset;
    s_dragFrame = id;
    FrameMouseEnable(id, 0);
    FrameSetPlacement(id, DragFramePos(), size);
    return id;
}

FrameId FrameGetDragFrame() {
    return s_dragFrame && FrFind(s_dragFrame) ? s_dragFrame : 0;
}

void FrameCloseDragFrame() {
    const FrameId id = s_dragFrame;
    s_dragFrame = 0;
    if (id && FrFind(id))
        FrameClose(id);
}

float FrameGetCursorDepth() {
    return CurrentDepth();
}
