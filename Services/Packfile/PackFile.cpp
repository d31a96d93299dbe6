#include "Services/Packfile/PackFile.h"

namespace {

PackFileLoadAsyncHook s_loadAsyncHook;

}  // namespace

NPackFile::CPackFile* PackFileLoadAsync(const wchar* path, uint32_t flags, uint32_t memArena, uint32_t memCategory,
                                        NPackFile::IPackFileNotify*) {
    return s_loadAsyncHook ? s_loadAsyncHook(path, flags, memArena, memCategory) : nullptr;
}

void PackFileSetLoadAsyncHook(PackFileLoadAsyncHook hook) {
    s_loadAsyncHook = hook;
}
