#pragma once
// The audio services: developer views of the audio engine, reached through
// one process-wide context.

#include "Core/Basics/Types.h"

namespace Audio::Services {

class IContextCloseNotify;

class IContext {
public:
    virtual void Update(float seconds) = 0;
    virtual void Initialize(IContextCloseNotify* closeNotify) = 0;
    virtual void OpenPanel() = 0;
    virtual void ClosePanel() = 0;
    virtual void Shutdown() = 0;
    virtual ~IContext() = default;
};

// The one implementation. Every operation waits for an initialised audio
// context; until the audio engine exists none is, so each does nothing.
class CContext : public IContext {
public:
    void Update(float seconds) override;
    void Initialize(IContextCloseNotify* closeNotify) override;
    void OpenPanel() override;
    void ClosePanel() override;
    void Shutdown() override;
};

}  // namespace Audio::Services

// The process-wide audio services context.
Audio::Services::IContext* AudioServicesContext();
