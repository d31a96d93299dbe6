#pragma once
// A developer browser panel: a tool panel "QA Efficiency" whose canvas
// shows a local page of the quality-assurance tool folder. The page calls
// methods of the game with XML messages and gets its answers as calls of
// its own script functions.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/WebBrowser/WebBrowser.h"
#include "Services/Panel/Panel.h"

#include <map>
#include <string>

namespace QualityAssuranceClient {

class CContext;

struct CharacterDetails {
    uint32_t requestId;
    uint32_t agentId;
    // appearance, spawn, behavior package, script, species
    const wchar* texts[5];
};

struct CharacterDynamic {
    uint32_t requestId;
    uint32_t agentId;
    uint32_t level;
    const wchar* handlerName;
    float position[3];
    float health;
    float maxHealth;
    const wchar* teamName;
    uint32_t attributes[7];
    uint32_t skillCount;
    const uint32_t* skills;
    uint32_t statusCount;
    const uint8_t* statuses;
    uint32_t buffCount;
    const uint32_t* buffs;
};

// The page file of a target ("examine.html" ...); null past the last.
const char* BrowserGetPageFile(uint32_t target);

// The folder of the tool pages and their data files: the environment's
// "QABrowser" when set and not empty, else the setting (by default
// "R:\Tools\QualityAssurance\").
std::u16string QaGetToolFolder();
// Sets the folder setting; null or empty restores the default.
void QaSetToolFolder(const wchar* folder);

// A text as the inside of a quoted script string: backslashes, quotes,
// control characters and line separators escaped.
std::u16string QaJsonEscape(const wchar* text);

class CBrowser final : public IPanelCanvasNotify,
                       public WebBrowser::IWebBrowserMessageNotify,
                       public AgentSelection::IAgentSelectionNotify {
public:
    CBrowser(CContext* context, const wchar* pageName);
    ~CBrowser() override;
    CBrowser(const CBrowser&) = delete;
    CBrowser& operator=(const CBrowser&) = delete;

    // Once per frame.
    void Tick();
    // 1 when the page set a macro of that name (any case) and it was called.
    int RunMacro(const wchar* name);
    // Server answers to this panel's queries.
    void OnCharacterDetails(const CharacterDetails& answer);
    void OnCharacterDynamic(const CharacterDynamic& answer);

    // IPanelCanvasNotify
    bool OnChar(int character, int modifiers) override;
    bool OnKeyDown(int key, int modifiers, int repeat) override;
    bool OnKeyUp(int key, int modifiers) override;
    void OnMouseDoubleClick(int button, int modifiers, NPanel::Point point) override;
    void OnMouseDown(int button, int modifiers, NPanel::Point point) override;
    void OnMouseMove(int modifiers, NPanel::Point point) override;
    void OnMouseUp(int button, int modifiers, NPanel::Point point) override;
    bool OnMouseWheel(int delta, int modifiers, NPanel::Point point) override;
    void OnPaint() override;
    void OnSize(NPanel::Size size) override;

    // IWebBrowserNotify
    void OnRepaint() override;
    bool OnPageMessage(WebBrowser::IWebBrowser* browser, const char* message, const wchar* a,
                       const wchar* b) override;

    // IAgentSelectionNotify
    void OnLockedSelectionChanged(Agent::IAgent* previous) override;

    const wchar* GetPageName() const { return m_pageName.c_str(); }
    WebBrowser::IWebBrowser* GetWebBrowser() const { return m_displayWebBrowser; }
    IPanelCanvas* GetCanvas() const { return m_canvas; }
    CRefObject* GetPanel() const { return m_displayPanelWindow; }
    // Server answers handed to the panel, and the last one's agent.
    uint32_t GetAnswerCount() const { return m_answerCount; }
    uint32_t GetLastAgentId() const { return m_lastAgentId; }
    // Repaints asked of the canvas so far.
    uint32_t GetRepaintRequestCount() const { return m_repaintRequests; }
    // The panel's event callback.
    static void PanelEvent(void* user, uint32_t event, void* args);

private:
    bool Inside(NPanel::Point point);
    void RequestRepaint();
    void CallPage(const std::u16string& function, const std::u16string& argument);
    std::u16string SelectionText() const;
    std::u16string DataFilePath() const;
    std::u16string ReadData() const;
    void WriteData(const wchar* text) const;
    bool HandleMethod(const std::u16string& method, const std::u16string& onSuccess, void* params);
    bool TakeCallback(uint32_t requestId, std::u16string* function);
    void Keep(uint32_t agentId) {
        ++m_answerCount;
        m_lastAgentId = agentId;
    }

    CContext* m_context;
    std::u16string m_pageName;
    IPanelCanvas* m_canvas = nullptr;
    CRefObject* m_displayPanelWindow = nullptr;
    WebBrowser::IWebBrowser* m_displayWebBrowser = nullptr;
    std::u16string m_updateCallbackName;
    uint32_t m_repaintBudget = 3;
    bool m_repaintPending = false;
    uint32_t m_repaintRequests = 0;
    uint32_t m_answerCount = 0;
    uint32_t m_lastAgentId = 0;
    bool m_localPage = false;
    std::map<uint32_t, std::u16string> m_pendingReplies;
    // Lower-case macro name to (name, callback).
    std::map<std::u16string, std::pair<std::u16string, std::u16string>> m_macros;
};

}  // namespace QualityAssuranceClient
