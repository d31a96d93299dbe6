// The loading screen of views 12 and 14: the map's loading picture in a
// border, the map's name, a progress bar and the description (the current
// quest step's text on that map, else the map's own).

#include "Game/Ui/Scenes/UiScenes.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/View/View.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

// No child's frame id is stored; each is looked up by its code when needed. The two descriptions
// have separate codes so that a quest text can fade in while the map's text fades out.
enum : int32_t {
    CHILD_PROGRESS = 1,
    CHILD_TIP = 2,
    CHILD_NAME = 3,
    CHILD_DESCRIPTION = 4,
    CHILD_QUEST_DESCRIPTION = 5,
};
constexpr int32_t BAR_CHILD_PERCENT = 0;

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t PERCENT_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr int32_t CHILD_ORDER = 1;
constexpr uint32_t TIP_COLOR = 0xFF7F7F7F;
constexpr uint32_t TEXT_COLOR = 0xFFFFFFFF;
constexpr int32_t STYLE_TIP = 14;
constexpr int32_t STYLE_NAME = 2;
constexpr int32_t STYLE_BODY = 20;
constexpr uint32_t PERCENT_FORMAT = 0x40;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_PERCENT = 48005;
constexpr float DESCRIPTION_FADE_SECONDS = 2.0f;

constexpr float PICTURE_WIDTH = 1024.0f;
constexpr float PICTURE_HEIGHT = 512.0f;
constexpr float TEXT_BLOCK_MIN = 140.0f;
constexpr float TEXT_BLOCK_WIDTH = 640.0f;
constexpr float TEXT_GAP = 8.0f;
constexpr float TEXT_BLOCK_PAD = 16.0f;
constexpr float PICTURE_TOP_GAP = 20.0f;
// The border's outer edge lies 12 units outside the picture and its strips are 32 wide, so they
// cover the outer 20 units of the picture.
constexpr float BORDER_GROW = 12.0f;
constexpr float BORDER_WIDTH = 32.0f;
constexpr float BAR_HEIGHT = 32.0f;

constexpr uint32_t ART_BORDER = 54507;
constexpr uint32_t ART_BAR = 54504;
constexpr uint32_t ART_FILL = 54505;
constexpr uint32_t ART_FILL_MASK = 54506;
constexpr uint32_t SHADER_BORDER = 5;
constexpr uint32_t SHADER_FILL = 39;

constexpr float SPRING_SMOOTH_TIME = 50.0f;
// The target is short of 1, so elapsed time alone heads for 95 percent; the share of ready models
// can carry the bar further.
constexpr float SPRING_TARGET = 0.95f;

// Returns 0 when the frame cannot be made. A null codedText leaves the text unset.
FrameId CreateText(FrameId parent, int32_t code, uint32_t styles, int32_t style, const wchar* codedText) {
    const FrameId text = FrameCreate(parent, styles, code, CtlTextProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    if (codedText)
        CtlTextSetText(text, codedText);
    FrameSetZOrder(text, CHILD_ORDER);
    return text;
}

// A material of one art file, or null when the file id has no path.
CIGrMaterial* ArtMaterial(uint32_t fileId, uint32_t shader) {
    wchar path[FILE_ID_PATH_CHARS];
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!cache || !FileMakeIdPath(fileId, path))
        return nullptr;
    return cache->GetMaterial(path, shader);
}

// Takes over the caller's reference to material and releases it after adding the quad, so the
// result of a cache call can be passed straight in and must not be used afterwards. A null
// material draws nothing.
void AddQuad(FrameId frame, uint32_t layer, CIGrMaterial* material, Vec2 dims, const RectF& rect,
             const float* params = nullptr, const float* textureMatrix = nullptr) {
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, dims);
    content.SetModelRect(rect);
    if (params)
        content.SetParamVector(params);
    if (textureMatrix)
        content.SetTextureMatrix(textureMatrix);
    FrameAddContent(frame, content);
    RefCountPtrRelease(material);
}

// The map value the bar compares with the one it saw at creation.
uint32_t CurrentMapValue() {
    const NMap::CMap* map = MapThunkGetMap();
    // 0 stands for no map, which is why the bar also asks for the map itself before it trusts a
    // changed value.
    return map ? map->GetClientValue() : 0;
}

}  // namespace

