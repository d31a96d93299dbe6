// Shared pages of small textures, packed on shelves whose heights are powers
// of two; a place given back is taken again by a texture no wider on its
// shelf.

#include "Kits/Gfx/Rd9GlAtlas.h"

#include <algorithm>
#include <limits>

namespace rd9 {

namespace {

// Hands out rectangles of large OpenGL textures, so that many small textures can share a binding.
// Pages are grouped by format, and a request goes through the size check and the group lookup
// before a shelf is searched or opened. The place returned carries the indices of its group, page
// and shelf, which giving it back and writing to it rely on; groups, pages and shelves are
// therefore only ever appended, never removed or reordered. The calls that touch pages need the
// OpenGL context current.
constexpr uint32_t MIN_SHELF = 8;

// Doubles from the smallest shelf until the height fits: 5 gives 8, 20 gives 32 and 96 gives 128.
uint32_t ShelfHeight(uint32_t height) {
    uint32_t h = MIN_SHELF;
    while (h < height)
        h *= 2;
    return h;
}

}  // namespace

// Deleting the pages ends the use of every place still held, as places own nothing.
CGlAtlas::~CGlAtlas() {
    for (Group& group : m_groups)
        for (Page& page : group.pages)
            glDeleteTextures(1, &page.name);
}

bool CGlAtlas::Fits(uint32_t width, uint32_t height) {
    // The side limits are tested first, so the product cannot overflow. 1024 by 128 just passes,
    // while 1024 by 256 has too many texels.
    return width && height && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_TEXELS;
}

GLuint CGlAtlas::MakePage(const GlAtlasFormat& format) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // A page has level 0 only; without this limit a minifying filter that uses mipmaps would find
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle.data());
    // Takes away an error left by an earlier call, which would otherwise be read below as a failed
    // allocation.
    glGetError();
    glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, PAGE_SIZE, PAGE_SIZE, 0, format.format, format.type,
                 nullptr);
    const bool made = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (!made) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

bool CGlAtlas::Take(const GlAtlasFormat& format, uint32_t width, uint32_t height, GlAtlasPlace* place) {
    *place = {};
    if (!Fits(width, height))
        return false;
    uint16_t index = 0;
    while (index < m_groups.size() && !(m_groups[index].format == format))
        ++index;
    if (index == m_groups.size()) {
        // Keeps the index within the 16 bits a place has for it.
        if (m_groups.size() >= std::numeric_limits<uint16_t>::max())
            return false;
        m_groups.push_back({format, {}});
    }
    return TakeIn(m_groups[index], index, width, height, place);
}

bool CGlAtlas::TakeIn(Group& group, uint16_t groupIndex, uint32_t width, uint32_t height, GlAtlasPlace* place) {
    // Only a shelf of exactly this height will do: a texture 20 high does not go on a shelf of 64,
    // even one with room.
    const uint32_t shelfHeight = ShelfHeight(height);
    auto fill = [&](Page& page, uint32_t pageIndex, uint32_t shelfIndex, uint32_t x) {
        *place = {page.name,
                  static_cast<uint16_t>(x),
                  static_cast<uint16_t>(page.shelves[shelfIndex].y),
                  static_cast<uint16_t>(width),
                  static_cast<uint16_t>(height),
                  groupIndex,
                  static_cast<uint16_t>(pageIndex),
                  static_cast<uint16_t>(shelfIndex)};
        return true;
    };
    // A place given back, then the free end of a shelf, then a new shelf.
    for (uint32_t p = 0; p < group.pages.size(); ++p) {
        Page& page = group.pages[p];
        for (uint32_t s = 0; s < page.shelves.size(); ++s) {
            Shelf& shelf = page.shelves[s];
            if (shelf.height != shelfHeight)
                continue;
            for (size_t f = 0; f < shelf.free.size(); ++f) {
                if (shelf.free[f].second < width)
                    continue;
                // Copied out, because the entry is overwritten or erased next. Width 40 from a
                // free place (100, 64) takes x 100 and leaves (140, 24).
                const auto [x, freeWidth] = shelf.free[f];
                if (freeWidth > width)
                    shelf.free[f] = {x + width, freeWidth - width};
                else
                    shelf.free.erase(shelf.free.begin() + static_cast<std::ptrdiff_t>(f));
                return fill(page, p, s, x);
            }
            if (PAGE_SIZE - shelf.used >= width) {
                const uint32_t x = shelf.used;
                shelf.used += width;
                return fill(page, p, s, x);
            }
        }
    }
    // Runs one past the last page, where a page is added if the format may have another. A shelf
    // is at most 1024 high, so it always fits on a new page. Textures of 512 by 256 go four to a
    // shelf and eight shelves to a page.
    for (uint32_t p = 0; p <= group.pages.size(); ++p) {
        if (p == group.pages.size()) {
            if (group.pages.size() >= MAX_PAGES)
                return false;
            const GLuint name = MakePage(group.format);
            if (!name)
                return false;
            group.pages.push_back({name, {}, 0});
        }
        Page& page = group.pages[p];
        if (PAGE_SIZE - page.top < shelfHeight)
            continue;
        page.shelves.push_back({page.top, shelfHeight, width, {}});
        page.top += shelfHeight;
        return fill(page, p, static_cast<uint32_t>(page.shelves.size() - 1), 0);
    }
    return false;
}

