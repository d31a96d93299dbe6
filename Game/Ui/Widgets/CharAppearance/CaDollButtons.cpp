/*
 * Shows the choices of an appearance option as a scrolling grid of rendered dolls, each wearing
 * the current appearance with one choice swapped in. SetOption binds the option once, creates a
 * doll per value and variant, and has Refresh give every doll its own edited copy of the
 * appearance bytes. A doll draws its composite into its own texture, again only when its
 * appearance or the device changed. Clicks go from the doll through OnDollClicked to the owner's
 * notify, while scroll clicks move a target that the advance messages follow. Dolls are known by
 * index, so CountChoices and Refresh must walk the choices in the same order.
 */
#include "Game/Ui/Widgets/CharAppearance/CaDollButtons.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharConst.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Composite/Data/CpsData.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharAppearance/CaShared.h"
#include "Game/Ui/Widgets/CharSelect/CsList.h"
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"

#include <algorithm>
#include <cmath>

namespace {

using Content::CCharCreateConfigOption;
using Content::CCharCreateConfigToken;

constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr int32_t CHILD_EMPTY = 0;
constexpr int32_t CHILD_BACK = 2;
constexpr int32_t CHILD_FORWARD = 3;
// Doll k has the child code 256 + k, which keeps the dolls clear of the fixed codes above.
constexpr int32_t FIRST_DOLL = 256;
constexpr uint32_t MOUSE_BUTTONS = 23;
constexpr uint32_t SOUND_DOLL = 19;
constexpr uint32_t TEXT_NO_CHOICES = 48969;
constexpr int32_t EMPTY_TEXT_STYLE = 9;
constexpr uint32_t EMPTY_TEXT_FORMAT = 0x40;
constexpr uint32_t EMPTY_COLUMNS = 3;
// The gap and insets are used both by PlaceDolls to position the dolls and by NativeSize to ask
// for room, so a change here moves both together.
constexpr float GRID_GAP = 10.0f;
constexpr float GRID_INSET_X = 15.0f;
constexpr float GRID_INSET_Y = 25.0f;
constexpr Vec2 SCROLL_BUTTON_SIZE = {64.0f, 128.0f};
// Twice the width of the button, so the arrow reaches past the button's outer edge.
constexpr float SCROLL_PICTURE_SIZE = 128.0f;
constexpr float DOLL_WIPE_SECONDS = 0.3f;
constexpr float DOLL_FRAME_GROW = 5.0f;
// The scroll buttons' arrows (plain and lit), the ones the mail reader
// pages with.
constexpr uint32_t ART_BACK = 111598;
constexpr uint32_t ART_BACK_HOVER = 111599;
constexpr uint32_t ART_FORWARD = 111600;
constexpr uint32_t ART_FORWARD_HOVER = 111601;

// Doll size modes.
constexpr uint32_t DOLL_BODY = 0;
constexpr uint32_t DOLL_HEAD = 1;
constexpr uint32_t DOLL_COMPOSITE_KIND = 11;
// Stands for the type in CountChoices while no option is bound. Zero would not do, since it is
// ADJUST_BEARD.
constexpr uint32_t DOLL_SORT_NONE = 0xFFFFFFFFu;

// Adjustment types with their own choice lists.
constexpr uint32_t ADJUST_BEARD = 0;
constexpr uint32_t ADJUST_BODY = 1;
constexpr uint32_t ADJUST_EARS = 3;
constexpr uint32_t ADJUST_FACE = 4;
constexpr uint32_t ADJUST_HAIR = 7;
constexpr uint32_t ADJUST_SKIN_PATTERN = 25;
// Unlike the ADJUST values above, these two are indexes into the appearance bytes, as
// AppearanceOptionIndexes returns them.
constexpr uint32_t APPEARANCE_FACE = 12;
constexpr uint32_t APPEARANCE_HAIR = 16;

// Both the doll and its container choose the doll height by this test, which keeps the texture and
// the grid cell the same size.
bool IsBodyDoll(uint32_t adjustmentType) {
    return adjustmentType == ADJUST_BODY || adjustmentType == ADJUST_SKIN_PATTERN;
}

// A zero token counts as one variant, so that choice still gets a doll.
uint32_t VariantsOf(uint64_t race, uint64_t token) {
    return token ? CompositeCountVariants(race, token) : 1;
}

}  // namespace

