#pragma once
// A form lays labelled rows of panel controls out one under the other in
// the current container, names them itself and fits its window to them.

#include "Core/Collections/Array.h"
#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnControl.h"
#include "Services/Panel/PnCurve.h"

#include <string>
#include <vector>

namespace NPanelForm {
class CPanelForm;
}

// A form in a tool window of its own, with one reference; auto-fit on.
NPanelForm::CPanelForm* PnFormCreate(const wchar* title, ::CWindow* owner, PanelCallback callback, void* user);
// A form in an inner panel named name under parentName of panel (fatal for
// a null panel), with one reference; auto-fit off.
NPanelForm::CPanelForm* PnFormCreateInPanel(CRefObject* panel, const char* name, const char* parentName,
                                            PanelCallback callback, void* user);

namespace NPanelForm {

constexpr uint32_t MAX_LAYOUT_STACK_DEPTH = 16;
constexpr uint32_t FORM_LABEL_WIDTH = 70;
constexpr uint32_t FORM_NAME_CHARS = 64;
constexpr uint32_t FORM_NAME_BUFFER_CHARS = 512;
// Auto-fit counts a preferred width of 0 as this.
constexpr int32_t FORM_EMPTY_WIDTH = 384;
constexpr int32_t FORM_FIT_MARGIN = 4;

class CPanelForm {
public:
    void AddRef() { ++m_refCount; }
    void Release();
    int GetRefCount() const { return m_refCount; }

    // The adders answer the control's name, valid until the next addition.
    const char* AddButton(const wchar* label, NPanel::ControlCallback callback, void* user);
    IPanelCanvas* AddCanvas(IPanelCanvasNotify* notify, uint32_t height);
    const char* AddCheckBoxMask(const wchar* label, uint32_t style, int mask, int* value,
                                NPanel::ControlCallback callback, void* user);
    const char* AddCheckBox(const wchar* label, uint32_t style, int* value, NPanel::ControlCallback callback,
                            void* user);
    // A swatch bound to four floats {red, green, blue, alpha}.
    const char* AddColor(const wchar* label, float* rgba, NPanel::ControlCallback callback, void* user);
    // A swatch bound to four bytes (blue, green, red, alpha).
    const char* AddColorAlpha(const wchar* label, uint8_t* bgra, bool alpha, NPanel::ControlCallback callback,
                              void* user);
    const char* AddCurve(const wchar* label, uint32_t maximumKeys, TFArray<CurveKey>* keys, CurveEvalFn eval,
                         NPanel::ControlCallback callback, void* user);
    const char* AddCurvePreview(const wchar* label, uintptr_t data, TFArray<CurveKey>* keys, CurveEvalFn eval,
                                NPanel::ControlCallback callback, void* user);
    const char* AddDirTree(const wchar* label, IPanelDirSource* source, uint32_t capacity, wchar* path,
                           uint32_t height, uint32_t style, NPanel::ControlCallback callback, void* user);
    const char* AddDivider();
    const char* AddDropList(const wchar* label, uint32_t count, const wchar* const* texts, int* index, int style,
                            NPanel::ControlCallback callback, void* user);
    const char* AddEdit(const wchar* label, uint32_t capacity, wchar* buffer, uint32_t flags,
                        NPanel::ControlCallback callback, void* user);
    // A label, the edit and a "..." button; both take the callback.
    const char* AddFileEdit(const wchar* label, uint32_t capacity, wchar* buffer, uint32_t flags,
                            NPanel::ControlCallback callback, void* user);
    // The same with an "X" button that calls clear.
    const char* AddFileEditClear(const wchar* label, uint32_t capacity, wchar* buffer, uint32_t flags,
                                 NPanel::ControlCallback callback, NPanel::ControlCallback clear, void* user);
    const char* AddSlider(const wchar* label, float minimum, float maximum, float* value,
                          NPanel::ControlCallback callback, void* user);
    const char* AddSliderRange(const wchar* label, float minimum, float maximum, float* range,
                               NPanel::ControlCallback callback, void* user);
    // A form in an inner panel under the current container, with one
    // reference for the caller.
    CPanelForm* AddForm(PanelCallback callback, void* user);
    const char* AddGap(uint32_t height);
    const char* AddImage(const wchar* label, NPanel::Size size, const void* pixels);
    const char* AddImageList(const wchar* label, NPanel::Size cell, int* index, int count, IPanelImageSource* source,
                             uint32_t rows, NPanel::ControlCallback callback, void* user);
    const char* AddImageListMulti(const wchar* label, NPanel::Size cell, TFArray<int>* selection, int count,
                                  IPanelImageSource* source, uint32_t rows, NPanel::ControlCallback callback,
                                  void* user);
    const char* AddLabel(const wchar* text);
    const char* AddListSource(const PanelListSource* source, int* index, uint32_t height, bool sorted,
                              NPanel::ControlCallback callback, NPanel::ControlCallback activate, void* user);
    const char* AddList(uint32_t count, const wchar* const* texts, int* index, uint32_t height, bool sorted,
                        NPanel::ControlCallback callback, NPanel::ControlCallback activate, void* user);
    const char* AddListMulti(uint32_t count, const wchar* const* texts, TFArray<int>* selection, uint32_t height,
                             bool sorted, NPanel::ControlCallback callback, NPanel::ControlCallback activate,
                             void* user);

