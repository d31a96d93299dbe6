/*
 * Takes a screenshot by asking a registered capture function for renders, gathering each one from
 * the back buffer into a single image, and then saving the image or passing its encoded bytes to a
 * receiver. Start allocates the image and notes which eyes are awaited, OnRendered copies a render
 * and strikes its eye off, and Finish runs when none is left. All of it shares s_state, so one
 * capture runs at a time and a new one is refused while renders are awaited. ScreenshotSetCapture
 * has to be called before the first capture.
 */
#include "Game/Ui/Services/Screenshot/Screenshot.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Install/InShell.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Param/Param.h"
#include "Game/WorldView/WvTweaker.h"
#include "Services/Directory/Directory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t KIND_NORMAL = 0;
constexpr uint32_t KIND_STEREO = 1;
constexpr uint32_t KIND_HIGH_RES = 2;

// Bit n stands for eye n: a plain or tiled capture waits for eye 0, a stereo one for eyes 1 and 2.
constexpr uint32_t EYE_SINGLE = 1u << 0;
constexpr uint32_t EYES_STEREO = (1u << 1) | (1u << 2);

constexpr uint32_t MAP_PREF_HIGH = 2;
// File numbers have three digits, 0 to 999, so a parsed number is always a valid index into an
// array of this size.
constexpr uint32_t NUMBERS = 1000;

struct State {
    uint32_t detailMode = 0;
    uint32_t filenameMode = 1;
    uint32_t kind = KIND_NORMAL;
    // One bit for each eye still to be rendered. Anything but zero means that a capture is
    // running.
    uint32_t waiting = 0;
    Coord2u source;
    Coord2u image;
    // Owned by this state from Start until FreeImage.
    ImgBits bits = nullptr;
    uint32_t reflections = 0;
    uint32_t terrain = 0;
    ScreenshotPostCallback receiver = nullptr;
    void* receiverData = nullptr;
};
State s_state;

ScreenshotCaptureFn s_capture = nullptr;
ScreenshotReadBackFn s_readBack = nullptr;
// Replaces the device's size when either side is not zero.
Coord2u s_testSource;

int DeviceReadBack(uint32_t width, uint32_t height, void* argb) {
    return GrReadPixels(GR_FORMAT_ARGB_8888, width, height, argb);
}

Coord2u BackBufferSize() {
    if (s_testSource.x || s_testSource.y)
        return s_testSource;
    return {GrGetMetric(GR_METRIC_WIDTH), GrGetMetric(GR_METRIC_HEIGHT)};
}

// Clears the pointer as well, so a second call does nothing. Finish relies on that after Save.
void FreeImage() {
    if (s_state.bits)
        GrImageFree(s_state.bits);
    s_state.bits = nullptr;
}

// Works in detail mode 0 only and keeps the old preferences for RestoreDetail. That function tests
// the mode again, so both must see the same value or the old preferences are not put back.
void RaiseDetail() {
    if (s_state.detailMode != 0)
        return;
    s_state.reflections = MapGetPref(MAP_PREF_REFLECTIONS);
    s_state.terrain = MapGetPref(MAP_PREF_TRN_QUALITY);
    MapSetPref(MAP_PREF_REFLECTIONS, MAP_PREF_HIGH);
    MapSetPref(MAP_PREF_TRN_QUALITY, MAP_PREF_HIGH);
    MapApplyPrefs(MapThunkGetMap());
}

void RestoreDetail() {
    if (s_state.detailMode != 0)
        return;
    MapSetPref(MAP_PREF_TRN_QUALITY, s_state.terrain);
    MapSetPref(MAP_PREF_REFLECTIONS, s_state.reflections);
    MapApplyPrefs(MapThunkGetMap());
}

void Notice(const wchar* text) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(CHAT_CHANNEL_SYSTEM, text);
}

// The screenshot scale of the camera settings, whole, at least 1.
uint32_t HighResScale() {
    ICameraTweaker* settings = CameraSettings();
    const float scale = settings ? settings->GetScreenshotTiles() : 1.0f;
    // Written as a negated test so that a scale that is not a number also gives 1.
    if (!(scale >= 1.0f))
        return 1;
    // Capped at 16 and cut to a whole number: 2.7 gives 2, and 40 gives 16.
    return static_cast<uint32_t>(std::min(scale, 16.0f));
}