namespace Ui::GameLoad {

// The frame starts with at most the tip. The map-entered message brings the map id, and with it
// the name, bar, description and picture; later quest notices can replace the description. Layout
// and Draw both take the picture's place from PictureRect, so the text block and the picture stay
// in step.
class CGameLoadFrame final : public TCtlInstance<CGameLoadFrame>,
                             public CharClient::IContextNotify,
                             public CharClient::IQuestMgrNotify {
public:
    CGameLoadFrame();
    ~CGameLoadFrame();
    CGameLoadFrame(const CGameLoadFrame&) = delete;
    CGameLoadFrame& operator=(const CGameLoadFrame&) = delete;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // CharClient::IContextNotify
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) override;
    void OnQuestMgrReset(CharClient::CQuestMgr* questMgr) override;

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void OnMapArrived(uint32_t mapId);
    void RefreshDescription();
    void LeaveQuestMgr();
    RectF PictureRect(const RectF& area) const;
    void Layout(const FrameLayoutRec& rec);
    void Draw(const FrameBuildContentRec& rec);

    // Null until a map with a definition arrives, and again after one without. RefreshDescription
    // does nothing while it is null.
    const Content::CMapDef* m_mapDef = nullptr;
    // Set only while this frame is registered with that manager; LeaveQuestMgr ends both together.
    CharClient::CQuestMgr* m_questMgr = nullptr;
    // Texture offsets of the border strips in the order left, right, bottom, top. They are picked
    // once in the constructor, so redraws show the same border.
    float m_borderOffsets[4];
};

// Shows the larger of two estimates, one driven by time and one by the share of ready models. The
// shown value only rises.
class GlProgressBar final : public TCtlInstance<GlProgressBar> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Update(float seconds);
    void Draw(const FrameBuildContentRec& rec);

    // A fraction up to 1, not a percentage. It starts below 0 so that even a first estimate of 0
    // counts as progress and sets the text.
    float m_percentDone = -1.0f;
    CSpringDamper m_spring{SPRING_SMOOTH_TIME, 0.0f, SPRING_TARGET, 0.0f};
    // The map value at creation. While the current value equals it, the new map is not in place
    // and the model counts are left out.
    uint32_t m_mapValue = 0;
};

CGameLoadFrame::CGameLoadFrame() {
    if (CharClient::CContext* chars = CharClientContext())
        chars->AddNotify(this);
    for (float& offset : m_borderOffsets)
        offset = RandomUnitFloat();
}

// Both notifiers hold a pointer to this frame, so both registrations have to end before it goes
// away.
CGameLoadFrame::~CGameLoadFrame() {
    if (CharClient::CContext* chars = CharClientContext())
        chars->RemoveNotify(this);
    LeaveQuestMgr();
}

void CGameLoadFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // With the demo flag set there is no tip child, so Layout has to look for it first.
    if (!ParamGetFlag(PARAM_FLAG_DEMO)) {
        if (const FrameId tip = CreateText(id, CHILD_TIP, CHILD_STYLES, STYLE_TIP, u""))
            FrameSendMsg(tip, CTL_TEXT_MSG_SET_TEXT_COLOR, &TIP_COLOR, nullptr);
    }
    FrameSetInputGated(id, false);
    // OnMapArrived runs on this message; without the registration the screen would get no name,
    // bar or description.
    FrameRegisterMsg(id, VIEW_MSG_MAP_ENTERED);
}

// Does nothing when no manager is held, so callers need not check first.
void CGameLoadFrame::LeaveQuestMgr() {
    if (m_questMgr)
        m_questMgr->UnregisterNotify(this);
    m_questMgr = nullptr;
}

void CGameLoadFrame::OnControlledPlayerChanged(CharClient::CPlayer* previous) {
    (void)previous;
    // The old manager is left before m_questMgr is overwritten; otherwise the registration with it
    // could no longer be undone.
    LeaveQuestMgr();
    const CharClient::CContext* chars = CharClientContext();
    // A quest manager takes observers once the server has reported it.
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    m_questMgr = player && player->IsQuestMgrReported() ? player->GetQuestMgr() : nullptr;
    if (m_questMgr)
        m_questMgr->RegisterNotify(this);
    RefreshDescription();
}

