/*
 * Keeps one process-wide address text; a null address is stored as empty text, so readers never
 * get null.
 */
#include "Game/Net/GcAuthServer.h"

#include "Core/Basics/Str.h"

namespace {

wchar s_authServer[GC_AUTH_SERVER_CHARS];

}  // namespace

void GcSetAuthServer(const wchar* address) {
    StrCopy(s_authServer, address ? address : u"", GC_AUTH_SERVER_CHARS);
}

const wchar* GcGetAuthServer() {
    return s_authServer;
}
