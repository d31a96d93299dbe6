/*
 * Starts the client inside the test's process, posts functions to its thread, feeds it SDL events
 * and reads back its rendered frames. Start installs a hook that publishes the client's context,
 * and OnClient then posts each function there as a Task and waits for it. Until, the spacing
 * between mouse events and the Capture request are all built on OnClient. Context and capture
 * request are shared between threads, each under its own mutex. Input events carry the window id
 * that Start looks up, so Start has to succeed before input is sent. The Picture methods work on
 * the copied pixels alone and need no client.
 */
#include "Tests/Road/RoadClient.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Game/Main/Main.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/UiInt.h"
#include "Game/View/View.h"
#include "Kits/Image/ImageCodec.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace Road {
namespace {

// The word of the test's own messages to the client thread.
constexpr uint32_t PROBE_WORD = 0x524F4144;  // "ROAD"
constexpr int32_t PROBE_PRIORITY = 0x7FFF0000;

// A call for the client thread. It runs unless the caller gave up on it
// first; once it runs, the caller waits for its end (what it refers to lives
// on the caller's stack).
struct Task {
    // One compare-exchange away from PENDING settles the race: OnProbe tries for RUNNING, the
    // timed-out caller for ABANDONED, and the loser sees that it lost. There is no way back to
    // PENDING.
    enum : uint32_t { PENDING, RUNNING, ABANDONED };
    std::function<void()> fn;
    std::atomic<uint32_t> state{PENDING};
    std::promise<void> done;
};

// Null before the client thread has started and after it quits; OnClient then returns false.
// Atomic because Start polls it without taking s_contextLock.
std::atomic<Event::CContext*> s_context{nullptr};
// Held while a probe is posted and while the client's quit forgets its
// context, so that nothing is posted to a context the client has destroyed.
std::mutex s_contextLock;
// Written on the client thread at the end of Start and put into each pushed event. It stays 0 when
// no window was found.
std::atomic<uint32_t> s_windowId{0};
// Set on the client thread while it runs a caller's function.
thread_local bool t_inProbe = false;
// Start fills both before MainInit, and OnClientStart reads them on the client thread. If either
// is 0, the size preferences are left as they are.
uint32_t s_windowSize[2];

// The receiving end of OnClient. The message is an EventMessageHead followed by the bytes of one
// pointer, the address of a heap-allocated shared_ptr to the Task.
void OnProbe(const EventInfo* info, const void* data) {
    // Shorter messages cannot hold the pointer, so they are passed over before anything beyond
    // their end is read.
    if (info->bytes < sizeof(EventMessageHead) + sizeof(void*))
        return;
    const EventMessageHead* head = static_cast<const EventMessageHead*>(data);
    if (head->word != PROBE_WORD)
        return;
    std::shared_ptr<Task>* holder = nullptr;
    // Copied bytewise, because the place behind the head need not be aligned for a pointer.
    memcpy(&holder, static_cast<const uint8_t*>(data) + sizeof(EventMessageHead), sizeof(holder));
    uint32_t pending = Task::PENDING;
    // Fails when the caller has already set ABANDONED. The function is then skipped, since the
    // locals it refers to may be gone.
    if ((*holder)->state.compare_exchange_strong(pending, Task::RUNNING)) {
        t_inProbe = true;
        (*holder)->fn();
        // Cleared before the promise is fulfilled. A nested OnClient call has run inline by now,
        // so there is no deeper level to restore.
        t_inProbe = false;
        (*holder)->done.set_value();
    }
    // The message owns this reference whether the function ran or not. The Task itself lives on
    // while the caller still holds its own.
    delete holder;
    // Reached only for messages with PROBE_WORD; for other messages the flag is not touched.
    if (info->stop)
        *info->stop = 1;
}

// The client quits on its own (or is asked to): its context goes at the end
// of this pass.
void OnQuit(const EventInfo*, const void*) {
    // Waits for a post in progress in OnClient. Once the lock is released, later calls find null
    // and fail at once instead of posting.
    std::lock_guard<std::mutex> hold(s_contextLock);
    s_context = nullptr;
}

void OnClientStart(Event::CContext* context) {
    PropContextSet(context->m_prop);
    // Before the view starts its renderer.
    if (s_windowSize[0] && s_windowSize[1]) {
        PrefSetValue(PREF_VALUE_WINDOW_SIZE_X, s_windowSize[0]);
        PrefSetValue(PREF_VALUE_WINDOW_SIZE_Y, s_windowSize[1]);
    }
    EventRegister(EVENT_MESSAGE, OnProbe, PROBE_PRIORITY);
    EventRegister(EVENT_QUIT, OnQuit, PROBE_PRIORITY);
    // The context is published last, after OnProbe is registered. Start's loop ends as soon as it
    // sees the context, and a probe posted before then would have no handler.
    std::lock_guard<std::mutex> hold(s_contextLock);
    s_context = context;
}

// The capture the next rendered frame fills.
std::mutex s_captureLock;
// Both pointers refer to objects of Capture's caller and are set and cleared together under
// s_captureLock. Null means no picture is wanted.
Picture* s_capture = nullptr;
std::promise<bool>* s_captured = nullptr;

// Serves at most one frame per request: it fills the picture, reports the result and clears the
// request, so later frames return at the first check. The lock is held throughout, which keeps
// Capture from returning while its picture is still being written.
void OnRendered(uint32_t, uint32_t, uint32_t) {
    std::lock_guard<std::mutex> hold(s_captureLock);
    if (!s_capture)
        return;
    uint32_t width = 0, height = 0;
    GrGetRenderSize(&width, &height);
    s_capture->width = width;
    s_capture->height = height;
    // The product is taken in size_t so that it cannot wrap in 32 bits. A size of 0 gives an empty
    // picture, and the check below then reports false without reading from the device.
    s_capture->pixels.assign(size_t{width} * height, 0);
    const bool ok = width && height && GrReadPixels(GR_FORMAT_ARGB_8888, width, height, s_capture->pixels.data()) == 1;
    if (!ok)
        fprintf(stderr, "Road: no picture of %ux%u\n", width, height);
    s_captured->set_value(ok);
    s_capture = nullptr;
    s_captured = nullptr;
}

}  // namespace