namespace Ui::CharAppearance {

// Works out which entry stands at each grid position. Positions run along the rows, as PlaceDolls
// lays them out, while entries run down the columns. For 7 entries and 3 rows there are 3 columns
// with heights 3, 2 and 2, and out becomes 0, 3, 5, 1, 4, 6, 2.
void DollGridOrder(uint32_t count, uint32_t rows, TFArray<int32_t>* out) {
    out->SetCount(count);
    // The plain order is also the final result for zero rows or a single column.
    for (uint32_t k = 0; k < count; ++k)
        (*out)[k] = static_cast<int32_t>(k);
    if (!count || !rows)
        return;
    const uint32_t columns = (count + rows - 1) / rows;
    if (columns <= 1)
        return;
    // The rows the columns really fill: with fewer entries than the grid
    // holds, every column is one shorter.
    const uint32_t filled = (count + columns - 1) / columns;
    // The number of columns that reach the last row; the others are one shorter. With 4 entries
    // and 3 rows there are 2 columns and 2 filled rows, so full is 4 - 2 * 1 = 2 and out is 0, 2,
    // 1, 3. The heights add up to count, so each position is written once.
    const uint32_t full = count - columns * (filled - 1);
    int32_t entry = 0;
    for (uint32_t column = 0; column < columns; ++column) {
        const uint32_t height = column < full ? filled : filled - 1;
        for (uint32_t row = 0; row < height; ++row)
            (*out)[row * columns + column] = entry++;
    }
}

//============================================================================
// Doll
//============================================================================

Vec2 CCharAppearanceDoll::GetSize() const {
    return {DOLL_WIDTH, m_sizeMode == DOLL_HEAD ? DOLL_HEAD_HEIGHT : DOLL_BODY_HEIGHT};
}

void CCharAppearanceDoll::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    FrameMouseEnable(id, MOUSE_BUTTONS);
    m_hoverWipe.Init();
    m_hoverWipe.Setup(DOLL_WIPE_SECONDS, DOLL_WIPE_SECONDS, nullptr);
    m_selectionWipe.Init();
    m_selectionWipe.Setup(DOLL_WIPE_SECONDS, DOLL_WIPE_SECONDS, nullptr);
    auto* notify = static_cast<ICharAppearanceDollNotify*>(GetNotify());
    // Must be known before the texture is created below, because GetSize depends on it. The
    // container therefore has to answer GetAdjustmentType while it is still creating its dolls.
    m_sizeMode = notify && IsBodyDoll(notify->GetAdjustmentType()) ? DOLL_BODY : DOLL_HEAD;
    m_scene = GrSceneCreate();
    m_camera = GrCameraCreateEx(0);
    if (m_camera && m_scene)
        GrCameraSetScene(m_camera, m_scene);
    m_light = GrLightShCreate();
    if (m_light && m_scene)
        m_light->SetScene(m_scene);
    // Without a device there is no texture: Render then returns at once and BuildContent draws
    // only the backdrop and the wipes.
    if (GrGetActiveDevice()) {
        const Vec2 size = GetSize();
        m_texture = GrTex2dCreateColorTarget({static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y)}, true);
        if (m_texture)
            m_picture = GrMaterialCreateTextured(m_texture, 1, 0, 0);
    }
    // The advance message drives both the wipes and Render.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
}

// Users are released before what they use: the composite, attached to m_scene by SetAppearance,
// goes first, the material before its texture, and the scene last.
void CCharAppearanceDoll::Teardown() {
    if (m_composite)
        m_composite->Release();
    m_composite = nullptr;
    if (m_picture)
        RefCountPtrRelease(m_picture);
    if (m_texture)
        m_texture->Release();
    if (m_light) {
        m_light->SetScene(nullptr);
        m_light->Release();
    }
    if (m_camera)
        m_camera->Release();
    if (m_scene)
        m_scene->Release();
}

