/*
 * Builds the preview panel and draws its picture. The panel owns no emblem state: it passes
 * SetEmblem and the chosen model kind down to the picture, and reports flag toggles to its owner
 * as bits. The picture turns two image indices, three colours and the flags into one texture,
 * which it either draws flat or binds to a model's emblem slot. With a model present, each advance
 * message renders the scene into a texture and invalidates the content, so that the next content
 * build shows it. Emblem and model may arrive in either order, because BindEmblem does nothing
 * until both exist.
 */
#include "Game/Ui/Widgets/GuildEmblem/EmdPreview.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Text/Text.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/GuildEmblem/EmdGrid.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"

#include <algorithm>

namespace Ui::EmblemDialog {
namespace {

constexpr uint32_t TEXT_TITLE = 174956;
constexpr uint32_t TEXT_FLAGS_LEFT = 174957;
constexpr uint32_t TEXT_FLAGS_RIGHT = 174958;
// Indexed by the button's child code, so the order must follow the EMBLEM_PREVIEW_CHILD_FLAG
// codes: code 2 gives bit 4.
constexpr uint32_t FLAG_BITS[4] = {1, 2, 4, 8};
constexpr uint32_t FLAG_ART_A[3] = {356297, 356298, 356299};
constexpr uint32_t FLAG_ART_B[3] = {356300, 356301, 356302};
constexpr uint64_t EMBLEM_SLOT = TokenFromString(u"Emblem");
constexpr float PREVIEW_DISTANCE = 5000.0f;
constexpr float PREVIEW_FOV = 0.49741882f;
constexpr uint32_t BACKDROP_COLOR = 0xFF202020;
constexpr uint32_t PREVIEW_RENDER_FLAGS = 96;

// The reference to an array of three makes the compiler reject a list of any other length. A file
// whose path cannot be made leaves its icon null and the others still go through.
void SetFlagButtonArt(FrameId button, const uint32_t (&files)[3]) {
    wchar paths[3][FILE_ID_PATH_CHARS] = {};
    // There are four icon places and three files, so the last one stays null. The icons point into
    // the local paths array and are valid only until this function returns.
    CtlBtnIconParams params = {32.0f, 32.0f, {0.0f, 0.0f, 20.0f, 20.0f}, {nullptr, nullptr, nullptr, nullptr}};
    for (uint32_t i = 0; i < 3; ++i)
        if (FileMakeIdPath(files[i], paths[i]))
            params.icons[i] = paths[i];
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_ART, &params, nullptr);
}

// Draws either the flat emblem or the rendered model. A null material is an ordinary case, for
// example before the first emblem is set, and simply adds no content.
void DrawTexture(FrameId frame, CIGrMaterial* material, const RectF& rect, uint32_t layer) {
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, {static_cast<float>(EMBLEM_PREVIEW_TARGET_SIZE),
                                   static_cast<float>(EMBLEM_PREVIEW_TARGET_SIZE)});
    content.SetModelRect(rect);
    FrameAddContent(frame, content);
}

}  // namespace

