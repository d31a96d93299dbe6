/*
 * Shows the account's characters as one row of square slots and keeps track of which one is
 * selected. The list owns a selection grid; a refresh message fills its entries from the left with
 * the live records and clears the entries left over, so entry k stands for live record k. Each
 * entry renders its character into a texture of its own and draws it between the map art and the
 * wipes. Clicks travel from the entry to the list, which updates the selection and tells its
 * owner. A refresh has to run before entries can be selected, since it is what creates them.
 */
#include "Game/Ui/Widgets/CharSelect/CsList.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

#include <cstring>
#include <string>

// Profession icons by profession - 1.
static const uint32_t s_professionIcons[8] = {111339, 111348, 111337, 111345, 111346, 111335, 111341, 111343};

namespace {

constexpr int32_t CHILD_GRID = 0;
constexpr uint32_t GRID_STYLES = 176;
constexpr uint32_t ENTRY_STYLES = 16;
constexpr uint32_t GRID_PLACE = 0x60;

constexpr int32_t ENTRY_CHILD_LEVEL = 0;
constexpr int32_t ENTRY_CHILD_ICON = 1;
constexpr int32_t ENTRY_CHILD_TOOLTIP = 2;
constexpr uint32_t ENTRY_MOUSE_BUTTONS = 23;
constexpr uint32_t TEXT_LEVEL = 49780;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr float ICON_SIZE = 32.0f;
// Used for both directions of the hover and the selection wipe.
constexpr float WIPE_SECONDS = 0.3f;
constexpr uint32_t PORTRAIT_RENDER_MODE = 2;
constexpr float BANNER_LEFT = 4.0f;
// Measured up from the lower edge of the entry; the banner and the column of level and icon both
// start here.
constexpr float BANNER_BOTTOM = 8.0f;
constexpr float BANNER_WIDTH = 32.0f;
constexpr uint32_t ART_NO_MAP = 355804;
constexpr uint32_t ART_BANNER = 356521;
constexpr float MAP_ART_SIZE = 128.0f;
constexpr float PORTRAIT_INSET = 8.0f;
constexpr float BANNER_HEIGHT = 64.0f;
constexpr uint32_t PLACE_LEVEL = 0x103;
constexpr uint32_t PLACE_ICON = 0x105;

}  // namespace

namespace Ui {

//============================================================================
// List
//============================================================================

void CCharSelectList::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId grid = FrameCreate(ThisFrame(), GRID_STYLES, CHILD_GRID, CtlSelectionGridProc, nullptr);
    FrameSetNotify(grid, static_cast<ICtlSelectionGridNotify*>(this));
    if (CCtlSelectionGrid* g = Grid()) {
        g->SetElementSize(CHAR_SELECT_ELEMENT_SIZE, CHAR_SELECT_ELEMENT_SIZE);
        const uint32_t slots = UiCharacterSlotCount();
        // Only the visible width is limited: with more slots than the maximum, Refresh still makes
        // an entry for each slot.
        g->SetGridSize(slots < CHAR_SELECT_MAX_COLUMNS ? slots : CHAR_SELECT_MAX_COLUMNS, 1);
    }
    FrameRegisterMsg(ThisFrame(), CHAR_SELECT_MSG_REFRESH);
}

// Looked up anew on each call and null when there is no grid child, so callers check the result.
CCtlSelectionGrid* CCharSelectList::Grid() const {
    return CCtlSelectionGrid::FromFrameId(FrameGetChild(ThisFrame(), CHILD_GRID));
}

uint32_t CCharSelectList::CountCharacters() const {
    return CharSelectCountLive();
}

// Adds the name with its terminator to the array. With nothing selected, or when the index no
// longer has a live record, the array is left as it was.
void CCharSelectList::GetSelectedName(TFArray<wchar>* charName) const {
    ASSERTMSG(charName, "charName");
    GcCharacterRecord record;
    if (!charName || m_selected < 0 || !CharSelectGetLive(static_cast<uint32_t>(m_selected), &record))
        return;
    wchar name[CHAR_SELECT_NAME_CHARS];
    CharSelectCopyName(record, name);
    uint32_t n = 0;
    while (name[n])
        ++n;
    charName->AddArray(name, n + 1);
}

