#pragma once
// Developer tool panels: a window of controls that a tool builds and drives
// through flat functions addressing its controls by name, and the drawing
// canvas owners paint and take input through.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Panel/PnControl.h"
#include "Services/Panel/PnPainter.h"

class CWindow;
class IPanelDirSource;
class IPanelImageSource;
struct PanelListSource;

namespace NPanel {
class CWindow;
}

struct PanelPointF {
    float x;
    float y;
};

// Drawing uses x1 - x0 and y1 - y0 as width and height.
struct PanelRectF {
    float x0;
    float y0;
    float x1;
    float y1;
};

// The owner of a canvas. Key codes, characters, buttons and modifiers are
// the panels' (NPanel::PANEL_KEY_..., PANEL_BUTTON_..., PANEL_MOD_...);
// points are in the canvas's pixels.
class IPanelCanvasNotify {
public:
    virtual bool OnChar(int character, int modifiers) {
        (void)character, (void)modifiers;
        return false;
    }
    virtual bool OnKeyDown(int key, int modifiers, int repeat) {
        (void)key, (void)modifiers, (void)repeat;
        return false;
    }
    virtual bool OnKeyUp(int key, int modifiers) {
        (void)key, (void)modifiers;
        return false;
    }
    virtual void OnMouseDoubleClick(int button, int modifiers, NPanel::Point point) {
        (void)button, (void)modifiers, (void)point;
    }
    virtual void OnMouseDown(int button, int modifiers, NPanel::Point point) {
        (void)button, (void)modifiers, (void)point;
    }
    virtual void OnMouseMove(int modifiers, NPanel::Point point) = 0;
    virtual void OnMouseUp(int button, int modifiers, NPanel::Point point) {
        (void)button, (void)modifiers, (void)point;
    }
    virtual bool OnMouseWheel(int delta, int modifiers, NPanel::Point point) {
        (void)delta, (void)modifiers, (void)point;
        return false;
    }
    virtual void OnPaint() = 0;
    virtual void OnSize(NPanel::Size size) = 0;
    virtual ~IPanelCanvasNotify() = default;
};

// A canvas: anti-aliased vector drawing, text and images in floating-point
// coordinates with a stack of transforms. Colours are 0xAARRGGBB. Drawing,
// fonts, text measures and transforms are valid only while the owner's
// OnPaint runs; images, size, invalidation, focus, capture and render flags
// at any time.
class IPanelCanvas : public IRefCount {
public:
    // The canvas control's deleting destructor.
    virtual void Destroy(bool deleteIt) = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual void ClipRect(const PanelRectF* rect) = 0;
    virtual void PopClip() = 0;
    virtual void PushClip() = 0;
    virtual void DrawBezier(PanelPointF p0, PanelPointF p1, PanelPointF p2, PanelPointF p3, uint32_t color) = 0;
    // The outline; then the fill when the fill colour's alpha is not 0.
    virtual void DrawEllipse(const PanelRectF* rect, uint32_t color, uint32_t fill) = 0;
    virtual void DrawImage(const PanelRectF* rect, PanelImage* image) = 0;
    virtual void DrawLine(PanelPointF p0, PanelPointF p1, uint32_t color) = 0;
    virtual void DrawPolygon(int count, const PanelPointF* points, uint32_t color, uint32_t fill) = 0;
    virtual void DrawRect(const PanelRectF* rect, uint32_t color, bool fill) = 0;
    virtual void DrawText(const wchar* text, PanelPointF at, uint32_t color) = 0;
    // size in points; an unknown face falls back to the sans-serif face.
    virtual void SetFont(const wchar* face, float size) = 0;
    virtual NPanel::Size* GetSize(NPanel::Size* out) = 0;
    virtual PanelPointF* MeasureText(PanelPointF* out, const wchar* text) = 0;
    // Rows of width * 4 bytes (blue, green, red, alpha), top row first;
    // without alpha the image is opaque.
    virtual PanelImage* CreateImage(const void* pixels, NPanel::Size size, bool alpha) = 0;
    virtual void DestroyImage(PanelImage* image) = 0;
    virtual void InvalidateRect(const PanelRectF* rect) = 0;
    virtual void Invalidate() = 0;
    virtual void SetFocus(bool focus) = 0;
    virtual void SetRenderFlags(bool smooth, bool filter) = 0;
    virtual void ResetTransform() = 0;
    virtual void PopTransform() = 0;
    virtual void PushTransform() = 0;
    virtual void Rotate(float radians) = 0;
    virtual void Scale(PanelPointF scale) = 0;
    virtual void Translate(PanelPointF offset) = 0;
};

// The owner's callback: (user data, event, arguments).
using PanelCallback = void (*)(void* user, uint32_t event, void* args);

