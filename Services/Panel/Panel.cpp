#include "Services/Panel/Panel.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnWindow.h"

#include <string>

namespace {

// The panel's root: a control tree without a native window.
class CPanelRoot final : public NPanel::CWindow {
public:
    int HasPublicHandle() override { return 1; }
};

NPanel::CControl* FindByName(NPanel::CControl* control, const char* name) {
    if (!StrCmp(control->GetName(), name))
        return control;
    for (NPanel::CControl* child = control->GetRelative(NPanel::CONTROL_FIRST_CHILD, nullptr); child;
         child = control->GetRelative(NPanel::CONTROL_NEXT_SIBLING, child)) {
        if (NPanel::CControl* found = FindByName(child, name))
            return found;
    }
    return nullptr;
}

}  // namespace

struct Panel {
    std::u16string title;
    CPanelRoot root;
};

Panel* PanelCreate(const wchar* title, uint32_t width, uint32_t height) {
    Panel* panel = new Panel;
    panel->title = title ? title : u"";
    panel->root.SetSize(NPanel::Size{static_cast<int32_t>(width), static_cast<int32_t>(height)});
    return panel;
}

NPanel::CWindow* PanelGetWindow(Panel* panel) {
    return panel ? &panel->root : nullptr;
}

IPanelCanvas* PanelAddCanvas(Panel* panel, const char* name, const char* parentName, IPanelCanvasNotify* notify) {
    ASSERTMSG(panel, "panel");
    Canvas::CCanvas* canvas = new Canvas::CCanvas(notify);
    canvas->SetName(name ? name : "");
    canvas->SetPlacement(0, 0, NPanel::PLACE(NPanel::PLACE_FAR, 0), NPanel::PLACE(NPanel::PLACE_FAR, 0));
    NPanel::CControl* parent = parentName ? FindByName(&panel->root, parentName) : nullptr;
    (parent ? parent : &panel->root)->AddChild(canvas);
    canvas->AddRef();
    canvas->InvalidateLayout();
    panel->root.Layout();
    return canvas;
}

void PanelClose(Panel* panel) {
    delete panel;
}

const wchar* PanelGetTitle(const Panel* panel) {
    return panel ? panel->title.c_str() : u"";
}
