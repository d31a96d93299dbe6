/*
 * Shows the tooltip for a crafting recipe as one or two panels side by side: the recipe's name and
 * rating, and, if the recipe is known, the tooltip of the item it makes. RecipeTooltipOpen creates
 * the host with the recipe as its parameter, and the host creates the panels in its Create step.
 * The recipe panel listens to the crafting manager and the agent selection and rebuilds its texts
 * when they report a change. The host measures and places both panels with the same width limit,
 * so its reported size matches the later layout.
 */
#include "Game/Ui/Widgets/Crafting/CrTooltip.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Crafting/Crafting.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <algorithm>

namespace Ui::Crafting {

namespace {

constexpr int32_t HOST_CHILD_RECIPE = 0;
constexpr int32_t HOST_CHILD_ITEM = 1;
constexpr int32_t RECIPE_CHILD_NAME = 1;
constexpr int32_t RECIPE_CHILD_LEVEL = 2;
// Width limit for one panel, used by the host both when measuring and when placing. The two uses
// must agree, or the panels would not fit the size the host reported.
constexpr float HALF_WIDTH = 350.0f;
constexpr float GAP = 20.0f;

// Gives both panels of the host the same background, border and margins.
void DialogLook(FrameId dialog) {
    CtlDialogSetBackgroundBase(dialog, 28);
    CtlDialogSetBackgroundMask(dialog, 6);
    CtlDialogSetBackgroundMask2(dialog, 6);
    CtlDialogSetBackgroundWipe(dialog, 1);
    CtlDialogSetBorder(dialog, 2);
    CtlDialogSetMargins(dialog, 5, 5, 5, 5);
}

}  // namespace

// The panel with the recipe's name and rating. It holds plain pointers to the manager and the
// recipe; the manager pointer is cleared when the manager announces its end.
class CRecipeFrame final : public TCtlInstance<CRecipeFrame>,
                           public CharClient::ICraftingMgrNotify,
                           public AgentSelection::IAgentSelectionNotify {
public:
    CRecipeFrame() : m_craftingMgr(ControlledCraftingMgr()) {
        if (m_craftingMgr)
            m_craftingMgr->AddNotify(this);
        if (AgentSelection::IAgentSelection* selection = AgentSelectionContext())
            selection->RegisterNotify(this);
    }
    ~CRecipeFrame() {
        if (m_craftingMgr)
            m_craftingMgr->RemoveNotify(this);
        // The selection context is fetched again instead of being remembered, so nothing is done
        // if it no longer exists when the panel closes.
        if (AgentSelection::IAgentSelection* selection = AgentSelectionContext())
            selection->UnregisterNotify(this);
    }
    void Create(const FrameParam* createParam) {
        m_recipeDef = createParam ? createParam->As<const Content::CCraftingRecipeDef>() : nullptr;
        ASSERTMSG(m_recipeDef, "msg.createParam");
        Refresh();
    }
    // Destroys both text children and creates them from current data. The old ones go before the
    // checks, so a refresh after the manager has gone leaves the panel empty rather than showing
    // outdated text.
    void Refresh() {
        const FrameId self = ThisFrame();
        for (const int32_t code : {RECIPE_CHILD_NAME, RECIPE_CHILD_LEVEL})
            if (const FrameId child = FrameGetChild(self, code))
                FrameDestroy(child);
        ASSERTMSG(m_recipeDef, "m_recipeDef");
        if (!m_recipeDef || !m_craftingMgr)
            return;
        ASSERTMSG(m_recipeDef->GetOutputItem(), "itemDef");
        FrameCreate(self, 0x30, RECIPE_CHILD_NAME, CtlTextProc,
                    TextEncodeIdArgs(48123, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                             m_craftingMgr->GetRecipeListText(m_recipeDef))}));
        // A recipe with a minimum rating of 0 gets no rating line; layout and measuring both cope
        // with the missing child.
        if (ConstCharRecipeMinRating(m_recipeDef) != 0)
            FrameCreate(self, 0x30, RECIPE_CHILD_LEVEL, CtlTextProc, m_craftingMgr->GetRecipeRatingText(m_recipeDef));
        // The children are new frames without a position, so a layout pass is needed to place
        // them.
        FrameInvalidateLayout(self);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            // The codes are visited in display order. Both placements share one margin rectangle,
            // which puts the rating below the name.
            for (const int32_t code : {RECIPE_CHILD_NAME, RECIPE_CHILD_LEVEL})
                if (const FrameId child = FrameGetChild(ThisFrame(), code))
                    FramePlaceInMargins(child, 0x114, &m, nullptr);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // Widths take the maximum and heights add up: a name of 200 by 20 and a rating of 120 by
        // 16 give 200 by 36.
        Vec2 size = {0.0f, 0.0f};
        for (const int32_t code : {RECIPE_CHILD_NAME, RECIPE_CHILD_LEVEL})
            if (const FrameId child = FrameGetChild(ThisFrame(), code)) {
                const Vec2 s = FrameMeasureNativeSize(child, {query->availableWidth, query->availableHeight});
                size.x = std::max(size.x, s.x);
                size.y += s.y;
            }
        *query->nativeSize = size;
        return 0;
    }

    void OnDisciplineLevelChanged(CharClient::CCraftingMgr* mgr, uint32_t, uint32_t) override {
        ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
        Refresh();
    }
    void OnRecipeLearned(CharClient::CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) override {
        ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
        // Definitions are compared by address, so learning some other recipe causes no rebuild.
        if (recipe == m_recipeDef)
            Refresh();
    }
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override {
        ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
        if (m_craftingMgr)
            m_craftingMgr->RemoveNotify(this);
        // Later refreshes and the destructor test this pointer, so it must not outlive the
        // manager.
        m_craftingMgr = nullptr;
    }
    void OnInteractionSelectionChanged(Agent::IAgent*) override { Refresh(); }

