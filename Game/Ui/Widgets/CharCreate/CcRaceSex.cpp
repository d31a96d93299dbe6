/*
 * Turns pointing and clicking on stage actors into the race and sex choices. On each advance
 * message both steps project hit area templates onto the actors; the hit areas report back through
 * OnHover and OnSelect, with the child code serving as the race or sex index. A selection goes to
 * the module, the stage and the scene, and a double-click also asks for the next step. The module
 * holds the current choice, and texts, plates and layout read it back from there, so it has to be
 * written before they are refreshed.
 */
#include "Game/Ui/Widgets/CharCreate/CcRaceSex.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCreateContext.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>

namespace {

// Unlike the panel and the texts, hit areas go without FRAME_STYLE_PARENT_SIZE: PlaceHitArea sets
// their rectangle.
constexpr uint32_t HIT_AREA_STYLES = FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t PANEL_STYLES = FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t TEXT_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t MOUSE_HIT_AREA = 17;
constexpr uint32_t MOUSE_STEP = 16;
constexpr float REFERENCE_WIDTH = 1024.0f;
// One past the last race, so the single test race >= CHAR_RACES covers a missing module as well as
// a race not yet chosen.
constexpr uint32_t RACE_NONE = CHAR_RACES;

// What the race step needs for one race. The chosen token has two uses: it is the value of
// STAGE_CHOSEN and it names the actor on which the hit area is placed. The hit area is given at
// the reference width of 1024.
struct RaceRow {
    uint32_t nameText;
    uint32_t descriptionText;
    uint64_t chosen;
    uint64_t hovered;
    RectF hitArea;
    // Stacking rank of the hit area. The projected areas can overlap, and distinct ranks keep it
    // fixed which of them lies above the other.
    int32_t zOrder;
};
// Indexed by race, which is also the hit area's child code, so the order of the rows must not
// change.
constexpr RaceRow RACES[CHAR_RACES] = {
    {48155, 48056, 0x00000004DA195661, 0x000000021A195661, {26.0f, -180.101f, 211.0f, 210.975f}, 4},
    {46614, 49334, 0x00000004DB290503, 0x000000021B290503, {-70.0f, 0.0f, 165.0f, 411.0f}, 0},
    {47238, 47063, 0x00000004CCE0B6A8, 0x000000020CE0B6A8, {13.0f, 0.0f, 126.0f, 392.0f}, 1},
    {47538, 49192, 0x0000000026D749EE, 0x0000000010D749EE, {-5.0f, -25.0f, 169.0f, 478.0f}, 2},
    {47812, 47236, 0x00001332641B3333, 0x00000832641B3333, {-5.0f, -57.0f, 118.0f, 334.0f}, 3},
};

constexpr uint32_t SEX_NAME_TEXTS[2] = {49262, 47741};
// By race, then sex, in the same units as RaceRow::hitArea; the figures differ between races, so
// each pair has its own areas.
constexpr RectF SEX_HIT_AREAS[CHAR_RACES][2] = {
    {{25.729f, -25.0f, 149.0f, 385.0f}, {-25.729f, -66.0f, 97.769f, 365.0f}},
    {{-98.0f, 0.0f, 70.0f, 507.0f}, {56.0f, 0.0f, 254.0f, 280.0f}},
    {{-28.0f, 0.0f, 126.0f, 507.0f}, {0.0f, 0.0f, 126.0f, 573.0f}},
    {{-15.0f, -25.0f, 149.0f, 385.0f}, {25.0f, -66.0f, 169.0f, 365.0f}},
    {{-15.0f, -25.0f, 149.0f, 385.0f}, {25.0f, -66.0f, 169.0f, 365.0f}},
};

// Where the chosen sex's name stands on the stage, at the reference width:
// under the figure of that sex, by race and sex.
constexpr Vec2 SEX_NAME_POINTS[CHAR_RACES][2] = {
    {{362.0f, 120.0f}, {662.0f, 120.0f}}, {{362.0f, 120.0f}, {662.0f, 120.0f}}, {{362.0f, 120.0f}, {662.0f, 120.0f}},
    {{362.0f, 120.0f}, {662.0f, 120.0f}}, {{362.0f, 120.0f}, {662.0f, 120.0f}},
};

// Must stay outside 0 to CHAR_RACES - 1, the codes of the hit areas. The sex step likewise keeps 0
// and 1 for its areas and puts the name at 3.
constexpr int32_t RACE_CHILD_DESC = 6;
constexpr int32_t SEX_CHILD_NAME = 3;
constexpr int32_t DESC_CHILD_NAME = 0;
constexpr int32_t DESC_CHILD_TEXT = 1;
constexpr int32_t NAME_TEXT_STYLE = 9;
constexpr uint32_t NAME_TEXT_FORMAT = 0x40;
constexpr int32_t DESC_TEXT_STYLE = 5;

// The plates: the name plate art tinted by race, and the backdrop art of
// the race panel, tinted alike.
constexpr uint32_t ART_PLATE = 53674;
constexpr Vec2 PLATE_DIMS = {512.0f, 128.0f};
constexpr uint32_t ART_BACKDROP = 53676;
constexpr Vec2 BACKDROP_DIMS = {1024.0f, 512.0f};
// The backdrop reaches this far beyond the panel's content on the left and right, and
// BACKDROP_MARGIN_Y beyond it above and below.
constexpr float BACKDROP_MARGIN_X = 40.0f;
constexpr float BACKDROP_MARGIN_Y = 20.0f;
constexpr uint32_t LAYER_BACKDROP = 0;
constexpr uint32_t LAYER_PLATE = 1;

const wchar* const STAGE_HOVERED = u"RaceGenderH";
const wchar* const STAGE_CHOSEN = u"RaceGenderS";

::CharCreate::IContext* Module() {
    return CharCreateContext();
}

uint32_t ModuleRace() {
    ::CharCreate::IContext* module = Module();
    return module ? module->GetRace() : RACE_NONE;
}

// Without a stage this does nothing, so callers can pass the result of Stage() unchecked.
void SetStageToken(Cinema::IScene* stage, const wchar* name, uint64_t value) {
    if (stage)
        stage->SetVariableToken(TokenFromString(name), value);
}

// Places a hit area on a stage actor: the template scaled by width / 1024,
// moved only when the projection has a size.
void PlaceHitArea(FrameId area, const RectF& tpl, float width, Cinema::IScene* stage, uint64_t actor) {
    if (!area)
        return;
    // Both axes use the width's scale, which keeps the template's proportions. At a width of 512
    // the scale is 0.5, and {-70, 0, 165, 411} becomes {-35, 0, 82.5, 205.5}.
    const float scale = width / REFERENCE_WIDTH;
    const RectF scaled = {tpl.x0 * scale, tpl.y0 * scale, tpl.x1 * scale, tpl.y1 * scale};
    // Starts empty, so if the projection writes nothing the size test below fails and the area
    // keeps its last rectangle.
    RectF placed = {};
    CharCreateProjectAnchor(&placed, scaled, stage, actor);
    if (placed.x1 > placed.x0 && placed.y1 > placed.y0)
        FrameSetRect(area, placed);
}


}  // namespace