// Builds the composite on the first call and updates it on later ones. The value and variant are
// kept as the doll's identity, which a click reports and Refresh compares with the character's
// current choice.
void CCharAppearanceDoll::SetAppearance(const uint8_t* data, uint32_t value, uint32_t variant) {
    m_value = value;
    m_variant = variant;
    Composite::CompositeAppearanceData record;
    ConstCharExpandAppearance(data, &record);
    // A composite is not carried over to another race. Dropping it here sends the code below down
    // the path that creates a new one.
    if (m_composite && record.raceToken != m_composite->GetRaceToken()) {
        LogPrintf(LOG_ERROR, "CharAppearance: a doll's race changed "
                             "(compositeAppearanceData.raceToken == m_composite->GetRaceToken())");
        m_composite->Release();
        m_composite = nullptr;
    }
    if (m_composite) {
        m_composite->SetAppearance(record);
        // Once something has been drawn, the old picture may stay up while the updated composite
        // is getting ready.
        m_keepPicture = m_renders > 0;
    } else {
        // A new composite has no picture of its own yet, so Render clears the texture until the
        // first draw.
        m_keepPicture = false;
        m_composite = CompositeContext()->CreateComposite(record, DOLL_COMPOSITE_KIND);
        if (m_composite) {
            // Just race and sex are filled in; they are what the default parts are chosen from
            // here, and the other fields stay zero.
            CharSummary summary = {};
            summary.race = data[APPEARANCE_RACE];
            summary.sex = data[APPEARANCE_SEX];
            CharSelectApplyDefaultParts(m_composite, summary);
            m_composite->PlayAnimation(CHAR_PREVIEW_IDLE_ANIMATION, 1, CHAR_PREVIEW_DEFAULT_START);
            if (m_scene)
                m_composite->AttachToScene(m_scene);
        }
    }
    // Set on both paths, because the texture still shows the earlier appearance or nothing.
    m_renderDue = true;
}

// Sets only the wipe's direction; the ring then moves with the advance messages.
void CCharAppearanceDoll::SetSelected(bool selected) {
    m_selected = selected;
    m_selectionWipe.SetState(selected ? WIPE_STATE_IN : WIPE_STATE_OUT);
}

void CCharAppearanceDoll::SetActive(bool active) {
    if (m_composite)
        m_composite->SetPriority(active ? Composite::COMPOSITE_PRIORITY_NORMAL : Composite::COMPOSITE_PRIORITY_LOW);
}

// Runs on every advance message, but draws the composite only when a render is due, so an
// unchanged doll costs no scene render.
void CCharAppearanceDoll::Render() {
    if (!m_texture)
        return;
    if (FrameIsShown(ThisFrame()) && m_composite && !m_composite->IsLoading() && m_composite->IsReady()) {
        // A device reset can lose the contents of a render target, so a changed count makes the
        // picture due again even though the appearance is the same.
        const uint32_t resets = GrGetDeviceResetCount();
        if (resets != m_resetCount) {
            m_resetCount = resets;
            m_renderDue = true;
        }
        if (m_renderDue) {
            m_renderDue = false;
            ++m_renders;
            const Vec2 size = GetSize();
            CharAppearancePreviewRender(m_composite, m_sizeMode == DOLL_HEAD ? CHAR_PREVIEW_MODE_HEAD : CHAR_PREVIEW_MODE_BODY,
                                        1.0f, m_camera, m_scene, m_light,
                                        {static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y)}, m_texture);
        }
    } else if (!m_keepPicture || !m_composite || m_composite->IsLoading() || !FrameIsShown(ThisFrame())) {
        // The texture is cleared while the doll is hidden, still loading or has no picture worth
        // keeping. The old picture survives in one case: a shown doll, drawn before, whose updated
        // composite has finished loading but is not ready yet.
        GrSetRenderTarget(m_texture, 1);
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0);
        // Unbinds the texture, so that later drawing does not land in it.
        GrSetRenderTarget(nullptr, 1);
    }
}

void CCharAppearanceDoll::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        // Only button 0 picks a doll.
        if (!mouse || mouse->button != 0)
            return;
        AuPlayUiSound(SOUND_DOLL);
        // The doll does not mark itself. The container does that in OnDollClicked, since it must
        // also unmark the others.
        if (auto* notify = static_cast<ICharAppearanceDollNotify*>(GetNotify()))
            notify->OnDollClicked(FrameGetChildCode(ThisFrame()), m_value, m_variant);
    } else if (msgId == FRAME_MSG_MOUSE_OVER) {
        m_hoverWipe.SetState(p1.Value() != 0 ? WIPE_STATE_IN : WIPE_STATE_OUT);
    } else if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>()) {
            m_hoverWipe.Update(times[1]);
            m_selectionWipe.Update(times[1]);
        }
        // Rendering comes before the content is invalidated, so the rebuilt content shows the new
        // picture. The rebuild is asked for on each advance because the wipes may have moved.
        Render();
        FrameInvalidateContent(ThisFrame());
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(rec->content);
    }
}

