#include "Engine/Text/TextService.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextCache.h"

namespace {

// The text layer's own steps: the string cache's advance, and the end of
// the advance's coded strings.
class CTextService final : public Text::IService {
public:
    void Advance(uint32_t elapsedMs) override { TextAdvance(elapsedMs); }
    void EndFrame() override { TextBuffersRecycle(); }
};

CTextService s_builtIn;
Text::IService* s_service = &s_builtIn;

}  // namespace

Text::IService* TextService() {
    return s_service;
}

void TextServiceSet(Text::IService* service) {
    s_service = service ? service : &s_builtIn;
}
