/*
 * Creates the graphics device, picks its display mode and draws the view's frames. RenderStart
 * fills the mode table from adapter 0 and then consults it for the full-screen size, so the table
 * has to be built before the preferences are judged. In each frame RenderPrepare settles how much
 * time is drawn and RenderFrame draws with it, so prepare comes first. RenderSetDrawable gates
 * both through RENDER_FLAG_DRAWABLE, and RenderOnViewChanged swaps the event frame rate around the
 * loading views.
 */
#include <cstring>

#include "Core/Basics/Hash.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/View/ViewInternal.h"
#include "Game/WorldView/WorldViewContext.h"
#include "Services/Url/Url.h"

namespace View {
namespace {

constexpr uint32_t MODE_TABLE_SLOTS = 32;
// Modes are matched at exactly this depth, so a size listed only at 16 bits counts as not offered.
constexpr uint32_t FULLSCREEN_BITS = 24;
constexpr uint32_t POSTPROC_FEATURE_ANTI_ALIAS = 64;
constexpr uint32_t POSTPROC_TEXTURE = 9;

// The safe modes tried when the windowed device cannot be made.
struct FallbackMode {
    uint32_t width;
    uint32_t height;
    uint32_t bits;
};
// The order matters: the first mode that works is kept, and at the two larger sizes the depth
// drops before the size does.
constexpr FallbackMode FALLBACK_MODES[] = {
    {1024, 768, 32}, {1024, 768, 16}, {800, 600, 32}, {800, 600, 16}, {640, 480, 16},
};

class CModeKey {
public:
    using KeyArg = const DisplayModeKey&;

    // Hashing and comparing work on the raw bytes of the key, so two equal modes match only if the
    // struct holds no padding.
    static uint32_t KeyHash(const DisplayModeKey& key) { return HashBytes(&key, sizeof(key)); }
    bool KeyEquals(const DisplayModeKey& key) const { return memcmp(&m_key, &key, sizeof(key)) == 0; }

    DisplayModeKey m_key = {};
};

class CModeEntry : public CModeKey {
public:
    // Rates in ascending order without duplicates, an order that CDisplayModes::Add maintains.
    TFArray<uint32_t> m_refresh;
    THashNode<CModeEntry> m_hashNode;
};

// Width, height and depth at four bytes each make 12. A larger struct could bring padding bytes,
// which would break the byte-wise hash and comparison.
static_assert(sizeof(DisplayModeKey) == 12, "DisplayModeKey");

}  // namespace

// Owns the entries, which are linked into the table through their own m_hashNode. A pointer from
// Find or Largest is valid only until the next Clear.
class CDisplayModes {
public:
    CDisplayModes() { m_table.Init(ListLinkOffset(&CModeEntry::m_hashNode), nullptr, MODE_TABLE_SLOTS); }
    ~CDisplayModes() { Clear(); }

    void Clear() {
        while (CModeEntry* entry = m_table.Head()) {
            // The entry is unlinked before it is deleted because the link lives inside it.
            m_table.Remove(entry);
            delete entry;
        }
    }

    void Add(const DisplayModeKey& key, uint32_t refresh) {
        CModeEntry* entry = m_table.Find(key);
        if (!entry) {
            entry = new CModeEntry;
            entry->m_key = key;
            m_table.Add(entry, CModeKey::KeyHash(key));
        }
        // Stops at the first rate that is not below the new one. With 60 and 75 stored, a second
        // 60 stops at 0 and is dropped as a duplicate, while 70 stops at 1 and goes in between.
        uint32_t at = 0;
        while (at < entry->m_refresh.Count() && entry->m_refresh[at] < refresh)
            ++at;
        if (at < entry->m_refresh.Count() && entry->m_refresh[at] == refresh)
            return;
        entry->m_refresh.InsertAt(refresh, at);
    }

    const CModeEntry* Find(const DisplayModeKey& key) const { return m_table.Find(key); }