void CCharAppearanceDoll::BuildContent(const RectF& rect) {
    const Vec2 size = GetSize();
    // The margin between the rect and the picture. For a body doll and a rect from 0 to 100, the
    // picture spans 16 to 84 and the backdrop -5 to 105.
    const float inset = m_sizeMode == DOLL_HEAD ? 8.0f : 16.0f;
    // The doll's frame over the rect grown by 5.
    WidgetDrawSolid(ThisFrame(), APPEARANCE_BACKDROP_COLOR,
                    {rect.x0 - DOLL_FRAME_GROW, rect.y0 - DOLL_FRAME_GROW, rect.x1 + DOLL_FRAME_GROW,
                     rect.y1 + DOLL_FRAME_GROW});
    if (m_picture) {
        FrameContentParams content;
        content.Init();
        // The picture sits on layer 1 and the two wipes get 2, so they lie over it.
        content.SetLayer(1);
        content.SetMaterial(m_picture, size);
        content.SetModelRect({rect.x0 + inset, rect.y0 + inset, rect.x1 - inset, rect.y1 - inset});
        FrameAddContent(ThisFrame(), content);
    }
    // The selection ring, then the hover glow, each shown through its wipe.
    CharSelectDrawWipe(ThisFrame(), CHAR_SELECT_ART_SELECTION_WIPE, m_selectionWipe, 2, size, rect);
    CharSelectDrawWipe(ThisFrame(), CHAR_SELECT_ART_HOVER_WIPE, m_hoverWipe, 2, size, rect);
}

//============================================================================
// Scroll button
//============================================================================

void CDollPickerScrollButton::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_BUTTONS);
    // One class serves both directions; the child code alone decides which arrow is drawn, and
    // OnScroll reads the same code.
    m_back = FrameGetChildCode(ThisFrame()) == CHILD_BACK;
}

uint32_t CDollPickerScrollButton::GetArt() const {
    if (m_back)
        return m_hovered ? ART_BACK_HOVER : ART_BACK;
    return m_hovered ? ART_FORWARD_HOVER : ART_FORWARD;
}

void CDollPickerScrollButton::BuildContent(const RectF& rect) {
    // Drawn square, against the inner edge: the back arrow ends at the
    // button's right edge, the forward arrow starts at its left edge.
    const float x0 = m_back ? rect.x1 - SCROLL_PICTURE_SIZE : rect.x0;
    // For a button from 0 to 64 across and 0 to 128 down, y0 is 0, the back arrow spans -64 to 64
    // and the forward arrow 0 to 128.
    const float y0 = (rect.y0 + rect.y1 - SCROLL_PICTURE_SIZE) / 2.0f;
    WidgetDrawFilePicture(ThisFrame(), GetArt(), UI_SHADER_TEXTURED, {SCROLL_PICTURE_SIZE, SCROLL_PICTURE_SIZE},
                          {x0, y0, x0 + SCROLL_PICTURE_SIZE, y0 + SCROLL_PICTURE_SIZE});
}

void CDollPickerScrollButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        m_hovered = p1.Value() != 0;
        // The lit and the plain arrow are different pictures, so a hover change needs the content
        // rebuilt.
        FrameInvalidateContent(ThisFrame());
        return;
    }
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(rec->content);
        return;
    }
    if (msgId != FRAME_MSG_MOUSE_DOWN)
        return;
    const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
    if (!mouse || mouse->button != 0)
        return;
    if (auto* notify = static_cast<IDollPickerScrollButtonNotify*>(GetNotify()))
        notify->OnScroll(FrameGetChildCode(ThisFrame()));
}

// The size goes out through the query record; the return value carries nothing.
int32_t CDollPickerScrollButton::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = SCROLL_BUTTON_SIZE;
    return 0;
}

//============================================================================
// Doll buttons
//============================================================================

void CCharAppearanceDollButtons::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    auto* notify = static_cast<IDollPickerScrollButtonNotify*>(this);
    // The scroll buttons are made before any option is known. SetOption hides them when the dolls
    // fit, and PlaceDolls keeps showing or hiding them as the grid scrolls.
    CreateChild<CDollPickerScrollButton>(id, CHILD_STYLES, CHILD_BACK, FrameParam(notify), notify);
    CreateChild<CDollPickerScrollButton>(id, CHILD_STYLES, CHILD_FORWARD, FrameParam(notify), notify);
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
}

// Each doll asks for this during its own Create to choose its size, so m_content has to be set
// before dolls are created.
uint32_t CCharAppearanceDollButtons::GetAdjustmentType() {
    return m_content ? m_content->GetAdjustmentType() : 0;
}

// Never less than 1, whatever the control says.
uint32_t CCharAppearanceDollButtons::Columns() const {
    const auto* control = m_content ? m_content->GetCharCreateConfigControlDollButton() : nullptr;
    return control && control->GetColumns() > 0 ? static_cast<uint32_t>(control->GetColumns()) : 1;
}

