/*
 * Runs the crafting window, which has a canvas with ingredients on page 0 and a recipe list on
 * page 1. The constructor finds the selected crafting station, Create fetches the crafting
 * manager, tabs and title bars, and SetStationDiscipline then supplies the discipline that Refresh
 * hands to whichever children exist. SelectPage creates the children of one page and destroys
 * those of the other, so code that reaches for a child has to expect null. When the station is no
 * longer the interaction selection, a one second timer checks the distance and closes the window
 * once the character is too far away.
 */
#include "Game/Ui/Widgets/Crafting/Crafting.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Crafting {

namespace {

// Set at the end of Create. Until then SelectPage does not write the tab preference, so selecting
// the restored tab during setup does not store it again.
constexpr uint32_t FLAG_CREATED = 1;
constexpr uint32_t NOTIFY_SLOT_CHANGED = 4;
constexpr float LEFT_COLUMN = 250.0f;
// An x coordinate, not a width. The main area starts here, which leaves 15 units after the 250
// wide left column when the content begins at x 0.
constexpr float RIGHT_AREA = 265.0f;
constexpr float TITLE_INDENT = 115.0f;
// The native size counts the dialog's margins in; NativeSize takes them off before it answers.
constexpr float NATIVE_WIDTH = 950.0f;
constexpr float NATIVE_HEIGHT = 700.0f;
constexpr float BACKGROUND_SIZE = 1024.0f;
constexpr int32_t PAGE_NONE = 2;

// The id doubles as the page number that SelectPage compares with 0 and 1, so the ids in the table
// cannot be changed on their own.
struct TabDef {
    int32_t id;
    uint32_t text;
    uint32_t iconA;
    uint32_t iconB;
};
constexpr TabDef TABS[] = {{0, 46694, 193759, 193758}, {1, 46570, 193761, 193760}};

}  // namespace

namespace {
// Points to the dialog constructed last, or is null. The frame itself sets and clears it; it does
// not own the dialog.
CCraftingDialogFrame* s_open = nullptr;
}  // namespace

// Opens nothing: it returns the dialog that is open now, or null, so callers must test the result.
ICraftingDialogFrame* CraftingDialogOpen() {
    return s_open;
}

CCraftingDialogFrame::CCraftingDialogFrame() : CDialogBase(CRAFTING_DIALOG_ID) {
    s_open = this;
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    if (selection)
        selection->RegisterNotify(this);
    Agent::IAgent* selected = selection ? selection->GetInteractionSelection() : nullptr;
    GadgetClient::IContext* gadgets = GadgetClientContext();
    // The agent must be a gadget before its id is looked up among the gadgets, and the gadget must
    // be a crafting station. With any other selection the dialog runs without a station and does
    // no range checks.
    if (selected && gadgets && selected->GetAgentType() == AGENT_TYPE_GADGET) {
        GadgetClient::IGadget* gadget = gadgets->GetGadget(selected->GetAgentId());
        if (gadget && gadget->GetType() == GadgetClient::GADGET_TYPE_CRAFTING_STATION) {
            m_craftingStation = gadget;
            // The station is held as a plain pointer, so the dialog has to hear of its destruction
            // to drop it in time.
            gadget->AddNotify(this);
        }
    }
}

// Can be called repeatedly, since the pointer is null after the first call. Both the destructor
// and OnGadgetDestroyed come through here.
void CCraftingDialogFrame::ForgetStation() {
    if (m_craftingStation)
        m_craftingStation->RemoveNotify(this);
    m_craftingStation = nullptr;
}

CCraftingDialogFrame::~CCraftingDialogFrame() {
    // A newer dialog may have been constructed before this one is destroyed; the test keeps its
    // pointer from being wiped.
    if (s_open == this)
        s_open = nullptr;
    if (AgentSelection::IAgentSelection* selection = AgentSelectionContext())
        selection->UnregisterNotify(this);
    ForgetStation();
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
}

// The canvas exists only on page 0, so this gives null on the recipes page and before the first
// page is selected.
CCraftingCanvas* CCraftingDialogFrame::Canvas() const {
    return CCraftingCanvas::FromFrameId(FrameGetChild(ThisFrame(), DIALOG_CHILD_CANVAS));
}

void CCraftingDialogFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    m_craftingMgr = ControlledCraftingMgr();
    ASSERTMSG(m_craftingMgr, "m_craftingMgr");
    // The manager is set before a tab is selected further down, because SelectPage asserts on it
    // and passes it to the new canvas.
    if (m_craftingMgr)
        m_craftingMgr->AddNotify(this);
    m_recipeTable.Build();
    const FrameId dialog = FrameGetParent(self);
    if (dialog) {
        CtlDialogSetBackgroundBase(dialog, 11);
        CtlDialogSetBackgroundMask(dialog, 1);
        CtlDialogSetBackgroundMask2(dialog, 1);
        CtlDialogSetCornerIcon(dialog, 3);
        CtlDialogSetMargins(dialog, 15, 15, 15, 15);
        for (const TabDef& tab : TABS)
            CtlDialogAddTab(dialog, {tab.id, tab.iconA, tab.iconB, tab.iconA, tab.iconB, TextEncodeId(tab.text)});
        const uint32_t saved = PrefGetValue(PREF_VALUE_CRAFTING_DIALOG_TAB);
        // Only 0 and 1 are valid tabs. Any other stored value is ignored and no tab is selected
        // here.
        if (saved < 2)
            CtlDialogSelectTab(dialog, static_cast<int32_t>(saved));
    }
    FrameMouseEnable(self, 23);
    if (m_craftingMgr) {
        uint32_t index = 0;
        // NextActiveDiscipline moves index forward itself, and a result of CRAFTING_DISCIPLINES or
        // more ends the loop. The same index variable must be passed each time.
        for (uint32_t d = m_craftingMgr->NextActiveDiscipline(&index); d < CharClient::CRAFTING_DISCIPLINES;
             d = m_craftingMgr->NextActiveDiscipline(&index)) {
            // With no discipline set yet, every active one gets a title bar, and Refresh removes
            // the ones that do not belong once the discipline is known.
            if (m_stationDiscipline != CharClient::CRAFTING_DISCIPLINE_NONE && m_stationDiscipline != d)
                continue;
            // The child code is the first title bar code plus the discipline, so discipline 3 sits
            // at first + 3. Refresh and Layout find the bars by this sum.
            const FrameId bar = CreateChild<CCraftingTitlebar>(self, 0x90, DIALOG_CHILD_TITLEBAR_FIRST + static_cast<int32_t>(d),
                                                               nullptr, nullptr);
            FrameSetZOrder(bar, 3);
            if (CCraftingTitlebar* titlebar = CCraftingTitlebar::FromFrameId(bar))
                titlebar->Init(m_craftingMgr, d);
        }
    }
    m_flags |= FLAG_CREATED;
}

// Titles the dialog with the station's own name and falls back to the name of the discipline if
// that is null or empty. With neither, the title is left as it is.
void CCraftingDialogFrame::SetStationDiscipline(uint32_t discipline) {
    m_stationDiscipline = discipline;
    const wchar* name = m_craftingStation ? m_craftingStation->GetTextName() : nullptr;
    if ((!name || !name[0]) && discipline < CharClient::CRAFTING_DISCIPLINES)
        name = ConstCharCraftingDisciplineGetText(discipline);
    if (const FrameId dialog = FrameGetParent(ThisFrame()); dialog && name)
        CtlDialogSetTitle(dialog, name, CTL_DIALOG_NO_KEY);
    Refresh();
}

uint32_t CCraftingDialogFrame::PlaceIngredient(ItemClient::IItem* item) {
    CCraftingCanvas* canvas = Canvas();
    // Without a canvas, as on the recipes page, nothing is placed and the result is 0.
    return canvas ? canvas->PlaceIngredient(item) : 0;
}

const TFArray<const Content::CCraftingRecipeDef*>* CCraftingDialogFrame::GetRecipesUsingItem(
    const Content::IContentDef* itemDef) const {
    return m_recipeTable.Find(itemDef);
}

void CCraftingDialogFrame::GetPlacedItems(TFArray<ItemClient::IItem*>* items) const {
    // Without a canvas the caller's list is left untouched, neither filled nor emptied.
    if (CCraftingCanvas* canvas = Canvas())
        canvas->GetPlacedItems(items);
}