// Compares red, green and blue only; the mask drops alpha, so 0xFF102030 and 0x00102030 count as
// alike. One uniform colour gives 0.
size_t Picture::CountUnlike() const {
    if (pixels.empty())
        return 0;
    size_t count = 0;
    for (uint32_t p : pixels)
        count += (p & 0xFFFFFF) != (pixels[0] & 0xFFFFFF);
    return count;
}

// Weighs the channels by how bright they look and counts what is strictly above the limit. With
// grey 0.5 the limit is 127.5: pure green gives 0.587 x 255 = 149.7 and counts, pure red gives
// 76.2 and does not.
double Picture::ShareBrighterThan(double grey) const {
    if (pixels.empty())
        return 0.0;
    const double limit = grey * 255.0;
    size_t count = 0;
    for (uint32_t p : pixels) {
        const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        count += 0.299 * r + 0.587 * g + 0.114 * b > limit;
    }
    return static_cast<double>(count) / static_cast<double>(pixels.size());
}

namespace {

// Width in pixels of the ring that ShareUnlikeSurround samples on each side of the rect.
constexpr int32_t SURROUND_BAND = 4;

// The shifts 0, 8 and 16 take blue, green and red; alpha is not compared. The tolerance is
// inclusive: with 40, channels 100 and 140 still match, 100 and 141 differ. The bytes are made
// signed before subtracting so that a negative difference does not wrap.
bool ChannelsDiffer(uint32_t a, uint32_t b, int32_t tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t d = static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
        if (d > tolerance || -d > tolerance)
            return true;
    }
    return false;
}

// The rect clipped to the picture; false when nothing is left.
bool Clip(const Picture& picture, const PixelRect& rect, PixelRect* out) {
    // In a picture 100 wide, x from 90 to 120 becomes 90 to 100, while 100 to 120 leaves nothing
    // and gives false. After a true result each pixel index made from the rect lies within the
    // picture, and its area is not 0, which the Share methods rely on when they divide.
    out->x0 = std::max(rect.x0, 0);
    out->y0 = std::max(rect.y0, 0);
    out->x1 = std::min(rect.x1, static_cast<int32_t>(picture.width));
    out->y1 = std::min(rect.y1, static_cast<int32_t>(picture.height));
    return out->x1 > out->x0 && out->y1 > out->y0;
}

}  // namespace