namespace Ui::CharCreate {

//============================================================================
// Race description
//============================================================================

void CRaceDesc::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    FrameSetZOrder(StepMakeText(id, DESC_CHILD_NAME, NAME_TEXT_STYLE, NAME_TEXT_FORMAT), 0);
    FrameSetZOrder(StepMakeText(id, DESC_CHILD_TEXT, DESC_TEXT_STYLE, 0), 1);
    // The backdrops are this panel's own set, while the name plates are held through the shared
    // set that the sex step uses too.
    m_backdrops.Build(ART_BACKDROP, CharCreateRacePlateShift, CHAR_RACES);
    m_plates.Hold(ART_PLATE, CharCreateRacePlateShift, CHAR_RACES);
    // The first step is shown from the start, so the panel hears no show
    // before its first visit: it fades in from its creation.
    DescriptionFadeRestart(m_fade);
    // The advance messages reach DescriptionPanelMessage together with m_fade, which is how the
    // fade started above moves on.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    // Comes last because it fills the two text children created above.
    Refresh();
}

void CRaceDesc::Draw(const FrameBuildContentRec& rec) {
    const uint32_t race = ModuleRace();
    // With no race there is no tint to pick, so neither backdrop nor plate is drawn; Refresh
    // empties the texts in the same case.
    if (race >= CHAR_RACES)
        return;
    const FrameId id = ThisFrame();
    const float alpha = m_fade.m_value;
    const RectF area = {rec.content.x0 - BACKDROP_MARGIN_X, rec.content.y0 - BACKDROP_MARGIN_Y,
                        rec.content.x1 + BACKDROP_MARGIN_X, rec.content.y1 + BACKDROP_MARGIN_Y};
    // As much of the backdrop's height as the panel takes, from its top.
    const float shown = std::min(1.0f, (area.y1 - area.y0) / BACKDROP_DIMS.y);
    StepAddPlate(id, LAYER_BACKDROP, m_backdrops.Get(race), BACKDROP_DIMS, area, alpha, {0.0f, 1.0f - shown, 1.0f, 1.0f});
    StepAddPlate(id, LAYER_PLATE, m_plates.Get().Get(race), PLATE_DIMS,
                 StepPlateBehind(id, DESC_CHILD_NAME), alpha);
}