// Returns 1 if a live record has this name, otherwise 0. The walk goes on after a match so that
// the other entries lose their highlight. Only the wipes change; m_selected and the owner are not
// touched.
int CCharSelectList::SelectByName(const wchar* name) {
    CCtlSelectionGrid* grid = Grid();
    GcCharacterRecord record;
    int matched = 0;
    for (uint32_t k = 0; grid && CharSelectGetLive(k, &record); ++k) {
        const bool match = CharSelectNameEquals(record, name);
        if (CCharSelectItem* item = CCharSelectItem::FromFrameId(grid->GetElement(k)))
            item->SetSelected(match);
        matched |= match ? 1 : 0;
    }
    return matched;
}

// Returns entry n, adding it when it does not exist yet. New elements go to the end of the grid,
// so callers ask for entries in rising order without gaps. The notifier is set once, when the
// entry is made.
FrameId CCharSelectList::TakeEntry(uint32_t n) {
    CCtlSelectionGrid* grid = Grid();
    if (!grid)
        return 0;
    FrameId entry = grid->GetElement(n);
    if (!entry) {
        entry = grid->AddElement(ENTRY_STYLES, CharSelectItemProc);
        FrameSetNotify(entry, static_cast<ICharSelectItemNotify*>(this));
    }
    return entry;
}

// Brings the entries in line with the account's records. The old selected name is saved first
// because filling the entries overwrites it. Then come the live records, the cleared rest and
// finally the selection, which needs the entries in their new state.
void CCharSelectList::Refresh() {
    GcCharacterRecord record;
    FrameId remembered = 0;
    // The character selected so far: when another one comes to its entry (a
    // deletion moved the others up), the owner is told again below.
    std::u16string selectedName;
    if (Grid() && m_selected >= 0)
        if (const CCharSelectItem* item = CCharSelectItem::FromFrameId(Grid()->GetElement(static_cast<uint32_t>(m_selected))))
            selectedName = item->GetName();
    uint32_t n = 0;
    // i counts all records and n only the live ones, so a record that is not live leaves no gap:
    // with live records 0 and 2, record 2 goes to entry 1.
    for (uint32_t i = 0; GcApiGetCharacterInfo(i, &record); ++i) {
        if (!CharSelectIsLive(record))
            continue;
        const FrameId entry = TakeEntry(n++);
        if (CCharSelectItem* item = CCharSelectItem::FromFrameId(entry))
            item->SetCharacter(record);
        if (m_selected == -1 && !remembered)
            remembered = entry;
    }
    // With no live record this is an empty slot. SelectEntry finds no record for it and reports
    // null to the owner, which is how the owner learns that nothing is selected.
    if (!remembered && Grid())
        remembered = Grid()->GetElement(0);
    const uint32_t slots = UiCharacterSlotCount();
    // With four slots and two live characters, entries 2 and 3 are cleared, and created first if
    // need be.
    for (; n < slots; ++n) {
        if (CCharSelectItem* item = CCharSelectItem::FromFrameId(TakeEntry(n)))
            item->Clear();
    }
    // SelectEntry returns early for the index already selected. If Ann in entry 0 is deleted and
    // Bob moves up into it, the index is still 0 but the names differ; resetting it to -1 makes
    // SelectEntry report Bob.
    if (m_selected >= 0 && Grid()) {
        const CCharSelectItem* item = CCharSelectItem::FromFrameId(Grid()->GetElement(static_cast<uint32_t>(m_selected)));
        if (!item || selectedName != item->GetName())
            m_selected = -1;
    }
    if (remembered)
        SelectEntry(remembered);
}