size_t Picture::CountNear(uint32_t argb, int32_t tolerance) const {
    size_t count = 0;
    for (uint32_t pixel : pixels)
        count += !ChannelsDiffer(pixel, argb, tolerance);
    return count;
}

// Gathers the ring between the rect and the rect grown by SURROUND_BAND, takes its median colour,
// then counts the inside pixels that differ from it. A rect of 10 x 10 well inside the picture has
// a ring of 18 x 18 - 100 = 224 samples.
double Picture::ShareUnlikeSurround(const PixelRect& rect, int32_t tolerance) const {
    PixelRect inside, outside;
    const PixelRect grown = {rect.x0 - SURROUND_BAND, rect.y0 - SURROUND_BAND, rect.x1 + SURROUND_BAND,
                             rect.y1 + SURROUND_BAND};
    if (!Clip(*this, rect, &inside) || !Clip(*this, grown, &outside))
        return 0.0;
    std::vector<uint8_t> channels[3];
    for (int32_t y = outside.y0; y < outside.y1; ++y)
        for (int32_t x = outside.x0; x < outside.x1; ++x) {
            if (x >= inside.x0 && x < inside.x1 && y >= inside.y0 && y < inside.y1)
                continue;
            // The row offset is multiplied in size_t, so a large picture does not overflow 32
            // bits.
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            for (int c = 0; c < 3; ++c)
                channels[c].push_back(static_cast<uint8_t>(p >> (8 * c)));
        }
    // The ring is empty when the rect covers the whole picture. There is nothing to compare with
    // then, and the median below needs at least one value.
    if (channels[0].empty())
        return 0.0;
    uint32_t surround = 0;
    for (int c = 0; c < 3; ++c) {
        std::vector<uint8_t>& values = channels[c];
        // Only the middle element has to be in its sorted place, so a full sort is not needed. For
        // 224 values it is the one at index 112, the upper of the two middle ones. Each channel is
        // taken on its own, so the colour put together may be one that no single pixel has.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        surround |= static_cast<uint32_t>(values[values.size() / 2]) << (8 * c);
    }
    size_t unlike = 0;
    for (int32_t y = inside.y0; y < inside.y1; ++y)
        for (int32_t x = inside.x0; x < inside.x1; ++x)
            unlike += ChannelsDiffer(pixels[static_cast<size_t>(y) * width + x], surround, tolerance);
    return static_cast<double>(unlike) / static_cast<double>((inside.x1 - inside.x0) * (inside.y1 - inside.y0));
}

// The rect is clipped first: one that lies outside this picture gives 0 even when the sizes
// differ. Past the size check, one index fits both pictures.
double Picture::ShareDiffering(const Picture& other, const PixelRect& rect, int32_t tolerance) const {
    PixelRect inside;
    if (!Clip(*this, rect, &inside))
        return 0.0;
    if (width != other.width || height != other.height || pixels.size() != other.pixels.size())
        return 1.0;
    size_t differing = 0;
    for (int32_t y = inside.y0; y < inside.y1; ++y)
        for (int32_t x = inside.x0; x < inside.x1; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            differing += ChannelsDiffer(pixels[at], other.pixels[at], tolerance);
        }
    return static_cast<double>(differing) / static_cast<double>((inside.x1 - inside.x0) * (inside.y1 - inside.y0));
}

double Picture::ShareNear(const PixelRect& rect, uint32_t argb, int32_t tolerance) const {
    PixelRect inside;
    if (!Clip(*this, rect, &inside))
        return 0.0;
    size_t near = 0;
    for (int32_t y = inside.y0; y < inside.y1; ++y)
        for (int32_t x = inside.x0; x < inside.x1; ++x)
            near += !ChannelsDiffer(pixels[static_cast<size_t>(y) * width + x], argb, tolerance);
    return static_cast<double>(near) / static_cast<double>((inside.x1 - inside.x0) * (inside.y1 - inside.y0));
}