// The row index is the model kind and also the value of the drop list entry, so moving a row
// changes what a kind number means. Row 0 lends only its name to the list: SetModelKind returns
// before it reads the file or framing of that row.
const EmblemModelKind EMBLEM_MODEL_KIND_TABLE[EMBLEM_MODEL_KINDS] = {
    {0, 174959, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    {449655, 174960, {-1.37f, 0.111f, 0.0f}, {62.8141f, -32.6633f, 42.7136f}, {0.0f, 0.0f, 0.0f}},
    {449670, 200795, {2.00494f, -0.236803f, 0.0f}, {47.7387f, 7.53766f, 12.5628f}, {2.00494f, -0.236803f, 0.0f}},
    {449666, 200798, {-0.805132f, 0.111f, 0.0f}, {62.8141f, -32.6633f, 42.7136f}, {7.53766f, -12.5628f, -2.51257f}},
    {449678, 200800, {0.015787f, 0.111f, 0.0f}, {62.8141f, -32.6633f, 12.5628f}, {0.0f, 0.0f, 0.0f}},
    {448705, 200801, {-0.20523f, 0.142082f, -0.552541f}, {-62.8141f, -67.8392f, -163.317f}, {0.0f, 0.0f, -113.065f}},
};

// Panel

void CEmblemPreview::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The cast selects the ICtlTextNotify part of the object. With several base classes that part
    // can lie at another address than the object itself, so a bare this could be read as the wrong
    // interface.
    const FrameId title = FrameCreate(self, 0xB0, EMBLEM_PREVIEW_CHILD_TITLE, CtlTextProc, static_cast<ICtlTextNotify*>(this));
    CtlTextSetText(title, TextEncodeId(TEXT_TITLE));
    const FrameId kinds = FrameCreate(self, 0x30, EMBLEM_PREVIEW_CHILD_KIND, CtlDropListBasicProc, nullptr);
    for (uint32_t kind = 0; kind < EMBLEM_MODEL_KINDS; ++kind)
        CtlDropListAddEntry(kinds, static_cast<int32_t>(kind), TextEncodeId(EMBLEM_MODEL_KIND_TABLE[kind].textId));
    // The picture does not exist yet at this point. Its m_kind starts at 0 as well, so list and
    // picture agree without a call to SetModelKind.
    FrameSendMsg(kinds, CTL_DROP_LIST_MSG_SELECT, 0, 0);
    FrameCreate(self, 0xB0, EMBLEM_PREVIEW_CHILD_PICTURE, &CEmblemPreviewImg::Proc, nullptr);
    CtlTextSetText(FrameCreate(self, 0xB0, EMBLEM_PREVIEW_CHILD_FLAGS_LEFT, CtlTextProc, static_cast<ICtlTextNotify*>(this)),
                   TextEncodeId(TEXT_FLAGS_LEFT));
    CtlTextSetText(FrameCreate(self, 0xB0, EMBLEM_PREVIEW_CHILD_FLAGS_RIGHT, CtlTextProc, static_cast<ICtlTextNotify*>(this)),
                   TextEncodeId(TEXT_FLAGS_RIGHT));
    for (int32_t code = EMBLEM_PREVIEW_CHILD_FLAG_1; code <= EMBLEM_PREVIEW_CHILD_FLAG_8; ++code) {
        const FrameId button = FrameCreate(self, 0x30, code, CtlBtnIconProc, nullptr);
        // Even codes 0 and 2 (flags 1 and 4) take the first art set, odd codes 1 and 3 (flags 2
        // and 8) the second.
        SetFlagButtonArt(button, code % 2 == 0 ? FLAG_ART_A : FLAG_ART_B);
    }
}

void CEmblemPreview::SetEmblem(uint32_t background, uint32_t foreground, const Content::CColorDef* const* colors,
                               uint32_t flags) {
    // The panel keeps no copy of the emblem, so if the picture is not found the call has no effect
    // and is not repeated later.
    if (CEmblemPreviewImg* picture = CEmblemPreviewImg::FromFrameId(Child(EMBLEM_PREVIEW_CHILD_PICTURE)))
        picture->SetEmblem(background, foreground, colors, flags);
}

void CEmblemPreview::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec || rec->notifyId != FRAME_NOTIFY_EX)
            return;
        // The range test also guards the index into FLAG_BITS, which has just four entries.
        if (rec->childCode >= EMBLEM_PREVIEW_CHILD_FLAG_1 && rec->childCode <= EMBLEM_PREVIEW_CHILD_FLAG_8) {
            // The cast is unchecked, so the creator of the panel must supply an
            // IEmblemPreviewNotify as its notify pointer. Nothing is toggled here: the picture
            // changes when SetEmblem is called with the new flags.
            if (auto* notify = static_cast<IEmblemPreviewNotify*>(GetNotify()))
                notify->OnFlagToggled(FLAG_BITS[rec->childCode]);
        } else if (rec->childCode == EMBLEM_PREVIEW_CHILD_KIND) {
            int32_t kind = 0;
            // A negative selection is dropped before the cast to unsigned, where -1 would become
            // 4294967295.
            if (CtlDropListGetSelection(rec->childId, &kind) && kind >= 0)
                if (CEmblemPreviewImg* picture = CEmblemPreviewImg::FromFrameId(Child(EMBLEM_PREVIEW_CHILD_PICTURE)))
                    picture->SetModelKind(static_cast<uint32_t>(kind));
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
            RectF backdrop = rec->content;
            // Keeps the strip taken by the drop list out of the backdrop. With y1 at 300 and a
            // list 24 high, the backdrop ends at 276.
            backdrop.y1 -= FrameGetNativeSize(Child(EMBLEM_PREVIEW_CHILD_KIND)).y;
            WidgetDrawSolid(ThisFrame(), BACKDROP_COLOR, backdrop);
        }
    }
}