    // The largest mode of the colour depth, none when there is none.
    const CModeEntry* Largest(uint32_t bits) const {
        const CModeEntry* best = nullptr;
        for (const CModeEntry* entry = m_table.Head(); entry; entry = m_table.Next(entry)) {
            const DisplayModeKey& key = entry->m_key;
            // Areas are compared in 64 bits so that the product cannot overflow. 1280 x 800
            // (1,024,000) beats 1280 x 720 (921,600), and on equal areas the entry met first
            // stays.
            if (key.bits == bits &&
                (!best || uint64_t(key.width) * key.height > uint64_t(best->m_key.width) * best->m_key.height))
                best = entry;
        }
        return best;
    }

private:
    THash<CModeEntry> m_table;
};

CRenderer::CRenderer() : m_modes(new CDisplayModes) {}

CRenderer::~CRenderer() {
    RenderReleaseDevice(this);
    delete m_modes;
}

// The member is cleared before the release, so a second call finds null and does nothing.
// RenderStart, FailStart and the destructor can therefore all call it freely.
void RenderReleaseDevice(CRenderer* renderer) {
    if (CIGrDevice* device = renderer->m_device) {
        renderer->m_device = nullptr;
        device->Release();
    }
}

bool RenderHasMode(const CRenderer* renderer, const DisplayModeKey& key, uint32_t refresh) {
    const CModeEntry* entry = renderer->m_modes->Find(key);
    if (!entry)
        return false;
    // A rate of 0 asks only whether the size and depth exist at some rate.
    if (!refresh)
        return true;
    for (uint32_t i = 0; i < entry->m_refresh.Count(); ++i) {
        if (entry->m_refresh[i] == refresh)
            return true;
    }
    return false;
}

namespace {

void SetFullscreenMode(uint32_t width, uint32_t height, uint32_t bits, uint32_t refresh) {
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, width);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, height);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, bits);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, refresh);
}

// GrSetMode only selects the mode; the outcome is read from GrFlushState, where nonzero means
// success. The metrics of the mode must be set before this call.
bool TryMode(uint32_t mode) {
    GrSetMode(mode);
    return GrFlushState() != 0;
}

// Returns 0 so that RenderStart can hand the result straight on. The device is gone before the
// message appears.
int FailStart(CRenderer* renderer) {
    RenderReleaseDevice(renderer);
    ShowModalMessage(52, 59, 55, URL_ID_3D_INIT_FAILURE);
    PostQuit();
    return 0;
}

// The world, the UI and the cinema overlay of one pass, then a flush.
void RenderScene(CRenderer* renderer, uint32_t pass, float seconds, bool withOverlay) {
    // Only the world receives the time and the pass. The UI follows it and the overlay comes last,
    // so each is drawn after what it should cover.
    WorldViewContext()->Render(seconds, pass);
    {
        GrPerfTaskBegin("ViewUi");
        FrameRenderUi();
        GrPerfTaskEnd();
    }
    if (withOverlay)
        CinemaContext()->Render(2);
    (void)renderer;
}

}  // namespace