// Selects the entry and tells the owner, or clears the selection and reports null when the entry
// holds no live record, as for a click on an empty slot.
void CCharSelectList::SelectEntry(FrameId entry) {
    CCtlSelectionGrid* grid = Grid();
    GcCharacterRecord record;
    bool found = false;
    for (uint32_t k = 0; grid && CharSelectGetLive(k, &record); ++k) {
        const FrameId item = grid->GetElement(k);
        // Each live record must already have its entry, which Refresh sees to.
        ASSERTMSG(item, "frameId");
        const bool match = item == entry;
        // The same character again is no change, so the owner is not called.
        if (match && static_cast<int32_t>(k) == m_selected)
            return;
        if (CCharSelectItem* object = CCharSelectItem::FromFrameId(item))
            object->SetSelected(match);
        if (match) {
            found = true;
            m_selected = static_cast<int32_t>(k);
            // The record is a local of this function, so the pointer is good only during the call.
            if (ICharSelectListNotify* owner = Owner())
                owner->OnSelectionChanged(&record);
        }
    }
    if (!found) {
        m_selected = -1;
        if (ICharSelectListNotify* owner = Owner())
            owner->OnSelectionChanged(nullptr);
    }
}

void CCharSelectList::OnItemClicked(FrameId entry, bool doubleClick) {
    // Selecting comes first so that a double click reports the state after it: true on a
    // character, false on an empty slot.
    SelectEntry(entry);
    if (doubleClick) {
        if (ICharSelectListNotify* owner = Owner())
            owner->OnActivate(m_selected != -1);
    } else {
        AuPlayUiSound(CHAR_SELECT_SOUND_CLICK);
    }
}

void CCharSelectList::OnGridScrolled(int32_t childCode) {
    (void)childCode;
    AuPlayUiSound(CHAR_SELECT_SOUND_GRID);
}

void CCharSelectList::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            // A copy, since the placement call takes a pointer to a rectangle it may change while
            // the layout record is const.
            RectF area = rec->content;
            if (const FrameId grid = FrameGetChild(ThisFrame(), CHILD_GRID))
                FramePlaceInMargins(grid, GRID_PLACE, &area, nullptr);
        }
    }
}

void CCharSelectList::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p1;
    (void)p2;
    if (hdr.msgId == CHAR_SELECT_MSG_REFRESH)
        Refresh();
}

// The list is as large as its grid; without a grid the caller's value stays unchanged.
int32_t CCharSelectList::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    const FrameId grid = FrameGetChild(ThisFrame(), CHILD_GRID);
    if (rec && rec->nativeSize && grid)
        *rec->nativeSize = FrameGetNativeSize(grid);
    return 0;
}

//============================================================================
// Entry
//============================================================================

CCharSelectItem::CCharSelectItem() {
    // Every entry has its own scene, camera and light, and its preview is created in that scene,
    // so a portrait render uses nothing from its neighbours. Each object may be missing, hence the
    // checks here and in the destructor.
    m_scene = GrSceneCreate();
    m_camera = GrCameraCreateEx(0);
    if (m_camera && m_scene)
        GrCameraSetScene(m_camera, m_scene);
    m_light = GrLightShCreate();
    if (m_light && m_scene) {
        m_light->SetScene(m_scene);
        m_light->SetShMode(0);
    }
    m_hoverWipe.Init();
    m_hoverWipe.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
    m_selectionWipe.Init();
    m_selectionWipe.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
}

CCharSelectItem::~CCharSelectItem() {
    // The preview goes first, while the scene it was created in still exists and this entry can
    // still be unregistered from its model. The material is released before the texture it shows,
    // and the light is taken out of the scene before both go.
    DropPreview();
    if (m_portrait)
        RefCountPtrRelease(m_portrait);
    if (m_target)
        m_target->Release();
    if (m_light) {
        m_light->SetScene(nullptr);
        m_light->Release();
    }
    if (m_camera)
        m_camera->Release();
    if (m_scene)
        m_scene->Release();
}