// The rectangle m is handed from one placement to the next, so the order of the calls is part of
// the layout.
void CEmblemPreview::Layout(const FrameLayoutRec& rec) {
    RectF m = {0.0f, 0.0f, rec.width, rec.height};
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, EMBLEM_PREVIEW_MARGIN);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, EMBLEM_PREVIEW_MARGIN);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, EMBLEM_PREVIEW_MARGIN);
    const RectF c = m;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 3.0f);
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_TITLE), 0x14, &m, nullptr);
    // Goes back to the rectangle from before the title was placed. Title and drop list thus start
    // from the same top edge and share a row, which is why NativeSize counts only the taller of
    // the two.
    m = c;
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_KIND), 0x118, &m, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, EMBLEM_PREVIEW_MARGIN);
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_PICTURE), 0x112, &m, nullptr);
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_FLAGS_LEFT), 0x14, &m, nullptr);
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_FLAGS_RIGHT), 0x118, &m, nullptr);
    // The flags are placed as 4, 8, 2, 1 and not in code order. Each pair shares a placement code,
    // so within a pair the order of the calls matters.
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_FLAG_4), 0x94, &m, nullptr);
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_FLAG_8), 0x94, &m, nullptr);
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_FLAG_2), 0x98, &m, nullptr);
    FramePlaceInMargins(Child(EMBLEM_PREVIEW_CHILD_FLAG_1), 0x98, &m, nullptr);
}

int32_t CEmblemPreview::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Width is 225 + 2 * 4 = 233. If the title is 18 high, the list 24, a label 16 and a button
    // 32, the height is 225 + 24 + 16 + 32 + 8 = 305.
    const float top = std::max(FrameGetNativeSize(Child(EMBLEM_PREVIEW_CHILD_KIND)).y,
                               FrameGetNativeSize(Child(EMBLEM_PREVIEW_CHILD_TITLE)).y);
    *query->nativeSize = {EMBLEM_PREVIEW_PICTURE_SIZE + 2.0f * EMBLEM_PREVIEW_MARGIN,
                          EMBLEM_PREVIEW_PICTURE_SIZE + top + FrameGetNativeSize(Child(EMBLEM_PREVIEW_CHILD_FLAGS_RIGHT)).y +
                              FrameGetNativeSize(Child(EMBLEM_PREVIEW_CHILD_FLAG_1)).y + 2.0f * EMBLEM_PREVIEW_MARGIN};
    return 0;
}

// Picture

void CEmblemPreviewImg::Create(const FrameParam* createParam) {
    (void)createParam;
    CharPreviewRigCreate(&m_scene, &m_camera, &m_lightSh);
    // Render is called from the advance message alone, so without this registration a model would
    // not be drawn.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CEmblemPreviewImg::Teardown() {
    // The model goes first because it is attached to the scene, which the rig release at the end
    // gives up.
    ReleaseModel();
    if (m_emblemMaterial)
        RefCountPtrRelease(m_emblemMaterial);
    if (m_emblemTexture)
        m_emblemTexture->Release();
    m_emblemTexture = nullptr;
    CharPreviewRigRelease(&m_scene, &m_camera, &m_lightSh);
}

void CEmblemPreviewImg::ReleaseModel() {
    if (m_previewModel) {
        // Unregistering comes first, so that the release below cannot call back into
        // OnModelDestroyed while this method is still working on the pointer.
        m_previewModel->UnregisterNotifier(this);
        // Someone else may still hold the model after our release, so it is taken out of this
        // scene explicitly.
        m_previewModel->SetSharedRenderObject(nullptr);
        m_previewModel->Release();
        m_previewModel = nullptr;
    }
    // The code counts on RefCountPtrRelease to clear the pointer it is given: unlike the texture
    // below, the material is not set to null here, and BuildContent tests it later.
    if (m_renderMaterial)
        RefCountPtrRelease(m_renderMaterial);
    if (m_renderTexture)
        m_renderTexture->Release();
    m_renderTexture = nullptr;
}