// Creation flags of PanelCreate.
constexpr uint32_t PANEL_FLAG_OUTLINE = 0x1;
constexpr uint32_t PANEL_FLAG_FIXED_SIZE = 0x2;
constexpr uint32_t PANEL_FLAG_TOOL = 0x4;
// Without a frame; the fixed-size and tool flags are then ignored.
constexpr uint32_t PANEL_FLAG_FRAMELESS = 0x8;

// Callback events. Character, key down and key up come with an int[3]
// {character or key, modifiers, repeat or 0} that no control took; close
// with an int preset to 1 that the callback sets to 0 to refuse; moved or
// sized with null.
constexpr uint32_t PANEL_EVENT_CHAR = 0;
constexpr uint32_t PANEL_EVENT_CLOSE = 1;
constexpr uint32_t PANEL_EVENT_KEY_DOWN = 2;
constexpr uint32_t PANEL_EVENT_KEY_UP = 3;
constexpr uint32_t PANEL_EVENT_MOVED = 4;

constexpr uint32_t PANEL_PATH_CHARS = 260;

// A panel is known to its clients by its reference-counted handle; every
// function below that takes one is fatal for null.
CRefObject* PanelCreate(const wchar* title, uint32_t width, uint32_t height, PanelCallback callback, void* user,
                        uint32_t flags, ::CWindow* owner);
// A popup at point (client coordinates of window) on the screen.
CRefObject* PanelCreatePopup(NPanel::Point point, ::CWindow* window, uint32_t width, uint32_t height,
                             PanelCallback callback, void* user, uint32_t panelFlags);
// A panel without a window of its own, placed in panel as a control.
CRefObject* PanelAddPanel(CRefObject* panel, PanelCallback callback, void* user, const char* name,
                          const char* parentName);

// Adds control under name (unique in the panel) to the named parent, or
// to the panel for a null or empty parent name.
NPanel::CControl* PanelAddControl(CRefObject* panel, const char* name, const char* parentName,
                                  NPanel::CControl* control);
NPanel::CControl* PanelAddButton(CRefObject* panel, const char* name, const char* parentName, const wchar* caption);
NPanel::CControl* PanelAddLabel(CRefObject* panel, const char* name, const char* parentName, const wchar* text);
NPanel::CControl* PanelAddImage(CRefObject* panel, const char* name, const char* parentName, NPanel::Size size,
                                const void* pixels);
NPanel::CControl* PanelAddDivider(CRefObject* panel, const char* name, const char* parentName);
NPanel::CControl* PanelAddColumnLayout(CRefObject* panel, const char* name, const char* parentName);
NPanel::CControl* PanelAddRowLayout(CRefObject* panel, const char* name, const char* parentName);
NPanel::CControl* PanelAddScrollView(CRefObject* panel, const char* name, const char* parentName);
NPanel::CControl* PanelAddRollOut(CRefObject* panel, const char* name, const char* parentName, const wchar* title);
// A text field, or with PANEL_EDIT_MULTILINE an edit box.
NPanel::CControl* PanelAddEdit(CRefObject* panel, const char* name, const char* parentName, uint32_t capacity,
                               wchar* buffer, uint32_t flags);
NPanel::CControl* PanelAddSlider(CRefObject* panel, const char* name, const char* parentName, float minimum,
                                 float maximum, const wchar* label, float* value, int32_t labelWidth,
                                 int32_t fieldWidth);
NPanel::CControl* PanelAddSliderRange(CRefObject* panel, const char* name, const char* parentName, float minimum,
                                      float maximum, const wchar* label, float* range, int32_t labelWidth,
                                      int32_t fieldWidth);
NPanel::CControl* PanelAddColor(CRefObject* panel, const char* name, const char* parentName, uint8_t* bytes,
                                bool alpha);
NPanel::CControl* PanelAddColorPlain(CRefObject* panel, const char* name, const char* parentName, float* rgba);
NPanel::CControl* PanelAddColorPick(CRefObject* panel, const char* name, const char* parentName, uint8_t* bound,
                                    bool alpha);
NPanel::CControl* PanelAddCheckBox(CRefObject* panel, const char* name, const char* parentName, uint32_t style,
                                   int* value);
NPanel::CControl* PanelAddCheckBoxMask(CRefObject* panel, const char* name, const char* parentName, uint32_t style,
                                       int* value, int mask);
NPanel::CControl* PanelAddList(CRefObject* panel, const char* name, const char* parentName, uint32_t count,
                               const wchar* const* texts, int* index, uint32_t style);
NPanel::CControl* PanelAddListSource(CRefObject* panel, const char* name, const char* parentName,
                                     const PanelListSource* source, int* index, uint32_t style);
NPanel::CControl* PanelAddListMulti(CRefObject* panel, const char* name, const char* parentName, uint32_t count,
                                    const wchar* const* texts, TFArray<int>* selection, uint32_t style);
NPanel::CControl* PanelAddDropList(CRefObject* panel, const char* name, const char* parentName, uint32_t count,
                                   const wchar* const* texts, int* index, int style);
