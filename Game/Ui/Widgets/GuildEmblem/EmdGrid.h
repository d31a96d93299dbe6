/*
 * Declares the frame classes behind the image and colour choosers, and the small interfaces that
 * connect them. Calls go down through interfaces such as IEmblemGrid and IColorPickerGrid, while
 * reports come back up through notify interfaces that the receiving frame implements. The image
 * grid thus hears of pressed buttons by child code, and the colour picker hears of picked colours
 * and selected swatches. Content definitions are passed as pointers to const, so these classes
 * read them without changing them.
 */
#pragma once
// The emblem editor's choosers: a grid of image thumbnails (backgrounds or
// foregrounds) drawn in the current colours, and the colour picker with its
// three colour slots and the palette of emblem colours.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/GuildEmblem/EmblemDialog.h"

class CIGrMaterial;
class CIGrTexture;

namespace Content {
struct CColorPaletteEntry;
}

namespace Ui::EmblemDialog {

// A grid frame with this style lists the backgrounds.
constexpr uint32_t EMBLEM_GRID_STYLE_BACKGROUND = 0x100;
constexpr float EMBLEM_GRID_CELL = 64.0f;
constexpr float EMBLEM_GRID_WIDTH = 372.0f;
constexpr float EMBLEM_GRID_HEIGHT = 225.0f;
constexpr float EMBLEM_SWATCH_SIZE = 32.0f;
constexpr float EMBLEM_SLOT_SWATCH_SIZE = 64.0f;
constexpr int32_t COLOR_PICKER_GRID_FIRST_SWATCH = 256;

enum : int32_t {
    EMBLEM_GRID_CHILD_TITLE = 0,
    EMBLEM_GRID_CHILD_GRID = 1,
};
// These codes repeat those of the image grid above. That causes no clash, because a child is
// looked up by its code together with its parent frame.
enum : int32_t {
    COLOR_PICKER_CHILD_TITLE = 0,
    COLOR_PICKER_CHILD_VIEW = 1,
    COLOR_PICKER_CHILD_FIRST_SLOT = 2,
};

// The image list a grid shows.
const Content::CEmblemImageListDef* EmblemImageList(bool background);
uint32_t EmblemImageCount(const Content::CEmblemImageListDef* list);
// The preview passes its image indices straight in and tests the result for null, so an index the
// list does not hold has to give null.
const Content::CEmblemImage* EmblemImageAt(const Content::CEmblemImageListDef* list, uint32_t index);

class IEmblemGrid {
public:
    virtual void Refresh() = 0;

protected:
    // Protected and not virtual, so code holding only the interface cannot delete the frame behind
    // it. The other interfaces here do the same.
    ~IEmblemGrid() = default;
};
class IEmblemButtonNotify {
public:
    virtual void OnButtonPressed(int32_t childCode) = 0;

protected:
    ~IEmblemButtonNotify() = default;
};
class IEmblemButton {
public:
    // colors points to an array of colour pointers, one for each emblem colour, not to a single
    // colour.
    virtual void SetImage(const Content::CEmblemImage* image, const Content::CColorDef* const* colors, uint32_t flags,
                          bool isBackground) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~IEmblemButton() = default;
};
class IEmblemColorPicker {
public:
    virtual void Refresh() = 0;

protected:
    ~IEmblemColorPicker() = default;
};
class IColorPickerGridNotify {
public:
    virtual void OnColorPicked(const Content::CColorDef* color) = 0;

protected:
    ~IColorPickerGridNotify() = default;
};
class IColorPickerGrid {
public:
    virtual void SetSelectedColor(const Content::CColorDef* color) = 0;

protected:
    ~IColorPickerGrid() = default;
};

// One class serves both image lists. Which one it shows is a style bit on the frame and not a
// member, so it has to be in the styles of the frame itself.
class CEmblemGrid final : public TFrame<CEmblemGrid, IEmblemGrid>,
                          public ICtlTextNotify,
                          public IEmblemButtonNotify,
                          public ICtlSelectionGridNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void Refresh() override;
    void OnButtonPressed(int32_t childCode) override;
    void OnGridScrolled(int32_t) override {}

    bool IsBackground() const { return FrameTestStyles(ThisFrame(), EMBLEM_GRID_STYLE_BACKGROUND) != 0; }
    CCtlSelectionGrid* Grid() const;

    // The title's text reports need no answer. A frame implements ICtlTextNotify so that it can
    // name itself as the notify target of a text child.
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}
};

// Hover and selection each have a wipe of their own, so one can be in transition while the other
// rests or runs.
class CEmblemButton final : public TFrame<CEmblemButton, IEmblemButton> {
public:
    CEmblemButton();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void SetImage(const Content::CEmblemImage* image, const Content::CColorDef* const* colors, uint32_t flags,
                  bool isBackground) override;
    void SetSelected(bool selected) override;

    const CIGrTexture* GetThumbnail() const { return m_thumbnail; }
    const CWipeTransition& GetSelectionWipe() const { return m_selectWipe; }

private:
    void ReleaseThumbnail();
    void BuildContent(const RectF& rect);
    // The wipe is a parameter, so one routine can draw either of them, and it is const, so drawing
    // cannot advance it. The 2 in art[2] is not enforced by the language: the caller must pass at
    // least two file ids.
    void DrawWipe(const uint32_t art[2], const CWipeTransition& wipe, uint32_t layer, const RectF& rect);

    CWipeTransition m_hoverWipe;
    CWipeTransition m_selectWipe;
    // Raw pointers, which release nothing by themselves. A reference held here has to be given up
    // before the member is overwritten or the button goes away.
    CIGrTexture* m_thumbnail = nullptr;
    CIGrMaterial* m_material = nullptr;
};

// Two kinds of report arrive here and must be kept apart: OnColorSelected names a swatch, while
// OnColorPicked brings a colour definition.
class CEmblemColorPicker final : public TFrame<CEmblemColorPicker, IEmblemColorPicker>,
                                 public IColorPickerGridNotify,
                                 public ICtlColorSwatchNotify,
                                 public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void Refresh() override;
    void OnColorPicked(const Content::CColorDef* color) override;
    void OnColorSelected(ICtlColorSwatch* swatch) override;

    uint32_t GetActiveSlot() const { return m_activeSlot; }
    FrameId GetPaletteGrid() const;

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    CCtlColorSwatch* SlotSwatch(uint32_t slot) const;

    // Starts at the first slot, so there is an active slot before the user has chosen one.
    uint32_t m_activeSlot = 0;
};

class CColorPickerGrid final : public TFrame<CColorPickerGrid, IColorPickerGrid>, public ICtlColorSwatchNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void SetSelectedColor(const Content::CColorDef* color) override;
    void OnColorSelected(ICtlColorSwatch* swatch) override;

    uint32_t GetEntryCount() const { return m_entries.Count(); }
    const Content::CColorDef* GetEntryColor(uint32_t index) const;

private:
    CCtlColorSwatch* Swatch(uint32_t index) const;
    void Layout(const RectF& rect);

    // Plain pointers to palette entries that live elsewhere. Emptying the array does not destroy
    // the entries, and they must outlive their use here.
    TFArray<const Content::CColorPaletteEntry*> m_entries;
};

}  // namespace Ui::EmblemDialog
