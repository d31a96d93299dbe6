#include "Engine/Audio/Services/AuSvContext.h"

namespace Audio::Services {

namespace {

CContext s_context;

}  // namespace

void CContext::Update(float) {}
void CContext::Initialize(IContextCloseNotify*) {}
void CContext::OpenPanel() {}
void CContext::ClosePanel() {}
void CContext::Shutdown() {}

}  // namespace Audio::Services

Audio::Services::IContext* AudioServicesContext() {
    return &Audio::Services::s_context;
}