void CGameLoadFrame::OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) {
    (void)previousQuest;
    // The frame registers with one manager at a time, so a notice from another means the
    // registrations are out of step.
    ASSERTMSG(m_questMgr == questMgr, "m_questMgr == questMgr");
    RefreshDescription();
}

// Drops the manager but does not refresh, so the description on screen stays until a later notice.
void CGameLoadFrame::OnQuestMgrReset(CharClient::CQuestMgr* questMgr) {
    ASSERTMSG(m_questMgr == questMgr, "m_questMgr == questMgr");
    LeaveQuestMgr();
}

// Can run more than once: name and bar are made only when absent, while the definition and
// description are taken anew.
void CGameLoadFrame::OnMapArrived(uint32_t mapId) {
    const FrameId id = ThisFrame();
    Content::IContext* content = ContentContext();
    m_mapDef = content ? Content::ContentDefCast<Content::CMapDef>(content->GetMapDef(mapId)) : nullptr;
    if (!m_mapDef) {
        // The map id comes with the travel the server asked for.
        LogPrintf(LOG_ERROR, "Ui: the map %u to load has no definition", mapId);
    } else {
        const wchar* name = ContentTextToString(m_mapDef->m_TextName);
        // The text control takes coded text, so the plain m_MapName is wrapped as a literal
        // argument when the definition has no usable text name.
        if ((!name || !*name) && m_mapDef->m_MapName.str && *m_mapDef->m_MapName.str)
            name = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, m_mapDef->m_MapName.str)});
        if (name && *name && !Child(CHILD_NAME)) {
            if (const FrameId text = CreateText(id, CHILD_NAME, CHILD_STYLES, STYLE_NAME, name))
                FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &TEXT_COLOR, nullptr);
        }
        RefreshDescription();
    }
    // This stands outside the branch above: the bar appears even for a map without a definition.
    if (!Child(CHILD_PROGRESS)) {
        const FrameId bar = FrameCreate(id, CHILD_STYLES, CHILD_PROGRESS, UiGameLoadProgressBarProc, nullptr);
        FrameSetZOrder(bar, CHILD_ORDER);
    }
    // Draw reads the picture's file from m_mapDef, which has just changed.
    FrameInvalidateContent(id);
}

// Picks the active goal's loading text when that goal lies on the map being loaded, else the map's
// own text, then updates the child that shows that kind of text or makes it.
void CGameLoadFrame::RefreshDescription() {
    if (!m_mapDef)
        return;
    const wchar* text = nullptr;
    bool quest = false;
    if (const CharClient::CQuest* active = m_questMgr ? m_questMgr->GetActiveQuest() : nullptr) {
        const Content::CQuestGoal* goal = active->GetActiveGoal();
        // The goal must point at this very definition's header; a quest on another map leaves the
        // map's own text in use.
        if (goal && goal->GetMap() == &m_mapDef->m_header) {
            uint32_t textId = 0;
            goal->GetTextMapLoad(&textId);
            text = ContentTextToString(textId);
            // Set even when the goal's text turns out empty. The map's text then does not step in,
            // and the check below leaves the screen unchanged.
            quest = true;
        }
    }
    if (!quest)
        text = ContentTextToString(m_mapDef->m_TextLoading);
    if (!text || !*text)
        return;
    const FrameId id = ThisFrame();
    if (quest) {
        if (const FrameId existing = Child(CHILD_QUEST_DESCRIPTION)) {
            CtlTextSetText(existing, text);
        } else if (const FrameId added = CreateText(id, CHILD_QUEST_DESCRIPTION, CHILD_STYLES, STYLE_BODY, text)) {
            // Only a newly made quest text fades in; a changed text in an existing child switches
            // at once.
            FrameFadeOpacity(added, FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, DESCRIPTION_FADE_SECONDS);
        }
        // The map's text removes itself at the end of its fade, so for two seconds both
        // descriptions exist.
        if (const FrameId map = Child(CHILD_DESCRIPTION))
            FrameFadeOpacity(map, FRAME_FADE_DESTROY, 1.0f, 0.0f, DESCRIPTION_FADE_SECONDS);
    } else if (const FrameId existing = Child(CHILD_DESCRIPTION)) {
        CtlTextSetText(existing, text);
    } else {
        CreateText(id, CHILD_DESCRIPTION, CHILD_STYLES, STYLE_BODY, text);
    }
    // The text's height moves the picture, so a changed text needs a new layout and not just a
    // redraw.
    FrameInvalidateLayout(id);
}

