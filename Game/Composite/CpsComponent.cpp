/*
 * Holds a component's resolved part data, colours and textures, and paints components into two
 * shared scratch textures. CompositePaintTextures walks the types in paint order,
 * CompositePaintComponent loads a part's textures and settles its colours, and PaintByType picks
 * the rectangles and passes for the type. A texture that cannot be had stops the walk with the
 * progress index still on that part. The next call resumes there and uses what has already loaded.
 */
#include "Game/Composite/CpsComponent.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Composite/Data/CpsOverlap.h"

#include <cstring>
#include <vector>

namespace Composite {

// The lookup and the type check come before the first assignment, which is why a refused token
// leaves the component as it was.
bool CComponent::SetToken(uint64_t raceToken, uint64_t newToken) {
    if (!newToken) {
        Clear();
        return true;
    }
    const CpsEntry* entry = CompositeGetEntry(false, raceToken, newToken);
    if (!entry || entry->type >= COMPOSITE_TYPE_NONE)
        return false;
    race = raceToken;
    token = newToken;
    mesh = entry->mesh;
    overlapMesh = entry->overlapMesh;
    hideMask = entry->hideMask;
    blitRectSet = CompositeGetBlitRectSet(entry->blitRectSet);
    type = entry->type;
    return true;
}

// Race, rectangle set, colours and overrides stay behind; the zero token is what makes painting
// pass the component over.
void CComponent::Clear() {
    token = 0;
    type = COMPOSITE_TYPE_NONE;
    mesh = 0;
    overlapMesh = 0;
    hideMask = 0;
    ReleaseTextures();
}

// Each pointer is nulled after its release, so a second call does nothing. Painting loads only
// into null pointers, so the next paint fetches the textures again.
void CComponent::ReleaseTextures() {
    ITextures* layer = CompositeTextures();
    if (pattern)
        layer->Release(pattern);
    pattern = nullptr;
    for (CIGrTexture*& texture : textures) {
        if (texture)
            layer->Release(texture);
        texture = nullptr;
    }
}

// Channels from count up keep their colours, and colours past the last channel are ignored: a
// count of 2 changes channels 0 and 1.
void CComponent::SetColors(const CompositeColor* newColors, uint32_t count) {
    for (uint32_t c = 0; c < count && c < COMPOSITE_COLOR_CHANNELS; ++c)
        colors[c] = newColors[c];
}

void CComponent::SetColor(uint32_t channel, const CompositeColor& color) {
    ASSERTMSG(channel < COMPOSITE_COLOR_CHANNELS, "colorChannel < COMPOSITE_COLOR_CHANNELS");
    if (channel < COMPOSITE_COLOR_CHANNELS)
        colors[channel] = color;
}

void CComponent::SetOverrideColor(uint32_t slot, const CompositeColor& color) {
    ASSERTMSG(slot < COMPOSITE_COLOR_CHANNELS, "slot < arrsize(m_overrideColors)");
    if (slot >= COMPOSITE_COLOR_CHANNELS)
        return;
    overrideColors[slot] = color;
    overrideMask |= 1u << slot;
}

// The colour itself stays stored; the mask bit alone decides whether painting uses it.
void CComponent::ClearOverrideColor(uint32_t slot) {
    ASSERTMSG(slot < COMPOSITE_COLOR_CHANNELS, "slot < arrsize(m_overrideColors)");
    if (slot < COMPOSITE_COLOR_CHANNELS)
        overrideMask &= ~(1u << slot);
}

// Returns the stored colour whether or not the slot's mask bit is set. A slot out of range falls
// back to slot 0, so the reference stays valid.
const CompositeColor& CComponent::GetOverrideColor(uint32_t slot) const {
    ASSERTMSG(slot < COMPOSITE_COLOR_CHANNELS, "slot < arrsize(m_overrideColors)");
    return overrideColors[slot < COMPOSITE_COLOR_CHANNELS ? slot : 0];
}

// Compares only the channels for which the part has a mask, since a difference in another channel
// does not count as a change. The comparison is by bytes, so 0.0 and -0.0 differ. An unknown part
// gives false.
bool CComponent::SameColors(const CompositeColor other[COMPOSITE_COLOR_CHANNELS]) const {
    const CpsEntry* entry = CompositeGetEntry(false, race, token);
    if (!entry)
        return false;
    for (uint32_t c = 0; c < COMPOSITE_COLOR_CHANNELS; ++c)
        if (entry->channelMasks[c] && memcmp(&colors[c], &other[c], sizeof(CompositeColor)) != 0)
            return false;
    return true;
}

namespace {

using RectList = std::vector<CpsRect>;

// Moves an atlas rectangle into the source texture, whose origin is the corner of box: x 576 in a
// box that starts at 384 becomes source x 192.
CpsRect SourceRect(const CpsRect& r, const CpsRect& box) {
    return {r.x0 - box.x0, r.y0 - box.y0, r.x1 - box.x0, r.y1 - box.y0};
}

void CopyOver(CIGrTexture* dst, CIGrTexture* src, const RectList& list, const CpsRect& box) {
    for (const CpsRect& r : list)
        CompositeTextures()->Blit(dst, r.x0, r.y0, src, SourceRect(r, box));
}

void CompositeOver(CIGrTexture* dst, CIGrTexture* src, const RectList& list, const CpsRect& box, uint32_t passCount,
                   const CompositePass* passes, uint32_t type) {
    for (const CpsRect& r : list)
        CompositeTextures()->Composite(dst, r.x0, r.y0, src, SourceRect(r, box), passCount, passes, type);
}

constexpr uint32_t MODE_ALPHA = 4;
constexpr uint32_t MODE_MULTIPLY = 80;
constexpr uint32_t MODE_DYE = 129;
constexpr uint32_t MODE_BASE = 200;
constexpr uint32_t FACE_REGION = 1u << COMPOSITE_REGION_FACE_BIT;

// Types fall into three families: 0 to 3, 5 and 7 take a base pass and the pattern, 4 and 6 copy
// some regions before they composite, and the rest is armour. Without a rectangle set or a colour
// texture nothing is drawn, and the caller still counts the part as done.
void PaintByType(CComponent* part, const CpsEntry& entry, const CompositeColor colors[COMPOSITE_COLOR_CHANNELS],
                 bool showOverlap, CIGrTexture* scratchColor, CIGrTexture* scratchNormal, uint32_t type) {
    if (!part->blitRectSet || type >= COMPOSITE_TYPE_NONE)
        return;
    const CpsBlitRectSet& set = *part->blitRectSet;
    const bool half = part->halfRes != 0;
    const uint32_t width = half ? set.width / 2 : set.width;
    const uint32_t height = half ? set.height / 2 : set.height;
    CIGrTexture* color = part->textures[COMPOSITE_TEX_COLOR];
    CIGrTexture* blend = part->textures[COMPOSITE_TEX_BLEND];
    CIGrTexture* normal = part->textures[COMPOSITE_TEX_NORMAL];
    CIGrTexture* const* channel = &part->textures[COMPOSITE_TEX_CHANNEL0];
    const bool overlapFlag = entry.overlapMesh != 0;
    if (!color)
        return;

    if (type <= 3 || type == 5 || type == 7) {
        RectList m;
        CompositeRectList(set, type, part->hideMask, entry.hideMask, overlapFlag, half, &m);
        const CpsRect box = CompositeRectBounds(m, width, height);
        // Colours and channel masks are out of step here: colour 0 fills the base, colour 1 goes
        // with the pattern, and the first channel mask takes colour 2. A null pattern or mask
        // keeps its pass.
        const CompositePass passes[4] = {{nullptr, &colors[0], MODE_BASE},
                                         {part->pattern, &colors[1], MODE_DYE},
                                         {channel[0], &colors[2], MODE_DYE},
                                         {blend, nullptr, MODE_ALPHA}};
        CompositeOver(scratchColor, color, m, box, 4, passes, type);
        if (normal && !m.empty())
            CopyOver(scratchNormal, normal, m, box);
        return;
    }
    if (type == 4 || type == 6) {
        RectList m, x;
        CompositeRectList(set, type, part->hideMask, entry.hideMask, overlapFlag, half, &m);
        const CpsRect box = CompositeRectBounds(m, width, height);
        // The mask tests are on bit 10 of the part's hideMask and bit 9 of the entry's keepMask.
        // List 11 replaces list 10 in the first case and is added to it in the second.
        if (type == 6 && overlapFlag && (part->hideMask & 0x400)) {
            CompositeAddRectList(set, 11, half, &x);
        } else if (type == 6) {
            CompositeAddRectList(set, 10, half, &x);
            if (entry.keepMask & 0x200)
                CompositeAddRectList(set, 11, half, &x);
        } else {
            CompositeAddRectList(set, 11, half, &x);
        }
        // The copy must precede the passes, because a region can be in both lists and a later copy
        // would overwrite its dyed pixels. It uses the box of m, not one of its own, so that both
        // steps read a region from the same place in the source.
        if (!x.empty())
            CopyOver(scratchColor, color, x, box);
        const CompositePass passes[3] = {{blend, nullptr, blend ? MODE_ALPHA : MODE_MULTIPLY},
                                         {channel[0], &colors[0], MODE_DYE},
                                         {channel[1], &colors[1], MODE_DYE}};
        CompositeOver(scratchColor, color, m, box, 3, passes, type);
        if (normal && !x.empty())
            CopyOver(scratchNormal, normal, x, box);
        return;
    }
    // Armour: the head pieces always cover the face region and never copy
    // over it.
    const uint32_t g = (type == 11 || type == 13) ? FACE_REGION : 0;
    // The face bit goes into all three masks. In mask it asks for the region in a and c; in keep
    // it takes the region out of the mask for b, the list that is copied.
    const uint32_t mask = entry.hideMask | g;
    const uint32_t flags = part->hideMask | g;
    const uint32_t keep = entry.keepMask | g;
    RectList a, b, c;
    CompositeRectList(set, type, 0, mask, overlapFlag, half, &a);
    CompositeRectList(set, type, flags, mask & ~keep, showOverlap, half, &b);
    CompositeRectList(set, type, flags, mask, showOverlap, half, &c);
    // List a is built without the part's hideMask and without showOverlap, so the box and the
    // source coordinates stay put whatever those two are in this paint. A box taken from b or c
    // could shift the artwork.
    const CpsRect box = CompositeRectBounds(a, width, height);
    if (!b.empty())
        CopyOver(scratchColor, color, b, box);
    const CompositePass passes[5] = {{blend, nullptr, MODE_ALPHA},
                                     {channel[0], &colors[0], MODE_DYE},
                                     {channel[1], &colors[1], MODE_DYE},
                                     {channel[2], &colors[2], MODE_DYE},
                                     {channel[3], &colors[3], MODE_DYE}};
    CompositeOver(scratchColor, color, c, box, 5, passes, type);
    if (normal && !b.empty())
        CopyOver(scratchNormal, normal, b, box);
}

}  // namespace

// Returns 0 when a texture could not be loaded; those already loaded stay on the part for the next
// try. Returns 1 when the part is finished, which includes an unknown part and one skipped for
// unusable textures.
uint32_t CompositePaintComponent(CComponent* part, const CompositeColor& skinColor, bool showOverlap,
                                 CIGrTexture* scratchColor, CIGrTexture* scratchNormal, uint32_t type) {
    ITextures* layer = CompositeTextures();
    const CpsEntry* entry = CompositeGetEntry(false, part->race, part->token);
    if (entry) {
        const uint32_t loadFlags = COMPOSITE_TEX_LOAD_FLAGS | (part->halfRes ? COMPOSITE_TEX_LOAD_LOW_RES : 0);
        CompositeColor colors[COMPOSITE_COLOR_CHANNELS];
        for (uint32_t c = 0; c < COMPOSITE_COLOR_CHANNELS; ++c)
            colors[c] = (part->overrideMask & (1u << c)) ? part->overrideColors[c] : part->colors[c];
        // This follows the overrides, so on such a part the skin colour replaces even an override
        // in channel 0; channels 1 to 3 keep theirs.
        if (entry->flags & COMPOSITE_ENTRY_SKIN_COLORED)
            colors[0] = skinColor;

        bool unusable = false;
        if (part->patternMask && !part->pattern) {
            part->pattern = layer->Load(part->patternMask, COMPOSITE_TEX_BLEND, loadFlags);
            if (!part->pattern)
                return 0;
            // One unusable texture keeps the whole part from being painted, but the loop below
            // still loads the rest, and the part ends as finished, not as waiting.
            unusable |= layer->GetDataState(part->pattern) != 0;
        }
        // The order is that of the COMPOSITE_TEX_* slots: the index t is both the slot filled here
        // and the type handed to Load, and PaintByType reads the slots by those constants.
        const wchar* const names[COMPOSITE_TEX_TYPES] = {entry->colorTexture,    entry->blendMask,
                                                          entry->channelMasks[0], entry->channelMasks[1],
                                                          entry->channelMasks[2], entry->channelMasks[3],
                                                          entry->normalMap};
        for (uint32_t t = 0; t < COMPOSITE_TEX_TYPES; ++t) {
            if (!names[t] || part->textures[t])
                continue;
            part->textures[t] = layer->Load(names[t], t, loadFlags);
            if (!part->textures[t])
                return 0;
            unusable |= layer->GetDataState(part->textures[t]) != 0;
        }
        if (!unusable)
            PaintByType(part, *entry, colors, showOverlap, scratchColor, scratchNormal, type);
    }
    // The part's pixels are in the scratch textures by now, so its own textures can go.
    part->work = 0;
    part->ReleaseTextures();
    return 1;
}

// *progress is an index into the paint order, not a type. If a load fails at 5, the call returns
// false with 5 kept, and the next call starts there without painting steps 0 to 4 again.
bool CompositePaintTextures(const CompositePaintState& state, uint32_t* progress) {
    for (; *progress < COMPOSITE_TYPES; ++*progress) {
        const uint32_t type = COMPOSITE_COMPONENT_ORDER[*progress];
        CComponent* part = &state.components[type];
        if (!part->token || !(state.texInvalid & (1u << type)))
            continue;
        // For an invisible part both stay false, so skin types are still painted below but without
        // their overlap regions.
        bool showMesh = false, showOverlap = false;
        if (state.visible & (1u << type)) {
            CompositeQueryOverlap(type, state.hiddenRegions, &showMesh, &showOverlap);
            showMesh = showMesh && part->mesh;
            showOverlap = showOverlap && part->overlapMesh;
        }
        // Skin, face, hair, beard and ears are always painted; armour only
        // where it shows.
        if (showMesh || type < 8) {
            if (!CompositePaintComponent(part, state.skinColor, showOverlap, state.scratchColor, state.scratchNormal,
                                         type))
                return false;
        }
    }
    // The step to COMPOSITE_TYPES + 1 records that the mips are made, so another call after
    // completion returns true without making them again.
    if (*progress == COMPOSITE_TYPES) {
        CompositeTextures()->GenerateMips(state.scratchColor);
        CompositeTextures()->GenerateMips(state.scratchNormal);
        *progress = COMPOSITE_TYPES + 1;
    }
    return true;
}

}  // namespace Composite
