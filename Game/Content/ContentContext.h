#pragma once
// Game content: map definitions, content types and EULA data. The view drives it through this
// context; until the module is built, the installed one does nothing.

#include "Core/Basics/Types.h"

namespace Content {

class IContext {
public:
    virtual ~IContext() = default;
    virtual bool HasMapDef(uint32_t mapId) {
        (void)mapId;
        return false;
    }
    virtual bool IsMapContentLoaded(uint32_t mapId) {
        (void)mapId;
        return false;
    }
    // The content type of a map id (13: not travelable, 5 and 7: always).
    virtual uint32_t GetMapContentType(uint32_t mapId) {
        (void)mapId;
        return 0;
    }
    // Whether the content accepts a map of this type as the place to start
    // from; without content definitions none is accepted (the view then
    // starts on its default map).
    virtual bool AcceptsMapType(uint32_t type) {
        (void)type;
        return false;
    }
    // The 32 EULA bytes of the account.
    virtual void SetEulaData(const uint8_t* data) { (void)data; }
    virtual uint32_t GetEulaVersion() { return 0; }
    // Resolves a point of interest text; null when unknown.
    virtual const wchar* ResolvePoiText(uint32_t dataId, const void* codedText) {
        (void)dataId;
        (void)codedText;
        return nullptr;
    }
};

}  // namespace Content

Content::IContext* ContentContext();
// Installs a context in place of the built-in one (null: built-in again).
void ContentContextSet(Content::IContext* context);