// Adds up the text block's height and lets UiGameLoadPictureRect fit the picture under it. A
// description of 60, a name of 30 and a bar of 32 give 60 + 8 + 30 + 8 + 32 = 138.
RectF CGameLoadFrame::PictureRect(const RectF& area) const {
    float h = 0.0f;
    // While both descriptions exist the map's text is the one measured, so the quest text's height
    // counts only once the other is gone.
    const FrameId description = Child(CHILD_DESCRIPTION) ? Child(CHILD_DESCRIPTION) : Child(CHILD_QUEST_DESCRIPTION);
    // Measured at the width Layout leaves for it, with no limit on height, so that line wrapping
    // is counted.
    if (description)
        h += FrameMeasureNativeSize(description, {TEXT_BLOCK_WIDTH, FRAME_SIZE_UNLIMITED}).y + TEXT_GAP;
    if (const FrameId name = Child(CHILD_NAME))
        h += FrameGetNativeSize(name).y + TEXT_GAP;
    if (const FrameId bar = Child(CHILD_PROGRESS))
        h += FrameGetNativeSize(bar).y;
    return UiGameLoadPictureRect(area, h);
}

void CGameLoadFrame::Layout(const FrameLayoutRec& rec) {
    RectF area = rec.content;
    if (const FrameId tip = Child(CHILD_TIP)) {
        // The tip is placed in a copy of the area, so it takes no room from the stacked texts.
        RectF margins = area;
        FramePlaceInMargins(tip, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    }
    RectF below = area;
    below.y1 = PictureRect(area).y0;
    // When the picture does not fit, PictureRect is all zeros. An area starting at y 0 then leaves
    // no height here, and the remaining children are not placed.
    if (below.x1 <= below.x0 || below.y1 <= below.y0)
        return;
    constexpr uint32_t PLACE_STACKED =
        FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &below, TEXT_GAP);
    // The name is placed before the sides are drawn in, so it can use the full width.
    if (const FrameId name = Child(CHILD_NAME))
        FramePlaceInMargins(name, PLACE_STACKED, &below, nullptr);
    // Centres a column of 640 units for bar and description: a width of 1280 leaves 320 on each
    // side.
    const float edge = (rec.width - TEXT_BLOCK_WIDTH) / 2.0f;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, &below, edge);
    if (const FrameId bar = Child(CHILD_PROGRESS))
        FramePlaceInMargins(bar, PLACE_STACKED, &below, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &below, TEXT_GAP);
    for (int32_t code : {CHILD_DESCRIPTION, CHILD_QUEST_DESCRIPTION})
        if (const FrameId text = Child(code))
            FramePlaceInMargins(text, PLACE_STACKED, &below, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, &below, -edge);
    // The picture and border follow the same measurements as the children, so they are redrawn
    // after each completed layout.
    FrameInvalidateContent(ThisFrame());
}

