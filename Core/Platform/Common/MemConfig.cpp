// The arenas of this program.

#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t ARENA_FROM_OS = 0xFFFFFFFFu;

}  // namespace

// Temp, Transient and Audio take their pools of 2, 3 and 45 MiB from the 600 MiB of the default
// arena, so that arena must exist before them.
void MainConfigureMemArenas(bool create) {
    if (create) {
        MemArenaCreateHeap(u"Fallback", MEM_ARENA_FALLBACK);
        MemArenaCreateTlsf(u"Default", MEM_ARENA_DEFAULT, ARENA_FROM_OS, 629145600);
        MemArenaCreateTlsf(u"Temp", MEM_ARENA_TEMP, MEM_ARENA_DEFAULT, 2097152);
        MemArenaCreateTlsf(u"Transient", MEM_ARENA_TRANSIENT, MEM_ARENA_DEFAULT, 3145728);
        MemArenaCreateTlsf(u"Audio", MEM_ARENA_AUDIO, MEM_ARENA_DEFAULT, 47185920);
        MemArenaCreateTracking(u"DirectX", MEM_ARENA_DIRECTX);
        MemSetVramArena(MEM_ARENA_DEFAULT, MEM_ARENA_DIRECTX);
    } else {
        // The three arenas whose pools are blocks of the default arena go before it; their memory
        // would otherwise vanish under them.
        MemArenaDestroy(MEM_ARENA_DIRECTX);
        MemArenaDestroy(MEM_ARENA_AUDIO);
        MemArenaDestroy(MEM_ARENA_TRANSIENT);
        MemArenaDestroy(MEM_ARENA_TEMP);
        MemArenaDestroy(MEM_ARENA_DEFAULT);
        MemArenaDestroy(MEM_ARENA_FALLBACK);
    }
}
