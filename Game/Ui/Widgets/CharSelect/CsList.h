#pragma once
// The character select list: one square entry per character slot in a
// selection grid, each with the character's portrait, level, profession
// icon and map art. It keeps one selection among the live characters and
// tells its owner when the selection changes and when an entry is
// double-clicked.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Model/Model.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"
#include "Game/Ui/Widgets/CharSelect/CsSummary.h"

class CIGrCamera;
class CIGrMaterial;
class CIGrScene;
class CIGrTexture;
class IGrLightSh;

namespace Ui {

constexpr uint32_t CHAR_SELECT_MSG_REFRESH = 0x10000033;
constexpr float CHAR_SELECT_ELEMENT_SIZE = 105.0f;
constexpr uint32_t CHAR_SELECT_MAX_COLUMNS = 7;
constexpr uint32_t CHAR_SELECT_PORTRAIT_SIZE = 128;
constexpr uint32_t CHAR_SELECT_SOUND_CLICK = 21;
constexpr uint32_t CHAR_SELECT_SOUND_GRID = 20;
// The selection ring and the hover glow an entry shows through its two
// wipes (colour and mask art); the appearance dolls wear the same.
constexpr uint32_t CHAR_SELECT_ART_SELECTION_WIPE[2] = {193581, 193582};
constexpr uint32_t CHAR_SELECT_ART_HOVER_WIPE[2] = {193579, 193580};
// The wipe material of one of those pairs (a reference for the caller);
// null when a file id names no path.
CIGrMaterial* CharSelectWipeMaterial(const uint32_t fileIds[2]);
// Draws one of those pairs over rect on the layer, shown through the wipe.
void CharSelectDrawWipe(FrameId frameId, const uint32_t fileIds[2], const CWipeTransition& wipe, uint32_t layer,
                        Vec2 materialSize, const RectF& rect);

class ICharSelectListNotify {
public:
    // The selected record, or null when nothing is selected.
    virtual void OnSelectionChanged(const GcCharacterRecord* record) = 0;
    virtual void OnActivate(bool hasSelection) = 0;

protected:
    ~ICharSelectListNotify() = default;
};

class ICharSelectList {
public:
    virtual uint32_t CountCharacters() const = 0;
    // Appends the selected name and its terminator; nothing without a selection.
    virtual void GetSelectedName(TFArray<wchar>* charName) const = 0;
    // Marks the entries whose record has that name; 1 when one matched.
    virtual int SelectByName(const wchar* name) = 0;
    virtual void Refresh() = 0;

protected:
    ~ICharSelectList() = default;
};

class ICharSelectItemNotify {
public:
    virtual void OnItemClicked(FrameId entry, bool doubleClick) = 0;

protected:
    ~ICharSelectItemNotify() = default;
};

class ICharSelectItem {
public:
    virtual void SetCharacter(const GcCharacterRecord& record) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void Clear() = 0;

protected:
    ~ICharSelectItem() = default;
};

class CCharSelectList final : public TFrame<CCharSelectList, ICharSelectList>,
                              public ICharSelectItemNotify,
                              public ICtlSelectionGridNotify {
public:
    uint32_t CountCharacters() const override;
    void GetSelectedName(TFArray<wchar>* charName) const override;
    int SelectByName(const wchar* name) override;
    void Refresh() override;

    void OnItemClicked(FrameId entry, bool doubleClick) override;
    void OnGridScrolled(int32_t childCode) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    int32_t GetSelectedIndex() const { return m_selected; }

private:
    ICharSelectListNotify* Owner() const { return static_cast<ICharSelectListNotify*>(GetNotify()); }
    CCtlSelectionGrid* Grid() const;
    FrameId TakeEntry(uint32_t n);
    void SelectEntry(FrameId entry);

    int32_t m_selected = -1;
};

class CCharSelectItem final : public TFrame<CCharSelectItem, ICharSelectItem>, public NModel::IModelNotify,
                              public ICtlTextNotify {
public:
    CCharSelectItem();
    ~CCharSelectItem();

    void SetCharacter(const GcCharacterRecord& record) override;
    void SetSelected(bool selected) override;
    void Clear() override;

    void OnModelLoaded(NModel::IModel* model) override;
    void OnModelDestroyed(NModel::IModel* model) override;
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    const wchar* GetName() const { return m_name; }
    uint32_t GetSelectionWipeState() const { return m_selectionWipe.GetState(); }
    // Portraits rendered since creation.
    uint32_t GetRenderCount() const { return m_renders; }

private:
    ICharSelectItemNotify* Owner() const { return static_cast<ICharSelectItemNotify*>(GetNotify()); }
    void DropPreview();
    void Update(float seconds);
    void RenderPortrait();
    void Layout(const FrameLayoutRec& rec) const;
    void BuildContent(const FrameBuildContentRec& rec);
    void OnMouseOver(bool entering);

    CIGrCamera* m_camera = nullptr;
    CIGrScene* m_scene = nullptr;
    IGrLightSh* m_light = nullptr;
    CharSummary m_summary = {};
    wchar m_name[CHAR_SELECT_NAME_CHARS] = {};
    Composite::IComposite* m_preview = nullptr;
    CWipeTransition m_hoverWipe;
    CWipeTransition m_selectionWipe;
    uint32_t m_resetCount = 0;
    CIGrTexture* m_target = nullptr;
    CIGrMaterial* m_portrait = nullptr;
    bool m_dirty = false;
    uint32_t m_renders = 0;
};

}  // namespace Ui

int32_t CharSelectListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CharSelectItemProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
