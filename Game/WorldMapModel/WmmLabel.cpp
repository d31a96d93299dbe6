/*
 * Turns entries of the world map layout into labels on the map. A point of interest is a single
 * icon; the other kinds show text, which is decoded on demand and split into lines that are models
 * of their own, owned by the label. The first OnShow queues the renderer in m_pending and starts
 * the decode; TextResult passes the answer to OnText, which creates the lines, places them,
 * attaches them to the label's renderers and shows them where they were awaited. Waiting renderers
 * without lines therefore mean that a decode is outstanding, and it must be cancelled before the
 * label goes away.
 */
#include "Game/WorldMapModel/WmmLabel.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/Confidence/Confidence.h"
#include "Game/WorldMapModel/WmmGraphics.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmWorld.h"
#include "Services/Token/Token.h"

#include <algorithm>

namespace WorldMapModel {

namespace {

constexpr float POI_SIZE = 32.0f;
constexpr float WAITING_WIDTH = 250.0f;
constexpr float WAITING_HEIGHT = 50.0f;
constexpr uint64_t STYLE_WORLD_MAP_LABEL = TokenFromStringA("WORLD_MAP_LABEL");
constexpr uint64_t STYLE_HEADING_C_EM = TokenFromStringA("HEADING_C_EM");

// Passes requests on to the engine's text decoder. Cancel takes the same function and user data as
// Decode, and that pair is what names the request.
class CCodedText final : public ILabelText {
public:
    void Decode(const wchar* coded, WmmTextResultFunc result, void* userData) override {
        TextDecodeCoded(coded, result, userData);
    }
    void Cancel(WmmTextResultFunc result, void* userData) override { TextDecodeCancel(result, userData); }
};

CCodedText s_codedText;
ILabelText* s_labelText = &s_codedText;

}  // namespace

// One line.

CWorldMapLabelObjectText::CWorldMapLabelObjectText(CWorldMapLabel* parent, std::u16string text)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_LABEL, 0), m_parent(parent), m_text(std::move(text)) {
    // The line is a model with opacities of its own, so it copies the label's to fade in step with
    // it. The copy is made once; a later change to the label's values would not reach the line.
    float opacities[WORLD_MAP_ZOOM_LEVELS];
    for (uint32_t i = 0; i < WORLD_MAP_ZOOM_LEVELS; ++i)
        opacities[i] = parent->GetZoomOpacity(i);
    SetZoomOpacities(opacities);
    // Measured once, before scaling. The same style and text must be used again in CreateGrModel,
    // or the stored size would not fit the drawn text.
    WmmGraphics()->MeasureText(parent->GetTextStyle(), m_text.c_str(), static_cast<uint32_t>(m_text.size()),
                               &m_width, &m_height);
}

uint32_t CWorldMapLabelObjectText::GetColor() const {
    uint32_t argb;
    // IsLevelLine has to be tested first, because GetLevelColor asserts that the label is a map
    // label. Without a level colour the line falls back to the colour of its type.
    if (m_parent->IsLevelLine(this) && m_parent->GetLevelColor(&argb))
        return argb;
    switch (m_parent->GetLabelType()) {
    case WORLD_MAP_LABEL_TYPE_SECTOR:
        return WMM_LABEL_SECTOR_COLOR;
    case WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST:
        // A point of interest has no lines; never reached.
        LogPrintf(LOG_ERROR, "WorldMapModel: type != WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST fails");
        return WMM_LABEL_COLOR;
    default:
        return WMM_LABEL_COLOR;
    }
}

void CWorldMapLabelObjectText::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    out[0] = m_position[0];
    out[1] = m_position[1];
}

float CWorldMapLabelObjectText::GetScale(Renderer* renderer) {
    return m_parent->GetScale(renderer);
}