void CRaceDesc::Refresh() {
    const uint32_t race = ModuleRace();
    const FrameId id = ThisFrame();
    if (race >= CHAR_RACES) {
        CtlTextSetText(FrameGetChild(id, DESC_CHILD_NAME), u"");
        CtlTextSetText(FrameGetChild(id, DESC_CHILD_TEXT), u"");
    } else {
        CtlTextSetText(FrameGetChild(id, DESC_CHILD_NAME), TextEncodeId(RACES[race].nameText));
        CtlTextSetText(FrameGetChild(id, DESC_CHILD_TEXT), TextEncodeId(RACES[race].descriptionText));
    }
    // New texts can change the size of the panel, so the layout is redone in both cases.
    FrameInvalidateLayout(id);
}

void CRaceDesc::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Drawing is answered here and goes no further; other messages go to the shared panel handler,
    // which works on this panel's fade.
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
        return;
    }
    DescriptionPanelMessage(ThisFrame(), m_fade, msgId, p1);
}

int32_t CRaceDesc::NativeSize(FrameParam p1) {
    return DescriptionPanelAnswerNativeSize(ThisFrame(), p1);
}

//============================================================================
// Race step
//============================================================================

void CCharCreateRace::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    ::CharCreate::IContext* module = Module();
    // The class has more than one base, so the cast selects the ISelectionFrameNotify part before
    // the pointer is stored in an untyped parameter.
    const FrameParam notify(static_cast<ISelectionFrameNotify*>(this));
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        const FrameId area = FrameCreate(id, HIT_AREA_STYLES, static_cast<int32_t>(race), CSelectionFrame::Proc, notify);
        // Without a module no race counts as available. An unavailable race still gets its frame,
        // hidden and deaf to the mouse, so child codes and race indices keep matching.
        const bool available = module && module->IsRaceAvailable(race);
        if (available) {
            FrameMouseEnable(area, MOUSE_HIT_AREA);
            FrameSetZOrder(area, RACES[race].zOrder);
        } else {
            FrameMouseEnable(area, 0);
        }
        FrameShow(area, available);
    }
    FrameCreate(id, PANEL_STYLES, RACE_CHILD_DESC, CRaceDesc::Proc, FrameParam(Scene()));
    FrameMouseEnable(id, MOUSE_STEP);
    // PlaceHitAreas runs on this message; without it the areas would not follow their actors.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
}

Cinema::IScene* CCharCreateRace::Stage() const {
    ICharCreateSceneNotify* scene = Scene();
    // The step's own child code tells the scene which stage is meant. The result is null when
    // there is no scene.
    return scene ? scene->GetStage(FrameGetChildCode(ThisFrame())) : nullptr;
}

// Places every race's area, chosen or not: the chosen token here only identifies the actor. The
// width is read anew each time, so a resized step is picked up on the next advance.
void CCharCreateRace::PlaceHitAreas() {
    const FrameId id = ThisFrame();
    Cinema::IScene* stage = Stage();
    const RectF rect = FrameGetRect(id);
    for (uint32_t race = 0; race < CHAR_RACES; ++race)
        PlaceHitArea(FrameGetChild(id, static_cast<int32_t>(race)), RACES[race].hitArea, rect.x1 - rect.x0, stage,
                     RACES[race].chosen);
}

void CCharCreateRace::OnHover(int32_t childCode, bool over) {
    // Rejects codes that are not races before they index RACES.
    if (childCode < 0 || childCode >= static_cast<int32_t>(CHAR_RACES))
        return;
    // Leaving an area writes CHAR_CREATE_HOVER_NONE, which clears the hover on the stage.
    SetStageToken(Stage(), STAGE_HOVERED, over ? RACES[childCode].hovered : CHAR_CREATE_HOVER_NONE);
}

void CCharCreateRace::OnMouseMove(int32_t childCode, FrameParam value) {
    (void)childCode, (void)value;
}

