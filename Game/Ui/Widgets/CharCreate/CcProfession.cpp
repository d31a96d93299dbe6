/*
 * Lets the player pick one of eight professions from a grid of icons, with a panel that describes
 * the choice. A click travels from the icon to the grid, which unlights the previous icon, and on
 * to the step, which writes the profession into the creation context, switches the stage scene and
 * refreshes the panel. The chosen profession is kept in that context and read again wherever it is
 * needed, so the order matters: whatever needs the old value must read it before the step stores
 * the new one.
 */
#include "Game/Ui/Widgets/CharCreate/CcProfession.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"

#include <algorithm>

namespace {

// Widgets created with these styles receive their notify interface as the creation parameter; the
// plain text children below do without it.
constexpr uint32_t WIDGET_STYLES = FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t TEXT_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t MOUSE_ICON = 17;
// Professions 1 to 8 have icons. The profession number is also the icon's child code, so it can be
// used directly to find the frame.
constexpr uint32_t FIRST_PROFESSION = 1;
constexpr uint32_t LAST_PROFESSION = 8;

constexpr int32_t STEP_CHILD_SELECTOR = 0;
constexpr int32_t STEP_CHILD_DESCRIPTION = 1;
constexpr float STEP_TOP_MARGIN = 150.0f;
constexpr float STEP_LEFT_SHARE = 1.0f / 3.0f;

constexpr uint32_t TEXT_NONE = 209114;
// Indexed by profession. Entries 0 and 9 lie outside the grid and hold TEXT_NONE, which Refresh
// treats as having no description.
constexpr uint32_t DESCRIPTION_TEXTS[CHAR_PROFESSIONS] = {TEXT_NONE, 48329, 48835, 47922, 48722,
                                                         47553,     49522, 47524, 49470, TEXT_NONE};
// The atlas cell for each profession, for example cell 6 for profession 3. The 0 at both ends is
// filler and equals the real cell of profession 2, so the profession must be range-checked before
// the lookup.
constexpr uint32_t ICON_CELLS[CHAR_PROFESSIONS] = {0, 4, 0, 6, 3, 5, 2, 7, 1, 0};
// Read in pairs, each pair being one column from top to bottom: 6 over 4, 2 over 8, 1 over 5, 3
// over 7.
constexpr uint32_t GRID_ORDER[] = {6, 4, 2, 8, 1, 5, 3, 7};
constexpr float GRID_GAP = 15.0f;
// Leaves room for four columns of 128 with three gaps of 15, which take 557 of the 574 units.
constexpr Vec2 GRID_NATIVE_SIZE = {574.0f, 470.0f};

constexpr uint32_t ART_ICONS_SELECTED = 53701;
constexpr uint32_t ART_ICONS = 53700;
// The name plate, tinted by profession.
constexpr uint32_t ART_PLATE = 53674;
constexpr Vec2 PLATE_DIMS = {512.0f, 128.0f};
constexpr uint32_t PLATE_LAYER = 1;
// The wipe behind the panel reaches this far past its bottom and top.
constexpr float WIPE_MARGIN = 32.0f;
constexpr float ICON_SIZE = 128.0f;
constexpr uint32_t ICON_LAYER = 1;
// An icon at rest is drawn at 0.8 of its frame and grows to the full frame (0.8 + 0.2) when its
// highlight reaches 1.
constexpr float ICON_BASE_SCALE = 0.8f;
constexpr float ICON_HIGHLIGHT_SCALE = 0.2f;
constexpr float SHADE_DISABLED = 0.75f;
constexpr float SHADE_HOVERED = 0.0f;
constexpr float SHADE_NORMAL = 0.2f;
constexpr uint32_t TEXT_UNAVAILABLE = 46288;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t SOUND_SELECT = 17;

constexpr int32_t DESC_CHILD_NAME = 0;
constexpr int32_t DESC_CHILD_TEXT = 1;
constexpr int32_t NAME_TEXT_STYLE = 9;
constexpr uint32_t NAME_TEXT_FORMAT = 0x40;
constexpr int32_t DESC_TEXT_STYLE = 5;
constexpr uint32_t DESC_TEXT_COLOR = 0xFFFFFFFF;

::CharCreate::IContext* Module() {
    return CharCreateContext();
}

// Gives 0 when there is no creation context. That is outside the grid, so callers handle it like
// any profession without an icon.
uint32_t ModuleProfession() {
    ::CharCreate::IContext* module = Module();
    return module ? module->GetProfession() : 0;
}

bool IsIconProfession(uint32_t profession) {
    return profession >= FIRST_PROFESSION && profession <= LAST_PROFESSION;
}

// The profession's name as a coded literal.
std::u16string ProfessionName(uint32_t profession) {
    // The range check comes before the lookup, and both an outside profession and a missing name
    // end as an empty string.
    const wchar* name = IsIconProfession(profession) ? ConstCharProfessionGetName(profession) : nullptr;
    // Wraps the plain name as coded text, so it can go wherever a text id's encoding can, as in
    // the tooltip.
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name ? name : u"")});
}

