#include "Services/Panel/PanelForm.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t PANEL_MEM_CATEGORY = 0;

class CToolPanel final : public IToolPanel {
public:
    CToolPanel(const wchar* title, uint32_t width, uint32_t height, PanelCallback callback, void* user)
        : m_title(title ? title : u""), m_width(width), m_height(height), m_callback(callback), m_user(user) {}
    void AddRef() override { RefCountIncrement(&m_refCount); }
    void Release() override {
        if (RefCountDecrement(&m_refCount) == 0)
            MemDelete(this);
    }
    uint32_t GetRefCount() const override { return m_refCount.count; }
    const wchar* GetTitle() const override { return m_title.c_str(); }
    uint32_t GetWidth() const override { return m_width; }
    uint32_t GetHeight() const override { return m_height; }
    bool IsOpen() const override { return m_open; }
    void RequestClose() override {
        int allow = 1;
        if (m_callback)
            m_callback(m_user, PANEL_NOTIFY_CLOSE, &allow);
        if (allow)
            m_open = false;
    }

private:
    RefCount m_refCount;
    std::u16string m_title;
    uint32_t m_width, m_height;
    PanelCallback m_callback;
    void* m_user;
    bool m_open = true;
};

class CPanelForm final : public IPanelForm {
public:
    explicit CPanelForm(const wchar* name) : m_name(name ? name : u"") {}
    ~CPanelForm() override = default;
    void Release() override { MemDelete(this); }
    void AddLabel(const wchar* text) override {
        PanelControl control{PanelControl::LABEL, text ? text : u"", {}, 0, m_labelWidth, m_depth};
        m_controls.push_back(control);
    }
    void AddList(uint32_t count, const wchar* const* items, int*, uint32_t height, uint32_t, PanelListCallback,
                 PanelListCallback, void*) override {
        PanelControl control{PanelControl::LIST, u"", {}, height, m_labelWidth, m_depth};
        for (uint32_t i = 0; i < count && items; ++i)
            control.items.emplace_back(items[i] ? items[i] : u"");
        m_controls.push_back(control);
    }
    void BeginColumn() override { Begin(PanelControl::BEGIN_COLUMN); }
    void BeginScrollView() override { Begin(PanelControl::BEGIN_SCROLL); }
    void End() override {
        if (!m_depth)
            return;
        --m_depth;
        m_controls.push_back(PanelControl{PanelControl::END, u"", {}, 0, m_labelWidth, m_depth});
    }
    void RemoveAllControls() override {
        m_controls.clear();
        m_depth = 0;
    }
    void SetLabelWidth(uint32_t width) override { m_labelWidth = width; }
    const std::vector<PanelControl>& Controls() const override { return m_controls; }
    const wchar* GetName() const override { return m_name.c_str(); }

private:
    void Begin(PanelControl::EKind kind) {
        ASSERTMSG(m_depth + 1 < MAX_LAYOUT_STACK_DEPTH, "m_parentStackIndex + 1 < MAX_LAYOUT_STACK_DEPTH");
        m_controls.push_back(PanelControl{kind, u"", {}, 0, m_labelWidth, m_depth});
        ++m_depth;
    }

    std::u16string m_name;
    std::vector<PanelControl> m_controls;
    uint32_t m_labelWidth = PANEL_LABEL_WIDTH_DEFAULT;
    uint32_t m_depth = 0;
};

}  // namespace

IToolPanel* PanelCreate(const wchar* title, uint32_t width, uint32_t height, PanelCallback callback, void* user,
                        uint32_t, IToolPanel*) {
    IToolPanel* panel = MEM_NEW(MEM_ARENA_DEFAULT, PANEL_MEM_CATEGORY, CToolPanel)(title, width, height, callback, user);
    panel->AddRef();
    return panel;
}

bool PanelProcessMessages(IToolPanel*, bool) {
    return false;
}

IPanelForm* PnFormCreateInPanel(IToolPanel* panel, const wchar* name, void*, PanelCallback, void*) {
    if (!panel)
        return nullptr;
    return MEM_NEW(MEM_ARENA_DEFAULT, PANEL_MEM_CATEGORY, CPanelForm)(name);
}
