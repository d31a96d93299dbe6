/*
 * Exercises the panel form through its public calls and checks the result in the panel's own
 * controls, found by the names the adders return. Most tests use a fixture whose form sits in an
 * inner panel of a 500 by 400 test panel. The mouse tests first stretch that inner panel, lay out
 * the root and then send events to the root. A second fixture sets up a fixed screen and a
 * temporary runtime directory, so that a form with its own window can be sized and closed.
 * Returned names are copied into strings wherever a later addition follows, because the pointer
 * lasts only until then.
 */
#include "Services/Panel/PnForm.h"

#include "Kits/Window/Window.h"
#include "Services/Panel/PnCtlRollOut.h"
#include "Services/Panel/PnCtlRowLayout.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using namespace NPanel;
using NPanelForm::CPanelForm;

namespace {

// Runs during static initialization, before any test can start SDL video. The last argument 0
// leaves a driver already chosen in the environment in place.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// A form in an inner panel of a frameless test panel.
class PanelFormTest : public testing::Test {
protected:
    // Runs while m_panel still exists, since members are destroyed after TearDown. The focus is
    // static state shared between tests, so it is cleared before the form's controls can go.
    // Release gives back the one reference from creation.
    void TearDown() override {
        CControl::SetFocusControl(nullptr);
        m_form->Release();
    }
    CRefObject* FormPanel() const { return m_form->GetPanel(); }
    // The name must belong to a control that exists: the expectation reports a miss but does not
    // return. The reference is into the control and lasts no longer than it does.
    const Placement& PlacementOf(const char* name) const {
        CControl* control = PanelFindControl(FormPanel(), name);
        EXPECT_NE(control, nullptr) << name;
        return control->GetPlacement();
    }