CIGrModel* CWorldMapLabelObjectText::CreateGrModel(Renderer* renderer) {
    (void)renderer;
    // The colour is fixed when the model is made; UpdateLevelColor changes models that already
    // exist.
    return WmmGraphics()->CreateText(m_parent->GetTextStyle(), m_text.c_str(), static_cast<uint32_t>(m_text.size()),
                                     m_width, m_height, GetColor());
}

// The label.

CWorldMapLabel::CWorldMapLabel(uint32_t labelType, const WmmLayoutEntry* layout, const WmmMapDef* mapDef)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_LABEL, 0), m_labelType(labelType), m_layout(layout), m_mapDef(mapDef) {
    ASSERTMSG(m_labelType < WORLD_MAP_LABEL_TYPES, "m_type < WORLD_MAP_LABEL_TYPES");
    ASSERTMSG(m_layout, "layout");
    SetZoomOpacities(m_layout->opacities);
    // Points of interest and sectors are placed later.
    if (m_labelType != WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST && m_labelType != WORLD_MAP_LABEL_TYPE_SECTOR) {
        const uint32_t* point = m_layout->labelPoint;
        // The point counts as unset only if both coordinates hold the marker. With one real
        // coordinate, say (marker, 100), the label is placed.
        if (point[0] != WMM_LABEL_POINT_UNSET || point[1] != WMM_LABEL_POINT_UNSET)
            SetPosition(static_cast<float>(point[0]), static_cast<float>(point[1]));
    }
}

CWorldMapLabel::CWorldMapLabel(const WmmFloorLayout* floor)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_CONTINENT_FLOOR, floor, nullptr) {}

// A null map is passed on as null, so the layout assertion in the shared constructor can report it
// before anything reads from it.
CWorldMapLabel::CWorldMapLabel(const WmmMapLayout* map)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_MAP, map, map ? map->mapDef : nullptr) {
    ASSERTMSG(m_mapDef, "mapDef");
    // Read when the label is created; BuildText later uses it to choose the text.
    m_discovered = WmmWorld()->IsAnySectorDiscovered(m_mapDef->id);
}

CWorldMapLabel::CWorldMapLabel(const WmmMapDef* mapDef, const WmmPoiLayout* pointOfInterest)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST, pointOfInterest, mapDef) {
    ASSERTMSG(m_mapDef, "m_pointOfInterestData->mapDef");
}

CWorldMapLabel::CWorldMapLabel(const WmmRegionLayout* region)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_REGION, region, nullptr) {}

CWorldMapLabel::CWorldMapLabel(const WmmMapDef* mapDef, const WmmSectorLayout* sector)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_SECTOR, sector, mapDef) {
    ASSERTMSG(m_mapDef, "m_sectorData->mapDef");
}

CWorldMapLabel::~CWorldMapLabel() {
    // The outstanding decode holds this label as its user data, so it must be cancelled or the
    // answer would arrive at a destroyed object.
    if (m_objects.empty() && !m_pending.empty())
        WmmLabelText()->Cancel(&TextResult, this);
    DestroyLines();
}

void CWorldMapLabel::DestroyLines() {
    for (CWorldMapLabelObjectText* line : m_objects) {
        // Removing a renderer shortens the list, so the loop takes the first one until none is
        // left. The line is detached everywhere before it is deleted.
        while (line->RendererCount())
            line->RemoveRenderer(line->RendererAt(0));
        delete line;
    }
    m_objects.clear();
    // Pointed at one of the deleted lines; UpdateLevelColor relies on null to know there is none.
    m_levelText = nullptr;
}

// The type is tested first because floor and region labels have no map definition. A level bound
// of 0 means no range, so 0 to 20 gives a label with the name alone.
bool CWorldMapLabel::HasLevelRange() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_MAP && m_mapDef->levelMin != 0 && m_mapDef->levelMax != 0;
}