// Never less than 1, which NeededColumns relies on as it divides by this.
uint32_t CCharAppearanceDollButtons::Rows() const {
    const auto* control = m_content ? m_content->GetCharCreateConfigControlDollButton() : nullptr;
    return control && control->GetRows() > 0 ? static_cast<uint32_t>(control->GetRows()) : 1;
}

// Columns needed to hold all the dolls, rounded up: 7 dolls in 3 rows need 3 columns, and no dolls
// need 0.
uint32_t CCharAppearanceDollButtons::NeededColumns() const {
    return (m_dollCount + Rows() - 1) / Rows();
}

// Has to agree with CCharAppearanceDoll::GetSize, which sizes the texture.
Vec2 CCharAppearanceDollButtons::DollSize() const {
    return {DOLL_WIDTH, m_content && IsBodyDoll(m_content->GetAdjustmentType()) ? DOLL_BODY_HEIGHT : DOLL_HEAD_HEIGHT};
}

// Null for an index past the last doll, so Refresh can offer more choices than there are dolls
// without harm.
CCharAppearanceDoll* CCharAppearanceDollButtons::Doll(uint32_t index) const {
    return index < m_dollCount ? CCharAppearanceDoll::FromFrameId(
                                     FrameGetChild(ThisFrame(), FIRST_DOLL + static_cast<int32_t>(index)))
                               : nullptr;
}

// Gathers the face tokens for APPEARANCE_FACE and the hair tokens for any other primary, skipping
// null entries. Without a configuration for the race and sex the list comes back empty.
void CCharAppearanceDollButtons::SortedTokens(uint32_t primary, TFArray<const CCharCreateConfigToken*>* out) const {
    out->SetCount(0);
    const Content::CCharCreateConfigDef* config = AppearanceConfig(m_race, m_sex);
    if (!config)
        return;
    const auto& list = primary == APPEARANCE_FACE ? config->m_Face : config->m_Hair;
    for (uint32_t i = 0; i < list.count; ++i)
        if (const CCharCreateConfigToken* token = list.Get(i))
            out->Add(token);
    // The check keeps element 0 from being addressed in an empty list. The sort is stable so that
    // tokens with equal sort orders keep their configured order, and every call gives the same
    // sequence.
    if (out->Count() > 1)
        std::stable_sort(&(*out)[0], &(*out)[0] + out->Count(),
                         [](const CCharCreateConfigToken* a, const CCharCreateConfigToken* b) {
                             return a->GetSortOrder() < b->GetSortOrder();
                         });
}

// Fills variants with the number of dolls for each value and returns their sum: the counts 1, 3, 2
// give 6 dolls. Refresh walks the same list to number the dolls, so a new adjustment type must
// suit both.
uint32_t CCharAppearanceDollButtons::CountChoices(TFArray<uint32_t>* variants) const {
    variants->SetCount(0);
    const uint32_t type = m_content ? m_content->GetAdjustmentType() : DOLL_SORT_NONE;
    const uint64_t race = AppearanceRaceToken(m_race, m_sex);
    const Content::CCharCreateConfigDef* config = AppearanceConfig(m_race, m_sex);
    switch (type) {
        case ADJUST_BEARD:
            for (uint32_t i = 0; i < CompositeGetBeardCount(race); ++i)
                variants->Add(VariantsOf(race, CompositeGetBeard(i, race)));
            break;
        case ADJUST_EARS:
            for (uint32_t i = 0; i < CompositeGetEarsCount(race); ++i)
                variants->Add(VariantsOf(race, CompositeGetEars(i, race)));
            break;
        case ADJUST_BODY:
            // Unlike the beard, ears and skin pattern counts, this one comes from the
            // configuration, which may be null; there are then no choices.
            for (uint32_t i = 0; config && i < config->m_BodyVariation.count; ++i)
                variants->Add(1);
            break;
        case ADJUST_SKIN_PATTERN:
            for (uint32_t i = 0; i < CompositeGetSkinPatternCount(race); ++i)
                variants->Add(1);
            break;
        case ADJUST_FACE:
        case ADJUST_HAIR: {
            // Each configured token names its own variant: one doll each.
            TFArray<const CCharCreateConfigToken*> tokens;
            SortedTokens(type == ADJUST_FACE ? APPEARANCE_FACE : APPEARANCE_HAIR, &tokens);
            for (uint32_t i = 0; i < tokens.Count(); ++i)
                variants->Add(1);
            break;
        }
        // Other types yield no dolls, and SetOption shows the text for an empty list.
        default:
            break;
    }
    uint32_t dolls = 0;
    for (uint32_t i = 0; i < variants->Count(); ++i)
        dolls += (*variants)[i];
    return dolls;
}