private:
    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    const Content::CCraftingRecipeDef* m_recipeDef = nullptr;
};

// Holds the recipe panel and the optional item panel. Which panels exist is settled in Create; the
// sides they take are chosen anew at each layout.
class CRecipeTooltipHost final : public TCtlInstance<CRecipeTooltipHost> {
public:
    void Create(const FrameParam* createParam) {
        m_recipe = createParam ? createParam->As<const Content::CCraftingRecipeDef>() : nullptr;
        ASSERTMSG(m_recipe, "msg.createParam");
        CharClient::CCraftingMgr* mgr = ControlledCraftingMgr();
        // Without a recipe or a manager no panel is created, and the host then measures 0 by 0.
        if (!m_recipe || !mgr)
            return;
        const FrameId self = ThisFrame();
        DialogLook(CtlDialogCreate(self, 0x30, HOST_CHILD_RECIPE, 0, &CRecipeFrame::Proc, m_recipe));
        // The item panel appears only for a known recipe. This is tested once, so a recipe learned
        // while the tooltip is open does not add the panel to it.
        if (mgr->IsRecipeKnown(m_recipe->GetDataId())) {
            ItemToolTipCreateParams params;
            params.itemDef = Content::ContentDefCast<Content::CItemDef>(m_recipe->GetOutputItem());
            const FrameId item = CtlDialogCreate(self, 0x30, HOST_CHILD_ITEM, 0, &Ui::ToolTip::CItemToolTipFrame::Proc,
                                                 &params);
            DialogLook(item);
            CtlDialogSetWipeParams(item, 0.35f, 0.35f, 0.5f, 0.2f, 0.0f);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        const FrameId self = ThisFrame();
        const Vec2 cursor = FrameScreenToClient(self, FrameGetMousePos());
        // Keeps the recipe panel on the cursor's side. In a host 600 wide, a cursor at 450 is past
        // 300, so the recipe goes right and the item left; at 100 they swap.
        const bool cursorRight = cursor.x > rec->width / 2.0f;
        const FrameId recipe = FrameGetChild(self, HOST_CHILD_RECIPE);
        const FrameId item = FrameGetChild(self, HOST_CHILD_ITEM);
        const FrameId left = cursorRight ? item : recipe;
        const FrameId right = cursorRight ? recipe : item;
        // If there is no item panel, one of the two sides is 0 and is skipped, and the recipe
        // panel still goes to the side of the cursor.
        if (left) {
            const Vec2 size = FrameMeasureNativeSize(left, {HALF_WIDTH, rec->height});
            FrameSetPlacement(left, {0.0f, 0.0f}, size);
        }
        if (right) {
            const Vec2 size = FrameMeasureNativeSize(right, {HALF_WIDTH, rec->height});
            // The right panel is aligned to the host's right edge. In a host 570 wide, a panel of
            // 250 starts at 320.
            FrameSetPlacement(right, {rec->width - size.x, 0.0f}, size);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        uint32_t halves = 0;
        for (const int32_t code : {HOST_CHILD_RECIPE, HOST_CHILD_ITEM})
            if (const FrameId child = FrameGetChild(ThisFrame(), code)) {
                const Vec2 s = FrameMeasureNativeSize(child, {HALF_WIDTH, query->availableHeight});
                size.x += s.x;
                size.y = std::max(size.y, s.y);
                ++halves;
            }
        // The gap is added only between two panels. Widths of 300 and 250 give 570, and since
        // layout pins one panel to each edge, the extra 20 ends up in the middle.
        if (halves == 2)
            size.x += GAP;
        *query->nativeSize = size;
        return 0;
    }

private:
    const Content::CCraftingRecipeDef* m_recipe = nullptr;
};

}  // namespace Ui::Crafting

// The caller picks the child code and uses it to find and close the tooltip, as the recipe entry
// does when the mouse leaves. The recipe is passed on as a pointer, so it must stay valid while
// the tooltip is open.
FrameId RecipeTooltipOpen(FrameId parent, int32_t childCode, const Content::CCraftingRecipeDef* recipe) {
    return CtlDialogCreatePage(parent, childCode, 0, &Ui::Crafting::CRecipeTooltipHost::Proc, recipe);
}

// Looks for the item panel by its code within the host, so the 1 must stay equal to
// HOST_CHILD_ITEM. The result is true when the recipe was known as the tooltip opened.
bool RecipeTooltipShowsItem(FrameId tooltip) {
    // The tooltip holds the host as its content.
    return FrameGetChild(FrameGetChild(tooltip, 0), 1) != 0;
}