    // Must be declared before m_form, whose initializer uses its handle; members are initialized
    // in declaration order.
    CPanelTestPanel m_panel{500, 400};
    CPanelForm* m_form = PnFormCreateInPanel(m_panel.Handle(), "form", nullptr, nullptr, nullptr);
};

// A name is the label, a kind and a number. The number rises with each control whatever its label
// or kind, so two "Speed" labels get 0 and 2, and a divider without a label still takes 3.
TEST_F(PanelFormTest, NamesShareOneCounterAndLongLabelsKeepTheirSuffix) {
    EXPECT_STREQ(m_form->AddLabel(u"Speed"), "Speed_lbl_0");
    EXPECT_STREQ(m_form->AddButton(u"Go", nullptr, nullptr), "Go_btn_1");
    EXPECT_STREQ(m_form->AddLabel(u"Speed"), "Speed_lbl_2");
    EXPECT_STREQ(m_form->AddDivider(), "_div_3");

    const std::u16string longLabel(80, u'a');
    std::string name = m_form->AddLabel(longLabel.c_str());
    // FORM_NAME_CHARS is 64 with the terminator, which leaves 63. The suffix "_lbl_4" takes 6 of
    // them, so 57 of the 80 letters remain. The label is cut, not the suffix, because the number
    // keeps the name unique.
    EXPECT_EQ(name.size(), 63u);
    EXPECT_EQ(name.substr(name.size() - 6), "_lbl_4");
    EXPECT_EQ(name.substr(0, 57), std::string(57, 'a'));
    EXPECT_NE(PanelFindControl(FormPanel(), name.c_str()), nullptr);

    // A cut never leaves half a UTF-8 sequence.
    const std::u16string accented(40, u'\u00E9');
    // The letter takes two bytes in UTF-8, so 40 of them make 80 bytes. An odd limit of 57 bytes
    // would split the 29th letter, hence the even prefix and a length that may fall below 63.
    name = m_form->AddLabel(accented.c_str());
    EXPECT_LE(name.size(), 63u);
    EXPECT_EQ(name.substr(name.size() - 6), "_lbl_5");
    const size_t prefix = name.size() - 6;
    EXPECT_EQ(prefix % 2, 0u);
}

TEST_F(PanelFormTest, RowsPlaceTheLabelAndTheControlByTheLabelWidth) {
    wchar text[16] = {};
    int flag = 0;
    // The width applies to rows added after the call, so it is set before the first one.
    m_form->SetLabelWidth(100);
    const std::string edit = m_form->AddEdit(u"Name", 16, text, 0, nullptr, nullptr);
    const std::string check = m_form->AddCheckBox(u"On", 0, &flag, nullptr, nullptr);
    const std::string small = m_form->AddCheckBox(u"Tiny", 4, &flag, nullptr, nullptr);
    struct Case {
        const char* name;
        uint32_t x0, y0, x1, y1;
    };
    // With a label width of 100 the label spans 0 to 100 and the control starts 3 further on, at
    // 103. The check box ends at 103 + 32 = 135, and with style 4 at 103 + 16 = 119. The edit
    // takes the label's row number plus one, which is why the label is "Name_lbl_0".
    const Case cases[] = {
        {"Name_lbl_0", 0, 0, 100, 14},
        {edit.c_str(), 103, 0xFFFF, PLACE(PLACE_FAR, -1), 15},
        {check.c_str(), 103, 0xFFFF, 135, 15},
        {small.c_str(), 103, 0xFFFF, 119, 15},
    };
    for (const Case& c : cases) {
        const Placement& placement = PlacementOf(c.name);
        EXPECT_EQ(placement.x0, c.x0) << c.name;
        EXPECT_EQ(placement.y0, c.y0) << c.name;
        EXPECT_EQ(placement.x1, c.x1) << c.name;
        EXPECT_EQ(placement.y1, c.y1) << c.name;
    }
}

TEST_F(PanelFormTest, ControlsGoIntoTheInnermostOpenContainer) {
    EXPECT_EQ(m_form->GetParentName(), nullptr);
    m_form->BeginColumn();
    // Copied at once, because opening the row changes the current container and the column's name
    // is needed again after Clear.
    const std::string column = m_form->GetParentName();
    EXPECT_EQ(column, "_col_0");
    m_form->BeginRow();
    const std::string row = m_form->GetParentName();
    const std::string inRow = m_form->AddGap(5);
    m_form->End();
    const std::string inColumn = m_form->AddGap(5);
    m_form->End();
    const std::string top = m_form->AddGap(5);
    EXPECT_EQ(m_form->GetParentName(), nullptr);

    CControl* rowControl = PanelFindControl(FormPanel(), row.c_str());
    CControl* columnControl = PanelFindControl(FormPanel(), column.c_str());
    EXPECT_EQ(PanelFindControl(FormPanel(), inRow.c_str())->GetParent(), rowControl);
    EXPECT_EQ(rowControl->GetParent(), columnControl);
    EXPECT_EQ(PanelFindControl(FormPanel(), inColumn.c_str())->GetParent(), columnControl);
    // After both End calls the gap belongs to the panel itself. Finding it under the column would
    // mean that End had popped one level too few.
    EXPECT_NE(PanelFindControl(FormPanel(), top.c_str())->GetParent(), columnControl);

    // Clearing forgets the open containers with their controls.
    m_form->BeginScroll();
    // The scroll container is deliberately left without an End: Clear has to reset the nesting as
    // well, or the next gap would be added under a control that no longer exists.
    m_form->Clear();
    EXPECT_EQ(m_form->GetParentName(), nullptr);
    EXPECT_EQ(PanelFindControl(FormPanel(), column.c_str()), nullptr);
    EXPECT_NE(m_form->AddGap(5), nullptr);
}

// Each Begin makes its own kind of container, full width with its height
// from its content.
TEST_F(PanelFormTest, EachBeginMakesItsKindOfContainer) {
    // Takes a pointer to one of the Begin methods without parameters. The container's name must be
    // read before End, after which the parent is null again; the control itself stays in the
    // panel.
    const auto open = [&](void (CPanelForm::*begin)()) {
        (m_form->*begin)();
        CControl* container = PanelFindControl(FormPanel(), m_form->GetParentName());
        m_form->End();
        const Placement& placement = container->GetPlacement();
        EXPECT_EQ(placement.x0, 0u);
        EXPECT_EQ(placement.y0, 0u);
        EXPECT_EQ(placement.x1, PLACE(PLACE_FAR, 0));
        EXPECT_EQ(placement.y1, 0u);
        return container;
    };
    CControl* column = open(&CPanelForm::BeginColumn);
    EXPECT_NE(dynamic_cast<NColumnLayout::CColumnLayout*>(column), nullptr);
    // Rules out a row layout too, so the test tells the two kinds apart even if one class were
    // derived from the other.
    EXPECT_EQ(dynamic_cast<NRowLayout::CRowLayout*>(column), nullptr);
    EXPECT_NE(dynamic_cast<NRowLayout::CRowLayout*>(open(&CPanelForm::BeginRow)), nullptr);
    EXPECT_EQ(open(&CPanelForm::BeginScroll)->GetType(), CONTROL_TYPE_SCROLL_VIEW);
    // Opened by hand because its title argument does not fit the member pointer the lambda takes.
    m_form->BeginRollOut(u"More");
    CControl* rollOut = PanelFindControl(FormPanel(), m_form->GetParentName());
    m_form->End();
    EXPECT_NE(dynamic_cast<NRollOut::CRollOut*>(rollOut), nullptr);
    EXPECT_EQ(m_form->GetParentName(), nullptr);
}

TEST_F(PanelFormTest, RollOutStatesFollowTheOrderTheyWereOpened) {
    for (const char16_t* title : {u"A", u"B", u"C"}) {
        m_form->BeginRollOut(title);
        m_form->End();
    }
    PanelSetRollOutOpen(FormPanel(), "A_ro_0", true);
    PanelSetRollOutOpen(FormPanel(), "B_ro_1", false);
    PanelSetRollOutOpen(FormPanel(), "C_ro_2", true);
    // A is bit 0, B bit 1 and C bit 2, so A and C open give 1 + 4 = 5. The bits follow the order
    // of opening, not the numbers in the names.
    EXPECT_EQ(m_form->GetRollOutStates(), 5u);
    // The mask replaces the whole state: 2 opens B and also closes A and C, whose bits are clear.
    m_form->SetRollOutStates(2);
    EXPECT_FALSE(PanelIsRollOutOpen(FormPanel(), "A_ro_0"));
    EXPECT_TRUE(PanelIsRollOutOpen(FormPanel(), "B_ro_1"));
    EXPECT_EQ(m_form->GetRollOutStates(), 2u);
    m_form->Clear();
    EXPECT_EQ(m_form->GetRollOutStates(), 0u);
}

TEST_F(PanelFormTest, NestingTooDeepAndUnbalancedEndsAreFatal) {
    // A death test runs its statement in a child process, so the form here is still at depth 0
    // when the loop starts.
    EXPECT_DEATH(m_form->End(), "m_parentStackIndex");
    // Slot 0 of the stack stands for the panel, so a depth of 16 allows 15 open containers. The
    // loop opens exactly those, and the next Begin is fatal.
    for (uint32_t i = 0; i + 1 < NPanelForm::MAX_LAYOUT_STACK_DEPTH; ++i)
        m_form->BeginColumn();
    // The plus sign is escaped because the expected message is a regular expression.
    EXPECT_DEATH(m_form->BeginRow(), "m_parentStackIndex \\+ 1 < MAX_LAYOUT_STACK_DEPTH");
    EXPECT_DEATH(PnFormCreateInPanel(nullptr, "x", nullptr, nullptr, nullptr), "panel");
}

// Collects the names of the controls that called back, in order. The user pointer given with
// Record must be a Calls that outlives the form's use of it.
struct Calls {
    std::vector<std::string> names;
    static void Record(void* user, const char* name, int) { static_cast<Calls*>(user)->names.emplace_back(name); }
};
// The row takes a single user pointer, which the test spends on Record. Cleared therefore ignores
// its own and reaches its list through this static, which must be set before the click.
Calls* s_cleared = nullptr;
void Cleared(void*, const char* name, int) {
    s_cleared->names.emplace_back(name);
}

TEST_F(PanelFormTest, FileRowSendsBrowseToTheCallbackAndClearToItsOwn) {
    wchar path[32] = {};
    Calls calls;
    Calls cleared;
    s_cleared = &cleared;
    const std::string edit =
        m_form->AddFileEditClear(u"File", 32, path, 0, Calls::Record, Cleared, &calls);
    // The row uses four numbers: label 0, edit 1, browse button 2 and clear button 3. The adder
    // answers the edit's name, not the last control's.
    EXPECT_EQ(edit, "File_edt_1");
    CControl* inner = PanelFindControl(m_panel.Handle(), "form");
    // Stretches the form's panel over the 500 wide test panel, so that control positions equal
    // root coordinates and the far edge is known. Positions are read only after Layout.
    inner->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    m_panel.Root().Layout();
    // The edit ends before "...", which ends before "X" at the far edge.
    CControl* editControl = PanelFindControl(FormPanel(), edit.c_str());
    CControl* browse = PanelFindControl(FormPanel(), "File_btn_2");
    CControl* clear = PanelFindControl(FormPanel(), "File_clr_3");
    ASSERT_NE(browse, nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(editControl->GetPosition().x, 71);
    // Adding 1 turns the strict comparison into "at or before": the edit may end exactly where the
    // button starts, but must not overlap it.
    EXPECT_LT(editControl->GetPosition().x + editControl->GetSize().cx, browse->GetPosition().x + 1);
    EXPECT_LT(browse->GetPosition().x + browse->GetSize().cx, clear->GetPosition().x + 1);
    EXPECT_EQ(clear->GetPosition().x + clear->GetSize().cx, 500 - 1);

    for (CControl* button : {browse, clear}) {
        const Point at{button->GetPosition().x + 2, button->GetPosition().y + 2};
        m_panel.Root().OnMouseDown(PANEL_BUTTON_LEFT, 0, at);
        m_panel.Root().OnMouseUp(PANEL_BUTTON_LEFT, 0, at);
        m_panel.Root().FlushNotifies();
    }
    // Comparing whole lists also proves that each button called back once and that neither reached
    // the other's callback.
    EXPECT_EQ(calls.names, std::vector<std::string>{"File_btn_2"});
    EXPECT_EQ(cleared.names, std::vector<std::string>{"File_clr_3"});
}

// A flat curve at 0.5 for any position and keys, so the test knows the height at which a click
// hits the curve.
float Half(void*, uint32_t, float, const CurveKey*) {
    return 0.5f;
}

TEST_F(PanelFormTest, CurveEditorKeepsTheKeyArrayInStep) {
    TFArray<CurveKey> keys;
    const std::string name = m_form->AddCurve(u"Fade", 4, &keys, Half, nullptr, nullptr);
    auto* curve = dynamic_cast<Curve::CCurve*>(PanelFindControl(FormPanel(), name.c_str()));
    ASSERT_NE(curve, nullptr);
    const Placement& placement = curve->GetPlacement();
    EXPECT_EQ(placement.x1, 419u);
    EXPECT_EQ(placement.y1, 150u);
    CControl* inner = PanelFindControl(m_panel.Handle(), "form");
    inner->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    m_panel.Root().Layout();

    // A click on the curve asks for a key; the form adds it to the array
    // and the editor.
    const Point at{curve->PixelX(0.5f), curve->PixelY(0.5f)};
    m_panel.Root().OnMouseDown(PANEL_BUTTON_LEFT, 0, at);
    m_panel.Root().OnMouseUp(PANEL_BUTTON_LEFT, 0, at);
    // Stops the test if no key was added, since the lines below read element 0. The value is
    // compared with a tolerance because it has been through pixel coordinates.
    ASSERT_EQ(keys.Count(), 1u);
    EXPECT_NEAR(keys.Ptr()[0].value, 0.5f, 0.01f);
    EXPECT_GE(keys.Ptr()[0].x, 0.0f);
    EXPECT_LE(keys.Ptr()[0].x, 1.0f);
    ASSERT_EQ(curve->GetSortedKeys().Count(), 1u);
    // The array and the editor must agree on the id, which is what ties a key in one to the same
    // key in the other.
    EXPECT_EQ(curve->GetSortedKeys().Ptr()[0].id, keys.Ptr()[0].id);

    // Keys changed by the owner reach the editor on UpdateCurves.
    keys.Add(CurveKey{keys.Ptr()[0].id + 100, 0.9f, 0.1f});
    m_form->UpdateCurves();
    EXPECT_EQ(curve->GetSortedKeys().Count(), 2u);
    // An editor cannot do without an evaluation function, whereas the preview below is added with
    // a null one.
    EXPECT_DEATH(m_form->AddCurve(u"None", 4, &keys, nullptr, nullptr, nullptr), "eval");

    // Clearing lets go of the editors and previews before their controls go.
    const std::string preview = m_form->AddCurvePreview(u"Look", 0, &keys, nullptr, nullptr, nullptr);
    EXPECT_NE(PanelFindControl(FormPanel(), preview.c_str()), nullptr);
    // The key array is a local that is destroyed before TearDown releases the form, so the records
    // pointing to it are dropped here.
    m_form->Clear();
    EXPECT_EQ(PanelFindControl(FormPanel(), name.c_str()), nullptr);
    EXPECT_EQ(PanelFindControl(FormPanel(), preview.c_str()), nullptr);
    m_form->UpdateCurves();  // nothing left to update
}

TEST_F(PanelFormTest, ChildFormLivesInTheCurrentContainerWithItsOwnNames) {
    m_form->BeginColumn();
    CPanelForm* child = m_form->AddForm(nullptr, nullptr);
    m_form->End();
    // The child takes its name from the parent's counter: the column has 0, so the child's panel
    // gets 1.
    CControl* childPanel = PanelFindControl(FormPanel(), "_form_1");
    ASSERT_NE(childPanel, nullptr);
    EXPECT_EQ(childPanel->GetParent(), PanelFindControl(FormPanel(), "_col_0"));
    EXPECT_EQ(child->GetPanel(), dynamic_cast<CRefObject*>(childPanel));
    // A child counts its own names from 0.
    EXPECT_STREQ(child->AddLabel(u"x"), "x_lbl_0");
    // A lookup in the parent's panel does not reach into the child's, so equal names in the two
    // forms do not clash.
    EXPECT_EQ(PanelFindControl(FormPanel(), "x_lbl_0"), nullptr);
    // AddForm hands the caller a reference of its own, which the parent's release does not cover.
    child->Release();
}

// A form in a tool window of its own.
class PanelFormWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        // Remembers whether the variable was set at all, so that TearDown can tell an empty value
        // from an absent one. The value is copied because setenv may invalidate the pointer from
        // getenv.
        m_hadRuntime = runtime != nullptr;
        if (runtime)
            m_oldRuntime = runtime;
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
        const int32_t screen[2] = {1024, 768};
        const int32_t work[4] = {0, 0, 1024, 740};
        WindowSetTestScreen(screen, work);
    }
    void TearDown() override {
        WindowSetTestScreen(nullptr, nullptr);
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // The panel must still have its window. Insets 0 and 2 are the horizontal ones; the width is
    // made signed before they are subtracted.
    static int32_t ClientWidth(CRefObject* panel) {
        ::CWindow* window = PanelGetWindow(panel);
        int32_t inset[4] = {};
        window->GetClientInset(inset);
        return static_cast<int32_t>(window->GetWidth()) - inset[0] - inset[2];
    }

    TestSupport::CTempDir m_dir;
    bool m_hadRuntime = false;
    std::string m_oldRuntime;
};

struct CloseSeen {
    int events = 0;
    static void Callback(void* user, uint32_t event, void*) {
        if (event == PANEL_EVENT_CLOSE)
            ++static_cast<CloseSeen*>(user)->events;
    }
};

TEST_F(PanelFormWindowTest, AutoFitSizesTheWindowToTheContentAndCloseIsASignal) {
    // The test needs a real window, so it is skipped where SDL has no video.
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    CloseSeen seen;
    CPanelForm* form = PnFormCreate(u"Tool", nullptr, CloseSeen::Callback, &seen);
    ASSERT_NE(PanelGetWindow(form->GetPanel()), nullptr);
    form->AddGap(50);
    int32_t width = 0;
    int32_t height = 0;
    PanelGetPreferredSize(form->GetPanel(), nullptr, &width, &height);
    // The 4 is FORM_FIT_MARGIN. A preferred width of 0 counts as 384, which gives a client width
    // of 388; the height has no such substitute.
    EXPECT_EQ(ClientWidth(form->GetPanel()), (width ? width : NPanelForm::FORM_EMPTY_WIDTH) + 4);
    ::CWindow* window = PanelGetWindow(form->GetPanel());
    int32_t inset[4] = {};
    window->GetClientInset(inset);
    EXPECT_EQ(static_cast<int32_t>(window->GetHeight()) - inset[1] - inset[3], height + 4);

    // Without auto-fit the window keeps its size.
    form->DisableAutoFit();
    const uint32_t before = window->GetHeight();
    form->AddGap(80);
    EXPECT_EQ(window->GetHeight(), before);

    EXPECT_FALSE(form->IsCloseRequested());
    PanelClose(form->GetPanel());
    // The close request arrives through the event pump, so the flag is awaited, not read straight
    // after PanelClose.
    ASSERT_TRUE(PanelTestPumpUntil([&] { return form->IsCloseRequested(); }));
    EXPECT_EQ(seen.events, 1);
    // The form stays usable once its window is gone; there is nothing to fit.
    ASSERT_TRUE(PanelTestPumpUntil([&] { return PanelGetWindow(form->GetPanel()) == nullptr; }));
    // Turning auto-fit back on makes the next addition try to fit a form that has no window, which
    // must do nothing and still answer a name.
    form->EnableAutoFit();
    EXPECT_NE(form->AddGap(10), nullptr);
    form->Release();
}

}  // namespace