void CGlAtlas::Give(const GlAtlasPlace& place) {
    if (!place.page || place.group >= m_groups.size())
        return;
    Group& group = m_groups[place.group];
    // The name must match as well as the index, which turns away a place from another atlas's
    // page.
    if (place.pageIndex >= group.pages.size() || group.pages[place.pageIndex].name != place.page)
        return;
    Page& page = group.pages[place.pageIndex];
    if (place.shelf >= page.shelves.size())
        return;
    Shelf& shelf = page.shelves[place.shelf];
    // Only a place at the end of the used width lowers it; others wait in the free list, where
    // neighbours are not merged.
    if (place.x + place.width == shelf.used) {
        shelf.used = place.x;
        // Free places that now touch the free end join it.
        bool joined = true;
        // The list is unordered, so the search restarts after each join. With 96 used and (32, 32)
        // free, giving back x 64, width 32 lowers the use to 64 and then to 32.
        while (joined) {
            joined = false;
            for (size_t f = 0; f < shelf.free.size(); ++f) {
                if (shelf.free[f].first + shelf.free[f].second == shelf.used) {
                    shelf.used = shelf.free[f].first;
                    shelf.free.erase(shelf.free.begin() + static_cast<std::ptrdiff_t>(f));
                    joined = true;
                    break;
                }
            }
        }
        return;
    }
    shelf.free.push_back({place.x, place.width});
}

void CGlAtlas::Write(const GlAtlasPlace& place, const void* texels) {
    if (!place.page || place.group >= m_groups.size())
        return;
    const GlAtlasFormat& format = m_groups[place.group].format;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, place.page);
    // Rows follow each other without padding; the default alignment of 4 would skip bytes after a
    // row whose size is no multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, place.x, place.y, place.width, place.height, format.format, format.type,
                    texels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

// The place must not be empty, as its width and height divide. For width 16 at x 32, a coordinate
// of 1.27 is clamped to 0.96875 and lands at texel 47.5, the centre of the place's last column.
void CGlAtlas::Rows(const GlAtlasPlace& place, float rows[2][4]) {
    const float page = static_cast<float>(PAGE_SIZE);
    const float w = static_cast<float>(place.width), h = static_cast<float>(place.height);
    rows[0][0] = w / page;
    rows[0][1] = h / page;
    rows[0][2] = static_cast<float>(place.x) / page;
    rows[0][3] = static_cast<float>(place.y) / page;
    // Half a texel in from each edge: a bilinear sample there reads the
    // edge texels only, as clamped addressing does beyond it.
    rows[1][0] = 0.5f / w;
    rows[1][1] = 0.5f / h;
    rows[1][2] = 1.0f - 0.5f / w;
    rows[1][3] = 1.0f - 0.5f / h;
}

void CGlAtlas::IdentityRows(float rows[2][4]) {
    // A clamp range this wide changes no finite coordinate, so wrapped addressing still sees
    // values beyond 0 to 1.
    constexpr float big = std::numeric_limits<float>::max();
    rows[0][0] = rows[0][1] = 1.0f;
    rows[0][2] = rows[0][3] = 0.0f;
    rows[1][0] = rows[1][1] = -big;
    rows[1][2] = rows[1][3] = big;
}

// Counts over all formats, while the page limit holds for each format; giving places back never
// lowers it.
uint32_t CGlAtlas::PageCount() const {
    uint32_t count = 0;
    for (const Group& group : m_groups)
        count += static_cast<uint32_t>(group.pages.size());
    return count;
}

}  // namespace rd9