void CCharSelectItem::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    const FrameId level = FrameCreate(id, 0, ENTRY_CHILD_LEVEL, CtlTextProc, nullptr);
    FrameSetNotify(level, static_cast<ICtlTextNotify*>(this));
    FrameCreate(id, 0, ENTRY_CHILD_ICON, SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameMouseEnable(id, ENTRY_MOUSE_BUTTONS);
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    // Without a device there is no target and so no portrait material; RenderPortrait then returns
    // at once and AddArt skips the layer.
    if (GrGetActiveDevice())
        m_target = GrTex2dCreateColorTarget({CHAR_SELECT_PORTRAIT_SIZE, CHAR_SELECT_PORTRAIT_SIZE}, true);
    if (m_target)
        m_portrait = GrMaterialCreateTextured(m_target, 1, 0, 0);
}

void CCharSelectItem::DropPreview() {
    if (!m_preview)
        return;
    // Unregistered before the release: a model that something else still holds would otherwise go
    // on calling this entry.
    if (NModel::CModel* model = m_preview->GetModel())
        static_cast<NModel::IModel*>(model)->UnregisterNotifier(this);
    m_preview->Release();
    m_preview = nullptr;
}

// Puts a record into the entry: a new preview, the level text, the profession icon and the name.
// The old preview is dropped before anything else, so its model can no longer report to this
// entry.
void CCharSelectItem::SetCharacter(const GcCharacterRecord& record) {
    DropPreview();
    CharSummary summary;
    if (!CharSelectGetSummary(&record, &summary))
        return;
    // Stored before the notifier is registered, because OnModelLoaded takes the guild id from it.
    m_summary = summary;
    m_preview = CharSelectCreatePreview(m_scene, record, false);
    if (m_preview) {
        if (NModel::CModel* model = m_preview->GetModel())
            static_cast<NModel::IModel*>(model)->RegisterNotifier(this);
    }
    const FrameId level = FrameGetChild(ThisFrame(), ENTRY_CHILD_LEVEL);
    CtlTextSetText(level, TextEncodeIdArgs(TEXT_LEVEL, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, summary.level)}));
    FrameShow(level, true);
    const FrameId icon = FrameGetChild(ThisFrame(), ENTRY_CHILD_ICON);
    wchar path[FILE_ID_PATH_CHARS];
    // The profession must be 1 to 8: 1 takes the first icon of the table and 8 the last.
    if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon);
        image && FileMakeIdPath(s_professionIcons[summary.profession - 1], path))
        image->SetImage(path, {ICON_SIZE, ICON_SIZE});
    FrameShow(icon, true);
    // A name that is not empty marks the slot as taken; BuildContent and OnMouseOver test its
    // first character.
    memset(m_name, 0, sizeof(m_name));
    CharSelectCopyName(record, m_name);
    // Makes RenderPortrait draw the new character once its preview is ready.
    m_dirty = true;
}

void CCharSelectItem::SetSelected(bool selected) {
    m_selectionWipe.SetState(selected ? WIPE_STATE_IN : WIPE_STATE_OUT);
}

void CCharSelectItem::Clear() {
    // Without a preview, the next RenderPortrait wipes the old picture from the target.
    DropPreview();
    // An empty slot is never shown selected.
    SetSelected(false);
    // The tooltip still carries the old name, and OnMouseOver does not replace one that exists.
    if (const FrameId tooltip = FrameGetChild(ThisFrame(), ENTRY_CHILD_TOOLTIP))
        FrameDestroy(tooltip);
    FrameShow(FrameGetChild(ThisFrame(), ENTRY_CHILD_LEVEL), false);
    FrameShow(FrameGetChild(ThisFrame(), ENTRY_CHILD_ICON), false);
    memset(m_name, 0, sizeof(m_name));
    memset(&m_summary, 0, sizeof(m_summary));
}

// The guild emblem can only be put on a loaded model, so it waits for this call.
void CCharSelectItem::OnModelLoaded(NModel::IModel* model) {
    EmblemApplyToModel(m_summary.guildId, static_cast<NModel::CModel*>(model));
}

void CCharSelectItem::OnModelDestroyed(NModel::IModel* model) {
    (void)model;
}