// Selecting the current page again does nothing, which keeps its children and whatever they hold.
// On a real change the children of the page being left are destroyed, not hidden.
void CCraftingDialogFrame::SelectPage(int32_t page) {
    ASSERTMSG(m_craftingMgr, "m_craftingMgr");
    if (page == m_page)
        return;
    const FrameId self = ThisFrame();
    m_page = page;
    // The animation on the recipes tab points the player there, so it ends when that page is
    // opened.
    if (page == 1)
        if (const FrameId tabAttention = FrameGetChild(self, DIALOG_CHILD_TAB_ATTENTION))
            FrameDestroy(tabAttention);
    if (m_flags & FLAG_CREATED)
        PrefSetValue(PREF_VALUE_CRAFTING_DIALOG_TAB, static_cast<uint32_t>(page));
    if (const FrameId attention = FrameGetChild(self, DIALOG_CHILD_ATTENTION))
        FrameDestroy(attention);
    if (page == 0) {
        if (!FrameGetChild(self, DIALOG_CHILD_CANVAS)) {
            const FrameId canvas = CreateChild<CCraftingCanvas>(self, 0x90, DIALOG_CHILD_CANVAS, nullptr, nullptr);
            // The new canvas gets its manager right away; its discipline follows from the Refresh
            // at the end of this method.
            if (CCraftingCanvas* object = CCraftingCanvas::FromFrameId(canvas))
                object->SetCraftingMgr(m_craftingMgr);
        }
        if (!FrameGetChild(self, DIALOG_CHILD_INGREDIENTS))
            CreateChild<CCraftingIngredients>(self, 0x90, DIALOG_CHILD_INGREDIENTS, nullptr, nullptr);
    } else {
        for (const int32_t code : {DIALOG_CHILD_CANVAS, DIALOG_CHILD_INGREDIENTS})
            if (const FrameId child = FrameGetChild(self, code))
                FrameDestroy(child);
    }
    if (page == 1) {
        // With several base classes an interface may sit at another address than the object, so
        // the pointer is cast to the exact interface before it is passed on.
        if (!FrameGetChild(self, DIALOG_CHILD_RECIPES))
            CreateChild<CCraftingRecipes>(self, 0x90, DIALOG_CHILD_RECIPES, static_cast<ICraftingRecipesNotify*>(this),
                                          static_cast<ICraftingRecipesNotify*>(this));
    } else if (const FrameId recipes = FrameGetChild(self, DIALOG_CHILD_RECIPES)) {
        FrameDestroy(recipes);
    }
    // An open recipe page belongs to the page being left, whichever one that is, so it goes on
    // every change.
    if (const FrameId recipePage = FrameGetChild(self, DIALOG_CHILD_RECIPE_PAGE))
        FrameDestroy(recipePage);
    Refresh();
}

// Keeps an open recipe page and shows the new recipe in it, so choosing one recipe after another
// does not stack pages.
void CCraftingDialogFrame::RecipeChosen(ICraftingRecipes*, const Content::CCraftingRecipeDef* recipe) {
    const FrameId self = ThisFrame();
    FrameId page = FrameGetChild(self, DIALOG_CHILD_RECIPE_PAGE);
    if (!page) {
        page = CreateChild<CRecipePage>(self, 0x90, DIALOG_CHILD_RECIPE_PAGE, static_cast<IRecipePageNotify*>(this),
                                        static_cast<IRecipePageNotify*>(this));
        // Above the title bars, which are given 3, because the page is laid out over the same main
        // area.
        FrameSetZOrder(page, 4);
    }
    if (CRecipePage* object = CRecipePage::FromFrameId(page); object && m_craftingMgr && recipe)
        object->Show(m_craftingMgr, recipe, 2);
}

// Passes the discipline on to the children that exist now. It runs after every page change as well
// as after a new discipline, since freshly created children do not know it yet. Without a valid
// discipline it does nothing, and SetStationDiscipline calls it again later.
void CCraftingDialogFrame::Refresh() {
    if (m_stationDiscipline >= CharClient::CRAFTING_DISCIPLINES)
        return;
    const FrameId self = ThisFrame();
    if (auto* ingredients = CCraftingIngredients::FromFrameId(FrameGetChild(self, DIALOG_CHILD_INGREDIENTS))) {
        const CharClient::CContext* chars = CharClientContext();
        if (CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr)
            ingredients->SetPlayer(player, m_stationDiscipline);
    }
    if (CCraftingCanvas* canvas = Canvas())
        canvas->SetStationDiscipline(m_stationDiscipline);
    if (auto* recipes = CCraftingRecipes::FromFrameId(FrameGetChild(self, DIALOG_CHILD_RECIPES)))
        recipes->SetStationDiscipline(m_stationDiscipline);
    // Removes the title bars of all other disciplines, so at most the station's own remains.
    for (uint32_t d = 0; d < CharClient::CRAFTING_DISCIPLINES; ++d)
        if (d != m_stationDiscipline)
            if (const FrameId bar = FrameGetChild(self, DIALOG_CHILD_TITLEBAR_FIRST + static_cast<int32_t>(d)))
                FrameDestroy(bar);
    // The background picture is chosen by discipline, so the content has to be rebuilt along with
    // the layout.
    FrameInvalidateContent(self);
    FrameInvalidateLayout(self);
}

void CCraftingDialogFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED)
        if (const int32_t* tab = p1.As<const int32_t>())
            SelectPage(*tab);
}

void CCraftingDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const uint32_t background = StationBackground(m_stationDiscipline);
                wchar path[FILE_ID_PATH_CHARS];
                // The size test also protects the scale below, which divides by width and height.
                if (!background || rec->width <= 0 || rec->height <= 0 || !FileMakeIdPath(background, path))
                    break;
                CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
                if (!material)
                    break;
                FrameContentParams params;
                params.Init();
                params.SetLayer(0);
                params.SetMaterial(material, {BACKGROUND_SIZE, BACKGROUND_SIZE});
                // Scales the content so that the whole picture is stretched over the frame. At a
                // width of 920 the factor is 1024 / 920, about 1.113, and the right edge at 920
                // maps to 1024.
                params.SetModelRect(
                    MathRectScale(rec->content, {BACKGROUND_SIZE / rec->width, BACKGROUND_SIZE / rec->height}));
                FrameAddContent(self, params);
                // Gives up the reference obtained from the cache. It comes after the content is
                // added, and the exits above hold no material to release.
                RefCountPtrRelease(material);
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == DIALOG_CHILD_CANVAS && rec->notifyId == NOTIFY_SLOT_CHANGED) {
                // A changed canvas slot makes the ingredient cells refresh, which keeps the two
                // sides of page 0 in step.
                if (auto* ingredients = CCraftingIngredients::FromFrameId(FrameGetChild(self, DIALOG_CHILD_INGREDIENTS)))
                    ingredients->RefreshCells();
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_TIMER:
            // Timer 0 is the range check; OnInteractionSelectionChanged and CheckRange set it
            // under that id.
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == 0)
                CheckRange();
            break;
        default:
            break;
    }
}

void CCraftingDialogFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const RectF& r = rec.content;
    RectF left = {r.x0, r.y0, r.x0 + LEFT_COLUMN, r.y1};
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &left, 8.0f);
    const RectF main = {RIGHT_AREA, r.y0, r.x1, r.y1};
    // Both use the left column, but SelectPage never keeps them at the same time, so they do not
    // compete for the space.
    for (const int32_t code : {DIALOG_CHILD_INGREDIENTS, DIALOG_CHILD_RECIPES})
        if (const FrameId child = FrameGetChild(self, code))
            FramePlaceInMargins(child, 0xC4, &left, nullptr);
    RectF titles = main;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &titles, TITLE_INDENT);
    // The range has to cover the code of every discipline that Create can make a bar for; a bar
    // outside it would never be placed.
    for (int32_t code = DIALOG_CHILD_TITLEBAR_FIRST; code < DIALOG_CHILD_TITLEBAR_FIRST + 8; ++code) {
        if (const FrameId bar = FrameGetChild(self, code)) {
            FramePlaceInMargins(bar, 0x130, &titles, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &titles, 8.0f);
        }
    }
    if (const FrameId canvas = FrameGetChild(self, DIALOG_CHILD_CANVAS)) {
        // Canvas and recipe page each get a fresh copy of the main area, so the page lies over the
        // canvas and does not take space from it.
        RectF m = main;
        FramePlaceInMargins(canvas, 0x60, &m, nullptr);
    }
    if (const FrameId page = FrameGetChild(self, DIALOG_CHILD_RECIPE_PAGE)) {
        RectF m = main;
        FramePlaceInMargins(page, FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
        // Read after the page is placed, so that the animation is centred on its new position:
        // edges at 300 and 700 give 500.
        const RectF placed = FrameGetRect(page);
        AttentionAnimationSetCenter(self, DIALOG_CHILD_ATTENTION,
                                    {(placed.x0 + placed.x1) / 2.0f, (placed.y0 + placed.y1) / 2.0f});
    }
    if (FrameGetChild(self, DIALOG_CHILD_TAB_ATTENTION))
        if (const FrameId dialog = FrameGetParent(self))
            AttentionAnimationSetCenter(self, DIALOG_CHILD_TAB_ATTENTION,
                                        FrameScreenToClient(self, CtlDialogGetTabCenter(dialog, 1)));
}

