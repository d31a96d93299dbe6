/*
 * Declares the panel with its controls and the picture inside it as two separate frames. The owner
 * talks to the panel through IEmblemPreview, and the panel drives the picture through
 * IEmblemPreviewImg, which adds the choice of model. The picture holds the graphics resources and
 * gives them up in Teardown, while the panel finds its children by code whenever it needs them.
 */
#pragma once
// The emblem editor's preview: the emblem flat, or on one of five models
// rendered each frame into a 256 x 256 colour target with a fixed camera
// and light rig; and the four flag toggles.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Model/Model.h"
#include "Game/Ui/Widgets/GuildEmblem/EmblemDialog.h"

class CIGrCamera;
class CIGrMaterial;
class CIGrScene;
class CIGrTexture;
class IGrLightSh;

namespace Ui::EmblemDialog {

// Counts the flat emblem as kind 0 besides the five models, so valid kinds run from 0 to 5.
constexpr uint32_t EMBLEM_MODEL_KINDS = 6;
constexpr uint32_t EMBLEM_PREVIEW_TARGET_SIZE = 256;
constexpr float EMBLEM_PREVIEW_PICTURE_SIZE = 225.0f;
constexpr float EMBLEM_PREVIEW_MARGIN = 4.0f;
constexpr uint32_t EMBLEM_TEXTURE_FLAG_COMPOSED = 0x10;

enum : int32_t {
    // The names carry the flag's bit, the values its position: EMBLEM_PREVIEW_CHILD_FLAG_8 is code
    // 3. The four codes must stay consecutive and start at 0, because they are looped over and
    // used as an array index.
    EMBLEM_PREVIEW_CHILD_FLAG_1 = 0,
    EMBLEM_PREVIEW_CHILD_FLAG_2 = 1,
    EMBLEM_PREVIEW_CHILD_FLAG_4 = 2,
    EMBLEM_PREVIEW_CHILD_FLAG_8 = 3,
    EMBLEM_PREVIEW_CHILD_KIND = 4,
    EMBLEM_PREVIEW_CHILD_PICTURE = 5,
    EMBLEM_PREVIEW_CHILD_TITLE = 6,
    EMBLEM_PREVIEW_CHILD_FLAGS_LEFT = 7,
    EMBLEM_PREVIEW_CHILD_FLAGS_RIGHT = 8,
};

// One model kind: its model file (0: the flat emblem), name and framing.
struct EmblemModelKind {
    uint32_t modelFileId;
    uint32_t textId;
    Vec3 rotation;
    Vec3 eye;
    Vec3 target;
};
extern const EmblemModelKind EMBLEM_MODEL_KIND_TABLE[EMBLEM_MODEL_KINDS];

class IEmblemPreview {
public:
    virtual void SetEmblem(uint32_t background, uint32_t foreground, const Content::CColorDef* const* colors,
                           uint32_t flags) = 0;

protected:
    ~IEmblemPreview() = default;
};
class IEmblemPreviewImg {
public:
    // background and foreground are positions in the two image lists, and colors must point to
    // three colour pointers.
    virtual void SetEmblem(uint32_t background, uint32_t foreground, const Content::CColorDef* const* colors,
                           uint32_t flags) = 0;
    virtual void SetModelKind(uint32_t kind) = 0;

protected:
    ~IEmblemPreviewImg() = default;
};

class CEmblemPreview final : public TFrame<CEmblemPreview, IEmblemPreview>, public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetEmblem(uint32_t background, uint32_t foreground, const Content::CColorDef* const* colors,
                   uint32_t flags) override;

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Layout(const FrameLayoutRec& rec);
};

// Listens to its model through IModelNotify, so it has to unregister before it drops the model;
// ReleaseModel does both.
class CEmblemPreviewImg final : public TFrame<CEmblemPreviewImg, IEmblemPreviewImg>, public NModel::IModelNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetEmblem(uint32_t background, uint32_t foreground, const Content::CColorDef* const* colors,
                   uint32_t flags) override;
    void SetModelKind(uint32_t kind) override;

    void OnModelLoaded(NModel::IModel* model) override;
    void OnModelDestroyed(NModel::IModel* model) override;

    uint32_t GetModelKind() const { return m_kind; }
    // Null for the flat emblem, after a failed creation and once the model has been destroyed. The
    // caller gets no reference of its own.
    const NModel::CModel* GetModel() const { return m_previewModel; }
    const CIGrTexture* GetRenderTexture() const { return m_renderTexture; }
    const CIGrTexture* GetEmblemTexture() const { return m_emblemTexture; }
    uint32_t GetRenderCount() const { return m_renders; }

private:
    void ReleaseModel();
    void BindEmblem();
    void Render();
    void BuildContent(const RectF& rect);

    // Scene, camera and light last from Create to Teardown, whereas the model and its render
    // target come and go with the kind.
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    IGrLightSh* m_lightSh = nullptr;
    // Copied from the table row when a model kind is chosen. Returning to kind 0 leaves the old
    // values in place, where they are not used.
    Vec3 m_rotation = {0.0f, 0.0f, 0.0f};
    Vec3 m_eye = {0.0f, 0.0f, 0.0f};
    Vec3 m_target = {0.0f, 0.0f, 0.0f};
    // Kept besides the material made from it, because binding to a model needs the texture itself.
    CIGrTexture* m_emblemTexture = nullptr;
    CIGrMaterial* m_emblemMaterial = nullptr;
    NModel::CModel* m_previewModel = nullptr;
    uint32_t m_kind = 0;
    // Exists only for a model kind, and only if there was a device when that kind was chosen.
    CIGrTexture* m_renderTexture = nullptr;
    CIGrMaterial* m_renderMaterial = nullptr;
    // Counts passes that got as far as rendering. It is not reset when the kind changes.
    uint32_t m_renders = 0;
};

}  // namespace Ui::EmblemDialog