void OnRendered(uint32_t eye, uint32_t tile, uint32_t tilesPerSide);

// Returns false, with the cursor and the map preferences untouched, when the flags conflict, a
// capture is running, there is nothing to capture or memory is short.
bool Start(uint32_t flags) {
    if ((flags & SCREENSHOT_FLAG_STEREOSCOPIC) && (flags & SCREENSHOT_FLAG_HIGH_RES)) {
        ASSERTMSG(false, "!( screenshotFlags & SCREENSHOT_FLAG_STEREOSCOPIC && screenshotFlags & "
                         "SCREENSHOT_FLAG_HIGH_RES )");
        return false;
    }
    if (s_state.waiting)
        return false;
    const Coord2u source = BackBufferSize();
    Coord2u image = source;
    uint32_t kind = KIND_NORMAL;
    uint32_t waiting = EYE_SINGLE;
    if (flags & SCREENSHOT_FLAG_STEREOSCOPIC) {
        kind = KIND_STEREO;
        waiting = EYES_STEREO;
        // Both eyes lie side by side: a 1920 by 1080 source makes a 3840 by 1080 image. A high
        // resolution capture at scale 2 makes 3840 by 2160.
        image = {source.x * 2, source.y};
    } else if (flags & SCREENSHOT_FLAG_HIGH_RES) {
        kind = KIND_HIGH_RES;
        const uint32_t scale = HighResScale();
        image = {source.x * scale, source.y * scale};
    }
    if (!s_capture || !source.x || !source.y) {
        LogPrintf(LOG_ERROR, "Screenshot: no view or no back buffer to capture");
        return false;
    }
    s_state.bits = GrImageAlloc(GR_FORMAT_ARGB_8888, image, 1);
    if (!s_state.bits) {
        LogPrintf(LOG_ERROR, "Screenshot: no memory for a %ux%u capture", image.x, image.y);
        return false;
    }
    // Any part of the image that no render covers stays zero.
    std::fill(s_state.bits[0], s_state.bits[0] + size_t(image.x) * image.y * 4, uint8_t{0});
    s_state.kind = kind;
    s_state.source = source;
    s_state.image = image;
    s_state.waiting = waiting;
    FrameShowCursor(false);
    RaiseDetail();
    // Must come last: a capture function that renders within the call enters OnRendered, and
    // perhaps Finish, before it returns, and those need the image, the sizes and the waiting bits
    // in place.
    s_capture(OnRendered, flags & (SCREENSHOT_FLAG_VIEW_OPTION | SCREENSHOT_FLAG_STEREOSCOPIC |
                                   SCREENSHOT_FLAG_HIGH_RES));
    return true;
}

// Copies the back buffer, scaled, into the rectangle x0..x1, y0..y1 (rows
// from the top) of the capture image.
void CopyInto(const uint8_t* source, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    const Coord2u src = s_state.source;
    const Coord2u dst = s_state.image;
    // Limits the rectangle to the image, so rounding in the caller cannot make the copy write past
    // it. An empty rectangle is skipped, which also keeps zero out of the divisions.
    x1 = std::min(x1, dst.x);
    y1 = std::min(y1, dst.y);
    if (x0 >= x1 || y0 >= y1)
        return;
    const uint32_t w = x1 - x0;
    const uint32_t h = y1 - y0;
    for (uint32_t y = 0; y < h; ++y) {
        // Takes the nearest earlier source row, with 64 bits for the product. Four source rows
        // into two give rows 0 and 2; as y is below h, the result stays below src.y.
        const uint32_t sy = static_cast<uint32_t>(uint64_t(y) * src.y / h);
        uint8_t* row = s_state.bits[0] + (size_t(y0 + y) * dst.x + x0) * 4;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t sx = static_cast<uint32_t>(uint64_t(x) * src.x / w);
            std::copy_n(source + (size_t(sy) * src.x + sx) * 4, 4, row + size_t(x) * 4);
        }
    }
}

