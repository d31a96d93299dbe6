/*
 * Keeps 24 statically allocated flip objects in a hash table, so that a pixel format and a pair of
 * direction flags lead to one object. Constructing a flip fills in its key and fields and
 * registers nothing. Two start-up steps do the rest: the first initialises the table, the second
 * adds the flips and counts them. ImgFlipFind then builds the same key from its arguments and
 * looks it up.
 */
#include "Engine/Gr/GrImgFlip.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"

namespace {

THash<CImgFlip> s_flipRegistry;
uint32_t s_flipCount;

// The format is fixed in the class, so a block format needs a class for each of its three
// directions. The macro leaves out the closing semicolon, which each use supplies.
#define IMG_FLIP_BLOCK(Name, format, horizontal, vertical)      \
    class Name final : public CImgFlip {                        \
    public:                                                     \
        Name() : CImgFlip((format), (horizontal), (vertical)) {} \
    }
// Here the bit depth is a constructor argument, so three classes serve all four depths: 3 x 4 = 12
// linear objects beside the 12 block ones.
#define IMG_FLIP_LINEAR(Name, horizontal, vertical)                              \
    class Name final : public CImgFlip {                                         \
    public:                                                                      \
        explicit Name(uint32_t bits) : CImgFlip(bits, (horizontal), (vertical)) {} \
    }

IMG_FLIP_BLOCK(CFlipDxt1Horz, IMG_FLIP_DXT1, true, false);
IMG_FLIP_BLOCK(CFlipDxt1Vert, IMG_FLIP_DXT1, false, true);
IMG_FLIP_BLOCK(CFlipDxt1Both, IMG_FLIP_DXT1, true, true);
IMG_FLIP_BLOCK(CFlipDxt23Horz, IMG_FLIP_DXT23, true, false);
IMG_FLIP_BLOCK(CFlipDxt23Vert, IMG_FLIP_DXT23, false, true);
IMG_FLIP_BLOCK(CFlipDxt23Both, IMG_FLIP_DXT23, true, true);
IMG_FLIP_BLOCK(CFlipDxt45Horz, IMG_FLIP_DXT45, true, false);
IMG_FLIP_BLOCK(CFlipDxt45Vert, IMG_FLIP_DXT45, false, true);
IMG_FLIP_BLOCK(CFlipDxt45Both, IMG_FLIP_DXT45, true, true);
IMG_FLIP_BLOCK(CFlipDxtaHorz, IMG_FLIP_DXTA, true, false);
IMG_FLIP_BLOCK(CFlipDxtaVert, IMG_FLIP_DXTA, false, true);
IMG_FLIP_BLOCK(CFlipDxtaBoth, IMG_FLIP_DXTA, true, true);
IMG_FLIP_LINEAR(CFlipLinearHorz, true, false);
IMG_FLIP_LINEAR(CFlipLinearVert, false, true);
IMG_FLIP_LINEAR(CFlipLinearBoth, true, true);

CFlipDxt1Horz s_flipDxt1Horz;
CFlipDxt1Vert s_flipDxt1Vert;
CFlipDxt1Both s_flipDxt1Both;
CFlipDxt23Horz s_flipDxt23Horz;
CFlipDxt23Vert s_flipDxt23Vert;
CFlipDxt23Both s_flipDxt23Both;
CFlipDxt45Horz s_flipDxt45Horz;
CFlipDxt45Vert s_flipDxt45Vert;
CFlipDxt45Both s_flipDxt45Both;
CFlipDxtaHorz s_flipDxtaHorz;
CFlipDxtaVert s_flipDxtaVert;
CFlipDxtaBoth s_flipDxtaBoth;
CFlipLinearHorz s_flipLinear8Horz(IMG_FLIP_LINEAR8);
CFlipLinearVert s_flipLinear8Vert(IMG_FLIP_LINEAR8);
CFlipLinearBoth s_flipLinear8Both(IMG_FLIP_LINEAR8);
CFlipLinearHorz s_flipLinear16Horz(IMG_FLIP_LINEAR16);
CFlipLinearVert s_flipLinear16Vert(IMG_FLIP_LINEAR16);
CFlipLinearBoth s_flipLinear16Both(IMG_FLIP_LINEAR16);
CFlipLinearHorz s_flipLinear24Horz(IMG_FLIP_LINEAR24);
CFlipLinearVert s_flipLinear24Vert(IMG_FLIP_LINEAR24);
CFlipLinearBoth s_flipLinear24Both(IMG_FLIP_LINEAR24);
CFlipLinearHorz s_flipLinear32Horz(IMG_FLIP_LINEAR32);
CFlipLinearVert s_flipLinear32Vert(IMG_FLIP_LINEAR32);
CFlipLinearBoth s_flipLinear32Both(IMG_FLIP_LINEAR32);

CImgFlip* const s_flips[] = {
    &s_flipDxt1Horz,     &s_flipDxt1Vert,     &s_flipDxt1Both,     &s_flipDxt23Horz,    &s_flipDxt23Vert,
    &s_flipDxt23Both,    &s_flipDxt45Horz,    &s_flipDxt45Vert,    &s_flipDxt45Both,    &s_flipDxtaHorz,
    &s_flipDxtaVert,     &s_flipDxtaBoth,     &s_flipLinear8Horz,  &s_flipLinear8Vert,  &s_flipLinear8Both,
    &s_flipLinear16Horz, &s_flipLinear16Vert, &s_flipLinear16Both, &s_flipLinear24Horz, &s_flipLinear24Vert,
    &s_flipLinear24Both, &s_flipLinear32Horz, &s_flipLinear32Vert, &s_flipLinear32Both,
};
// A flip that is defined but not listed in s_flips never reaches the table. A new one needs its
// object, its entry here and a higher IMG_FLIPS.
static_assert(arrsize(s_flips) == IMG_FLIPS);

void ImgFlipRegistryExit() {
    s_flipRegistry.Destroy();
    // Reset with the table, so that a second start-up counts from 0 to 24 again and not on to 48.
    s_flipCount = 0;
}

// The registry first, then the flips enter themselves.
StartupExitFn ImgFlipRegistryStartup() {
    s_flipRegistry.Init(ListLinkOffset(&CImgFlip::m_hashNode), nullptr, 0);
    return ImgFlipRegistryExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR_IMG, "Engine.ImgFlipRegistry", ImgFlipRegistryStartup);

StartupExitFn ImgFlipsStartup() {
    ASSERTMSG(s_flipRegistry.SlotCount(), "s_flipRegistry.SlotCount()");
    for (CImgFlip* flip : s_flips) {
        const uint32_t key = flip->GetValue();
        // Two flips with the same format and directions would have the same key, and a lookup
        // could then return just one of them.
        ASSERTMSG(!s_flipRegistry.Find(key), "!s_flipRegistry.Find(key)");
        s_flipRegistry.Add(flip, CImgFlip::KeyHash(key));
        ++s_flipCount;
    }
    // No exit function of its own: ImgFlipRegistryExit clears both the table and the count.
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_GR_IMG_FLIPS, "Engine.ImgFlips", ImgFlipsStartup);

}  // namespace

// The key holds the format above two direction bits, vertical 2 and horizontal 1. DXT4/5 flipped
// vertically gives 2 << 2 | 2 = 10, and 32-bit linear flipped both ways gives 32 << 2 | 3 = 131.
CImgFlip::CImgFlip(uint32_t format, bool horizontal, bool vertical)
    : THashKeyVal<uint32_t>(Key(format, horizontal, vertical)),
      m_format(format),
      m_horizontal(horizontal),
      m_vertical(vertical) {}

const CImgFlip* ImgFlipFind(uint32_t format, bool horizontal, bool vertical) {
    // With no slots the table is not initialised, so a lookup made before start-up answers null
    // and does not search.
    if (!s_flipRegistry.SlotCount())
        return nullptr;
    return s_flipRegistry.Find(CImgFlip::Key(format, horizontal, vertical));
}

uint32_t ImgFlipCount() {
    return s_flipCount;
}