// A missing stage is accepted here, so callers can fire signals without checking first.
void Fire(Cinema::IScene* stage, const wchar* signal) {
    if (stage)
        stage->RunScript(TokenFromString(signal), 0);
}

}  // namespace

namespace Ui::CharCreate {

//============================================================================
// Profession icon
//============================================================================

void CProfSelectionFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // Without this registration the highlight would get no time and the icon would stay at its
    // resting size.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// The art switches at once, but the size only gets a new target and moves there as time advances.
// No redraw is requested because the advance message does that.
void CProfSelectionFrame::SetSelected(bool selected) {
    m_selected = selected;
    m_highlight.m_target = selected ? 1.0f : 0.0f;
}

void CProfSelectionFrame::OpenTooltip() {
    const FrameId id = ThisFrame();
    // A disabled icon still answers the mouse with a tooltip, which says that the profession is
    // unavailable in place of its name.
    const std::u16string text = FrameIsEnabled(id) ? ProfessionName(m_profession) : TextEncodeId(TEXT_UNAVAILABLE);
    CtlDialogCreateDefault(id, 0, 0, CtlTextProc, text.c_str());
}

void CProfSelectionFrame::Draw(const FrameBuildContentRec& rec) {
    const FrameId id = ThisFrame();
    // Protects the ICON_CELLS lookup and leaves the icon blank until SetProfession has given it a
    // number.
    if (!IsIconProfession(m_profession))
        return;
    // Shrinks the icon about its centre. In a 128-unit frame with the highlight at 0.5 the scale
    // is 0.9, so the icon spans 6.4 to 121.6.
    const float scale = ICON_BASE_SCALE + ICON_HIGHLIGHT_SCALE * m_highlight.m_value;
    const float cx = rec.width * 0.5f;
    const float cy = rec.height * 0.5f;
    const float hw = rec.width * 0.5f * scale;
    const float hh = rec.height * 0.5f * scale;
    // Disabled wins over hovered, so an unavailable icon does not react to the mouse with its
    // shade.
    const float shade = !FrameIsEnabled(id) ? SHADE_DISABLED : FrameIsMouseOver(id) ? SHADE_HOVERED : SHADE_NORMAL;
    // Both atlases use the same cell numbers, so selecting an icon changes just the art id.
    StepAddAtlasIcon(id, ICON_LAYER, m_selected ? ART_ICONS_SELECTED : ART_ICONS, ICON_CELLS[m_profession],
                     {cx - hw, cy - hh, cx + hw, cy + hh}, shade, 0.0f);
}

void CProfSelectionFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || mouse->button != 0 || !FrameIsEnabled(id))
                break;
            // The icon lights itself before it reports. The grid then has only the old icon to
            // unlight, and a click on the current icon leaves it lit.
            SetSelected(true);
            // The pointer is cast back to the interface type the grid passed in at creation; the
            // two must stay the same type. The child code sent along is the profession.
            if (IProfSelectionFrameNotify* notify = static_cast<IProfSelectionFrameNotify*>(GetNotify()))
                notify->OnIconSelected(static_cast<uint32_t>(FrameGetChildCode(id)), (mouse->doubleClick & 1) != 0);
            AuPlayUiSound(SOUND_SELECT);
            break;
        }
        case FRAME_MSG_MOUSE_OVER:
            // The shade depends on the mouse, so the icon is redrawn whether the pointer came or
            // went, while the tooltip opens just when it is over the icon.
            FrameInvalidateContent(id);
            if (FrameIsMouseOver(id))
                OpenTooltip();
            break;
        case FRAME_MSG_ADVANCE:
            // The second float is the time step that moves the highlight. A message without times
            // still causes a redraw.
            if (const float* times = p1.As<const float>())
                m_highlight.Update(times[1]);
            FrameInvalidateContent(id);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
            break;
        default:
            break;
    }
}

