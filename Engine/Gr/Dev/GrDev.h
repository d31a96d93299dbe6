#pragma once
// The device-independent graphics device: display metrics per mode, the
// dirty mask, the frame bracket and the three command queues. One device at
// most is active (s_activeDevice); the flat functions of GrDevice.h act on
// it.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dev/GrDevCommand.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrId.h"

class CIGrDebug;
class CIGrPerfGraph;
class CFileQueue;

constexpr uint32_t GR_STAGE_UNKNOWN = 0xFFFFFFFEu;
constexpr uint32_t GR_STAGE_NONE = 0xFFFFFFFFu;
// The noise texture: 256 x 256 of image format 17.
constexpr uint32_t GR_DEV_NOISE_SIZE = 256;
constexpr uint32_t GR_DEV_NOISE_FORMAT = 17;

class CIGrDevice final : public CIGrIdObject {
public:
    CIGrDevice();
    ~CIGrDevice() override;

    int Init(uint32_t kind, uint32_t deviceIndex);

    bool InFrame() const { return m_inFrame != 0; }
    bool InSubFrame() const { return m_inSubFrame != 0; }
    void BeginSubFrame();
    int EndSubFrame();
    int ApplyDirtyState();
    void Present();

    void* QueueAlloc(uint32_t queue, uint32_t bytes);
    int SubmitQueues();

    void SetModeMetric(uint32_t mode, uint32_t metric, uint32_t value, uint32_t apply);
    // The metric's value and whether it is present; a mode without metrics
    // has none.
    bool GetModeMetric(uint32_t mode, uint32_t metric, uint32_t* value) const;
    void SetRenderTargets(uint32_t count, const CIGrTexture* const* textures, const CIGrTexture* depth,
                          uint32_t useDepthBuffer);
    void SetStageTexture(uint32_t type, uint32_t* cache, const CIGrTexture* texture, uint32_t stage);
    // Made on first use, released with the device: the white texture stands
    // in for a missing pass texture, the noise texture goes to stage 3 for
    // the opaque groups.
    const CIGrTexture* WhiteTexture();
    const CIGrTexture* NoiseTexture();

    uint32_t m_clipPlaneCount = 0;
    float m_clipPlane[4] = {};
    uint32_t m_debugMode = 0;
    // The debug mode's substitute material sets (first, second).
    CIGrDebug* m_debugSets[2] = {};
    CIGrTexture* m_whiteTexture = nullptr;
    CIGrTexture* m_noiseTexture = nullptr;
    uint32_t m_resetFlag = 0;
    uint32_t m_inFrame = 0;
    uint32_t m_occlusionTaskOpen = 0;
    uint32_t m_inSubFrame = 0;
    uint32_t m_kind = 1;
    uint32_t m_metrics[GR_MODES][GR_METRICS] = {};
    uint32_t m_presence[GR_MODES] = {};
    uint32_t m_mode = GR_MODE_NONE;
    GrRect m_displayViewport = {0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t m_parentWindow = 0;
    TFArray<uint8_t> m_queues[GR_QUEUES];
    uint32_t m_queueFlushing = GR_QUEUES;
    uint32_t m_stageTexture[GR_PIXEL_STAGES];
    uint32_t m_vertexStageTexture[GR_VERTEX_STAGES];
    uint32_t m_passStamp = 0;
    uint32_t m_renderWidth = 0;
    uint32_t m_renderHeight = 0;
    uint32_t m_resetCount = 0;
    uint32_t m_statusFlags = 0;
    float m_stereoParam = 0.0f;
    char* m_title = nullptr;
    uint32_t m_dirty = 0xFFFFFFFFu;
    // An apply failed since the last GrFlushState in this frame.
    uint32_t m_applyFailed = 0;
    uint64_t m_lastPresentTime = 0;
    // "Frame Time (ms)": the time between presents and its smoothed form.
    CIGrPerfGraph* m_frameTimeGraph = nullptr;
    CFileQueue* m_fileQueue = nullptr;
};

extern CIGrDevice* s_activeDevice;

// The active device, asserting "s_activeDevice".
CIGrDevice* GrDevice();
