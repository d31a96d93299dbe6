#include "Engine/Text/TextService.h"

#include "Core/Common/ContextSlot.h"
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

TContextSlot<Text::IService, CTextService> s_slot;

}  // namespace

Text::IService* TextService() {
    return s_slot.Get();
}

void TextServiceSet(Text::IService* service) {
    s_slot.Set(service);
}