int32_t CProfSelectionFrame::NativeSize(FrameParam p1) {
    return StepAnswerNativeSize(p1, {ICON_SIZE, ICON_SIZE});
}

//============================================================================
// Profession grid
//============================================================================

void CProfessionSelector::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    ::CharCreate::IContext* module = Module();
    for (uint32_t profession = FIRST_PROFESSION; profession <= LAST_PROFESSION; ++profession) {
        // The grid passes itself, cast to the icon's notify interface, so that clicks come back to
        // OnIconSelected.
        const FrameId icon =
            CreateChild<CProfSelectionFrame>(id, WIDGET_STYLES, static_cast<int32_t>(profession),
                                             FrameParam(static_cast<IProfSelectionFrameNotify*>(this)),
                                             static_cast<IProfSelectionFrameNotify*>(this));
        // Without a creation context every icon is disabled, because availability cannot be asked.
        FrameEnable(icon, module && module->IsProfessionAvailable(profession));
        if (CProfSelectionFrame* frame = CProfSelectionFrame::FromFrameId(icon))
            frame->SetProfession(profession);
        FrameMouseEnable(icon, MOUSE_ICON);
        FrameSetZOrder(icon, static_cast<int32_t>(profession));
    }
}

// Gives null for a number that has no icon, such as 0 when no profession is set, so callers check
// the result.
CProfSelectionFrame* CProfessionSelector::Icon(uint32_t profession) const {
    return CProfSelectionFrame::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(profession)));
}

void CProfessionSelector::OnIconSelected(uint32_t profession, bool doubleClick) {
    // Read before the step is told, because its handler overwrites the context's profession and
    // the old icon could then no longer be found.
    const uint32_t current = ModuleProfession();
    IProfessionSelectorNotify* notify = Notify();
    // With 2 current, a click on 5 unlights icon 2 and reports 5. A single click on 2 reports
    // nothing, but a double click on 2 is still passed on so that the step can advance.
    if (profession != current) {
        if (CProfSelectionFrame* icon = Icon(current))
            icon->SetSelected(false);
        if (notify)
            notify->OnProfessionSelected(profession, doubleClick);
    } else if (doubleClick && notify) {
        notify->OnProfessionSelected(profession, true);
    }
}

void CProfessionSelector::Layout(const FrameLayoutRec& rec) {
    const FrameId id = ThisFrame();
    // The widest icon sets the spacing of all columns, so they stay evenly spaced even if icons
    // differ in size.
    float widest = 0.0f;
    for (uint32_t profession : GRID_ORDER)
        widest = std::max(widest, FrameMeasureNativeSize(FrameGetChild(id, static_cast<int32_t>(profession)),
                                                         {rec.width, rec.height})
                                      .x);
    RectF area = rec.content;
    uint32_t placed = 0;
    for (uint32_t profession : GRID_ORDER) {
        // Each placement takes its height off the top of the area, so the second icon of a pair
        // lands directly below the first.
        FramePlaceInMargins(FrameGetChild(id, static_cast<int32_t>(profession)),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &area, nullptr);
        // After two icons the area moves one column right and gets its full height back. With
        // icons 128 wide the columns start at 0, 143, 286 and 429 from the left edge.
        if (++placed % 2 == 0) {
            area.x0 += widest + GRID_GAP;
            area.y0 = rec.content.y0;
            area.y1 = rec.content.y1;
        }
    }
}