// Returns 1 when a device is running and 0 after a failure, in which case a message has been shown
// and a quit posted. A second call starts over, since it releases the old device and clears the
// mode table.
int RenderStart(CRenderer* renderer, uint32_t safeMode) {
    // 1. The device object.
    RenderReleaseDevice(renderer);
    renderer->m_device = GrDeviceCreate(0, 0);
    if (!renderer->m_device)
        return FailStart(renderer);

    // 2. The display modes of adapter 0.
    renderer->m_modes->Clear();
    uint32_t width;
    uint32_t height;
    uint32_t bits;
    uint32_t refresh;
    // Runs until the device reports no mode at the index. If index 0 already fails, the table
    // stays empty and step 3 ends at 800 x 600.
    for (uint32_t index = 0; GrGetDisplayMode(0, index, &width, &height, &bits, &refresh); ++index)
        renderer->m_modes->Add({width, height, bits}, refresh);

    // 3. The full-screen mode from the preferences.
    width = PrefGetValue(PREF_VALUE_SCREEN_SIZE_X);
    height = PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y);
    refresh = PrefGetValue(PREF_VALUE_REFRESH);
    // The size is judged first without its rate, so an unknown rate alone does not cost the user
    // the size. A stored 1280 x 1024 at 75 with only 60 on offer becomes 1280 x 1024 at 0, whereas
    // an unknown size becomes 800 x 600 at 0.
    if (safeMode || !RenderHasMode(renderer, {width, height, FULLSCREEN_BITS}, 0)) {
        width = 800;
        height = 600;
        refresh = 0;
        // A display that does not offer 800 x 600 either (a panel or a
        // virtual screen of one mode) is filled by the largest mode it has.
        if (!RenderHasMode(renderer, {width, height, FULLSCREEN_BITS}, 0)) {
            // With no 24-bit mode at all this yields null, and 800 x 600 is requested even though
            // it was not listed.
            if (const CModeEntry* largest = renderer->m_modes->Largest(FULLSCREEN_BITS)) {
                width = largest->m_key.width;
                height = largest->m_key.height;
            }
        }
    } else if (!RenderHasMode(renderer, {width, height, FULLSCREEN_BITS}, refresh)) {
        refresh = 0;
    }

    // 4. The device's settings for both passes.
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, PrefGetValue(PREF_VALUE_WINDOW_POS_X));
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, PrefGetValue(PREF_VALUE_WINDOW_POS_Y));
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, PrefGetValue(PREF_VALUE_WINDOW_SIZE_X));
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y));
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, PrefGetFlag(PREF_FLAG_WINDOWED_FULLSCREEN));
    SetFullscreenMode(width, height, FULLSCREEN_BITS, refresh);
    PostProcContext()->Start();
    PostProcContext()->SetLevel(PrefGetValue(PREF_VALUE_DEPTH_EFFECT));
    // Both modes get the same settings because a failed full-screen attempt moves on to the
    // windowed one.
    for (uint32_t mode : {GR_MODE_WINDOWED, GR_MODE_FULLSCREEN}) {
        GrSetModeMetric(mode, GR_METRIC_BUFFER_PREALLOC, 1);
        GrSetModeMetric(mode, GR_METRIC_GAMMA, PrefGetValue(PREF_VALUE_FULLSCREEN_GAMMA));
        GrSetModeMetric(mode, GR_METRIC_VSYNC, PrefGetFlag(PREF_FLAG_VERTICAL_SYNC));
        GrSetModeMetric(mode, GR_METRIC_MULTISAMPLE, PrefGetEnum(PREF_ENUM_MULTI_SAMPLE));
        GrSetModeMetric(mode, GR_METRIC_SHADER_QUALITY, PrefGetEnum(PREF_ENUM_SHADER_QUALITY));
    }
    if (PrefGetValue(PREF_VALUE_ANTI_ALIAS))
        PostProcContext()->EnableFlags(POSTPROC_FEATURE_ANTI_ALIAS);
    else
        PostProcContext()->DisableFlags(POSTPROC_FEATURE_ANTI_ALIAS);
    GrSetWindowTitle(u"Velgrimmar 2");

    // 5 and 6. Full screen first unless windowed; windowed falls back to
    // safe full-screen modes.
    const bool windowed =
        !ParamGetFlag(PARAM_FLAG_MCE) && (PrefGetFlag(PREF_FLAG_WINDOWED) || ParamGetFlag(PARAM_FLAG_WINDOWED));
    // PARAM_FLAG_MCE overrides both windowed flags, so full screen is then tried first. If that
    // fails, the windowed mode is still attempted.
    bool created = !windowed && TryMode(GR_MODE_FULLSCREEN);
    if (!created)
        created = TryMode(GR_MODE_WINDOWED);
    // Multisampling is switched off for both modes before the safe modes are tried, so it cannot
    // be what makes them fail. A start makes at most seven attempts: full screen, windowed and the
    // five safe modes.
    if (!created) {
        for (uint32_t mode : {GR_MODE_WINDOWED, GR_MODE_FULLSCREEN})
            GrSetModeMetric(mode, GR_METRIC_MULTISAMPLE, 0);
        for (const FallbackMode& fallback : FALLBACK_MODES) {
            SetFullscreenMode(fallback.width, fallback.height, fallback.bits, 0);
            if (TryMode(GR_MODE_FULLSCREEN)) {
                created = true;
                break;
            }
        }
    }
    if (!created) {
        LogPrintf(LOG_ERROR, "View: no graphics device could be created in any mode");
        return FailStart(renderer);
    }

    // 7. The capabilities the renderer needs.
    const uint32_t caps = GrGetMetric(GR_METRIC_DEVICE_CAPS);
    // Both shader capabilities are required. A device and window already exist here, so the window
    // is minimised before the message and the device is released after it.
    if (!(caps & GR_DEVCAP_PS_2_0) || !(caps & GR_DEVCAP_VS_2_0)) {
        GrMinimizeWindow();
        ShowModalMessage(52, 57, 55, URL_ID_UNSUPPORTED_HARDWARE);
        RenderReleaseDevice(renderer);
        PostQuit();
        return 0;
    }

    // 8. The frame rate to restore after loading views.
    renderer->m_savedFrameRate = EventGetFrameRate();
    return 1;
}

// Time that passes while nothing can be drawn is collected and handed to the next drawable frame.
// Three hidden frames of 0.5 s followed by a drawn one of 0.5 s give 2.0 s.
void RenderPrepare(CRenderer* renderer, float gameSeconds) {
    if (!(renderer->m_flags & RENDER_FLAG_DRAWABLE)) {
        renderer->m_hiddenSeconds += gameSeconds;
        return;
    }
    float seconds = renderer->m_hiddenSeconds + gameSeconds;
    if (seconds > RENDER_FRAME_SECONDS_MAX)
        seconds = RENDER_FRAME_SECONDS_MAX;
    renderer->m_frameSeconds = seconds;
    // Reset even when the sum was capped, so time above RENDER_FRAME_SECONDS_MAX is dropped and
    // not carried into later frames.
    renderer->m_hiddenSeconds = 0.0f;
    float projection0;
    float projection1;
    WorldViewContext()->GetProjection(&projection0, &projection1);
    FramePrepareRender(PostProcContext()->GetTexture(POSTPROC_TEXTURE), projection0, projection1,
                       GrGetStereoParam());
}