void CopyTile(uint32_t eye, uint32_t tile, uint32_t tilesPerSide) {
    const Coord2u src = s_state.source;
    // Starts as zeros, so a failed read is logged and leaves what the reader did not fill black,
    // while the capture goes on.
    std::vector<uint8_t> pixels(size_t(src.x) * src.y * 4, 0);
    const ScreenshotReadBackFn read = s_readBack ? s_readBack : DeviceReadBack;
    if (!read(src.x, src.y, pixels.data()))
        LogPrintf(LOG_ERROR, "Screenshot: the back buffer could not be read");
    // Eye 1 fills the right half of the image and eye 2 the left.
    if (eye == 1) {
        CopyInto(pixels.data(), src.x, 0, 2 * src.x, src.y);
    } else if (eye == 2) {
        CopyInto(pixels.data(), 0, 0, src.x, src.y);
    } else {
        // Zero tiles per side counts as one, which avoids a division by zero. Tiles run along the
        // rows: with 4 per side, tile 5 is column 1 of row 1.
        const uint32_t n = std::max(tilesPerSide, 1u);
        const uint32_t column = tile % n;
        const uint32_t row = tile / n;
        const float W = static_cast<float>(s_state.image.x);
        const float H = static_cast<float>(s_state.image.y);
        // A tile ends where the formula starts the next one, so tiles meet without gap or overlap.
        // A width of 10 with 3 tiles gives the edges 0, 3, 6 and 10.
        CopyInto(pixels.data(), static_cast<uint32_t>(column * W / n), static_cast<uint32_t>(H * row / n),
                 static_cast<uint32_t>((column + 1) * W / n), static_cast<uint32_t>((row + 1) * H / n));
    }
}

bool WriteFile(const wchar* path, const ImgByteArray& bytes) {
    // One UTF-16 unit needs at most three bytes in UTF-8, hence the factor.
    char name[PATH_MAX_CHARS * 3];
    StrUtf16ToUtf8(name, path, sizeof(name));
    // Private to the user, as the preferences are, also when it was there.
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FILE* file = fd >= 0 && fchmod(fd, 0600) == 0 ? fdopen(fd, "wb") : nullptr;
    // Until fdopen succeeds the descriptor is still ours to close. After that fclose closes it.
    if (!file && fd >= 0)
        close(fd);
    if (!file) {
        LogPrintf(LOG_ERROR, "Screenshot: cannot create \"%s\"", name);
        return false;
    }
    const bool ok = fwrite(bytes.Ptr(), 1, bytes.Count(), file) == bytes.Count();
    // fclose stands first so that the file is closed even after a short write, and its result
    // catches data that fails to reach the file on the last flush.
    return fclose(file) == 0 && ok;
}

// The extension of name picks the file format. The size comes from s_state.image, so bits must
// have the size of the current capture.
bool Encode(const wchar* name, ImgBits bits, uint32_t format, ImgByteArray* out) {
    return GrImageEncodeByExtension(name, out, bits, format, s_state.image, 1, TARGET_PLATFORM_WIN32, 0) != 0;
}

// Writes the capture to path (its extension changed as written); frees it.
bool Save(wchar* path, uint32_t chars) {
    if (!ParamGetFlag(PARAM_FLAG_BMP)) {
        if (s_state.kind == KIND_STEREO)
            PathSetExtension(path, path, u".jps", chars);
        ImgByteArray bytes;
        if (Encode(path, s_state.bits, GR_FORMAT_XRGB_8888, &bytes) && WriteFile(path, bytes)) {
            FreeImage();
            return true;
        }
    }
    PathSetExtension(path, path, u".bmp", chars);
    const Coord2u dims = s_state.image;
    ImgBits rgb = GrImageAlloc(GR_FORMAT_RGB_888, dims, 1);
    bool ok = false;
    if (rgb) {
        const uint8_t* from = s_state.bits[0];
        uint8_t* to = rgb[0];
        // Drops the fourth byte of each pixel: pixel 2 goes from bytes 8 to 10 of the source to
        // bytes 6 to 8.
        for (size_t i = 0, n = size_t(dims.x) * dims.y; i < n; ++i)
            std::copy_n(from + i * 4, 3, to + i * 3);
        ImgByteArray bytes;
        ok = Encode(path, rgb, GR_FORMAT_RGB_888, &bytes) && WriteFile(path, bytes);
        GrImageFree(rgb);
    }
    FreeImage();
    return ok;
}