void CProfessionSelector::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Acts on showing and ignores hiding. The stage token and the lit icon are taken from the
    // context at this moment, since the race, sex or profession may have been set elsewhere while
    // the grid was hidden.
    if (msgId == FRAME_MSG_SHOWN && p1.U32()) {
        if (IProfessionSelectorNotify* notify = Notify())
            notify->RefreshStageToken();
        if (CProfSelectionFrame* icon = Icon(ModuleProfession()))
            icon->SetSelected(true);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

int32_t CProfessionSelector::NativeSize(FrameParam p1) {
    return StepAnswerNativeSize(p1, GRID_NATIVE_SIZE);
}

//============================================================================
// Profession description
//============================================================================

void CDescription::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    const FrameId name = FrameCreate(id, TEXT_STYLES, DESC_CHILD_NAME, CtlTextProc, nullptr);
    CtlTextSetStyle(name, NAME_TEXT_STYLE);
    FrameSendMsg(name, CTL_TEXT_MSG_SET_TEXT_FORMAT, NAME_TEXT_FORMAT, nullptr);
    const FrameId text = FrameCreate(id, TEXT_STYLES, DESC_CHILD_TEXT, CtlTextProc, nullptr);
    CtlTextSetStyle(text, DESC_TEXT_STYLE);
    for (FrameId child : {name, text}) {
        // Keeps the texts from taking the mouse, as they are there just to be read.
        FrameMouseEnable(child, 0);
        FrameSendMsg(child, CTL_TEXT_MSG_SET_TEXT_COLOR, &DESC_TEXT_COLOR, nullptr);
    }
    // Holds the plate table that the biography panels share, with one tint per profession, so the
    // art need not be adjusted again for each panel.
    m_plates.Hold(ART_PLATE, CharCreateProfessionPlateShift, CHAR_PROFESSIONS);
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    // Comes last because it writes into both text children, which have to exist by then.
    Refresh();
}

void CDescription::Refresh() {
    const uint32_t profession = ModuleProfession();
    const FrameId id = ThisFrame();
    // The bounds check keeps a number past the table from being used as an index; it falls into
    // the same branch as a profession with no text.
    const uint32_t textId = profession < CHAR_PROFESSIONS ? DESCRIPTION_TEXTS[profession] : TEXT_NONE;
    // A profession outside the grid has no description: the panel stays
    // empty rather than ending the program.
    if (textId == TEXT_NONE) {
        LogPrintf(LOG_ERROR, "Ui: the profession %u has no description", profession);
        CtlTextSetText(FrameGetChild(id, DESC_CHILD_NAME), u"");
        CtlTextSetText(FrameGetChild(id, DESC_CHILD_TEXT), u"");
    } else {
        CtlTextSetText(FrameGetChild(id, DESC_CHILD_TEXT), TextEncodeId(textId));
        CtlTextSetText(FrameGetChild(id, DESC_CHILD_NAME), ProfessionName(profession).c_str());
    }
    // The texts may now need a different amount of room, so the panel is laid out again.
    FrameInvalidateLayout(id);
}

void CDescription::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
            const RectF& panel = rec->content;
            // The band reaches from 32 below the panel to 32 above it. For a panel 100 high the
            // two distances passed are 32 and 132, both taken from the bottom edge.
            StepAddWipe(id, StepWipeBand(panel, WIPE_MARGIN, panel.y1 - panel.y0 + WIPE_MARGIN), m_fade.m_value);
        }
        // The plate is picked by the context's profession at drawing time and uses the same fade
        // as the wipe, so the two appear together.
        StepAddPlate(id, PLATE_LAYER, m_plates.Get().Get(ModuleProfession()), PLATE_DIMS,
                     StepPlateBehind(id, DESC_CHILD_NAME), m_fade.m_value);
        return;
    }
    // Everything except drawing goes to the handler shared by description panels, which gets the
    // fade by name because this panel owns it.
    DescriptionPanelMessage(id, m_fade, msgId, p1);
}

int32_t CDescription::NativeSize(FrameParam p1) {
    return DescriptionPanelAnswerNativeSize(ThisFrame(), p1);
}

//============================================================================
// Profession step
//============================================================================