void CCharCreateRace::OnSelect(int32_t childCode, bool doubleClick) {
    if (childCode < 0 || childCode >= static_cast<int32_t>(CHAR_RACES))
        return;
    ::CharCreate::IContext* module = Module();
    const uint32_t race = static_cast<uint32_t>(childCode);
    // Availability is asked again at the moment of the choice, not just when the areas are
    // created.
    if (!module || !module->IsRaceAvailable(race))
        return;
    SetStageToken(Stage(), STAGE_CHOSEN, RACES[race].chosen);
    // Has to precede the calls below: the panel's Refresh takes the race from the module and would
    // otherwise show the previous one.
    module->SetRace(race);
    ICharCreateSceneNotify* scene = Scene();
    if (scene)
        scene->OnChoiceChanged(CHAR_CREATE_CHOICE_RACE);
    if (CRaceDesc* desc = CRaceDesc::FromFrameId(FrameGetChild(ThisFrame(), RACE_CHILD_DESC)))
        desc->Refresh();
    FrameInvalidateContent(ThisFrame());
    // The move to the next step comes last, when the choice has been stored and reported.
    if (doubleClick && scene)
        scene->NextStep(FrameGetChildCode(ThisFrame()));
}

void CCharCreateRace::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            PlaceHitAreas();
            break;
        case FRAME_MSG_SHOWN:
            // On being shown, the step repeats the module's race to the stage, so the figure is
            // marked as chosen without a new click. With no race chosen the stage variable is left
            // alone.
            if (p1.U32()) {
                const uint32_t race = ModuleRace();
                if (race < CHAR_RACES)
                    SetStageToken(Stage(), STAGE_CHOSEN, RACES[race].chosen);
                FrameShow(FrameGetChild(id, RACE_CHILD_DESC), true);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // A copy, because FramePlaceInMargins takes the area by a pointer to non-const and
                // the record is const.
                RectF area = rec->content;
                FramePlaceInMargins(FrameGetChild(id, RACE_CHILD_DESC),
                                    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
            }
            break;
        default:
            break;
    }
}

int32_t CCharCreateRace::NativeSize(FrameParam p1) {
    return StepAnswerAvailableSize(p1);
}

//============================================================================
// Sex step
//============================================================================

void CCharCreateSex::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    m_plates.Hold(ART_PLATE, CharCreateRacePlateShift, CHAR_RACES);
    const FrameParam notify(static_cast<ISelectionFrameNotify*>(this));
    // Both sexes get an active area; unlike races, they are not checked for availability.
    for (int32_t sex = 0; sex < 2; ++sex) {
        const FrameId area = FrameCreate(id, HIT_AREA_STYLES, sex, CSelectionFrame::Proc, notify);
        FrameMouseEnable(area, MOUSE_HIT_AREA);
        FrameSetZOrder(area, sex);
    }
    const FrameId name = StepMakeText(id, SEX_CHILD_NAME, NAME_TEXT_STYLE, NAME_TEXT_FORMAT);
    // Hidden at first; RefreshText shows it if the module already has a sex.
    FrameShow(name, false);
    RefreshText();
    FrameMouseEnable(id, MOUSE_STEP);
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
}

Cinema::IScene* CCharCreateSex::Stage() const {
    ICharCreateSceneNotify* scene = Scene();
    return scene ? scene->GetStage(FrameGetChildCode(ThisFrame())) : nullptr;
}

void CCharCreateSex::RefreshText() {
    ::CharCreate::IContext* module = Module();
    const uint32_t sex = module ? module->GetSex() : CHAR_SEX_NONE;
    const FrameId id = ThisFrame();
    const FrameId name = FrameGetChild(id, SEX_CHILD_NAME);
    // The module's default sex is none until one is chosen.
    if (sex >= CHAR_SEX_NONE) {
        FrameShow(name, false);
        return;
    }
    CtlTextSetText(name, TextEncodeId(SEX_NAME_TEXTS[sex]));
    FrameShow(name, true);
    // The content holds the plate behind the name, and the layout centres the name by its measured
    // size, so a new text needs both redone.
    FrameInvalidateContent(id);
    FrameInvalidateLayout(id);
}

void CCharCreateSex::OnHover(int32_t childCode, bool over) {
    const uint32_t race = ModuleRace();
    // The token combines race and sex, so without a valid race there is no actor to mark.
    if (childCode < 0 || childCode > 1 || race >= CHAR_RACES)
        return;
    // The last two arguments select the token's form: false, true for the hovered actor here,
    // true, false for the chosen one in OnSelect, and false, false for the plain actor in Advance.
    SetStageToken(Stage(), STAGE_HOVERED,
                  over ? CharCreateRaceSexToken(race, static_cast<uint32_t>(childCode), false, true)
                       : CHAR_CREATE_HOVER_NONE);
}

