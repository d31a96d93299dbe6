#pragma once
// The curve editor of the tool panels and its compact preview. The editor
// shows keys (id, x, value) and the curve through them on a grid that pans
// and zooms; it moves its own copies during a gesture and reports to its
// owner what the user asked (add here, delete these, these moved, the
// selection changed); the owner updates its keys and pushes them back.

#include "Core/Basics/Ref.h"
#include "Core/Collections/Array.h"
#include "Services/Panel/PnControl.h"
#include "Services/Panel/PnWindow.h"
#include "Services/Panel/PnTimeline.h"

#include <string>
#include <unordered_map>
#include <vector>

struct CurveKey {
    int32_t id;
    float x;
    float value;
};

struct CurvePos {
    float x;
    float value;
};

// Notification codes and their payloads.
constexpr int CURVE_NOTIFY_ADD = 0;        // const CurvePos*
constexpr int CURVE_NOTIFY_DELETE = 1;     // const CurveKeyList*
constexpr int CURVE_NOTIFY_MOVED = 2;      // const CurveKeyList*
constexpr int CURVE_NOTIFY_SELECTION = 3;  // const CurveSelection*

struct CurveKeyList {
    uint32_t count;
    const int32_t* ids;
    const CurvePos* positions;
};

struct CurveSelection {
    uint32_t count;
    const int32_t* ids;
};

using CurveNotifyFn = void (*)(void* user, int code, const void* payload);
// (user data, key count, x, keys sorted by x) -> value.
using CurveEvalFn = float (*)(void* user, uint32_t count, float x, const CurveKey* keys);

constexpr float CURVE_X_MIN = -1000.0f;
constexpr float CURVE_X_MAX = 100000.0f;
constexpr int32_t CURVE_HIT_PIXELS = 10;
constexpr int32_t CURVE_SNAP_PIXELS = 8;
constexpr uint32_t CURVE_DRAG_MS = 25;
constexpr float CURVE_ZOOM_STEP = 1.5f;
constexpr float CURVE_SCALE_MIN = 1.0f;
constexpr float CURVE_SCALE_MAX = 1024.0f;
constexpr float CURVE_VZOOM_MIN = 1.0f / 256.0f;
constexpr float CURVE_VZOOM_MAX = 2048.0f;

// The default evaluation: 0 without keys, the end keys' values outside
// them, linear between keys.
float CurveEvalLinear(void* user, uint32_t count, float x, const CurveKey* keys);

namespace Curve {

class CCurve : public NPanel::CControl, public CRefObject {
public:
    enum EMode { MODE_NONE = 0, MODE_BAND = 1, MODE_ADD = 2, MODE_MOVE = 3, MODE_PAN = 4 };
    enum EFlags : uint32_t { FLAG_UNSORTED = 1, FLAG_BAND = 2, FLAG_LOCKED = 4 };

    CCurve(CurveNotifyFn notify, void* user, CurveEvalFn eval);
    ~CCurve() override;

    int HasPublicHandle() override;
    NPanel::CControl* OnMouseDown(int button, int modifiers, NPanel::Point point) override;
    void OnMouseMove(int modifiers, NPanel::Point point) override;
    void OnMouseUp(int button, int modifiers, NPanel::Point point) override;
    bool OnMouseWheel(int delta, int modifiers, NPanel::Point point) override;
    void Paint(NPanel::IPainter* painter) override;
    // Starts following the timeline of the nearest timeline container.
    void OnSize(NPanel::Size size) override;

    void SetXRange(float start, float end);
    void SetValueRange(float minimum, float maximum);
    void LockView() { m_flags |= FLAG_LOCKED; }
    void SetView(float bottom, float top, float xOffset, float xScale, float verticalZoom);
    void AddKey(int32_t id, CurvePos position);
    void MoveKey(int32_t id, CurvePos position);
    void RemoveKey(int32_t id);
    void ClearKeys();
    void SetKeys(const TFArray<CurveKey>* keys);

    // Mapping between curve and pixel coordinates.
    int32_t PixelX(float x) const;
    float XAt(float px) const;
    int32_t PixelY(float value) const;
    float ValueAt(float py) const;
    float Evaluate(float x);

    float GetXScale() const { return m_xScale; }
    float GetXOffset() const { return m_xOffset; }
    float GetVerticalZoom() const { return m_verticalZoom; }
    float GetBottom() const { return m_bottom; }
    float GetTop() const { return m_top; }
    int GetMode() const { return m_mode; }
    NPanel::CTimeline* GetTimeline() const { return m_timeline; }
    const std::vector<int32_t>& GetSelection() const { return m_selection; }
    int32_t GetHover() const { return m_hover; }
    // The keys sorted by x.
    const TFArray<CurveKey>& GetSortedKeys();
    void SetCursor(float x) { m_cursor = x; }
    float GetCursor() const { return m_cursor; }

private:
    struct Hit {
        int mode;
        int32_t id;
        CurvePos position;
    };

