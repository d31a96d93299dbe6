/*
 * Answers format questions, packs single pixels, picks the rendering back end and asks the kernel
 * about the display hardware. The format functions share one table indexed by format number, and
 * PackPixel takes its byte count from it. The hardware queries find the first card's folder
 * through FirstCard and read its files with ReadNumber, where 0 stands for every failure.
 */
#include "Kits/Gfx/Rd9.h"

#include "Core/Platform/Common/Log.h"
#include "Kits/Gfx/Rd9Internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glob.h>

namespace rd9 {
namespace {

// While set, Create returns null for every back end, even the recording one.
bool s_missing;

struct FormatInfo {
    const char* name;
    uint32_t bits;
};

// Indexed by EFormat, so entries must follow the enum's order. The assert below catches a wrong
// count but not two swapped entries.
constexpr FormatInfo FORMATS[] = {
    {"UNKNOWN", 0},  {"R8G8B8", 24},   {"A8R8G8B8", 32}, {"X8R8G8B8", 32}, {"R5G6B5", 16}, {"X1R5G5B5", 16},
    {"A1R5G5B5", 16}, {"A4R4G4B4", 16}, {"X4R4G4B4", 16}, {"D24S8", 32},    {"D16", 16},    {"NULL", 0},
    {"A16B16G16R16F", 64}, {"A2B10G10R10", 32}, {"G16R16", 32}, {"G16R16F", 32}, {"G32R32F", 64},
    {"R16F", 16}, {"R32F", 32}, {"A8L8", 16}, {"A4L4", 8}, {"L8", 8}, {"A8", 8}, {"V8U8", 16},
    {"DXT1", 4}, {"DXT2", 8}, {"DXT3", 8}, {"DXT4", 8}, {"DXT5", 8}, {"ATI2", 8},
    {"INTZ", 32}, {"RAWZ", 32}, {"DF24", 32}, {"DF16", 16}, {"D24X8", 32},
};
static_assert(sizeof(FORMATS) / sizeof(FORMATS[0]) == FORMAT_COUNT);

// Reads a file of one hexadecimal or decimal number; 0 when it cannot.
uint64_t ReadNumber(const char* path) {
    FILE* file = fopen(path, "r");
    if (!file)
        return 0;
    // Reading one byte less than the zeroed buffer keeps the text terminated.
    char text[64] = {};
    const size_t n = fread(text, 1, sizeof(text) - 1, file);
    fclose(file);
    if (!n)
        return 0;
    // Base 0 lets the prefix choose the radix, so 0x1234 and 4660 read the same; parsing stops at
    // the trailing newline.
    return strtoull(text, nullptr, 0);
}

// The first display device under the kernel's DRM class: its folder, or
// an empty string.
bool FirstCard(char* folder, size_t chars) {
    glob_t found;
    if (glob("/sys/class/drm/card[0-9]*/device", 0, nullptr, &found) != 0)
        return false;
    bool ok = false;
    // The loop ends at the first path accepted, and the path is copied out before globfree
    // releases the list.
    for (size_t i = 0; i < found.gl_pathc && !ok; ++i) {
        // Skip the connectors (card0-HDMI-A-1): their device is the card's.
        if (strchr(found.gl_pathv[i] + strlen("/sys/class/drm/card"), '-'))
            continue;
        snprintf(folder, chars, "%s", found.gl_pathv[i]);
        ok = true;
    }
    globfree(&found);
    return ok;
}

}  // namespace

const char* FormatName(uint32_t format) {
    // Numbers past the table get a name too, so the result can be printed without a null check.
    return format < sizeof(FORMATS) / sizeof(FORMATS[0]) ? FORMATS[format].name : "UNKNOWN";
}

uint32_t FormatBits(uint32_t format) {
    return format < sizeof(FORMATS) / sizeof(FORMATS[0]) ? FORMATS[format].bits : 0;
}

// out needs room for FormatBits / 8 bytes. Narrow formats keep the top bits of each channel,
// without rounding.
void PackPixel(uint32_t format, uint32_t argb, uint8_t* out) {
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint32_t value = argb;
    switch (format) {
        case FORMAT_R8G8B8:
            out[0] = static_cast<uint8_t>(b);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(r);
            return;
        // Unused X bits are written as ones, here and in the other X formats, so the pixel reads
        // as opaque if they are taken for alpha.
        case FORMAT_X8R8G8B8: value = argb | 0xFF000000u; break;
        // 0xFFFF8000 has r 255, g 128, b 0, which become 31, 32 and 0: the word 0xFC00, stored as
        // 00 then FC.
        case FORMAT_R5G6B5: value = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; break;
        case FORMAT_X1R5G5B5: value = 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; break;
        case FORMAT_A1R5G5B5: value = (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; break;
        case FORMAT_A4R4G4B4: value = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4; break;
        case FORMAT_X4R4G4B4: value = 0xF000u | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4; break;
        default: break;
    }
    // The lowest byte goes first whatever the host's byte order. A format with 0 bits writes
    // nothing.
    const uint32_t bytes = FormatBits(format) / 8;
    for (uint32_t i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

IDirect* Create(uint32_t backend) {
    if (s_missing)
        return nullptr;
    switch (backend) {
        case BACKEND_GL: return GlCreate();
        case BACKEND_RECORD: return RecordCreate();
        default:
            LogPrintf(LOG_ERROR, "Gfx: no rendering back end %u", backend);
            return nullptr;
    }
}

void SetMissingForTest(bool missing) {
    s_missing = missing;
}

void SysGetPciIds(uint32_t* vendorId, uint32_t* deviceId) {
    *vendorId = 0;
    *deviceId = 0;
    // Both ids are already 0 here, so returning early leaves the caller defined values.
    char folder[256];
    if (!FirstCard(folder, sizeof(folder)))
        return;
    char path[300];
    snprintf(path, sizeof(path), "%s/vendor", folder);
    *vendorId = static_cast<uint32_t>(ReadNumber(path) & 0xFFFF);
    snprintf(path, sizeof(path), "%s/device", folder);
    *deviceId = static_cast<uint32_t>(ReadNumber(path) & 0xFFFF);
}

uint64_t SysGetVideoMemory() {
    char folder[256];
    if (!FirstCard(folder, sizeof(folder)))
        return 0;
    char path[300];
    // Not every graphics driver provides this file; without it ReadNumber gives 0. The full 64
    // bits are kept, as sizes of 4 GiB and more do not fit in 32.
    snprintf(path, sizeof(path), "%s/mem_info_vram_total", folder);
    return ReadNumber(path);
}

}  // namespace rd9
