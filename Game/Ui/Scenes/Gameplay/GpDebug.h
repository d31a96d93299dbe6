#pragma once
// The gameplay scene's developer tools: report markers on the world map,
// the model-under-the-mouse description, arrow time (the time scale eased
// down while a key is held) and the depth overlay of camera rays.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"

class ICollideScene;
class IWorldView;
namespace NModel {
class IModel;
}

namespace Ui::Gameplay {

constexpr uint32_t DEBUG_KEY_BUGZ = 32;
constexpr uint32_t DEBUG_KEY_PROP = 135;
constexpr uint32_t DEBUG_KEY_ARROW_TIME = 133;
constexpr uint32_t DEBUG_KEY_OVERLAY = 141;

// Registers a key unless it is a command key the key table does not offer.
void GpDebugRegisterKey(FrameId frame, uint32_t key, uint32_t flags);

// What a camera ray through the screen meets: characters and the static world.
constexpr uint32_t CAMERA_RAY_MASK = 7702;
// The collision that bounds the model pick.
constexpr uint32_t PICK_RAY_MASK = 1024;
constexpr float PICK_RAY_LENGTH = 10000.0f;
// How far the camera ray through a screen point (-1 to 1 each way, y up)
// runs into the collision scene within length; false when it meets nothing.
bool GpCameraRayDistance(IWorldView* view, ICollideScene* scene, const float point[2], float length,
                         float* distance);

// The model nearest along the ray from origin to end, not behind the
// collision: the current map's props and zone models, then the gadget and
// item views. The model comes with a reference for the caller; the prop id
// is the prop's (a group's placement's) or a gadget's, else 0.
struct GpModelPick {
    NModel::IModel* model = nullptr;
    uint64_t propId = 0;
};
GpModelPick GpPickModel(const Vec3& origin, const Vec3& end);

class CDebugBugz {
public:
    void Init(FrameId sceneFrameId);
    void RegisterKeys();
    int32_t OnKeyDown(uint32_t key, uint32_t modifiers);
    int32_t OnButtonDown(const FrameMouseMsg& msg);
    bool IsShown() const { return m_shown; }

private:
    bool m_shown = false;
    FrameId m_sceneFrameId = 0;
};

class CDebugProp {
public:
    CDebugProp() = default;
    ~CDebugProp() { Forget(); }
    CDebugProp(const CDebugProp&) = delete;
    CDebugProp& operator=(const CDebugProp&) = delete;
    void Init(FrameId sceneFrameId);
    void RegisterKeys();
    int32_t OnMove(const FrameMouseMsg& msg);
    int32_t OnKeyDown(uint32_t key);
    int32_t OnKeyUp(uint32_t key);
    void Advance();
    // Names a model file (and prop id) in the chat and copies it to the clipboard.
    static void Describe(const wchar* modelFile, uint64_t propId);
    // The text Describe reports.
    static void DescribeText(const wchar* modelFile, uint64_t propId, TFArray<wchar>* text);

    // The model described last, held while shown; null for none.
    NModel::IModel* GetShownModel() const { return m_model; }
    uint64_t GetShownPropId() const { return m_propId; }

private:
    void Update();
    void Forget();

    float m_mouse[2] = {};
    NModel::IModel* m_model = nullptr;
    uint64_t m_propId = 0;
    FrameId m_sceneFrameId = 0;
    bool m_showModelInfo = false;
};

class CDebugArrowTime {
public:
    void Init(FrameId sceneFrameId);
    void RegisterKeys();
    int32_t OnKeyDown(uint32_t key);
    int32_t OnKeyUp(uint32_t key);
    void Advance(float realSeconds);
    void OnPrefValueChanged(uint32_t valueId);
    float Factor() const;
    // Tests: where the time-scale commands go.
    static void SetCommandSinkForTest(void (*sink)(float scale));

private:
    void Start(float to);
    void Apply();

    float m_from = 0.0f;
    float m_to = 0.0f;
    float m_remaining = 0.0f;
    float m_duration = 0.0f;
    FrameId m_sceneFrameId = 0;
};

class CDebugOverlay {
public:
    void Init(FrameId sceneFrameId);
    void RegisterKeys();
    int32_t OnKeyDown(uint32_t key);
    int32_t OnKeyUp(uint32_t key);
    void Advance();
    bool IsShown() const { return m_shown; }
    // The ray grid and its texture: rayCountX rays across, as many down as the
    // root's aspect gives; each count rounded up to a power of two.
    static void Dims(uint32_t rayCountX, Vec2 root, uint32_t rays[2], uint32_t texture[2]);
    // The pixel of a hit at distance d of the far distance D (none: 0).
    static uint32_t Pixel(bool hit, float d, float farDistance);
    // While shown: the depth image of the camera rays as a quad over the rectangle.
    void BuildContent(const RectF& rect, uint32_t layer);
    // The image: texture[0] x texture[1] pixels, the ray grid in its top-left corner.
    static void FillImage(const uint32_t rays[2], const uint32_t texture[2], float farDistance, TFArray<uint32_t>* pixels);

private:
    bool m_shown = false;
    FrameId m_sceneFrameId = 0;
};

}  // namespace Ui::Gameplay