void Finish() {
    if (s_state.receiver) {
        ImgByteArray bytes;
        // No file of this name is made; only its extension matters, as it picks the format.
        const bool encoded = Encode(s_state.kind == KIND_STEREO ? u"shot.jps" : u"shot.jpg", s_state.bits,
                                    GR_FORMAT_XRGB_8888, &bytes);
        FreeImage();
        // A receiver serves one capture, so its place in s_state is emptied before it is called.
        const ScreenshotPostCallback receiver = s_state.receiver;
        void* data = s_state.receiverData;
        s_state.receiver = nullptr;
        s_state.receiverData = nullptr;
        if (!encoded)
            LogPrintf(LOG_ERROR, "Screenshot: the capture could not be encoded");
        // Called after a failed encode too. The bytes live in this function, so the receiver must
        // copy what it wants to keep.
        receiver(&bytes, data);
    } else {
        wchar path[PATH_MAX_CHARS];
        if (ScreenshotMakeFileName(path, PATH_MAX_CHARS) && Save(path, PATH_MAX_CHARS))
            Notice(TextEncodeIdArgs(SCREENSHOT_TEXT_SAVED, {TextParamString(TEXT_PARAM_LITERAL_FIRST, path)}));
        else
            Notice(TextEncodeId(SCREENSHOT_TEXT_FAILED));
        // Needed when no file name could be made, since Save did not run then. After Save the
        // image is already gone and this does nothing.
        FreeImage();
    }
    FrameShowCursor(true);
    RestoreDetail();
}

void OnRendered(uint32_t eye, uint32_t tile, uint32_t tilesPerSide) {
    // The range test comes first so that the shift stays within the mask. A render that is not
    // awaited is logged and changes nothing.
    if (eye > 2 || !(s_state.waiting & (1u << eye)) || !s_state.bits) {
        LogPrintf(LOG_ERROR, "Screenshot: a render of eye %u that is not awaited (s_waitingForRenders.TestBit(eye))",
                  eye);
        return;
    }
    CopyTile(eye, tile, tilesPerSide);
    // An eye is done with its last tile, number 15 for 4 per side, so that tile has to arrive
    // last. Zero tiles per side means that a single render is the whole picture.
    if (tilesPerSide * tilesPerSide == tile + 1 || tilesPerSide == 0)
        s_state.waiting &= ~(1u << eye);
    if (s_state.waiting)
        return;
    Finish();
}

// The three decimal digits before the extension of "vlNNN.ext", or -1.
int NumberOf(const wchar* path) {
    const wchar* name = PathFindFileName(path);
    const wchar* extension = PathFindExtension(name);
    // A name with fewer than three characters before its extension would make the loop read in
    // front of the name.
    if (extension - name < 3)
        return -1;
    int number = 0;
    for (const wchar* p = extension - 3; p < extension; ++p) {
        if (*p < u'0' || *p > u'9')
            return -1;
        number = number * 10 + (*p - u'0');
    }
    return number;
}

// Goes one above the largest number found, so gaps are left alone: 1, 2 and 7 give 8, and an empty
// folder gives 1. Once 999 is taken it looks for the lowest gap from 1, and fails when there is
// none.
bool NextNumber(const wchar* folder, uint32_t* out) {
    wchar pattern[PATH_MAX_CHARS];
    // Any three-character extension matches, so .jpg, .jps and .bmp files share one run of
    // numbers.
    PathAppend(pattern, folder, u"vl???.???", PATH_MAX_CHARS);
    TFileFindArray found;
    PathFindFiles(found, pattern, FILE_FIND_FILES);
    bool used[NUMBERS] = {};
    int largest = 0;
    for (uint32_t i = 0; i < found.Count(); ++i) {
        const int number = NumberOf(found[i].path);
        if (number < 0)
            continue;
        largest = std::max(largest, number);
        used[number] = true;
    }
    if (largest + 1 < int(NUMBERS)) {
        *out = static_cast<uint32_t>(largest + 1);
        return true;
    }
    for (uint32_t n = 1; n < NUMBERS; ++n) {
        if (!used[n]) {
            *out = n;
            return true;
        }
    }
    return false;
}

}  // namespace

