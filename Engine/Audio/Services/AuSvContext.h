#pragma once
// The audio services: developer views of the audio engine, reached through
// one process-wide context: the "Audio Control Panel" tool window listing
// the music stack and the sound categories, refreshed once a second. They
// only read from the audio context, on its interface thread.

#include "Core/Basics/Str.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

class CRefObject;
namespace NPanelForm {
class CPanelForm;
}

namespace Audio::Services {

class IContextCloseNotify {
public:
    virtual void OnPanelClose() = 0;

protected:
    ~IContextCloseNotify() = default;
};

class IContext {
public:
    virtual void Update(float seconds) = 0;
    virtual void Initialize(IContextCloseNotify* closeNotify) = 0;
    virtual void OpenPanel() = 0;
    virtual void ClosePanel() = 0;
    virtual void Shutdown() = 0;
    virtual ~IContext() = default;
};

// A list of texts, each ended by a terminator, the list by an empty one,
// and the index of its non-empty strings.
struct TextList {
    TStrArray16 text;
    TFArray<const wchar*> index;
    void Reindex();
};

class CDebugPanel {
public:
    ~CDebugPanel();
    void Update(float seconds);
    void Open();
    void Close();
    void SetCloseNotify(IContextCloseNotify* notify) { m_closeNotify = notify; }
    void Refresh();
    CRefObject* Panel() const { return m_panel; }
    NPanelForm::CPanelForm* Form() const { return m_form; }
    IContextCloseNotify* CloseNotify() const { return m_closeNotify; }

private:
    CRefObject* m_panel = nullptr;
    NPanelForm::CPanelForm* m_form = nullptr;
    float m_refreshTime = 0.0f;
    TextList m_music;
    TextList m_categories;
    IContextCloseNotify* m_closeNotify = nullptr;
};

// The one implementation. Every operation waits for an initialised audio
// context and does nothing before. Initialize creates the four performance
// graphs ("Audio CPU", "Audio Count", "Audio Categories", "Audio Memory"),
// Update gives each a sample of the audio statistics, Shutdown releases them.
class CContext : public IContext {
public:
    void Update(float seconds) override;
    void Initialize(IContextCloseNotify* closeNotify) override;
    void OpenPanel() override;
    void ClosePanel() override;
    void Shutdown() override;
    CDebugPanel& DebugPanel() { return m_panel; }

private:
    CDebugPanel m_panel;
};

}  // namespace Audio::Services

// The process-wide audio services context.
Audio::Services::IContext* AudioServicesContext();
// Installs another context (tests); null gives the built-in one back.
void AudioServicesContextSet(Audio::Services::IContext* context);
