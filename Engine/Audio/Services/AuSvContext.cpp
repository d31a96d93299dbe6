#include "Engine/Audio/Services/AuSvContext.h"

#include "Engine/Audio/AudioDevice.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PanelForm.h"

namespace Audio::Services {

namespace {

CContext s_context;

constexpr uint32_t REFRESH_LABEL_WIDTH = 120;
constexpr uint32_t LIST_HEIGHT = 100;

bool ContextReady() {
    return AudioContext()->IsInitialized() != 0;
}

void PanelNotify(void* user, uint32_t code, void*) {
    ASSERTMSG(user != nullptr, "user != NULL");
    if (code != PANEL_NOTIFY_CLOSE)
        return;
    if (IContextCloseNotify* notify = static_cast<CDebugPanel*>(user)->CloseNotify())
        notify->OnPanelClose();
}

void ListNotify(void* user, int) {
    ASSERTMSG(user != nullptr, "user != NULL");
}

}  // namespace

void TextList::Reindex() {
    index.SetCount(0);
    const wchar* at = text.Ptr();
    const wchar* end = at + text.Count();
    while (at < end && *at) {
        index.Add(at);
        while (at < end && *at)
            ++at;
        ++at;  // past the terminator
    }
}

CDebugPanel::~CDebugPanel() {
    Close();
}

void CDebugPanel::Open() {
    Close();
    m_panel = PanelCreate(u"Audio Control Panel", 700, 400, PanelNotify, this, 0, nullptr);
    m_form = PnFormCreateInPanel(m_panel, u"PanelForm", nullptr, PanelNotify, this);
    Refresh();
}

void CDebugPanel::Close() {
    if (m_form)
        m_form->Release();
    m_form = nullptr;
    if (m_panel)
        m_panel->Release();
    m_panel = nullptr;
}

void CDebugPanel::Update(float seconds) {
    m_refreshTime += seconds;
    if (m_refreshTime > 1.0f) {
        m_refreshTime = 0.0f;
        Refresh();
    }
    if (m_panel)
        PanelProcessMessages(m_panel, false);
}

void CDebugPanel::Refresh() {
    if (!m_panel || !m_form)
        return;
    m_form->RemoveAllControls();
    m_form->SetLabelWidth(REFRESH_LABEL_WIDTH);
    m_form->RemoveAllControls();
    m_form->BeginScrollView();
    m_form->BeginColumn();
    AudioContext()->GetMusicStackText(&m_music.text);
    m_music.Reindex();
    m_form->AddLabel(u"Music Stack");
    m_form->AddList(m_music.index.Count(), m_music.index.Ptr(), nullptr, LIST_HEIGHT, 0, ListNotify, nullptr, this);
    AudioContext()->GetCategoryNames(&m_categories.text);
    m_categories.Reindex();
    m_form->AddLabel(u"Category Names");
    m_form->AddList(m_categories.index.Count(), m_categories.index.Ptr(), nullptr, LIST_HEIGHT, 0, ListNotify,
                    nullptr, this);
    m_form->End();
    m_form->End();
}

void CContext::Update(float seconds) {
    if (ContextReady())
        m_panel.Update(seconds);
}

void CContext::Initialize(IContextCloseNotify* closeNotify) {
    if (ContextReady())
        m_panel.SetCloseNotify(closeNotify);
}

void CContext::OpenPanel() {
    if (ContextReady())
        m_panel.Open();
}

void CContext::ClosePanel() {
    if (ContextReady())
        m_panel.Close();
}

void CContext::Shutdown() {
    if (ContextReady())
        m_panel.Close();
}

}  // namespace Audio::Services

Audio::Services::IContext* AudioServicesContext() {
    return &Audio::Services::s_context;
}