// The result of Start is dropped, so the caller is not told of a refusal.
void ScreenshotTake(uint32_t flags) {
    Start(flags);
}

// Returns 1 when the capture was started. The receiver is stored before Start because the capture
// may finish within that call, and is taken out again when Start refuses.
uint32_t ScreenshotSetPostCallback(ScreenshotPostCallback receiver, uint32_t flags, void* userData) {
    ASSERTMSG(receiver, "screenshotPostCallback");
    ASSERTMSG(!s_state.receiver, "!s_nextScreenshotPostCallback");
    if (!receiver || s_state.receiver || s_state.waiting)
        return 0;
    s_state.receiver = receiver;
    s_state.receiverData = userData;
    if (Start(flags))
        return 1;
    s_state.receiver = nullptr;
    s_state.receiverData = nullptr;
    return 0;
}

void ScreenshotSetDetailMode(uint32_t mode) {
    ASSERTMSG(mode < SCREENSHOT_DETAIL_MODES, "detailMode < SCREENSHOT_DETAIL_MODES");
    ASSERTMSG(!s_state.waiting, "!s_waitingForRenders.TestBits((unsigned)-1)");
    // Repeats the asserted conditions, so a bad value changes nothing if execution goes on. A
    // change during a capture would part RaiseDetail from RestoreDetail.
    if (mode < SCREENSHOT_DETAIL_MODES && !s_state.waiting)
        s_state.detailMode = mode;
}

uint32_t ScreenshotGetDetailMode() {
    return s_state.detailMode;
}

// Allowed during a capture, since the mode is read when the file name is made at the end.
void ScreenshotSetFilenameMode(uint32_t mode) {
    ASSERTMSG(mode < SCREENSHOT_FILENAME_MODES, "filenameMode < SCREENSHOT_FILENAME_MODES");
    if (mode < SCREENSHOT_FILENAME_MODES)
        s_state.filenameMode = mode;
}

uint32_t ScreenshotGetFilenameMode() {
    return s_state.filenameMode;
}

// Returns 0 without writing path when the folder or a free number cannot be had. The extension
// here is always .jpg, and Save changes it where needed.
uint32_t ScreenshotMakeFileName(wchar* path, uint32_t chars) {
    wchar folder[PATH_MAX_CHARS];
    if (!InstallGetUserDataPath(folder, PATH_MAX_CHARS))
        return 0;
    PathAppend(folder, folder, u"Screens", PATH_MAX_CHARS);
    if (PathCreateDirectory(folder, PATH_CREATE_PARENTS) != PATH_DIR_CREATED)
        return 0;
    wchar name[32];
    if (s_state.filenameMode == 0) {
        const CharClient::CContext* context = CharClientContext();
        const CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
        Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
        if (agent) {
            Point3f position = {};
            agent->GetPosition(&position);
            // Coordinates are rounded to whole numbers, so 12.6, -3.2, 0 becomes 13_-3_0.jpg, and
            // the same spot gives the same name again.
            StrPrintf(name, 32, u"%i_%i_%i.jpg", static_cast<int>(std::lround(position.x)),
                      static_cast<int>(std::lround(position.y)), static_cast<int>(std::lround(position.z)));
        } else {
            StrCopy(name, u"NO_POSITION.jpg", 32);
        }
    } else {
        uint32_t number = 0;
        if (!NextNumber(folder, &number))
            return 0;
        // Padding to three digits keeps the name within the pattern that NextNumber searches for.
        StrPrintf(name, 32, u"vl%03u.jpg", number);
    }
    PathAppend(path, folder, name, chars);
    return 1;
}

void ScreenshotSetCapture(ScreenshotCaptureFn capture) {
    s_capture = capture;
}

// Null brings back the device's reader, and a size of 0 by 0 the device's own size.
void ScreenshotSetReadBackForTest(ScreenshotReadBackFn readBack, uint32_t width, uint32_t height) {
    s_readBack = readBack;
    s_testSource = {width, height};
}

// Frees the image first, as the fresh state would lose the pointer to it. The modes and the
// receiver go back to their defaults, while the capture function, the reader and the test size
// stay.
void ScreenshotResetForTest() {
    FreeImage();
    s_state = State{};
}