void CCharCreateProfession::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    CreateChild<CProfessionSelector>(id, WIDGET_STYLES, STEP_CHILD_SELECTOR,
                                     FrameParam(static_cast<IProfessionSelectorNotify*>(this)),
                                     static_cast<IProfessionSelectorNotify*>(this));
    // The panel reports to the scene directly and not to this step, unlike the grid above.
    FrameCreate(id, WIDGET_STYLES, STEP_CHILD_DESCRIPTION, CDescription::Proc, FrameParam(Scene()));
}

// Looked up on each call and not stored, because changing the profession can change which scene
// belongs to this step. Null without a scene interface.
Cinema::IScene* CCharCreateProfession::Stage() const {
    ICharCreateSceneNotify* scene = Scene();
    return scene ? scene->GetStage(FrameGetChildCode(ThisFrame())) : nullptr;
}

void CCharCreateProfession::RefreshStageToken() {
    ::CharCreate::IContext* module = Module();
    Cinema::IScene* stage = Stage();
    // The race and sex are checked against their limits before they are used to build the token;
    // if either is outside, the stage keeps the value it had.
    if (!module || !stage || module->GetRace() >= CHAR_RACES || module->GetSex() >= CHAR_SEXES)
        return;
    stage->SetVariableToken(TokenFromString(u"RaceGenderS"),
                            CharCreateRaceSexToken(module->GetRace(), module->GetSex(), true, false));
}

void CCharCreateProfession::OnProfessionSelected(uint32_t profession, bool doubleClick) {
    ::CharCreate::IContext* module = Module();
    ICharCreateSceneNotify* scene = Scene();
    // Choosing the current profession again must not restart the stage, so all of the switching is
    // skipped and just the double click below can have an effect.
    if (module && profession != module->GetProfession()) {
        // The old stage is fetched and told to end before the profession changes, because
        // afterwards Stage() may return another scene.
        Cinema::IScene* old = Stage();
        Fire(old, u"End");
        module->SetProfession(profession);
        if (scene)
            scene->OnChoiceChanged(CHAR_CREATE_CHOICE_OTHER);
        if (Cinema::IScene* stage = Stage()) {
            // The new stage takes over at the old one's time, so a scene left at 3.5 continues
            // from 3.5. With no old stage it starts at 0.
            stage->Play(old ? old->GetTime() : 0.0f);
            // The race and sex token is set before the signals, so the scripts they start already
            // find it.
            RefreshStageToken();
            Fire(stage, u"Begin");
            Fire(stage, u"Next");
        }
        // The panel reads its profession from the context, so it is refreshed after SetProfession.
        if (CDescription* description = CDescription::FromFrameId(FrameGetChild(ThisFrame(), STEP_CHILD_DESCRIPTION)))
            description->Refresh();
    }
    // Outside the change check on purpose of the flow: a double click moves on whether or not it
    // also changed the profession.
    if (doubleClick && scene)
        scene->NextStep(FrameGetChildCode(ThisFrame()));
}

void CCharCreateProfession::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_SHOWN) {
        // Passes the step's own visibility on to both children; for the grid, this is what
        // triggers its update on entry.
        for (int32_t child : {STEP_CHILD_SELECTOR, STEP_CHILD_DESCRIPTION})
            FrameShow(FrameGetChild(id, child), p1.U32() != 0);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF area = rec->content;
        FramePlaceInMargins(FrameGetChild(id, STEP_CHILD_DESCRIPTION),
                            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
        // Starts again from the full content, so the grid's place does not depend on the height of
        // the description.
        area = rec->content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, STEP_TOP_MARGIN);
        // A third of the full width is left free. In a 1024 by 768 step the grid is centred at the
        // top of the remaining 682.7 by 618.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, (rec->content.x1 - rec->content.x0) * STEP_LEFT_SHARE);
        FramePlaceInMargins(FrameGetChild(id, STEP_CHILD_SELECTOR), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER,
                            &area, nullptr);
    }
}

int32_t CCharCreateProfession::NativeSize(FrameParam p1) {
    // Claims all the space offered, since the margins above are worked out from the whole screen
    // area the step is given.
    return StepAnswerAvailableSize(p1);
}

}  // namespace Ui::CharCreate