void CEmblemPreviewImg::SetEmblem(uint32_t background, uint32_t foreground, const Content::CColorDef* const* colors,
                                  uint32_t flags) {
    // The old emblem is dropped before the new one is looked up, so after a failure there is no
    // emblem at all, and the flat picture draws nothing instead of an outdated image.
    if (m_emblemMaterial)
        RefCountPtrRelease(m_emblemMaterial);
    if (m_emblemTexture)
        m_emblemTexture->Release();
    m_emblemTexture = nullptr;
    const Content::CEmblemImageListDef* backgrounds = EmblemImageList(true);
    const Content::CEmblemImageListDef* foregrounds = EmblemImageList(false);
    const Content::CEmblemImage* back = EmblemImageAt(backgrounds, background);
    const Content::CEmblemImage* front = EmblemImageAt(foregrounds, foreground);
    Emblem::IContext* emblems = EmblemContext();
    if (!back || !front || !colors || !emblems) {
        LogPrintf(LOG_ERROR, "EmblemDialog: preview of images %u and %u the lists do not hold (backgroundDef)",
                  background, foreground);
    } else {
        // The caller's array must hold at least three entries, since all three are read here.
        const Content::CColorDef* refs[EMBLEM_COLORS] = {colors[0], colors[1], colors[2]};
        // The composed flag 0x10 lies above the toggle bits 1, 2, 4 and 8, so adding it leaves
        // them intact: flags 5 become 0x15.
        m_emblemTexture = emblems->AcquireTexture(back, front, refs, flags | EMBLEM_TEXTURE_FLAG_COMPOSED);
        if (m_emblemTexture)
            m_emblemMaterial = GrMaterialCreateTextured(m_emblemTexture, 1, 0, 0);
    }
    BindEmblem();
    FrameInvalidateContent(ThisFrame());
}

// Called when the emblem changes, when a model is created and when it has loaded. Whichever of
// model and emblem comes last completes the binding, and a call with either one absent is
// harmless.
void CEmblemPreviewImg::BindEmblem() {
    if (m_previewModel && m_emblemTexture)
        m_previewModel->ReplaceBlitTextures(1, &EMBLEM_SLOT, &m_emblemTexture, true);
}

void CEmblemPreviewImg::SetModelKind(uint32_t kind) {
    // Choosing the current kind again does not reload the model. The upper limit keeps the table
    // index below in range.
    if (kind == m_kind || kind >= EMBLEM_MODEL_KINDS)
        return;
    // Stored before anything can fail, so if the model cannot be created the picture still leaves
    // the flat view and shows the bare backdrop.
    m_kind = kind;
    FrameInvalidateContent(ThisFrame());
    // Runs before the test for kind 0, so that going back to the flat emblem also frees the model
    // and its render target.
    ReleaseModel();
    if (m_kind == 0)
        return;
    const EmblemModelKind& row = EMBLEM_MODEL_KIND_TABLE[m_kind];
    m_rotation = row.rotation;
    m_eye = row.eye;
    m_target = row.target;
    // Without a device there is no render target, and Render then returns at once, though the
    // model is still created.
    if (GrGetActiveDevice()) {
        m_renderTexture = GrTex2dCreateColorTarget({EMBLEM_PREVIEW_TARGET_SIZE, EMBLEM_PREVIEW_TARGET_SIZE}, true);
        if (m_renderTexture)
            m_renderMaterial = GrMaterialCreateTextured(m_renderTexture, 1, 0, 0);
    }
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(row.modelFileId, path))
        return;
    // The model's emblem slot takes the emblem now or, until there is one,
    // a transparent texture, so that later emblems can be bound to it.
    CIGrTexture* slot = m_emblemTexture;
    // Takes an extra reference so that both branches leave slot with one reference owned by this
    // method. The single release after ModelCreate then balances either case.
    if (slot)
        slot->AddRef();
    else {
        const uint8_t transparent[4] = {0, 0, 0, 0};
        slot = GrBuildColorTextureDefault(transparent);
    }
    // If even the transparent texture could not be built, the model is created without a texture
    // for its slot.
    m_previewModel = slot ? ModelCreate(path, 0, 0, nullptr, 1, &EMBLEM_SLOT, &slot, NModel::MODEL_MEM_CATEGORY, 2)
                          : ModelCreate(path, 0, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    if (slot)
        slot->Release();
    if (!m_previewModel)
        return;
    if (m_scene)
        m_previewModel->SetSharedRenderObject(m_scene);
    m_previewModel->RegisterNotifier(this);
    BindEmblem();
}