// Without a callback the frame is drawn and presented. With one, the images go to the callback,
// GrPresent is not called, and the callback serves this one frame only.
void RenderFrame(CRenderer* renderer) {
    // Nothing to draw: the frame still waits for the display's next refresh.
    if (!(renderer->m_flags & RENDER_FLAG_DRAWABLE) || renderer->m_frameSeconds <= 0.0f) {
        GrWaitForVerticalBlank();
        return;
    }
    if (renderer->m_flags & RENDER_FLAG_CLEAR) {
        GrClear(GR_MODE_WINDOWED, 0);
        GrFlush();
        renderer->m_flags &= ~RENDER_FLAG_CLEAR;
    }
    const float seconds = renderer->m_frameSeconds;
    ViewRenderCallback onRendered = renderer->m_onRendered;
    if (!onRendered) {
        RenderScene(renderer, GR_MODE_FULLSCREEN, seconds, true);
        GrFlush();
        GrPresent();
        return;
    }
    const bool toggleSwitch = (renderer->m_flags & RENDER_FLAG_SWITCH) != 0;
    if (toggleSwitch)
        GrObjects()->SetSwitch(0);
    // Stereo takes precedence when the tiled flag is set as well.
    if (renderer->m_flags & RENDER_FLAG_STEREO) {
        RenderScene(renderer, 1, seconds, true);
        GrFlush();
        onRendered(1, 0, 1);
        // The second eye is drawn with 0 seconds, so the world advances once for the pair and both
        // eyes show the same moment.
        RenderScene(renderer, 2, 0.0f, true);
        GrFlush();
        onRendered(2, 0, 1);
    } else if (renderer->m_flags & RENDER_FLAG_TILED) {
        uint32_t n = GrGetTileCount();
        if (!n)
            n = 1;
        // The view spans -1 to 1 on both axes, hence 2 / n per tile. With n = 3, row 1 and column
        // 2 give left 0.333 and top 0.333, and the lower edge lies at -0.333.
        const float tile = 2.0f / static_cast<float>(n);
        for (uint32_t row = 0; row < n; ++row) {
            for (uint32_t column = 0; column < n; ++column) {
                const float left = -1.0f + tile * static_cast<float>(column);
                const float top = 1.0f - tile * static_cast<float>(row);
                WorldViewContext()->SetViewport(left, top - tile, left + tile, top);
                RenderScene(renderer, GR_MODE_FULLSCREEN, seconds, false);
                onRendered(0, row * n + column, n);
            }
        }
        // Puts the whole view back, or the rectangle of the last tile would stay set.
        WorldViewContext()->SetViewport(-1.0f, -1.0f, 1.0f, 1.0f);
    } else {
        RenderScene(renderer, GR_MODE_FULLSCREEN, seconds, false);
        onRendered(0, 0, 1);
    }
    if (toggleSwitch)
        GrObjects()->SetSwitch(1);
    renderer->m_onRendered = nullptr;
    renderer->m_flags &= ~(RENDER_FLAG_SWITCH | RENDER_FLAG_STEREO);
}

// One side of 0 is enough to make the area undrawable. Only a change between the two states has an
// effect; a new size while drawable returns early.
void RenderSetDrawable(CRenderer* renderer, uint32_t width, uint32_t height) {
    const bool drawable = width && height;
    if (drawable == ((renderer->m_flags & RENDER_FLAG_DRAWABLE) != 0))
        return;
    if (drawable) {
        renderer->m_flags |= RENDER_FLAG_DRAWABLE;
    } else {
        renderer->m_flags &= ~RENDER_FLAG_DRAWABLE;
        // Without this, a RenderFrame after restoring but before the next RenderPrepare would draw
        // the old frame time again.
        renderer->m_frameSeconds = 0.0f;
    }
    renderer->m_flags |= RENDER_FLAG_CLEAR;
}

// The rate is saved only on the way in from another view and restored on the way out. If the move
// between two loading views saved it too, VIEW_LOADING_FPS would replace the rate to be restored.
void RenderOnViewChanged(CRenderer* renderer, uint32_t oldView, uint32_t newView) {
    if (oldView == VIEW_GAME_LOAD || oldView == VIEW_LOADING_VARIANT) {
        // Re-entering a loading view keeps the limit it set.
        if (newView == VIEW_GAME_LOAD || newView == VIEW_LOADING_VARIANT)
            return;
        EventSetFrameRate(renderer->m_savedFrameRate);
    } else if (newView == VIEW_GAME_LOAD || newView == VIEW_LOADING_VARIANT) {
        renderer->m_savedFrameRate = EventGetFrameRate();
        EventSetFrameRate(VIEW_LOADING_FPS);
    }
}

}  // namespace View