    void DisableAutoFit();
    void EnableAutoFit();

    // Containers; the following controls go into the innermost open one
    // until End.
    void BeginColumn();
    void BeginRollOut(const wchar* title);
    void BeginRow();
    void BeginScroll();
    void End();

    // Reloads every curve editor and preview from its key array.
    void UpdateCurves();
    void Refresh();
    CRefObject* GetPanel() const { return m_panel; }
    // The current container, or null for the panel itself.
    const char* GetParentName() const;
    // Bit i set when the i-th roll-out opened is open.
    uint32_t GetRollOutStates() const;
    void SetRollOutStates(uint32_t mask);
    bool IsCloseRequested() const { return (m_flags & FLAG_CLOSE) != 0; }
    // Removes every control; the roll-outs and open containers are forgotten.
    void Clear();
    void SetLabelWidth(uint32_t pixels) { m_labelWidth = pixels; }

private:
    struct CurveRecord {
        CPanelForm* form;
        CurveEvalFn eval;
        void* user;
        uint32_t maximumKeys;
        uintptr_t data;
        TFArray<CurveKey>* keys;
        Curve::CCurve* curve;
        Curve::CCurvePreview* preview;
    };
    static constexpr uint32_t FLAG_CLOSE = 1;
    static constexpr uint32_t FLAG_AUTO_FIT = 2;

    friend CPanelForm* ::PnFormCreate(const wchar*, ::CWindow*, PanelCallback, void*);
    friend CPanelForm* ::PnFormCreateInPanel(CRefObject*, const char*, const char*, PanelCallback, void*);
    CPanelForm(PanelCallback callback, void* user, uint32_t flags);
    ~CPanelForm();
    static void PanelHandler(void* user, uint32_t event, void* args);
    static void CurveHandler(void* user, int code, const void* payload);
    static float CurveEvalThunk(void* user, uint32_t count, float x, const CurveKey* keys);

    const char* MakeName(const wchar* label, const char* kind);
    void Place(const char* name, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    void SetCallback(const char* name, NPanel::ControlCallback callback, void* user);
    void AddRowLabel(const wchar* label);
    void BeginContainer(const wchar* label, const char* kind);
    void Fit();
    void ReleaseCurves();
    const char* AddListCommon(uint32_t count, const wchar* const* texts, const PanelListSource* source,
                              int* index, TFArray<int>* selection, uint32_t height, bool sorted,
                              NPanel::ControlCallback callback, NPanel::ControlCallback activate, void* user);
    const char* AddImageListCommon(const wchar* label, NPanel::Size cell, int* index, TFArray<int>* selection,
                                   int count, IPanelImageSource* source, uint32_t rows,
                                   NPanel::ControlCallback callback, void* user);

    int m_refCount = 1;
    PanelCallback m_callback;
    void* m_user;
    std::vector<CurveRecord*> m_curves;
    std::vector<CurveRecord*> m_previews;
    uint32_t m_flags;
    int m_nameCounter = 0;
    CRefObject* m_panel = nullptr;
    const char* m_parent = nullptr;
    // Slot 0 stands for the panel itself.
    char m_parentStack[MAX_LAYOUT_STACK_DEPTH][FORM_NAME_CHARS] = {};
    uint32_t m_parentStackIndex = 0;
    uint32_t m_labelWidth = FORM_LABEL_WIDTH;
    std::vector<std::string> m_rollOuts;
};

}  // namespace NPanelForm