std::u16string CWorldMapLabel::BuildText() const {
    const std::u16string name = ContentTextToString(GetNameTextId());
    if (!HasLevelRange())
        return name;
    const uint32_t textId = WmmLabelLevelTextId(m_discovered, m_mapDef->levelMin, m_mapDef->levelMax);
    // The result is still coded text with the name nested in it. For levels 10 to 20 the
    // parameters are the name, then 10 as number 1 and 20 as number 2.
    return TextEncodeIdArgs(textId, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.c_str()),
                                     TextParamNumber(1, m_mapDef->levelMin), TextParamNumber(2, m_mapDef->levelMax)});
}

uint64_t CWorldMapLabel::GetTextStyle() const {
    const bool placed =
        m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST || m_labelType == WORLD_MAP_LABEL_TYPE_SECTOR;
    // The map definition is read only for the two placed kinds, whose constructors require one;
    // for a floor or region label it is null.
    if (placed && (m_mapDef->flags & WMM_MAP_FLAG_EMPHASISED_LABELS))
        return STYLE_HEADING_C_EM;
    return STYLE_WORLD_MAP_LABEL;
}

bool CWorldMapLabel::GetLevelColor(uint32_t* argb) const {
    ASSERTMSG(m_labelType == WORLD_MAP_LABEL_TYPE_MAP, "GetLabelType() == WORLD_MAP_LABEL_TYPE_MAP");
    uint32_t level;
    // Without a controlled level there is nothing to compare, so argb must not be used when the
    // result is false.
    if (!WmmWorld()->GetControlledLevel(&level))
        return false;
    const uint32_t effective = WmmLabelEffectiveLevel(level, m_mapDef->levelMin, m_mapDef->levelMax);
    return ConfidenceColor(ConstCharLevelDifferenceKind(level, effective), argb);
}

void CWorldMapLabel::UpdateLevelColor() {
    uint32_t argb;
    // There is no level line before the text has arrived, after the lines are destroyed, or when
    // the map has no level range.
    if (!m_levelText || !GetLevelColor(&argb))
        return;
    for (uint32_t i = 0; i < m_levelText->RendererCount(); ++i) {
        // A renderer may have no model for the line yet; GetColor supplies the colour when one is
        // created.
        if (CIGrModel* model = m_levelText->GetGrModel(m_levelText->RendererAt(i)))
            WmmGraphics()->SetColor(model, argb);
    }
}

void CWorldMapLabel::SetPosition(float x, float y) {
    // A label is placed once; a second call fails here, even with the same coordinates.
    ASSERTMSG(!IsPositionSet(), "!IsPositionSet()");
    m_position[0] = x;
    m_position[1] = y;
    // The lines do not move here. The flag makes the next OnAddRenderer lay them out.
    m_layoutPending = true;
}

const WmmMapDef* CWorldMapLabel::GetMapDef() const {
    switch (m_labelType) {
    case WORLD_MAP_LABEL_TYPE_MAP:
    case WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST:
    case WORLD_MAP_LABEL_TYPE_SECTOR:
        return m_mapDef;
    default:
        return nullptr;
    }
}

uint32_t CWorldMapLabel::GetNameTextId() const {
    return m_layout->nameTextId;
}

bool CWorldMapLabel::IsPositionSet() const {
    return m_position[0] != WORLD_MAP_UNSET || m_position[1] != WORLD_MAP_UNSET;
}

// m_layout is a base pointer and the label type is the record of which layout it really is, so the
// cast is valid only after this test. The four getters below follow the same rule.
const WmmFloorLayout* CWorldMapLabel::GetContinentFloor() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_CONTINENT_FLOOR ? static_cast<const WmmFloorLayout*>(m_layout)
                                                               : nullptr;
}

const WmmMapLayout* CWorldMapLabel::GetMapLayout() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_MAP ? static_cast<const WmmMapLayout*>(m_layout) : nullptr;
}

const WmmPoiLayout* CWorldMapLabel::GetPointOfInterestLayout() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST ? static_cast<const WmmPoiLayout*>(m_layout)
                                                                 : nullptr;
}

const WmmRegionLayout* CWorldMapLabel::GetRegionLayout() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_REGION ? static_cast<const WmmRegionLayout*>(m_layout) : nullptr;
}