// Counts pixels with red at most 16 and green plus blue at least 128. Green 128 alone passes, and
// so does green 64 with blue 64; black fails on the sum and white on red.
double Picture::ShareMissingArt(const PixelRect& rect) const {
    constexpr uint32_t RED_MAX = 16;
    constexpr uint32_t GREEN_BLUE_MIN = 128;
    PixelRect inside;
    if (!Clip(*this, rect, &inside))
        return 0.0;
    size_t missing = 0;
    for (int32_t y = inside.y0; y < inside.y1; ++y)
        for (int32_t x = inside.x0; x < inside.x1; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            missing += ((p >> 16) & 0xFF) <= RED_MAX && ((p >> 8) & 0xFF) + (p & 0xFF) >= GREEN_BLUE_MIN;
        }
    return static_cast<double>(missing) / static_cast<double>((inside.x1 - inside.x0) * (inside.y1 - inside.y0));
}

size_t Picture::CountDiffering(const Picture& other) const {
    if (width != other.width || height != other.height || pixels.size() != other.pixels.size())
        return pixels.size();
    size_t count = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        count += (pixels[i] & 0xFFFFFF) != (other.pixels[i] & 0xFFFFFF);
    return count;
}

// Writes a copy with alpha forced to full, so that whatever alpha the device left does not make
// the image transparent. The ARGB words lie in memory as B, G, R, A on a little-endian machine,
// which is the layout named to the encoder.
bool Picture::WritePng(const std::string& path) const {
    CGdiplusEncoder* png = CGdiplusEncoder::Get(CGdiplusEncoder::CODEC_PNG);
    if (!png || !png->Ready())
        return false;
    std::vector<uint32_t> opaque(pixels);
    for (uint32_t& p : opaque)
        p |= 0xFF000000u;
    TFArray<uint8_t> bytes;
    if (!png->EncodePng(reinterpret_cast<const uint8_t*>(opaque.data()), width, height, width * 4,
                        IMAGE_LAYOUT_BGRA, &bytes))
        return false;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes.Ptr(), 1, bytes.Count(), file) == bytes.Count();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may fail only when they are flushed.
    return fclose(file) == 0 && written;
}

CClient::~CClient() {
    if (m_started && !m_stopped)
        Stop();
}

// Everything the client thread picks up at its start, the window size, the launch line and the
// hook, is set before MainInit. The call then polls up to 30 seconds for the context that
// OnClientStart publishes.
bool CClient::Start(const std::u16string& args, uint32_t width, uint32_t height) {
    s_windowSize[0] = width;
    s_windowSize[1] = height;
    // The program's name comes first, as on a real command line, so the caller's arguments begin
    // at the second word.
    std::u16string line = u"VlmDemo " + args;
    std::vector<char16_t> writable(line.begin(), line.end());
    writable.push_back(0);
    ParamResetForTest(writable.data(), 0, nullptr);
    MainSetClientStartHookForTest(OnClientStart);
    DebugHelpStartup();
    const uint32_t processors = ThreadGetProcessorCount();
    for (uint32_t pool = 0; pool < 3; ++pool)
        ThreadPoolSetThreadPoolCount(pool, MainPoolThreadCount(pool, processors));
    MainInit();
    // Set before the wait, so that after a time-out the destructor still runs Stop.
    m_started = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!s_context.load()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The window the client draws into, for the input events.
    return OnClient([] {
        // SDL keeps the current GL window per thread, so the question has to be asked on the
        // client thread. The window with keyboard focus is the fallback.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (!window)
            window = SDL_GetKeyboardFocus();
        s_windowId = window ? SDL_GetWindowID(window) : 0;
    });
}

// A repeated call, or one without a start, has nothing to do and gives true. m_stopped is set
// before the steps, so the destructor does not run them again.
bool CClient::Stop() {
    if (!m_started || m_stopped)
        return true;
    m_stopped = true;
    EventRequestExit();
    // The main thread's wait, bounded: a client that does not end fails the road.
    std::promise<void> ended;
    std::future<void> done = ended.get_future();
    // The blocking wait runs on a helper thread so that this one can watch the clock through the
    // future.
    std::thread waiter([&ended] {
        PlatformWaitProcessEvent();
        ended.set_value();
    });
    const bool inTime = done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!inTime) {
        fprintf(stderr, "Road: the client did not end within 60 s\n");
        // _exit does not flush the C streams, so the message is pushed out first. Returning
        // instead would destroy a thread that is still joinable, which ends in std::terminate, and
        // the promise it refers to.
        fflush(nullptr);
        _exit(3);
    }
    waiter.join();
    MainShutdown();
    MainSetClientStartHookForTest(nullptr);
    s_context = nullptr;
    return true;
}