int32_t CCraftingDialogFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // With the margins of 15 set in Create this gives 950 - 30 = 920 by 700 - 30 = 670.
    const CtlDialogMargins m = CtlDialogGetMargins(FrameGetParent(ThisFrame()));
    *query->nativeSize = {NATIVE_WIDTH - m.left - m.right, NATIVE_HEIGHT - m.top - m.bottom};
    return 0;
}

void CCraftingDialogFrame::OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    const FrameId dialog = FrameGetParent(ThisFrame());
    const int32_t selected = dialog ? CtlDialogGetSelectedTab(dialog) : -1;
    // While crafting runs the tabs that are not selected are locked, since a change of page would
    // destroy the canvas. The same call unlocks them when the state changes back.
    for (const TabDef& tab : TABS)
        if (tab.id != selected)
            CtlDialogSetTabDisabled(dialog, tab.id, mgr->IsCurrentlyCrafting());
}

void CCraftingDialogFrame::OnRecipeLearned(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    const FrameId self = ThisFrame();
    // A learned recipe pops up only on the canvas page and only if no recipe page is open, so a
    // second one learned meanwhile does not replace the first.
    if (m_page != 0 || FrameGetChild(self, DIALOG_CHILD_RECIPE_PAGE))
        return;
    AttentionAnimationCreate(self, DIALOG_CHILD_ATTENTION, 0x2C00, 2);
    const FrameId page = CreateChild<CRecipePage>(self, 0x90, DIALOG_CHILD_RECIPE_PAGE,
                                                  static_cast<IRecipePageNotify*>(this),
                                                  static_cast<IRecipePageNotify*>(this));
    FrameSetZOrder(page, 4);
    if (CRecipePage* object = CRecipePage::FromFrameId(page))
        object->Show(mgr, recipe, 1);
    // Stays on the recipes tab until SelectPage opens page 1, even after the recipe page itself is
    // dismissed.
    AttentionAnimationCreate(self, DIALOG_CHILD_TAB_ATTENTION, 0x2100, 1);
}

void CCraftingDialogFrame::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    // Clearing the pointer afterwards keeps the destructor from calling RemoveNotify on a manager
    // that no longer exists.
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    m_craftingMgr = nullptr;
}

void CCraftingDialogFrame::OnInteractionSelectionChanged(Agent::IAgent*) {
    if (!m_craftingStation)
        return;
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    Agent::IAgent* selected = selection ? selection->GetInteractionSelection() : nullptr;
    // Always stops the running check first. If the station is selected again no new timer is set,
    // so reselecting it cancels the pending range check.
    FrameTimerKill(ThisFrame(), 0);
    if (selected != m_craftingStation->GetAgent())
        FrameTimerSet(ThisFrame(), 0, 1.0f);
}

void CCraftingDialogFrame::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget == m_craftingStation, "m_craftingStation == gadget");
    // Comes before the close, so a destructor that runs as a result finds no station and does not
    // touch the gadget.
    ForgetStation();
    UiGetDialogMgr()->CloseDialog(CRAFTING_DIALOG_ID);
}

// Compares squared distances, which needs no square root. Offsets of 3, 4 and 0 give 25, and with
// a radius of 5 that still counts as in range. If the character or either agent is missing,
// inRange stays false and the dialog closes.
void CCraftingDialogFrame::CheckRange() {
    if (!m_craftingStation)
        return;
    const CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    Agent::IAgent* me = character ? character->GetAgent() : nullptr;
    Agent::IAgent* station = m_craftingStation->GetAgent();
    bool inRange = false;
    if (me && station) {
        Point3f a, b;
        station->GetPosition(&a);
        me->GetPosition(&b);
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        const float range = m_craftingStation->GetInteractRadius();
        inRange = dx * dx + dy * dy + dz * dz <= range * range;
    }
    // Sets the timer again, so the check repeats every second until the character walks out of
    // range or the selection returns to the station.
    if (inRange)
        FrameTimerSet(ThisFrame(), 0, 1.0f);
    else
        UiGetDialogMgr()->CloseDialog(CRAFTING_DIALOG_ID);
}

void CCraftingDialogFrame::RecipePageDismissed(IRecipePage*) {
    // Only fades the animation around the page; its frame stays a child until something destroys
    // it, as the next change of page does.
    if (const FrameId attention = FrameGetChild(ThisFrame(), DIALOG_CHILD_ATTENTION))
        FrameFadeOpacity(attention, 0, 1.0f, 0.0f, 0.1f);
}

}  // namespace Ui::Crafting