void CEmblemPreviewImg::OnModelLoaded(NModel::IModel* model) {
    // A report for a model that has since been replaced must not touch the current one, so it is
    // logged and ignored.
    if (model != m_previewModel) {
        LogPrintf(LOG_ERROR, "EmblemDialog: a load report of another model (model == m_previewModel)");
        return;
    }
    BindEmblem();
}

void CEmblemPreviewImg::OnModelDestroyed(NModel::IModel* model) {
    // Clears the pointer without a release, because the model is already going away. ReleaseModel
    // and the advance message then skip it.
    if (model == m_previewModel)
        m_previewModel = nullptr;
}

void CEmblemPreviewImg::Render() {
    // A missing target or camera stops the pass before any device state is changed. A missing
    // light is only logged, and the model is still rendered.
    if (!m_renderTexture || !m_camera)
        return;
    ++m_renders;
    GrSetRenderTarget(m_renderTexture, 1);
    // Saves all transforms, since the pass replaces world, view and projection. The pops at the
    // end must match these pushes, or later drawing would inherit the preview's transforms.
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransPush(t);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransScale(GR_TRANSFORM_WORLD, 1.0f);
    // Rotations about different axes do not commute, so the table's angles fit only this order of
    // x, y, z.
    GrTransRotate(GR_TRANSFORM_WORLD, {1.0f, 0.0f, 0.0f}, m_rotation.x);
    GrTransRotate(GR_TRANSFORM_WORLD, {0.0f, 1.0f, 0.0f}, m_rotation.y);
    GrTransRotate(GR_TRANSFORM_WORLD, {0.0f, 0.0f, 1.0f}, m_rotation.z);
    if (m_lightSh) {
        // The lights are added anew on each pass. Without the clear they would pile up: three
        // enabled rows would give six lights on the second pass.
        m_lightSh->Clear();
        for (const CharPreviewLight& row : CHAR_PREVIEW_LIGHT_TABLE)
            if (row.enabled)
                m_lightSh->AddDirectional(CharPreviewLightDirection(row), {row.red, row.green, row.blue},
                                          row.intensity);
    } else {
        LogPrintf(LOG_ERROR, "EmblemDialog: preview without its light (lightSh)");
    }
    // The up vector is negative z. Eye and target must differ for a view direction to exist, which
    // holds for each model row of the table.
    GrTransLookAt(GR_TRANSFORM_VIEW, m_eye, m_target, {0.0f, 0.0f, -1.0f});
    UiSetPreviewProjection(static_cast<float>(EMBLEM_PREVIEW_TARGET_SIZE),
                           static_cast<float>(EMBLEM_PREVIEW_TARGET_SIZE), PREVIEW_DISTANCE, PREVIEW_FOV);
    GrCameraSetCurrentFrustum(m_camera);
    // Must follow the change of render target, or it would clear whatever was being drawn to
    // before.
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0);
    GrRenderCamera(m_camera, PREVIEW_RENDER_FLAGS);
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransPop(t, 1);
    GrSetRenderTarget(nullptr, 1);
}

void CEmblemPreviewImg::BuildContent(const RectF& rect) {
    if (m_kind == 0) {
        DrawTexture(ThisFrame(), m_emblemMaterial, rect, 0);
        return;
    }
    // The backdrop lies on layer 0 and the rendered model above it on layer 1. When there is no
    // render material, the backdrop is all that shows.
    WidgetDrawSolid(ThisFrame(), BACKDROP_COLOR, rect, 0);
    DrawTexture(ThisFrame(), m_renderMaterial, rect, 1);
}

void CEmblemPreviewImg::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        // With the flat emblem or a failed model there is nothing to animate, so the content is
        // not rebuilt every frame.
        if (m_previewModel) {
            Render();
            FrameInvalidateContent(ThisFrame());
        }
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(rec->content);
    }
}

int32_t CEmblemPreviewImg::NativeSize(FrameParam p1) {
    // Asks for 225 units a side while the target is 256 pixels wide, so at native size the image
    // is drawn at about 0.88 of its resolution.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {EMBLEM_PREVIEW_PICTURE_SIZE, EMBLEM_PREVIEW_PICTURE_SIZE};
    return 0;
}

}  // namespace Ui::EmblemDialog