bool CClient::OnClient(const std::function<void()>& fn, std::chrono::milliseconds limit) {
    // Asked from a function that already runs there: the client thread
    // cannot take another event until it returns.
    if (t_inProbe) {
        fn();
        return true;
    }
    // Shared with the message, because a caller that gives up returns while the message may still
    // be queued.
    auto task = std::make_shared<Task>();
    task->fn = fn;
    std::future<void> done = task->done.get_future();
    auto* holder = new std::shared_ptr<Task>(task);
    {
        std::lock_guard<std::mutex> hold(s_contextLock);
        Event::CContext* context = s_context.load();
        // Checking the context and posting happen under one lock, so OnQuit cannot come in
        // between. If the post fails, no receiver will free the holder, so it is freed here.
        if (!context || !EventPostToContext(context, PROBE_WORD, 0, sizeof(holder), &holder)) {
            delete holder;
            return false;
        }
    }
    if (done.wait_for(limit) == std::future_status::ready)
        return true;
    uint32_t pending = Task::PENDING;
    // Winning the exchange means the function will never run, so its references may end with this
    // call. Losing it means the function is running or has just ended, and the wait that follows
    // has no limit: the call can outlast the given time.
    if (task->state.compare_exchange_strong(pending, Task::ABANDONED))
        return false;
    done.wait();
    return true;
}

// Asks about every 10 ms, and at once the first time. The clock is read only after an answer, so a
// pred that holds in the last round still counts. The limit also applies to each OnClient call by
// itself, so the whole can take nearly twice as long.
bool CClient::Until(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool held = false;
        if (!OnClient([&held, &pred] { held = pred(); }, limit))
            return false;
        if (held)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CClient::Type(const std::string& utf8) {
    // A keyboard's characters reach the program only while SDL's text input
    // is on; pushed events would pass regardless.
    if (!SDL_IsTextInputActive())
        return;
    for (size_t at = 0; at < utf8.size();) {
        // One character per event, as a keyboard gives them.
        size_t length = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. For "aé", the three bytes 61 C3
        // A9, the loop sends two events, with lengths 1 and 2.
        while (at + length < utf8.size() && (static_cast<uint8_t>(utf8[at + length]) & 0xC0) == 0x80)
            ++length;
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = s_windowId;
        // The event was zeroed, so the copied bytes are followed by the terminating zero.
        memcpy(event.text.text, utf8.data() + at, length);
        SDL_PushEvent(&event);
        at += length;
    }
}

namespace {

// The scancode is looked up from the key through SDL's current layout. The modifier field stays 0,
// also while another key is held through Hold.
void PushKey(uint32_t type, int32_t sdlKey) {
    SDL_Event event = {};
    event.type = type;
    event.key.windowID = s_windowId;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sdlKey;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    SDL_PushEvent(&event);
}

}  // namespace

void CClient::Press(int32_t sdlKey) {
    PushKey(SDL_KEYDOWN, sdlKey);
    PushKey(SDL_KEYUP, sdlKey);
}

void CClient::Hold(int32_t sdlKey) {
    PushKey(SDL_KEYDOWN, sdlKey);
}

void CClient::Release(int32_t sdlKey) {
    PushKey(SDL_KEYUP, sdlKey);
}

namespace {

// The relative movement fields stay 0; only the absolute position and the held buttons are given.
void PushMotion(int32_t x, int32_t y, uint32_t buttons) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = s_windowId;
    event.motion.state = buttons;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

// The click count is fixed at 1, so two quick clicks are not marked as a double click.
void PushButton(uint32_t type, int32_t x, int32_t y, uint8_t button) {
    SDL_Event event = {};
    event.type = type;
    event.button.windowID = s_windowId;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

}  // namespace

void CClient::MoveTo(int32_t x, int32_t y) {
    PushMotion(x, y, 0);
}

void CClient::Click(int32_t x, int32_t y) {
    ClickButton(x, y, SDL_BUTTON_LEFT);
}

// The pointer is moved first. The empty OnClient calls return once the client thread has served
// them, which separates the events. The release is not waited for, so a test that needs its effect
// asks with Until.
void CClient::ClickButton(int32_t x, int32_t y, uint8_t button) {
    MoveTo(x, y);
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        // Each in a pass of its own, as a hand gives them.
        OnClient([] {});
        PushButton(type, x, y, button);
    }
}

void CClient::Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MoveTo(x0, y0);
    OnClient([] {});
    PushButton(SDL_MOUSEBUTTONDOWN, x0, y0, SDL_BUTTON_LEFT);
    constexpr int32_t STEPS = 6;
    for (int32_t step = 1; step <= STEPS; ++step) {
        OnClient([] {});
        // Multiplying before dividing keeps the last step exactly on the target. From 0 to 10 the
        // steps are 1, 3, 5, 6, 8, 10; dividing first would end at 6, away from where the button
        // is let go.
        PushMotion(x0 + (x1 - x0) * step / STEPS, y0 + (y1 - y0) * step / STEPS, SDL_BUTTON_LMASK);
    }
    OnClient([] {});
    PushButton(SDL_MOUSEBUTTONUP, x1, y1, SDL_BUTTON_LEFT);
}