// Keeps the texture behind m_portrait up to date. A ready and visible preview is drawn only when
// marked dirty, not on every advance; in the other cases the target is cleared, so a loading or
// empty slot shows no character.
void CCharSelectItem::RenderPortrait() {
    if (!m_target)
        return;
    if (m_preview && m_preview->IsReady() && !m_preview->IsLoading() && FrameIsShown(ThisFrame())) {
        // A device reset can lose the contents of a render target, so a changed reset count forces
        // a new render.
        const uint32_t resets = GrGetDeviceResetCount();
        if (resets != m_resetCount) {
            m_resetCount = resets;
            m_dirty = true;
        }
        if (m_dirty) {
            m_dirty = false;
            ++m_renders;
            CharAppearancePreviewRender(m_preview, PORTRAIT_RENDER_MODE, 1.0f, m_camera, m_scene, m_light,
                                        {CHAR_SELECT_PORTRAIT_SIZE, CHAR_SELECT_PORTRAIT_SIZE}, m_target);
        }
    } else {
        GrSetRenderTarget(m_target, 1);
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0);
        // Unbinds the portrait target so that later drawing does not land in it.
        GrSetRenderTarget(nullptr, 1);
    }
}

void CCharSelectItem::Update(float seconds) {
    m_hoverWipe.Update(seconds);
    m_selectionWipe.Update(seconds);
    RenderPortrait();
    // The wipe progress is passed along as shader parameters when content is built, so the content
    // has to be rebuilt for a wipe to move.
    FrameInvalidateContent(ThisFrame());
}

// Puts the level and the icon in a column as wide as the banner BuildContent draws, from x0 + 4 to
// x0 + 36, so that both sit over it.
void CCharSelectItem::Layout(const FrameLayoutRec& rec) const {
    RectF column = {rec.content.x0 + BANNER_LEFT, rec.content.y0 + BANNER_BOTTOM, rec.content.x0 + BANNER_LEFT + BANNER_WIDTH,
                    rec.content.y1};
    if (const FrameId level = FrameGetChild(ThisFrame(), ENTRY_CHILD_LEVEL))
        FramePlaceInMargins(level, PLACE_LEVEL, &column, nullptr);
    if (const FrameId icon = FrameGetChild(ThisFrame(), ENTRY_CHILD_ICON))
        FramePlaceInMargins(icon, PLACE_ICON, &column, nullptr);
}

namespace {

// Adds one textured rectangle to the frame. A null material adds nothing, so callers need not
// check theirs; params and textureMatrix may be null too.
void AddArt(FrameId frame, uint32_t layer, CIGrMaterial* material, Vec2 size, const RectF& rect, const float* params,
            const float* textureMatrix) {
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, size);
    content.SetModelRect(rect);
    if (params)
        content.SetParamVector(params);
    if (textureMatrix)
        content.SetTextureMatrix(textureMatrix);
    FrameAddContent(frame, content);
}

// Gives null when no path can be made from the id. The caller releases the result.
CIGrMaterial* FileArt(uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(fileId, path) ? UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED) : nullptr;
}

void Release(CIGrMaterial* material) {
    if (material)
        RefCountPtrRelease(material);
}

}  // namespace

// The first id is the colour image and the second the mask. Null if either has no path; otherwise
// the caller releases the material.
CIGrMaterial* CharSelectWipeMaterial(const uint32_t fileIds[2]) {
    wchar colour[FILE_ID_PATH_CHARS];
    wchar mask[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(fileIds[0], colour) || !FileMakeIdPath(fileIds[1], mask))
        return nullptr;
    return UiGetMaterialCache()->GetMaterial(colour, mask, UI_SHADER_WIPE);
}

void CharSelectDrawWipe(FrameId frameId, const uint32_t fileIds[2], const CWipeTransition& wipe, uint32_t layer,
                        Vec2 materialSize, const RectF& rect) {
    CIGrMaterial* material = CharSelectWipeMaterial(fileIds);
    float params[4];
    AddArt(frameId, layer, material, materialSize, rect, wipe.GetShaderParams(params), nullptr);
    Release(material);
}