void CCharCreateSex::OnMouseMove(int32_t childCode, FrameParam value) {
    (void)childCode, (void)value;
}

void CCharCreateSex::OnSelect(int32_t childCode, bool doubleClick) {
    ::CharCreate::IContext* module = Module();
    const uint32_t race = ModuleRace();
    if (childCode < 0 || childCode > 1 || !module || race >= CHAR_RACES)
        return;
    const uint32_t sex = static_cast<uint32_t>(childCode);
    m_chosen = true;
    // Stored before the scene is told and before RefreshText, which reads the sex back from the
    // module.
    module->SetSex(sex);
    ICharCreateSceneNotify* scene = Scene();
    if (scene)
        scene->OnChoiceChanged(CHAR_CREATE_CHOICE_SEX);
    SetStageToken(Stage(), STAGE_CHOSEN, CharCreateRaceSexToken(race, sex, true, false));
    RefreshText();
    if (doubleClick && scene)
        scene->NextStep(FrameGetChildCode(ThisFrame()));
}

void CCharCreateSex::Advance(float seconds) {
    const FrameId id = ThisFrame();
    // Runs ahead of the race check, so the fade goes on even when no race is set. The content is
    // rebuilt only when the step reports true.
    if (DescriptionFadeStep(m_fade, seconds))
        FrameInvalidateContent(id);
    const uint32_t race = ModuleRace();
    if (race >= CHAR_RACES)
        return;
    Cinema::IScene* stage = Stage();
    const RectF rect = FrameGetRect(id);
    for (uint32_t sex = 0; sex < 2; ++sex)
        PlaceHitArea(FrameGetChild(id, static_cast<int32_t>(sex)), SEX_HIT_AREAS[race][sex], rect.x1 - rect.x0, stage,
                     CharCreateRaceSexToken(race, sex, false, false));
}

void CCharCreateSex::Draw() {
    const FrameId id = ThisFrame();
    const FrameId name = FrameGetChild(id, SEX_CHILD_NAME);
    const uint32_t race = ModuleRace();
    // A hidden name means that no sex is chosen, and then no plate is drawn for it. The plate is
    // placed from the name's frame and takes the current fade as its alpha.
    if (race >= CHAR_RACES || !FrameIsShown(name))
        return;
    StepAddPlate(id, LAYER_PLATE, m_plates.Get().Get(race), PLATE_DIMS, StepPlateBehind(id, SEX_CHILD_NAME), m_fade.m_value);
}

void CCharCreateSex::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            Draw();
            break;
        case FRAME_MSG_ADVANCE:
            // The message carries an array of floats, of which the second is used as the seconds
            // to advance.
            if (const float* times = p1.As<const float>())
                Advance(times[1]);
            break;
        case FRAME_MSG_SHOWN:
            // The module may have changed while the step was hidden, so the name is read again as
            // the fade restarts.
            if (p1.U32()) {
                DescriptionFadeRestart(m_fade);
                RefreshText();
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

void CCharCreateSex::Layout(const FrameLayoutRec& rec) {
    ::CharCreate::IContext* module = Module();
    const uint32_t race = ModuleRace();
    const uint32_t sex = module ? module->GetSex() : CHAR_SEX_NONE;
    const FrameId name = FrameGetChild(ThisFrame(), SEX_CHILD_NAME);
    // Without a race and a sex there is no entry in SEX_NAME_POINTS; the name keeps its placement.
    if (!name || race >= CHAR_RACES || sex >= CHAR_SEX_NONE)
        return;
    // Centres the name on its point. At a width of 2048 the scale is 2, so {362, 120} becomes
    // {724, 240}, and a name measuring 200 by 40 is placed at {624, 220}. The height is not used
    // for the scale, in keeping with the hit areas.
    const float scale = rec.width / REFERENCE_WIDTH;
    const Vec2 point = {SEX_NAME_POINTS[race][sex].x * scale, SEX_NAME_POINTS[race][sex].y * scale};
    const Vec2 size = FrameMeasureNativeSize(name, {rec.width, rec.height});
    FrameSetPlacement(name, {point.x - size.x * 0.5f, point.y - size.y * 0.5f}, size);
}

int32_t CCharCreateSex::NativeSize(FrameParam p1) {
    return StepAnswerAvailableSize(p1);
}

}  // namespace Ui::CharCreate