// Paints from back to front: black on layer 0, the picture on 1 and the border on 2. Without a
// known map the border still appears, around an empty picture.
void CGameLoadFrame::Draw(const FrameBuildContentRec& rec) {
    const FrameId id = ThisFrame();
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!cache)
        return;
    const RectF area = rec.content;
    const uint8_t black[4] = {0, 0, 0, 255};
    if (CIGrMaterial* background = cache->GetSolidMaterial(black, UI_SHADER_TEXTURED)) {
        FrameContentParams content;
        content.Init();
        content.SetLayer(0);
        content.SetMaterialDefault(background);
        content.SetModelRect(area);
        FrameAddContent(id, content);
        RefCountPtrRelease(background);
    }
    const RectF picture = PictureRect(area);
    if (m_mapDef) {
        const wchar* file = m_mapDef->m_FileLoadingImage.str;
        if (file && *file)
            AddQuad(id, 1, cache->GetMaterial(file, UI_SHADER_TEXTURED), {PICTURE_WIDTH, PICTURE_HEIGHT}, picture);
    }
    const RectF g = {picture.x0 - BORDER_GROW, picture.y0 - BORDER_GROW, picture.x1 + BORDER_GROW,
                     picture.y1 + BORDER_GROW};
    // One border art serves all four sides, turned by quarter turns. The random offset lies along
    // each strip's long side: y for the upright strips, x for the flat ones.
    const struct {
        RectF rect;
        Vec3 translation;
        uint32_t quarterTurns;
    } STRIPS[] = {
        {{g.x0, g.y0, g.x0 + BORDER_WIDTH, g.y1}, {0.0f, m_borderOffsets[0], 0.0f}, 3},
        {{g.x1 - BORDER_WIDTH, g.y0, g.x1, g.y1}, {0.0f, m_borderOffsets[1], 0.0f}, 1},
        {{g.x0, g.y1 - BORDER_WIDTH, g.x1, g.y1}, {m_borderOffsets[2], 0.0f, 0.0f}, 2},
        {{g.x0, g.y0, g.x1, g.y0 + BORDER_WIDTH}, {m_borderOffsets[3], 0.0f, 0.0f}, 0},
    };
    // AddQuad skips the parameter vector when given null; passing this array sets an explicit zero
    // vector.
    const float zero[4] = {};
    for (const auto& strip : STRIPS) {
        Mat34 translation;
        Mat34 rotation;
        Mat34 matrix;
        MathMat34FromTranslation(&translation, strip.translation);
        UiUvRotateQuarter(rotation.m, strip.quarterTurns);
        MathMat34Multiply(&matrix, translation, rotation);
        // Each strip fetches the material anew because AddQuad gives up one reference per call.
        AddQuad(id, 2, ArtMaterial(ART_BORDER, SHADER_BORDER), {PICTURE_WIDTH, BORDER_WIDTH}, strip.rect, zero,
                matrix.m);
    }
}

void CGameLoadFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
    }
}

void CGameLoadFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == VIEW_MSG_MAP_ENTERED) {
        if (const uint32_t* mapId = p1.As<const uint32_t>())
            OnMapArrived(*mapId);
    }
}

void GlProgressBar::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // Must be taken at creation, before the map changes, as Update compares against it.
    m_mapValue = CurrentMapValue();
    // The advance message drives Update; without it the bar would not move.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    const FrameId text = FrameCreate(id, PERCENT_STYLES, BAR_CHILD_PERCENT, CtlTextProc, nullptr);
    CtlTextSetStyle(text, STYLE_BODY);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &TEXT_COLOR, nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, PERCENT_FORMAT, nullptr);
}

// With the spring at 0.40 and 150 of 200 live models ready, the estimate is 0.75; with 60 ready it
// stays 0.40, as 0.30 is lower.
void GlProgressBar::Update(float seconds) {
    m_spring.Update(seconds);
    float estimate = m_spring.m_value;
    const ModelCounters models = ModelGetCounters();
    IAvContext* agentViews = AgentViewContext();
    const uint32_t loadPhaseModels = agentViews ? agentViews->GetLoadRequestCount() : 0;
    // The ratio counts only when live models outnumber the load requests and another map than the
    // one at creation is in place. Being above an unsigned count also means liveModels is at least
    // 1, so the division has no zero divisor.
    if (models.liveModels > loadPhaseModels && MapThunkGetMap() && CurrentMapValue() != m_mapValue)
        estimate = std::max(estimate, static_cast<float>(models.readyModels) / static_cast<float>(models.liveModels));
    estimate = std::min(estimate, 1.0f);
    // The ratio can fall when more models become live. Returning here keeps the bar from moving
    // back and spares a redraw when nothing has changed.
    if (m_percentDone >= estimate)
        return;
    m_percentDone = estimate;
    const FrameId id = ThisFrame();
    FrameInvalidateContent(id);
    // Rounded to the nearest whole number: 0.746 shows as 75.
    const uint32_t percent = static_cast<uint32_t>(std::lround(estimate * 100.0f));
    CtlTextSetText(FrameGetChild(id, BAR_CHILD_PERCENT),
                   TextEncodeIdArgs(TEXT_PERCENT, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, percent)}));
}