void CCharAppearanceDollButtons::SetOption(const CCharCreateConfigOption* option) {
    ASSERTMSG(option, "option");
    ASSERTMSG(!m_content, "!m_content");
    if (!option || m_content)
        return;
    // A refused option leaves m_content null, so the container stays unbound and a later SetOption
    // can still succeed.
    if (option->GetType() != 1 || !option->GetCharCreateConfigControlDollButton()) {
        LogPrintf(LOG_ERROR, "CharAppearance: a doll option without its doll-button control "
                             "(option->GetType() == Content::CHAR_CREATE_CONFIG_CONTROL_TYPE_DOLL_BUTTON)");
        return;
    }
    const auto* control = option->GetCharCreateConfigControlDollButton();
    // Logged but not refused, since Columns and Rows put 1 in place of a missing count.
    if (control->GetColumns() <= 0 || control->GetRows() <= 0)
        LogPrintf(LOG_ERROR, "CharAppearance: a doll-button control without columns or rows (columnCount, rowCount)");
    // Set ahead of everything below: CountChoices reads it, and so does each new doll through
    // GetAdjustmentType.
    m_content = option;
    uint8_t data[APPEARANCE_BYTES] = {};
    if (auto* notify = static_cast<ICharAppearanceDollButtonsNotify*>(GetNotify()))
        notify->GetAppearanceData(data);
    // Race and sex are taken once, here; CountChoices and SortedTokens work from these fields and
    // not from the notify.
    m_race = data[APPEARANCE_RACE];
    m_sex = data[APPEARANCE_SEX];

    const FrameId id = ThisFrame();
    TFArray<uint32_t> variants;
    m_dollCount = CountChoices(&variants);
    auto* dollNotify = static_cast<ICharAppearanceDollNotify*>(this);
    for (uint32_t k = 0; k < m_dollCount; ++k)
        CreateChild<CCharAppearanceDoll>(id, CHILD_STYLES, FIRST_DOLL + static_cast<int32_t>(k), FrameParam(dollNotify),
                                         dollNotify);
    // Besides telling the player, the existence of this child is how NativeSize recognises an
    // empty grid.
    if (!m_dollCount) {
        const FrameId text = FrameCreate(id, 48, CHILD_EMPTY, CtlTextProc, TextEncodeId(TEXT_NO_CHOICES));
        FrameMouseEnable(text, 0);
        CtlTextSetStyle(text, EMPTY_TEXT_STYLE);
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, EMPTY_TEXT_FORMAT, nullptr);
    }
    // A grid of 4 columns and 2 rows holds up to 8 dolls without scrolling.
    if (Columns() * Rows() >= m_dollCount) {
        FrameShow(FrameGetChild(id, CHILD_BACK), false);
        FrameShow(FrameGetChild(id, CHILD_FORWARD), false);
    }
    Refresh();
    FrameInvalidateContent(id);
}