const WmmSectorLayout* CWorldMapLabel::GetSectorLayout() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_SECTOR ? static_cast<const WmmSectorLayout*>(m_layout) : nullptr;
}

void CWorldMapLabel::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    out[0] = m_position[0];
    out[1] = m_position[1];
}

float CWorldMapLabel::GetScale(Renderer* renderer) {
    return WmmLabelScale(m_labelType, renderer->GetIconScale());
}

void CWorldMapLabel::GetSize(float out[2], Renderer* renderer) {
    if (m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST) {
        // A point of interest keeps this size whatever the scale, unlike the text sizes below.
        out[0] = out[1] = POI_SIZE;
        return;
    }
    if (m_objects.empty()) {
        const float s = GetScale(renderer);
        out[0] = WAITING_WIDTH * s;
        out[1] = WAITING_HEIGHT * s;
        return;
    }
    // The width is that of the widest line and the height is the sum. Lines of 100 by 20 and 60 by
    // 20 at scale 0.5 give 50 by 20.
    out[0] = out[1] = 0.0f;
    for (CWorldMapLabelObjectText* line : m_objects) {
        const float s = line->GetScale(renderer);
        out[0] = std::max(out[0], line->GetWidth() * s);
        out[1] += line->GetHeight() * s;
    }
}

