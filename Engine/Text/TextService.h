#pragma once
// The text service's per-frame steps as the view drives them: the string
// cache's advance and the end of the advance's coded strings.

#include "Core/Basics/Types.h"

namespace Text {

class IService {
public:
    virtual ~IService() = default;
    virtual void Advance(uint32_t elapsedMs) { (void)elapsedMs; }
    virtual void EndFrame() {}
};

}  // namespace Text

Text::IService* TextService();
// Installs a service in place of the built-in one (null: built-in again).
void TextServiceSet(Text::IService* service);