// Gives every doll the current appearance with its own choice put in, then marks the one that
// matches the character. It reads the appearance anew each time, but the number of dolls stays as
// SetOption counted it.
void CCharAppearanceDollButtons::Refresh() {
    if (!m_content)
        return;
    uint32_t primary = APPEARANCE_NONE;
    uint32_t second = APPEARANCE_NONE;
    if (!AppearanceOptionIndexes(m_content, &primary, &second))
        return;
    uint8_t data[APPEARANCE_BYTES] = {};
    if (auto* notify = static_cast<ICharAppearanceDollButtonsNotify*>(GetNotify()))
        notify->GetAppearanceData(data);
    const uint32_t currentValue = data[primary];
    // A second index outside the appearance bytes means the option has no variant byte: the
    // variant counts as 0 here and none is written below.
    const uint32_t currentVariant = second < APPEARANCE_BYTES ? data[second] : 0;
    auto give = [&](uint32_t k, uint32_t value, uint32_t variant) {
        CCharAppearanceDoll* doll = Doll(k);
        if (!doll)
            return;
        uint8_t dollData[APPEARANCE_BYTES];
        // Each doll gets its own copy, so it differs from the character in this choice alone.
        std::copy(data, data + APPEARANCE_BYTES, dollData);
        // One byte holds the choice, so a value or variant above 255 would be cut off.
        dollData[primary] = static_cast<uint8_t>(value);
        if (second < APPEARANCE_BYTES)
            dollData[second] = static_cast<uint8_t>(variant);
        doll->SetAppearance(dollData, value, variant);
    };

    if (primary == APPEARANCE_FACE || primary == APPEARANCE_HAIR) {
        TFArray<const CCharCreateConfigToken*> tokens;
        SortedTokens(primary, &tokens);
        TFArray<int32_t> order;
        // DollGridOrder arrives at the same column count as NeededColumns, because there is one
        // doll per token. PlaceDolls depends on that for the tokens to read down the columns.
        DollGridOrder(tokens.Count(), Rows(), &order);
        const uint64_t race = AppearanceRaceToken(m_race, m_sex);
        for (uint32_t k = 0; k < order.Count() && k < m_dollCount; ++k) {
            const uint64_t token = tokens[static_cast<uint32_t>(order[k])]->GetToken();
            // The appearance bytes store an index, not a token, so the token is looked up in the
            // race's face or hair list.
            const uint32_t value =
                primary == APPEARANCE_FACE ? CompositeFindFace(race, token) : CompositeFindHair(race, token);
            // The variant is the token's top four bits, 0 to 15: a token starting with the
            // hexadecimal digit 3 gives variant 3.
            give(k, value, static_cast<uint32_t>(token >> 60));
        }
    } else {
        TFArray<uint32_t> variants;
        CountChoices(&variants);
        // Counts dolls across all values: with the variant counts 2 and 1, dolls 0, 1 and 2 show
        // value 0 variant 0, value 0 variant 1 and value 1 variant 0.
        uint32_t k = 0;
        for (uint32_t i = 0; i < variants.Count(); ++i) {
            // A choice without variants gets no doll, yet later choices keep their own value i,
            // since k and i advance separately.
            if (!variants[i])
                LogPrintf(LOG_ERROR, "CharAppearance: a doll choice has no variant (choice %u)", i);
            for (uint32_t v = 0; v < variants[i]; ++v)
                give(k++, i, v);
        }
    }
    // Runs after the dolls have their new values. Value and variant must both match, as several
    // dolls can share a value.
    for (uint32_t k = 0; k < m_dollCount; ++k)
        if (CCharAppearanceDoll* doll = Doll(k))
            doll->SetSelected(doll->GetValue() == currentValue && doll->GetVariant() == currentVariant);
}

void CCharAppearanceDollButtons::OnDollClicked(int32_t childCode, uint32_t value, uint32_t variant) {
    if (auto* notify = static_cast<ICharAppearanceDollButtonsNotify*>(GetNotify()))
        notify->SetAppearancePair(m_content, value, variant);
    // Marks by child code and not by value, and after the notify, so the clicked doll ends up as
    // the single marked one even if the notify led to a Refresh.
    for (uint32_t k = 0; k < m_dollCount; ++k)
        if (CCharAppearanceDoll* doll = Doll(k))
            doll->SetSelected(FIRST_DOLL + static_cast<int32_t>(k) == childCode);
}

// Moves the target by one page of columns. With 10 columns needed and 4 shown, forward goes from 0
// to 4 and then to 6, where the last column is in view; back goes from 6 to 2 and then to 0.
void CCharAppearanceDollButtons::OnScroll(int32_t childCode) {
    const int32_t needed = static_cast<int32_t>(NeededColumns());
    const int32_t columns = static_cast<int32_t>(Columns());
    const int32_t maximum = needed < columns ? columns : needed - columns;
    // Starts from the target and not from the current position, so a second click during the
    // movement adds another page.
    int32_t target = static_cast<int32_t>(std::lround(m_scroll.m_target));
    if (childCode == CHILD_FORWARD)
        target = std::min(target + columns, maximum);
    else if (childCode == CHILD_BACK)
        target = std::max(target - columns, 0);
    // The dolls do not move yet; the advance message brings m_value along and places them.
    m_scroll.m_target = static_cast<float>(target);
}