NPanel::CControl* PanelAddDirTree(CRefObject* panel, const char* name, const char* parentName,
                                  IPanelDirSource* source, uint32_t capacity, wchar* path, uint32_t style);
NPanel::CControl* PanelAddImageList(CRefObject* panel, const char* name, const char* parentName, NPanel::Size cell,
                                    int* index, uintptr_t user);
NPanel::CControl* PanelAddImageListMulti(CRefObject* panel, const char* name, const char* parentName,
                                         NPanel::Size cell, TFArray<int>* selection, uintptr_t user);
// A control that draws nothing.
NPanel::CControl* PanelAddGap(CRefObject* panel, const char* name, const char* parentName);
// A canvas with one reference for the caller, owned by notify (fatal
// without notify).
IPanelCanvas* PanelAddCanvas(CRefObject* panel, const char* name, const char* parentName,
                             IPanelCanvasNotify* notify);

// Null when no control of the panel has the name (case-sensitive).
NPanel::CControl* PanelFindControl(CRefObject* panel, const char* name);
// The functions below are fatal for a name the panel lacks.
void PanelSetControlPlacement(CRefObject* panel, const char* name, uint32_t x0, uint32_t y0, uint32_t x1,
                              uint32_t y1);
void PanelSetControlCallback(CRefObject* panel, const char* name, NPanel::ControlCallback callback, void* user);
// The named control's value, or every control's without a name.
void PanelRefresh(CRefObject* panel, const char* name);
// The named control's preferred size, or the panel's without a name.
void PanelGetPreferredSize(CRefObject* panel, const char* name, int32_t* width, int32_t* height);
// Deletes every control, canvases and inner panels included (their
// holders must have released them).
void PanelRemoveAllControls(CRefObject* panel);
bool PanelIsRollOutOpen(CRefObject* panel, const char* name);
void PanelSetRollOutOpen(CRefObject* panel, const char* name, bool open);
NPanel::CControl* PanelSetImageListCount(CRefObject* panel, const char* name, int count, bool relayout);
NPanel::CControl* PanelSetImageListSource(CRefObject* panel, const char* name, IPanelImageSource* source);
// The double-click callback of the named list (fatal for another control).
void PanelSetListActivate(CRefObject* panel, const char* name, NPanel::ControlCallback callback, void* user);

// The panel's native window; null once it closed (or for an inner panel).
::CWindow* PanelGetWindow(CRefObject* panel);
// Asks the window to close (the callback's close event decides).
void PanelClose(CRefObject* panel);
void PanelMinimize(CRefObject* panel);
void PanelRestore(CRefObject* panel);
void PanelGetPlacement(CRefObject* panel, int32_t* x, int32_t* y, int32_t* width, int32_t* height,
                       bool* maximized);
void PanelSetPlacement(CRefObject* panel, int32_t x, int32_t y, int32_t width, int32_t height, bool maximized);
// Dispatches the next message of the thread's windows; without wait
// answers 0 at once when none is waiting, else 1.
int PanelPumpMessage(CRefObject* panel, bool wait);

// Dialogs, modal windows of panel controls (PnDialog.h); panel may be
// null. A message box with ask answers true for Yes, without it true. The
// file dialogs answer a process-wide buffer with the chosen path, or null
// when cancelled.
bool PanelMessageBox(CRefObject* panel, const wchar* caption, const wchar* text, bool ask);
const wchar* PanelOpenFileDialog(CRefObject* panel, const wchar* title, const wchar* filter,
                                 const wchar* initialPath);
const wchar* PanelSaveFileDialog(CRefObject* panel, const wchar* title, const wchar* filter,
                                 const wchar* initialFile, const wchar* defaultExtension);

constexpr uint32_t PANEL_DIALOG_MESSAGE = 0;
constexpr uint32_t PANEL_DIALOG_OPEN_FILE = 1;
constexpr uint32_t PANEL_DIALOG_SAVE_FILE = 2;

// A dialog as the test hook sees it.
struct PanelDialogInfo {
    uint32_t kind;
    const wchar* caption;
    const wchar* text;       // a message box's text, a file dialog's filter
    const wchar* folder;     // the folder a file dialog starts in
    const wchar* field;      // the file name it starts with
    const wchar* extension;  // a save dialog's default extension, or null
    bool ask;
    CRefObject* dialog;      // the dialog's panel, to act on its controls
};
// Test seam: with a hook set, each dialog is handed to it once built in
// place of waiting for the user; the hook answers through the dialog's
// controls, and a dialog it leaves open counts as cancelled.
using PanelDialogHook = void (*)(void* user, const PanelDialogInfo* info);
void PanelSetDialogHook(PanelDialogHook hook, void* user);

// Restores the window's placement and palette from the preferences of
// name and saves them there when the panel goes.
void PanelLoadPrefs(CRefObject* panel, const wchar* name);
// The preferences file of name: the per-user preference folder, then the
// name's letters and digits ("panel" when it has none).
void PanelGetPrefsPath(wchar* out, uint32_t chars, const wchar* name);