void GlProgressBar::Draw(const FrameBuildContentRec& rec) {
    const FrameId id = ThisFrame();
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!cache)
        return;
    const RectF rect = {0.0f, 0.0f, rec.width, rec.height};
    AddQuad(id, 1, ArtMaterial(ART_BAR, UI_SHADER_TEXTURED), {PICTURE_WIDTH, BAR_HEIGHT}, rect);
    // Update caps the value at 1; the starting value of -1 passes too, for a draw before the first
    // update.
    ASSERTMSG(m_percentDone <= 1.0f, "m_percentDone <= 1.0f");
    wchar fill[FILE_ID_PATH_CHARS];
    wchar mask[FILE_ID_PATH_CHARS];
    // When either path is missing the bar's background stays, without a fill.
    if (!FileMakeIdPath(ART_FILL, fill) || !FileMakeIdPath(ART_FILL_MASK, mask))
        return;
    float params[4];
    cache->GetClampedParams(params, m_percentDone);
    // The fill quad covers the whole bar at every stage; progress reaches the shader through
    // params and not through the quad's width.
    AddQuad(id, 2, cache->GetMaterial(fill, mask, SHADER_FILL), {PICTURE_WIDTH, BAR_HEIGHT}, rect, params);
}

void GlProgressBar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const FrameId text = FrameGetChild(ThisFrame(), BAR_CHILD_PERCENT);
                FrameSetPlacement(text, {rec->width, 0.0f}, FrameGetNativeSize(text));
            }
            break;
        case FRAME_MSG_ADVANCE:
            // The message carries an array of floats, and the second one is the elapsed time for
            // the spring.
            if (const float* times = p1.As<const float>())
                Update(times[1]);
            break;
        default:
            break;
    }
}

// Takes all the width offered and at most 32 units of height: 640 by 100 gives 640 by 32, and 640
// by 20 stays as it is.
int32_t GlProgressBar::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, std::min(query->availableHeight, BAR_HEIGHT)};
    return 0;
}

}  // namespace Ui::GameLoad

// Fits a 2:1 picture, centred, into what the text block and bottom gap leave. An area of 1280 by
// 720 with 100 units of text leaves y 140 to 700; the scale is 560 / 512, so the picture is 1120
// by 560 at x 80.
RectF UiGameLoadPictureRect(const RectF& area, float textHeight) {
    RectF r = area;
    // The block is never lower than 140 units: 100 units of text need 116 and get 140, while 200
    // get 216.
    r.y0 += std::max(textHeight + TEXT_BLOCK_PAD, TEXT_BLOCK_MIN);
    r.y1 -= PICTURE_TOP_GAP;
    // An area too small for block and gap yields an empty rectangle instead of one with negative
    // sides.
    if (r.x1 < r.x0 || r.y1 < r.y0)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float rw = r.x1 - r.x0;
    const float rh = r.y1 - r.y0;
    // The comparison comes down to rh > rw / 2: room taller than 2:1 is limited by its width,
    // other room by its height. For 1000 by 740 the scale is 1000 / 1024, giving 1000 by 500 with
    // 120 units free above and below.
    const float s = PICTURE_HEIGHT - rh < (PICTURE_WIDTH - rw) * 0.5f ? rw / PICTURE_WIDTH : rh / PICTURE_HEIGHT;
    const float w = PICTURE_WIDTH * s;
    const float ph = PICTURE_HEIGHT * s;
    const float x0 = r.x0 + (rw - w) * 0.5f;
    const float y0 = r.y0 + (rh - ph) * 0.5f;
    return {x0, y0, x0 + w, y0 + ph};
}

int32_t UiSceneGameLoadProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::GameLoad::CGameLoadFrame>::Proc(hdr, p1, p2);
}

int32_t UiGameLoadProgressBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::GameLoad::GlProgressBar>::Proc(hdr, p1, p2);
}