void CWorldMapLabel::Layout(Renderer* renderer) {
    ASSERTMSG(IsPositionSet(), "IsPositionSet()");
    if (m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
        return;
    float size[2];
    GetSize(size, renderer);
    float y = m_position[1] - size[1] / 2;
    for (CWorldMapLabelObjectText* line : m_objects) {
        const float lh = line->GetHeight() * line->GetScale(renderer);
        line->SetPosition(m_position[0], y + lh / 2);
        y += lh;
    }
    // Clearing this while there are no lines loses nothing: OnText lays out the new lines itself
    // or sets the flag again.
    m_layoutPending = false;
}

void CWorldMapLabel::OnShow(Renderer* renderer) {
    if (m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
        return;
    if (!m_objects.empty()) {
        for (CWorldMapLabelObjectText* line : m_objects)
            line->Show(renderer);
        return;
    }
    // Showing twice on one renderer without a hide or removal between would queue it twice.
    ASSERTMSG(std::find(m_pending.begin(), m_pending.end(), renderer) == m_pending.end(), "*iter != renderer");
    // Must come before the decode starts, since an immediate answer shows the lines on the
    // renderers found in this list.
    m_pending.push_back(renderer);
    // One decode serves all waiting renderers: the first starts it, and a second one, making the
    // size 2, just waits for the same answer.
    if (m_pending.size() == 1) {
        const std::u16string coded = BuildText();
        // The answer may come at once, and attach and show the lines.
        WmmLabelText()->Decode(coded.c_str(), &TextResult, this);
    }
}

// Static because the decoder takes a plain function; the label comes back through the user data.
void CWorldMapLabel::TextResult(void* userData, const wchar* text) {
    ASSERTMSG(userData, "label");
    static_cast<CWorldMapLabel*>(userData)->OnText(text);
}

void CWorldMapLabel::OnText(const wchar* text) {
    ASSERTMSG(text, "text");
    ASSERTMSG(m_objects.empty(), "m_objects.Count() == 0");
    for (std::u16string& line : WmmLabelSplitLines(text))
        m_objects.push_back(new CWorldMapLabelObjectText(this, std::move(line)));
    // The level range is taken to be in the last line. This must be set before the lines get
    // renderers, because GetColor asks for the level line when a model is created.
    if (HasLevelRange())
        m_levelText = m_objects.back();
    if (IsPositionSet()) {
        // Layout needs a renderer for its scale; without one it is put off until OnAddRenderer.
        if (RendererCount())
            Layout(RendererAt(0));
        else
            m_layoutPending = true;
    }
    // Renderers added while the text was awaited found no lines to attach, so the lines catch up
    // here, in the label's own layer.
    for (uint32_t i = 0; i < RendererCount(); ++i) {
        Renderer* renderer = RendererAt(i);
        const uint32_t layer = GetLayer(renderer);
        for (CWorldMapLabelObjectText* line : m_objects)
            line->AddRenderer(renderer, layer, 0.0f);
    }
    std::vector<Renderer*> pending;
    // Emptied before anything is shown, so a hide or removal from here on finds no waiting entry
    // and does not cancel a decode that has finished.
    pending.swap(m_pending);
    for (Renderer* renderer : pending) {
        for (CWorldMapLabelObjectText* line : m_objects)
            line->Show(renderer);
    }
    UpdateLevelColor();
}

void CWorldMapLabel::LeavePending(Renderer* renderer) {
    auto iter = std::find(m_pending.begin(), m_pending.end(), renderer);
    // Leaving early keeps the cancel below for renderers that were really waiting.
    if (iter == m_pending.end())
        return;
    m_pending.erase(iter);
    // The decode is shared, so it is cancelled only when the last waiting renderer leaves. With
    // two waiting, hiding one lets it run on for the other.
    if (m_pending.empty())
        WmmLabelText()->Cancel(&TextResult, this);
}

void CWorldMapLabel::OnRemoveRenderer(Renderer* renderer) {
    LeavePending(renderer);
    // The inner loop stops after the removal because the list it walks has changed. Lines gain and
    // lose renderers together, so the first line's count can stand for the rest in the check that
    // follows.
    for (CWorldMapLabelObjectText* line : m_objects) {
        for (uint32_t i = 0; i < line->RendererCount(); ++i) {
            if (line->RendererAt(i) == renderer) {
                line->RemoveRenderer(renderer);
                break;
            }
        }
    }
    // The text is fetched again on the next show.
    if (!m_objects.empty() && m_objects.front()->RendererCount() == 0)
        DestroyLines();
}

void CWorldMapLabel::OnHide(Renderer* renderer) {
    LeavePending(renderer);
    // Hidden lines are kept, so the next OnShow can show them without another decode.
    for (CWorldMapLabelObjectText* line : m_objects)
        line->Hide(renderer);
}

void CWorldMapLabel::OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) {
    (void)rotation;
    // Done before the lines are attached, so they join the renderer at their final positions.
    if (m_layoutPending && IsPositionSet())
        Layout(renderer);
    for (CWorldMapLabelObjectText* line : m_objects)
        line->AddRenderer(renderer, layer, 0.0f);
}

void CWorldMapLabel::OnRendererChanged(Renderer* renderer) {
    UpdateOpacity(renderer);
    // A single line needs no new layout, as its centre stays on the label at any scale: with y at
    // 100, a height of 20 gives 90 + 10 and a height of 40 gives 80 + 20.
    if (m_objects.size() > 1 && IsPositionSet())
        Layout(renderer);
    for (CWorldMapLabelObjectText* line : m_objects)
        line->UpdateOpacity(renderer);
}

CIGrModel* CWorldMapLabel::CreateGrModel(Renderer* renderer) {
    // Text labels have no model of their own; their lines create the visible ones.
    if (m_labelType != WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
        return nullptr;
    float size[2];
    GetSize(size, renderer);
    return WmmCreateIcon(WMM_TEX_POINT_OF_INTEREST, size[0], size[1]);
}

}  // namespace WorldMapModel

WorldMapModel::ILabelText* WmmLabelText() {
    return WorldMapModel::s_labelText;
}

// Null brings back the engine's decoder. The pointer is stored without ownership, so the object
// must outlive its use here. Switch while no decode is outstanding, because a cancel goes to
// whichever object is set at that time.
void WmmLabelTextSet(WorldMapModel::ILabelText* text) {
    WorldMapModel::s_labelText = text ? text : &WorldMapModel::s_codedText;
}