    void Sort();
    Hit HitTest(NPanel::Point point);
    CurvePos Snap(CurvePos p) const;
    bool IsSelected(int32_t id) const;
    void ReportSelection();
    void RescaleAround(float row, float scale);
    static void OnDragTimer(void* owner, uint32_t id);
    static void OnTimeline(void* owner, int code, const void* payload);
    void LeaveTimeline();

    float m_verticalZoom = 64.0f;
    NPanel::CTimeline* m_timeline = nullptr;
    CurveNotifyFn m_notify;
    CurveEvalFn m_eval;
    int m_mode = MODE_NONE;
    int32_t m_gestureId = 0;
    CurvePos m_grab{};
    NPanel::Point m_pointer{};
    NPanel::Point m_panAnchor{};
    float m_panOffset = 0;
    float m_panBottom = 0;
    uint32_t m_timer = 0;
    uint32_t m_flags = 0;
    int32_t m_hover = -1;
    bool m_hasHover = false;
    std::unordered_map<int32_t, CurvePos> m_keys;
    std::vector<int32_t> m_selection;
    float m_xScale = 16.0f;
    float m_rangeMin = 0.0f;
    float m_rangeMax = 1.0f;
    NPanel::Point m_bandAnchor{};
    TFArray<CurveKey> m_sorted;
    float m_cursor = 0;
    float m_xStart = 0;
    float m_xEnd = 0;
    float m_xOffset = 0;
    void* m_user;
    float m_bottom = 0;
    float m_top = 1;
};

// The compact form: the curve over the unit square; a click opens a full
// editor on the same keys in a pop-up.
class CCurvePreview : public NPanel::CControl, public CRefObject {
public:
    CCurvePreview(const wchar* title, uintptr_t data, CurveEvalFn eval, CurveNotifyFn notify, void* user,
                  TFArray<CurveKey>* keys);
    ~CCurvePreview() override;

    int HasPublicHandle() override;
    void OnMouseDoubleClick(int button, int modifiers, NPanel::Point point) override;
    NPanel::CControl* OnMouseDown(int button, int modifiers, NPanel::Point point) override;
    void Paint(NPanel::IPainter* painter) override;

    void SetKeys(const TFArray<CurveKey>* keys);
    void ClearKeys();
    bool IsOpen() const { return m_open; }
    NPanel::CWindow* GetPopup() const;
    CCurve* GetEditor() const { return m_editor; }

private:
    static float EvalThunk(void* user, uint32_t count, float x, const CurveKey* keys);
    static void NotifyThunk(void* user, int code, const void* payload);
    static void OnPopupEvent(void* user, uint32_t event, void* args);
    void ReleasePopup();

    CurveEvalFn m_eval;
    uint32_t m_changed = 0;
    CCurve* m_editor = nullptr;
    std::u16string m_title;
    uintptr_t m_data;
    CurveNotifyFn m_notify;
    CRefObject* m_popup = nullptr;
    bool m_open = false;
    TFArray<CurveKey> m_copy;
    void* m_user;
    TFArray<CurveKey>* m_keys;
};

}  // namespace Curve

// The editor added to panel under name (in the named parent, or the panel),
// with one reference for the caller (the handle); eval null for the linear
// evaluation.
Curve::CCurve* PanelCurveCreate(CRefObject* panel, const char* parentName, const char* name, CurveNotifyFn notify,
                                void* user, CurveEvalFn eval);
void CurveSetXRange(Curve::CCurve* curve, CurvePos range);
void CurveSetValueRange(Curve::CCurve* curve, CurvePos range);
void CurveLockView(Curve::CCurve* curve);
void CurveSetView(Curve::CCurve* curve, CurvePos span, float xOffset, CurvePos scale);
void CurveAddKey(Curve::CCurve* curve, int32_t id, CurvePos position);
void CurveMoveKey(Curve::CCurve* curve, int32_t id, CurvePos position);
void CurveRemoveKey(Curve::CCurve* curve, int32_t id);
void CurveClearKeys(Curve::CCurve* curve);
void CurveSetKeys(Curve::CCurve* curve, const TFArray<CurveKey>* keys);

// Keeps keys (at most maximum) in step with an editor's notification, the
// positions clamped to the unit square, the array sorted by x afterwards;
// new keys take ids from the process-wide counter.
void CurveApplyNotify(Curve::CCurve* curve, TFArray<CurveKey>* keys, uint32_t maximum, int code, const void* payload);
// Raises the process-wide key id counter above every id of keys.
void CurveRaiseKeyIds(const TFArray<CurveKey>* keys);

Curve::CCurvePreview* PanelCurvePreviewCreate(CRefObject* panel, const char* parentName, const char* name,
                                              const wchar* title, uintptr_t data, CurveEvalFn eval,
                                              CurveNotifyFn notify, void* user, TFArray<CurveKey>* keys);
void CurvePreviewSetKeys(Curve::CCurvePreview* preview, const TFArray<CurveKey>* keys);
void CurvePreviewClearKeys(Curve::CCurvePreview* preview);
