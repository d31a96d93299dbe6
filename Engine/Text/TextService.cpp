#include "Engine/Text/TextService.h"

namespace {

Text::IService s_builtIn;
Text::IService* s_service = &s_builtIn;

}  // namespace

Text::IService* TextService() {
    return s_service;
}

void TextServiceSet(Text::IService* service) {
    s_service = service ? service : &s_builtIn;
}