// Lays out the dolls for the current scroll position, which may lie between two columns. It runs
// on each advance message once an option is bound, and changes frames only, not the choice.
void CCharAppearanceDollButtons::PlaceDolls(const RectF& content) {
    const FrameId id = ThisFrame();
    const uint32_t columns = Columns();
    const uint32_t needed = NeededColumns();
    const float target = m_scroll.m_target;
    // The buttons follow the target, not the moving position, so an arrow disappears as soon as
    // the last page is requested. With 10 columns needed and 4 shown, forward is hidden at target
    // 6.
    FrameShow(FrameGetChild(id, CHILD_BACK), target > 0.0f);
    FrameShow(FrameGetChild(id, CHILD_FORWARD), static_cast<float>(needed) > static_cast<float>(columns) + target);
    if (!needed)
        return;
    const Vec2 size = DollSize();
    const float backWidth = FrameGetSize(FrameGetChild(id, CHILD_BACK)).x;
    // Clamped before the floor, since a negative position cannot be converted to an unsigned
    // column.
    const float scroll = std::max(m_scroll.m_value, 0.0f);
    const uint32_t first = static_cast<uint32_t>(std::floor(scroll));
    // At position 1.25 first is 1 and fraction 0.25: column 1 has slid a quarter of a doll past
    // its place and column 5 of a four-column grid has come in by a quarter.
    const float fraction = scroll - static_cast<float>(first);
    for (uint32_t k = 0; k < m_dollCount; ++k) {
        const FrameId doll = FrameGetChild(id, FIRST_DOLL + static_cast<int32_t>(k));
        CCharAppearanceDoll* object = CCharAppearanceDoll::FromFrameId(doll);
        // Indexes run along the full width of the grid, scrolled-out columns included, so a doll
        // keeps its row while scrolling.
        const uint32_t row = k / needed;
        const uint32_t column = k % needed;
        // One column more than fits is let through, because during a scroll one is leaving while
        // another enters. Dolls outside the window are disabled as well as invisible, so that they
        // do not take clicks.
        if (column < first || column > first + columns) {
            FrameSetOpacity(doll, 0.0f);
            FrameEnable(doll, false);
            continue;
        }
        const uint32_t j = column - first;
        const float x = content.x0 + backWidth + GRID_GAP + size.x * (static_cast<float>(j) - fraction) + GRID_INSET_X;
        // Rows are stacked from the y1 edge towards y0, with row 0 next to y1.
        const float y = content.y1 - size.y * static_cast<float>(row + 1) - GRID_INSET_Y;
        FrameSetPlacement(doll, {x, y}, size);
        float opacity = 1.0f;
        float t = 1.0f;
        // The leaving column fades out and the entering one fades in, both by a cube. At fraction
        // 0.25 the leaving column has 0.75 cubed, about 0.42, and the entering one about 0.016. At
        // rest fraction is 0: the first column is fully visible and the extra one invisible.
        if (j == 0) {
            t = 1.0f - fraction;
            opacity = t * t * t;
        } else if (j == columns) {
            t = fraction * fraction * fraction;
            opacity = t;
        }
        FrameSetOpacity(doll, opacity);
        // Dolls take input only when nearly in place. For the leaving column t is linear, so it
        // stops at fraction 0.1; for the entering one t is already cubed, so it starts at about
        // 0.97.
        FrameEnable(doll, t > 0.9f);
        // A composite gets normal priority while its column counts as more than half in view, and
        // low priority otherwise.
        if (object)
            object->SetActive(t > 0.5f);
    }
}

void CCharAppearanceDollButtons::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    // The advance message brings no rectangle, so the dolls are placed in the area saved by the
    // last layout message. The scroll is updated first, so placement uses the new position.
    if (msgId == FRAME_MSG_ADVANCE && m_content) {
        if (const float* times = p1.As<const float>())
            m_scroll.Update(times[1]);
        PlaceDolls(m_area);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        m_area = rec->content;
        // Placing a child can change area, so it is reset before each one; all of them are placed
        // within the full content and not in what another left over.
        RectF area = rec->content;
        FramePlaceInMargins(FrameGetChild(id, CHILD_BACK), 6, &area, nullptr);
        area = rec->content;
        FramePlaceInMargins(FrameGetChild(id, CHILD_FORWARD), 10, &area, nullptr);
        if (const FrameId text = FrameGetChild(id, CHILD_EMPTY)) {
            area = rec->content;
            FramePlaceInMargins(text, 2, &area, nullptr);
        }
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        // The background behind the grid.
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(id, APPEARANCE_BACKDROP_COLOR, rec->content);
    }
}

int32_t CCharAppearanceDollButtons::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // With no dolls, room is asked for 3 columns and 1 row, enough to show the text in place of
    // the configured grid.
    const bool empty = FrameGetChild(ThisFrame(), CHILD_EMPTY) != 0;
    const Vec2 size = DollSize();
    // The width includes one doll more than the columns: 4 columns and 2 rows ask for five doll
    // widths plus 50, and two doll heights plus 50.
    const float columns = static_cast<float>(empty ? EMPTY_COLUMNS : Columns());
    const float rows = static_cast<float>(empty ? 1 : Rows());
    *query->nativeSize = {(columns + 1.0f) * size.x + 2.0f * GRID_GAP + 2.0f * GRID_INSET_X,
                          rows * size.y + 2.0f * GRID_INSET_Y};
    return 0;
}

}  // namespace Ui::CharAppearance