// The request is put in place before the callback is set, so the first frame reported can already
// fill it. The promise lives on this stack, which is why the request is withdrawn before
// returning.
bool CClient::Capture(Picture* picture) {
    std::promise<bool> captured;
    std::future<bool> result = captured.get_future();
    {
        std::lock_guard<std::mutex> hold(s_captureLock);
        s_capture = picture;
        s_captured = &captured;
    }
    const bool asked = OnClient([] {
        if (View::IContext* view = ViewGetContext())
            view->SetRenderCallback(OnRendered, 0);
    });
    // The result is read only once it is ready; a failed OnClient or 30 seconds without a frame
    // gives false.
    const bool ok = asked && result.wait_for(std::chrono::seconds(30)) == std::future_status::ready && result.get();
    // After a time-out a late frame may still arrive. Under the lock it either finishes before
    // this point or finds no request.
    std::lock_guard<std::mutex> hold(s_captureLock);
    s_capture = nullptr;
    s_captured = nullptr;
    return ok;
}

FrameId RootFrame() {
    return FrameGetChild(0, 0);
}

FrameId SceneFrame() {
    const FrameId root = RootFrame();
    return root ? FrameGetChild(root, UI_ROOT_CHILD_SCENE) : 0;
}

// All bits set stands for no view, so it is not mistaken for view 0.
uint32_t CurrentView() {
    View::IContext* view = ViewGetContext();
    return view ? view->GetView() : ~0u;
}

bool FrameCenterPixel(FrameId frame, int32_t* x, int32_t* y) {
    PixelRect rect;
    if (!FramePixelRect(frame, &rect))
        return false;
    *x = (rect.x0 + rect.x1) / 2;
    *y = (rect.y0 + rect.y1) / 2;
    return true;
}

// Divides root units by the size of one pixel and turns the y axis over. With a root height of 600
// and a pixel size of 0.5, y from 100 to 200 becomes rows 800 to 1000: the upper edge y1 gives the
// first row.
bool FramePixelRect(FrameId frame, PixelRect* out) {
    if (!frame)
        return false;
    const RectF rect = FrameGetRect(frame);
    const float pixel = FrameGetPixelSize();
    if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0 || pixel <= 0.0f)
        return false;
    // Root coordinates grow upwards from the bottom left; window pixels
    // downwards from the top left.
    const float top = FrameGetRootSize().y;
    out->x0 = static_cast<int32_t>(std::lround(rect.x0 / pixel));
    out->x1 = static_cast<int32_t>(std::lround(rect.x1 / pixel));
    out->y0 = static_cast<int32_t>(std::lround((top - rect.y1) / pixel));
    out->y1 = static_cast<int32_t>(std::lround((top - rect.y0) / pixel));
    // A frame thinner than a pixel can round to equal edges, as 10.1 to 10.3 at pixel size 1 does;
    // it then counts as having no size.
    return out->x1 > out->x0 && out->y1 > out->y0;
}

bool SaveScreen(const Picture& picture, const std::string& name) {
    const char* folder = getenv("VL_SCREENSHOT_DIR");
    if (!folder || !folder[0])
        return true;
    // The result is not needed: the folder may exist already, and if it cannot be made, opening
    // the file in WritePng fails. Only the last level of the path is created.
    mkdir(folder, 0700);
    return picture.WritePng(std::string(folder) + "/" + name + ".png");
}

}  // namespace Road