// Stacks the entry by layer number, not by call order: map art on 0, portrait on 1, both wipes on
// 2 and the banner on 3. The banner is therefore above the wipes although it is added before them.
void CCharSelectItem::BuildContent(const FrameBuildContentRec& rec) {
    const FrameId id = ThisFrame();
    const RectF& r = rec.content;
    // An empty slot has no map. It falls back to the plain art, as does a map without a selection
    // image.
    const auto* map = m_name[0] ? Content::ContentDefCast<Content::CMapDef>(ContentContext()->GetMapDef(m_summary.mapId))
                                : nullptr;
    const wchar* mapArt = map ? map->GetFileCharSelectImage().str : nullptr;
    CIGrMaterial* background = mapArt && *mapArt ? UiGetMaterialCache()->GetMaterial(mapArt, UI_SHADER_TEXTURED)
                                                 : FileArt(ART_NO_MAP);
    float turned[12];
    AddArt(id, 0, background, {MAP_ART_SIZE, MAP_ART_SIZE}, r, nullptr, UiUvRotateQuarter(turned, 1));
    Release(background);
    // The inset is taken from each side, so an entry 128 wide gets a portrait 112 wide. The entry
    // keeps m_portrait until its destructor, so unlike the other materials it is not released
    // here.
    AddArt(id, 1, m_portrait, {static_cast<float>(CHAR_SELECT_PORTRAIT_SIZE), static_cast<float>(CHAR_SELECT_PORTRAIT_SIZE)},
           {r.x0 + PORTRAIT_INSET, r.y0 + PORTRAIT_INSET, r.x1 - PORTRAIT_INSET, r.y1 - PORTRAIT_INSET}, nullptr, nullptr);
    if (m_preview) {
        CIGrMaterial* banner = FileArt(ART_BANNER);
        AddArt(id, 3, banner, {BANNER_WIDTH, BANNER_HEIGHT},
               {r.x0 + BANNER_LEFT, r.y0 + BANNER_BOTTOM, r.x0 + BANNER_LEFT + BANNER_WIDTH, r.y0 + BANNER_BOTTOM + BANNER_HEIGHT},
               nullptr, nullptr);
        Release(banner);
    }
    CharSelectDrawWipe(id, CHAR_SELECT_ART_SELECTION_WIPE, m_selectionWipe, 2, {MAP_ART_SIZE, MAP_ART_SIZE}, r);
    CharSelectDrawWipe(id, CHAR_SELECT_ART_HOVER_WIPE, m_hoverWipe, 2, {MAP_ART_SIZE, MAP_ART_SIZE}, r);
}

void CCharSelectItem::OnMouseOver(bool entering) {
    // The tooltip is made on the first visit and then kept; a second child with the same code is
    // never added.
    if (entering && m_name[0] && !FrameGetChild(ThisFrame(), ENTRY_CHILD_TOOLTIP)) {
        wchar shown[CHAR_SELECT_NAME_CHARS];
        // The text goes into a coded string, where control characters in a name would act as
        // markers. The copy leaves them out, while m_name stays whole for comparing.
        CharSelectDisplayName(m_name, shown);
        const wchar* text = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, shown)});
        CtlDialogCreateDefault(ThisFrame(), ENTRY_CHILD_TOOLTIP, 0, CtlTextProc, text);
    }
    // Empty slots react to the mouse as well; only the tooltip needs a name.
    m_hoverWipe.SetState(entering ? WIPE_STATE_IN : WIPE_STATE_OUT);
}

void CCharSelectItem::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Update(seconds[0]);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>()) {
                // Only the lowest bit of the field tells a double click.
                if (ICharSelectItemNotify* owner = Owner())
                    owner->OnItemClicked(ThisFrame(), (mouse->doubleClick & 1) != 0);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            OnMouseOver(p1.Value() != 0);
            break;
        default:
            break;
    }
}

}  // namespace Ui

int32_t CharSelectListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCharSelectList::Proc(hdr, p1, p2);
}

// TakeEntry hands this procedure to the grid, which makes each slot a CCharSelectItem.
int32_t CharSelectItemProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCharSelectItem::Proc(hdr, p1, p2);
}
