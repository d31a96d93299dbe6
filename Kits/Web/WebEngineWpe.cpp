#include "Kits/Web/WebEngineWpe.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>
#include <wpe/wpe.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Platform/Common/Log.h"
#include "Kits/Web/WebSandbox.h"

namespace Web {

namespace {

// Main-loop dispatches an Update runs at most: enough to drain what a frame
// brings, bounded so that a busy engine cannot hold the frame.
constexpr int UPDATE_DISPATCHES = 64;
// And the time it dispatches for, checked between dispatches.
constexpr gint64 UPDATE_BUDGET_US = 6000;
// A page's process is ended once it holds this much memory, measured at the
// interval, and its window reports the crash: a page that allocates without
// end cannot take the machine's memory. The engine measures on the page's
// own thread, which a script that never yields holds, so the host measures
// too.
constexpr guint PAGE_MEMORY_LIMIT_MB = 1024;
constexpr double PAGE_MEMORY_KILL_FRACTION = 1.0;
constexpr double PAGE_MEMORY_POLL_SECONDS = 0.25;
const char PAGE_PROCESS_NAME[] = "WPEWebProcess";
const char NETWORK_PROCESS_NAME[] = "WPENetworkProcess";
// The sandbox runs each process under bubblewrap and, in its namespaces,
// bubblewrap's init.
const char SANDBOX_PROCESS_NAME[] = "bwrap";
constexpr int SANDBOX_DEPTH = 2;
// The bytes of a process's name the kernel keeps.
constexpr size_t PROCESS_NAME_BYTES = 15;
// How long Shutdown waits for the engine's processes to end by themselves,
// and then for those it ends.
constexpr gint64 SHUTDOWN_WAIT_MS = 1000;
constexpr gint64 END_WAIT_MS = 2000;
constexpr uint32_t MOD_ALT = 1;
constexpr uint32_t MOD_CONTROL = 2;
constexpr uint32_t MOD_SHIFT = 4;

// The page's side, in its own world at the start of each top document. It
// keeps what it needs of the engine's objects as they were then, so that
// the page's own scripts cannot stand in for them:
// - the page's calls (client.send) and console lines go to the bridge
//   world as events;
// - clientRun(origin, task) runs task in a task of its own, so outside any
//   click of the player's (the host's scripts come in as clicks), and only
//   while the document is of that origin;
// - a window the page opened loses its opener, so that it cannot call the
//   host through the page.
const char PAGE_SCRIPT[] = R"JS((function () {
  const apply = Reflect.apply, dispatch = EventTarget.prototype.dispatchEvent, Custom = CustomEvent;
  const stringify = JSON.stringify, doc = document, String_ = String;
  const Channel = MessageChannel;
  const port1 = Object.getOwnPropertyDescriptor(MessageChannel.prototype, 'port1').get;
  const port2 = Object.getOwnPropertyDescriptor(MessageChannel.prototype, 'port2').get;
  const onmessage = Object.getOwnPropertyDescriptor(MessagePort.prototype, 'onmessage').set;
  const postPort = MessagePort.prototype.postMessage;
  const emit = (name, value) => apply(dispatch, doc, [new Custom(name, {detail: stringify(value)})]);
  const text = v => (v === undefined || v === null) ? '' : String_(v);
  const cut = v => { const s = String_(v); return s.length > CONSOLE_CHARS ? s.slice(0, CONSOLE_CHARS) : s; };
  const post = (message, source, line) => {
    try { emit('client-console', [cut(message), cut(source), line | 0]); } catch (e) {}
  };
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level];
    console[level] = function (...args) {
      let source = location.href, line = 0;
      const caller = (new Error().stack || '').split('\n')[1] || '';
      const where = /@(.*):(\d+):\d+$/.exec(caller);
      if (where) { source = where[1]; line = Number(where[2]); }
      post(args.map(cut).join(' '), source, line);
      return original.apply(this, args);
    };
  }
  window.addEventListener('error', e => post(e.message, e.filename || location.href, e.lineno));
  const send = (message, a, b) => emit('client-message', [text(message), text(a), text(b)]);
  Object.defineProperty(window, 'client', {value: Object.freeze({send}), enumerable: true});
  const run = (origin, task) => {
    const here = () => !origin || location.origin === origin;
    if (!here()) return;
    const channel = new Channel();
    apply(onmessage, apply(port1, channel, []), [() => { if (here()) task(); }]);
    apply(postPort, apply(port2, channel, []), [0]);
  };
  Object.defineProperty(window, 'clientRun', {value: run});
  try { window.opener = null; } catch (e) {}
})();)JS";

// In every document, frames too, before the page's own scripts: the page's
// timers (setTimeout, setInterval) go through it, so that while the
// document is hidden each runs at most once a HIDDEN_TIMER_MS, those due
// together at its start (one set or run since waits for the next); once
// shown they run when they are due again.
// The engine stops a hidden page's frames, not its timers.
const char TIMER_SCRIPT[] = R"JS((function () {
  const apply = Reflect.apply, win = window, doc = document;
  const setNative = win.setTimeout, clearNative = win.clearTimeout;
  const hiddenOf = Object.getOwnPropertyDescriptor(Document.prototype, 'hidden').get;
  const perf = performance, nowOf = Performance.prototype.now;
  const timers = new Map(), mapGet = Map.prototype.get, mapSet = Map.prototype.set, mapDelete = Map.prototype.delete;
  const mapForEach = Map.prototype.forEach, addListener = EventTarget.prototype.addEventListener;
  const hidden = () => apply(hiddenOf, doc, []), now = () => apply(nowOf, perf, []);
  let last = 0, wake = 0, opened = 0;
  const arm = (id, t, ms) => {
    t.due = now() + ms;
    t.native = apply(setNative, win, [() => fire(id), ms]);
  };
  const fire = id => {
    const t = apply(mapGet, timers, [id]);
    if (!t) return;
    const at = now();
    if (hidden()) {
      if (at >= wake) { opened = at; wake = (Math.floor(at / HIDDEN_TIMER_MS) + 1) * HIDDEN_TIMER_MS; }
      if (t.since >= opened) { t.held = true; arm(id, t, wake - at); return; }
    }
    t.held = false;
    t.since = at;
    if (t.repeat) arm(id, t, t.delay); else apply(mapDelete, timers, [id]);
    if (typeof t.handler === 'function') apply(t.handler, win, t.args);
    else apply(setNative, win, [t.handler, 0]);
  };
  const make = repeat => function (handler, delay, ...args) {
    const id = ++last, t = {handler, args, repeat, delay: Math.max(Number(delay) || 0, 0), since: now()};
    apply(mapSet, timers, [id, t]);
    arm(id, t, t.delay);
    return id;
  };
  const clear = function (id) {
    const t = apply(mapGet, timers, [id]);
    if (!t) return;
    apply(clearNative, win, [t.native]);
    apply(mapDelete, timers, [id]);
  };
  win.setTimeout = make(false);
  win.setInterval = make(true);
  win.clearTimeout = clear;
  win.clearInterval = clear;
  apply(addListener, doc, ['visibilitychange', () => {
    if (hidden()) return;
    wake = 0;
    apply(mapForEach, timers, [(t, id) => {
      if (!t.held) return;
      apply(clearNative, win, [t.native]);
      arm(id, t, 0);
    }]);
  }]);
})();)JS";

// Runs in a world of its own, so that only the top document's calls and
// console lines (not a frame's, which cannot reach this world) get to the
// host. Each call goes with the origin of the document it came from.
// It passes on what the host takes an Update and drops the rest: the host
// gives the allowance back (clientCredit) once it has heard from the page,
// and hears the counts of what was dropped since. The first drop after
// that is told at once (clientDrop), so that the host asks for them.
const char BRIDGE_WORLD[] = "client-bridge";
const char BRIDGE_SCRIPT[] = R"JS((function () {
  const full = () => ({messages: MESSAGES_PER_UPDATE, chars: MESSAGE_CHARS_PER_UPDATE, lines: CONSOLE_LINES_PER_UPDATE});
  let left = full(), dropped = [0, 0, 0], told = false;
  const handlers = window.webkit.messageHandlers;
  const drop = kind => {
    ++dropped[kind];
    if (!told) { told = true; handlers.clientDrop.postMessage(0); }
  };
  window.clientCredit = () => { const out = dropped; left = full(); dropped = [0, 0, 0]; told = false; return out; };
  // JSON at most six characters for one of the text.
  const read = (e, count, chars) => {
    if (typeof e.detail !== 'string') return null;
    if (e.detail.length > 6 * chars + 64) { drop(2); return null; }
    let v;
    try { v = JSON.parse(e.detail); } catch (err) { return null; }
    return Array.isArray(v) && v.length === count ? v : null;
  };
  document.addEventListener('client-message', e => {
    if (!left.messages) { drop(0); return; }
    const v = read(e, 3, MESSAGE_CHARS);
    if (!v || !v.every(x => typeof x === 'string')) return;
    const chars = v[0].length + v[1].length + v[2].length;
    if (chars > MESSAGE_CHARS) { drop(2); return; }
    if (chars > left.chars) { drop(0); return; }
    --left.messages;
    left.chars -= chars;
    handlers.client.postMessage([v[0], v[1], v[2], location.origin]);
  });
  document.addEventListener('client-console', e => {
    if (!left.lines) { drop(1); return; }
    const v = read(e, 3, 2 * CONSOLE_CHARS);
    if (v && typeof v[0] === 'string' && typeof v[1] === 'string' && typeof v[2] === 'number') {
      --left.lines;
      handlers.clientConsole.postMessage([v[0].slice(0, CONSOLE_CHARS), v[1].slice(0, CONSOLE_CHARS), v[2] | 0]);
    }
  });
})();)JS";

// The longest console line and source the host hears, in characters.
constexpr int CONSOLE_CHARS = 1024;
constexpr int HIDDEN_TIMER_MS = 1000;

// What a page sent that was dropped, by kind.
enum DropKind { DROP_MESSAGES, DROP_LINES, DROP_TOO_LONG, DROP_KINDS };
const char* const DROP_TEXT[DROP_KINDS] = {
    "a page sent more calls than a frame takes",
    "a page wrote more console lines than a frame takes",
    "a page sent calls or console lines too long",
};

// A script of the page's side with its limits filled in.
std::string WithLimits(const char* script) {
    std::string out = script;
    // Longer names first: one may hold another.
    const std::pair<const char*, uint32_t> limits[] = {{"MESSAGE_CHARS_PER_UPDATE", PAGE_MESSAGE_CHARS_PER_UPDATE},
                                                       {"MESSAGES_PER_UPDATE", PAGE_MESSAGES_PER_UPDATE},
                                                       {"CONSOLE_LINES_PER_UPDATE", CONSOLE_LINES_PER_UPDATE},
                                                       {"CONSOLE_CHARS", CONSOLE_CHARS},
                                                       {"HIDDEN_TIMER_MS", HIDDEN_TIMER_MS},
                                                       {"MESSAGE_CHARS", PAGE_MESSAGE_CHARS}};
    for (const auto& [name, value] : limits) {
        for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at))
            out.replace(at, std::strlen(name), std::to_string(value));
    }
    return out;
}

// The origin of an address as the page's location.origin gives it; empty
// for an address without one (about:blank, data:).
std::string OriginOf(const char* uri) {
    std::string out;
    WebKitSecurityOrigin* origin = uri && *uri ? webkit_security_origin_new_for_uri(uri) : nullptr;
    if (origin) {
        gchar* text = webkit_security_origin_to_string(origin);
        out = text && std::strcmp(text, "null") != 0 ? text : "";
        g_free(text);
    }
    if (origin)
        webkit_security_origin_unref(origin);
    return out;
}

// UTF-8 of the engine to the host's UTF-16 and back, characters beyond the
// 16-bit plane as surrogate pairs; what is not valid becomes U+FFFD.
std::u16string Wide(const char* text, size_t bytes) {
    gchar* valid = g_utf8_make_valid(text ? text : "", text ? (gssize)bytes : 0);
    glong units = 0;
    gunichar2* wide = g_utf8_to_utf16(valid, -1, nullptr, &units, nullptr);
    std::u16string out = wide ? std::u16string(reinterpret_cast<const char16_t*>(wide), (size_t)units) : u"";
    g_free(wide);
    g_free(valid);
    return out;
}

std::string Narrow(const wchar* text, uint32_t chars) {
    std::string out;
    for (uint32_t i = 0; text && i < chars && text[i]; ++i) {
        gunichar c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        char bytes[6];
        out.append(bytes, (size_t)g_unichar_to_utf8(c, bytes));
    }
    return out;
}

// A JavaScript string literal of UTF-8 text (invalid bytes replaced).
std::string Literal(const char* text) {
    gchar* valid = g_utf8_make_valid(text ? text : "", -1);
    std::string out = "\"";
    for (const char* p = valid; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", c);
            out += escape;
        } else if (c == 0xE2 && (unsigned char)p[1] == 0x80 && ((unsigned char)p[2] & 0xFE) == 0xA8) {
            out += (unsigned char)p[2] == 0xA8 ? "\\u2028" : "\\u2029";  // line ends inside a literal
            p += 2;
        } else {
            out += (char)c;
        }
    }
    g_free(valid);
    return out + "\"";
}

bool AllowedScheme(const char* uri) {
    // Lower case and interned: not freed.
    const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
    bool allowed = false;
    if (scheme) {
        for (const char* name : {"http", "https", "about", "data", "blob"})
            allowed = allowed || std::strcmp(scheme, name) == 0;
    }
    return allowed;
}

uint32_t WpeModifiers(uint32_t modifiers) {
    uint32_t out = 0;
    if (modifiers & MOD_ALT)
        out |= wpe_input_keyboard_modifier_alt;
    if (modifiers & MOD_CONTROL)
        out |= wpe_input_keyboard_modifier_control;
    if (modifiers & MOD_SHIFT)
        out |= wpe_input_keyboard_modifier_shift;
    return out;
}

// The engine's key of a Windows virtual key that gives no text; 0 for the
// others (their text comes as text input).
uint32_t WpeKey(uint32_t virtualKey) {
    switch (virtualKey) {
    case 0x08: return WPE_KEY_BackSpace;
    case 0x09: return WPE_KEY_Tab;
    case 0x0D: return WPE_KEY_Return;
    case 0x1B: return WPE_KEY_Escape;
    case 0x21: return WPE_KEY_Page_Up;
    case 0x22: return WPE_KEY_Page_Down;
    case 0x23: return WPE_KEY_End;
    case 0x24: return WPE_KEY_Home;
    case 0x25: return WPE_KEY_Left;
    case 0x26: return WPE_KEY_Up;
    case 0x27: return WPE_KEY_Right;
    case 0x28: return WPE_KEY_Down;
    case 0x2D: return WPE_KEY_Insert;
    case 0x2E: return WPE_KEY_Delete;
    default: return 0;
    }
}

// The text of a small file of /proc; empty when it cannot be read.
std::string ProcText(const std::string& path) {
    gchar* text = nullptr;
    gsize bytes = 0;
    std::string out;
    if (g_file_get_contents(path.c_str(), &text, &bytes, nullptr))
        out.assign(text, bytes);
    g_free(text);
    return out;
}

// A process's name (as the kernel cuts it) and whether it still runs; an
// empty name when it has gone.
std::string RunningProcessName(long pid) {
    const std::string stat = ProcText("/proc/" + std::to_string(pid) + "/stat");
    // pid (name) state ...: the name may hold blanks and brackets.
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= stat.size())
        return "";
    const char state = stat[close + 2];
    return state == 'Z' || state == 'X' ? "" : stat.substr(open + 1, close - open - 1);
}

bool IsProgram(const std::string& name, const char* program) {
    return !name.empty() && name == std::string(program).substr(0, PROCESS_NAME_BYTES);
}

// The engine's page processes under a process (and its network process
// when network is set): every thread's children, and inside a sandbox the
// children of its bubblewrap.
void FindEngineProcesses(const std::string& process, int depth, bool network, std::vector<int>* out) {
    const std::string folder = "/proc/" + process + "/task";
    GDir* tasks = g_dir_open(folder.c_str(), 0, nullptr);
    if (!tasks)
        return;
    while (const gchar* task = g_dir_read_name(tasks)) {
        const std::string children = ProcText(folder + "/" + task + "/children");
        for (const char* p = children.c_str(); *p;) {
            char* end = nullptr;
            const long pid = std::strtol(p, &end, 10);
            if (end == p)
                break;
            p = end;
            const std::string name = pid > 0 ? RunningProcessName(pid) : "";
            if (IsProgram(name, PAGE_PROCESS_NAME) || (network && IsProgram(name, NETWORK_PROCESS_NAME)))
                out->push_back((int)pid);
            else if (depth < SANDBOX_DEPTH && IsProgram(name, SANDBOX_PROCESS_NAME))
                FindEngineProcesses(std::to_string(pid), depth + 1, network, out);
        }
    }
    g_dir_close(tasks);
}

// This process's page processes, sandboxed or not.
std::vector<int> PageProcesses() {
    std::vector<int> out;
    FindEngineProcesses("self", 0, false, &out);
    return out;
}

// Every process the engine started under this one that still runs, but the
// sandbox's bus proxy, which the engine keeps for the process's life.
std::vector<int> EngineProcesses() {
    std::vector<int> out;
    FindEngineProcesses("self", 0, true, &out);
    return out;
}

// Resident memory of a process in MB; 0 when it cannot be read.
uint64_t ResidentMb(int pid) {
    const std::string statm = ProcText("/proc/" + std::to_string(pid) + "/statm");
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(statm.c_str(), "%llu %llu", &size, &resident) != 2)
        return 0;
    return resident * (uint64_t)sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

uint32_t NowMs() {
    return (uint32_t)(g_get_monotonic_time() / 1000);
}

std::string StringAt(JSCValue* array, guint index) {
    JSCValue* item = jsc_value_object_get_property_at_index(array, index);
    std::string out;
    if (item && jsc_value_is_string(item)) {
        gchar* text = jsc_value_to_string(item);
        out = text ? text : "";
        g_free(text);
    }
    if (item)
        g_object_unref(item);
    return out;
}

int32_t IntAt(JSCValue* array, guint index) {
    JSCValue* item = jsc_value_object_get_property_at_index(array, index);
    const int32_t value = item && jsc_value_is_number(item) ? jsc_value_to_int32(item) : 0;
    if (item)
        g_object_unref(item);
    return value;
}

class CWpeApi;

// What the backend calls back with; it can outlive its window (the engine
// drops the view, and with it the backend, when it is done with it).
struct FrameSink {
    class CWpeWindow* window;
    wpe_view_backend_exportable_fdo* exportable;
};

class CWpeWindow final : public IWindow {
public:
    CWpeWindow(CWpeApi* api, WebKitWebContext* context, WebKitWebView* related);
    ~CWpeWindow() override;
    CWpeWindow(const CWpeWindow&) = delete;
    CWpeWindow& operator=(const CWpeWindow&) = delete;

    void SetDelegate(IWindowDelegate* delegate) override { m_delegate = delegate; }
    // The flag means nothing to this engine.
    void SetFlag(int32_t) override {}
    void Focus() override;
    void Unfocus() override;
    void MouseMoved(int32_t x, int32_t y) override;
    void MouseButton(uint32_t button, bool pressed, uint32_t clicks) override;
    void MouseWheel(int32_t horizontal, int32_t vertical) override;
    void TextInput(const wchar* chars, uint32_t count) override;
    void Key(bool pressed, uint32_t modifiers, uint32_t keyCode, uint32_t scanCode) override;
    void Resize(int32_t width, int32_t height) override;
    void ExecuteScript(const wchar* script, uint32_t chars) override;
    void Navigate(const char* url, uint32_t bytes) override;
    void Reload() override;
    void GetSize(int32_t* width, int32_t* height) override;
    void SetLanguage(int32_t language) override;
    void Signal() override;
    void SendStrings(const char* a, const char* b) override;

    IWindowDelegate* GetDelegate() const { return m_delegate; }
    WebKitWebView* GetView() const { return m_view; }
    // The host let the window go: it tells its delegate nothing more.
    void Detach() { m_delegate = nullptr; }
    // Lets the page render its next frame when it painted one and is shown.
    void CompleteFrame();
    // What the page sent is counted from here to the end of the Update.
    void BeginUpdate() { m_taken = {}; }
    // Gives the page's side its allowance back once the host heard from it.
    void GiveCredit();
    void OnFrame(wpe_fdo_shm_exported_buffer* buffer);

private:
    bool IsShown() const { return m_width > 0 && m_height > 0; }
    void RunScript(const std::string& script);
    void ReportAddress(bool committed);
    void Paint(const uint8_t* pixels, int32_t width, int32_t height);
    // Whether the Update takes a call of that many characters (or a console
    // line, without them); one it does not take is counted as dropped.
    bool Take(DropKind kind, size_t chars);
    void NoteDropped(DropKind kind, uint64_t count);
    // Logs the counts of what was dropped, and starts them again.
    void LogDropped();

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void OnUri(GObject* view, GParamSpec*, gpointer self);
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
    static WebKitWebView* OnCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer self);
    static void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer) { return TRUE; }
    static void OnPageMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static void OnConsole(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static void OnDrop(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
    static void OnCredit(GObject* view, GAsyncResult* result, gpointer self);

    CWpeApi* m_api;
    IWindowDelegate* m_delegate = nullptr;
    FrameSink* m_sink = nullptr;
    wpe_view_backend* m_backend = nullptr;
    WebKitUserContentManager* m_content = nullptr;
    WebKitWebView* m_view = nullptr;
    GCancellable* m_cancel = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    uint32_t m_buttons = 0;
    bool m_framePending = false;
    bool m_provisional = false;
    bool m_loadCommitted = false;
    // The origin of the document shown, as of its load's commit: empty
    // before the first and for a document without one.
    std::string m_committedOrigin;
    std::vector<uint8_t> m_rows;
    struct Taken {
        uint32_t messages, chars, lines;
    } m_taken = {};
    // The page's side posted since its allowance was last given back, and
    // the host's ask to give it back has had no answer yet.
    bool m_heard = false;
    bool m_creditAsked = false;
    uint64_t m_dropped[DROP_KINDS] = {};
};

class CWpeApi final : public IBrowserApi {
public:
    int32_t Initialise(uint32_t flags, const wchar* profileFolder, int32_t value) override;
    void Update() override;
    void Shutdown() override;
    IWindow* CreateWindow() override;
    void DestroyWindow(IWindow* window) override;

    CWpeWindow* CreateRelated(WebKitWebView* related);
    void Forget(CWpeWindow* window) { m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end()); }
    void SetLanguage(const char* code);

private:
    void DeleteReleased();
    void WatchPageMemory();
    // Shutdown's end: the engine's processes end, by themselves or ended.
    void EndEngineProcesses();
    // False when some still run after ms.
    bool WaitForEngineProcesses(gint64 ms);

    WebKitWebContext* m_context = nullptr;
    std::vector<CWpeWindow*> m_windows;
    // Windows the host destroyed, deleted where no engine call is under way:
    // a destroy can come from any engine callback (a page's window that opens
    // one in its place goes while the engine reports the new one), and the
    // engine still uses the view when the callback returns.
    std::vector<CWpeWindow*> m_released;
    gint64 m_nextMemoryCheck = 0;
};

//----------------------------------------------------------------------------
// Window

void ExportShm(void* data, wpe_fdo_shm_exported_buffer* buffer) {
    FrameSink* sink = static_cast<FrameSink*>(data);
    if (sink->window)
        sink->window->OnFrame(buffer);
    else
        wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(sink->exportable, buffer);
}

void DestroySink(gpointer data) {
    FrameSink* sink = static_cast<FrameSink*>(data);
    wpe_view_backend_exportable_fdo_destroy(sink->exportable);
    delete sink;
}

const wpe_view_backend_exportable_fdo_client EXPORT_CLIENT = {nullptr, nullptr, ExportShm, nullptr, nullptr};

CWpeWindow::CWpeWindow(CWpeApi* api, WebKitWebContext* context, WebKitWebView* related) : m_api(api) {
    m_sink = new FrameSink{this, nullptr};
    m_sink->exportable = wpe_view_backend_exportable_fdo_create(&EXPORT_CLIENT, m_sink, 1, 1);
    m_backend = wpe_view_backend_exportable_fdo_get_view_backend(m_sink->exportable);
    WebKitWebViewBackend* backend = webkit_web_view_backend_new(m_backend, DestroySink, m_sink);

    m_content = webkit_user_content_manager_new();
    WebKitUserScript* page =
        webkit_user_script_new(WithLimits(PAGE_SCRIPT).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, page);
    webkit_user_script_unref(page);
    WebKitUserScript* timers =
        webkit_user_script_new(WithLimits(TIMER_SCRIPT).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, timers);
    webkit_user_script_unref(timers);
    WebKitUserScript* bridge = webkit_user_script_new_for_world(
        WithLimits(BRIDGE_SCRIPT).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, BRIDGE_WORLD, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, bridge);
    webkit_user_script_unref(bridge);
    webkit_user_content_manager_register_script_message_handler_in_world(m_content, "client", BRIDGE_WORLD);
    webkit_user_content_manager_register_script_message_handler_in_world(m_content, "clientConsole", BRIDGE_WORLD);
    webkit_user_content_manager_register_script_message_handler_in_world(m_content, "clientDrop", BRIDGE_WORLD);
    g_signal_connect(m_content, "script-message-received::client", G_CALLBACK(OnPageMessage), this);
    g_signal_connect(m_content, "script-message-received::clientConsole", G_CALLBACK(OnConsole), this);
    g_signal_connect(m_content, "script-message-received::clientDrop", G_CALLBACK(OnDrop), this);

    if (related) {
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", backend, "related-view", related,
                                              "user-content-manager", m_content, nullptr));
    } else {
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", backend, "web-context", context,
                                              "user-content-manager", m_content, nullptr));
    }
    // A page opens windows only on the player's click (the engine's default).
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    m_cancel = g_cancellable_new();
    g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(m_view, "notify::uri", G_CALLBACK(OnUri), this);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(m_view, "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(OnTerminated), this);
    g_signal_connect(m_view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
}

CWpeWindow::~CWpeWindow() {
    LogDropped();
    m_api->Forget(this);
    m_sink->window = nullptr;
    g_cancellable_cancel(m_cancel);
    g_object_unref(m_cancel);
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_content, this);
    webkit_user_content_manager_unregister_script_message_handler_in_world(m_content, "client", BRIDGE_WORLD);
    webkit_user_content_manager_unregister_script_message_handler_in_world(m_content, "clientConsole", BRIDGE_WORLD);
    webkit_user_content_manager_unregister_script_message_handler_in_world(m_content, "clientDrop", BRIDGE_WORLD);
    webkit_web_view_try_close(m_view);
    g_object_unref(m_view);
    g_object_unref(m_content);
}

void CWpeWindow::Focus() {
    wpe_view_backend_add_activity_state(m_backend, wpe_view_activity_state_focused);
}

void CWpeWindow::Unfocus() {
    wpe_view_backend_remove_activity_state(m_backend, wpe_view_activity_state_focused);
}

void CWpeWindow::MouseMoved(int32_t x, int32_t y) {
    m_mouseX = x;
    m_mouseY = y;
    wpe_input_pointer_event event = {wpe_input_pointer_event_type_motion, NowMs(), x, y, 0, 0, m_buttons};
    wpe_view_backend_dispatch_pointer_event(m_backend, &event);
}

void CWpeWindow::MouseButton(uint32_t button, bool pressed, uint32_t) {
    // 0 left, 1 middle, 2 right.
    if (button > 2)
        return;
    const uint32_t bit = wpe_input_pointer_modifier_button1 << button;
    m_buttons = pressed ? (m_buttons | bit) : (m_buttons & ~bit);
    wpe_input_pointer_event event = {wpe_input_pointer_event_type_button, NowMs(), m_mouseX, m_mouseY, button + 1,
                                     pressed ? 1u : 0u, m_buttons};
    wpe_view_backend_dispatch_pointer_event(m_backend, &event);
}

void CWpeWindow::MouseWheel(int32_t horizontal, int32_t vertical) {
    // A step up (away from the user) is positive, for the engine's axis too.
    for (const auto& [axis, delta] : {std::pair{0u, vertical}, {1u, horizontal}}) {
        if (!delta)
            continue;
        wpe_input_axis_event event = {wpe_input_axis_event_type_motion, NowMs(), m_mouseX, m_mouseY, axis, delta, 0};
        wpe_view_backend_dispatch_axis_event(m_backend, &event);
    }
}

void CWpeWindow::TextInput(const wchar* chars, uint32_t count) {
    // Each character is typed as the key that gives it. Control characters
    // come as keys (Key); the engine types no character beyond the 16-bit
    // plane this way, so surrogates are dropped.
    for (uint32_t i = 0; chars && i < count && chars[i]; ++i) {
        const uint32_t code = chars[i];
        if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code < 0xE000))
            continue;
        const uint32_t key = wpe_unicode_to_key_code(code);
        for (const bool pressed : {true, false}) {
            wpe_input_keyboard_event event = {NowMs(), key, 0, pressed, 0};
            wpe_view_backend_dispatch_keyboard_event(m_backend, &event);
        }
    }
}

void CWpeWindow::Key(bool pressed, uint32_t modifiers, uint32_t keyCode, uint32_t) {
    const uint32_t key = WpeKey(keyCode);
    if (!key)
        return;
    wpe_input_keyboard_event event = {NowMs(), key, 0, pressed, WpeModifiers(modifiers)};
    wpe_view_backend_dispatch_keyboard_event(m_backend, &event);
}

void CWpeWindow::Resize(int32_t width, int32_t height) {
    const bool wasShown = IsShown();
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    constexpr uint32_t SHOWN = wpe_view_activity_state_visible | wpe_view_activity_state_in_window;
    if (!IsShown()) {
        if (wasShown)
            wpe_view_backend_remove_activity_state(m_backend, SHOWN);
        return;
    }
    wpe_view_backend_dispatch_set_size(m_backend, (uint32_t)m_width, (uint32_t)m_height);
    if (!wasShown)
        wpe_view_backend_add_activity_state(m_backend, SHOWN);
}

void CWpeWindow::RunScript(const std::string& script) {
    // The engine runs a host's script as if the player had clicked: it only
    // hands the page's side the task, which runs with no click and only in
    // a document of the origin shown now (not in one that replaced it since).
    const std::string task = "typeof clientRun === 'function' && clientRun(" + Literal(m_committedOrigin.c_str()) +
                             ", function () {\n" + script + "\n})";
    gchar* valid = g_utf8_make_valid(task.c_str(), (gssize)task.size());
    webkit_web_view_run_javascript(
        m_view, valid, m_cancel,
        [](GObject* view, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            WebKitJavascriptResult* value = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            if (value)
                webkit_javascript_result_unref(value);
            if (error)
                g_error_free(error);
        },
        nullptr);
    g_free(valid);
}

void CWpeWindow::ExecuteScript(const wchar* script, uint32_t chars) {
    if (script && chars)
        RunScript(Narrow(script, chars));
}

void CWpeWindow::Navigate(const char* url, uint32_t bytes) {
    if (!url)
        return;
    const std::string address(url, strnlen(url, bytes));
    if (!AllowedScheme(address.c_str())) {
        LogPrintf(LOG_ERROR, "Web engine: an address of a scheme it does not load was not loaded");
        return;
    }
    // The view takes the address at once, before the load starts: it is
    // where the page goes, not yet where its document is from.
    m_provisional = true;
    m_loadCommitted = false;
    webkit_web_view_load_uri(m_view, address.c_str());
}

void CWpeWindow::Reload() {
    webkit_web_view_reload(m_view);
}

void CWpeWindow::GetSize(int32_t* width, int32_t* height) {
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
}

void CWpeWindow::SetLanguage(int32_t language) {
    const char code[3] = {(char)(language & 0xFF), (char)((language >> 8) & 0xFF), 0};
    if (g_ascii_isalpha(code[0]) && g_ascii_isalpha(code[1]))
        m_api->SetLanguage(code);
}

void CWpeWindow::Signal() {
    RunScript("document.dispatchEvent(new Event('client-signal'))");
}

void CWpeWindow::SendStrings(const char* a, const char* b) {
    RunScript("document.dispatchEvent(new CustomEvent('client-strings', {detail: [" + Literal(a) + ", " + Literal(b) +
              "]}))");
}

void CWpeWindow::GiveCredit() {
    if (!m_heard || m_creditAsked)
        return;
    m_heard = false;
    m_creditAsked = true;
    webkit_web_view_run_javascript_in_world(m_view, "typeof clientCredit === 'function' ? clientCredit() : null",
                                            BRIDGE_WORLD, m_cancel, OnCredit, this);
}

void CWpeWindow::OnCredit(GObject* view, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    WebKitJavascriptResult* value = webkit_web_view_run_javascript_in_world_finish(WEBKIT_WEB_VIEW(view), result, &error);
    // A destroyed window cancelled its asks: it is gone.
    const bool gone = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error)
        g_error_free(error);
    if (!gone) {
        CWpeWindow* self = static_cast<CWpeWindow*>(data);
        self->m_creditAsked = false;
        JSCValue* counts = value ? webkit_javascript_result_get_js_value(value) : nullptr;
        for (guint kind = 0; counts && jsc_value_is_array(counts) && kind < DROP_KINDS; ++kind) {
            JSCValue* item = jsc_value_object_get_property_at_index(counts, kind);
            const double count = item && jsc_value_is_number(item) ? jsc_value_to_double(item) : 0.0;
            if (item)
                g_object_unref(item);
            if (count >= 1.0 && count < 1e15)
                self->NoteDropped(static_cast<DropKind>(kind), static_cast<uint64_t>(count));
        }
    }
    if (value)
        webkit_javascript_result_unref(value);
}

bool CWpeWindow::Take(DropKind kind, size_t chars) {
    bool taken = false;
    if (kind == DROP_LINES) {
        taken = m_taken.lines < CONSOLE_LINES_PER_UPDATE;
        m_taken.lines += taken ? 1 : 0;
    } else if (chars > PAGE_MESSAGE_CHARS) {
        kind = DROP_TOO_LONG;
    } else {
        taken = m_taken.messages < PAGE_MESSAGES_PER_UPDATE && m_taken.chars + chars <= PAGE_MESSAGE_CHARS_PER_UPDATE;
        if (taken) {
            ++m_taken.messages;
            m_taken.chars += (uint32_t)chars;
        }
    }
    if (!taken)
        NoteDropped(kind, 1);
    return taken;
}

void CWpeWindow::NoteDropped(DropKind kind, uint64_t count) {
    if (!m_dropped[kind])
        LogPrintf(LOG_ERROR, "Web engine: %s; what is over is dropped", DROP_TEXT[kind]);
    m_dropped[kind] += count;
}

void CWpeWindow::LogDropped() {
    for (int kind = 0; kind < DROP_KINDS; ++kind) {
        if (m_dropped[kind])
            LogPrintf(LOG_ERROR, "Web engine: %s: %llu dropped", DROP_TEXT[kind], (unsigned long long)m_dropped[kind]);
        m_dropped[kind] = 0;
    }
}

void CWpeWindow::CompleteFrame() {
    if (!m_framePending || !IsShown())
        return;
    m_framePending = false;
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(m_sink->exportable);
}

void CWpeWindow::Paint(const uint8_t* pixels, int32_t width, int32_t height) {
    if (!m_delegate)
        return;
    const Rect rect = {0, 0, width, height};
    const Rect none = {0, 0, 0, 0};
    m_delegate->OnPaint(this, pixels, rect, 1, &rect, 0, 0, none);
}

void CWpeWindow::OnFrame(wpe_fdo_shm_exported_buffer* buffer) {
    m_framePending = true;
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
    if (shm) {
        wl_shm_buffer_begin_access(shm);
        const int32_t width = wl_shm_buffer_get_width(shm);
        const int32_t height = wl_shm_buffer_get_height(shm);
        const int32_t stride = wl_shm_buffer_get_stride(shm);
        const uint32_t format = wl_shm_buffer_get_format(shm);
        const uint8_t* data = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
        const bool opaque = format == WL_SHM_FORMAT_XRGB8888;
        if (data && width > 0 && height > 0 && stride >= width * 4 &&
            (format == WL_SHM_FORMAT_ARGB8888 || opaque)) {
            if (stride == width * 4 && !opaque) {
                Paint(data, width, height);
            } else {
                // Rows of the width without padding; an opaque format's
                // fourth byte is not defined.
                const size_t row = (size_t)width * 4;
                m_rows.resize(row * (size_t)height);
                for (int32_t y = 0; y < height; ++y) {
                    uint8_t* to = m_rows.data() + row * (size_t)y;
                    std::memcpy(to, data + (size_t)stride * (size_t)y, row);
                    for (size_t x = 3; opaque && x < row; x += 4)
                        to[x] = 0xFF;
                }
                Paint(m_rows.data(), width, height);
            }
        }
        wl_shm_buffer_end_access(shm);
    }
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(m_sink->exportable, buffer);
}

void CWpeWindow::ReportAddress(bool committed) {
    const char* uri = webkit_web_view_get_uri(m_view);
    const std::string address = uri ? uri : "";
    if (address.empty() || !m_delegate)
        return;
    m_delegate->OnAddressChanged(this, address.c_str(), (uint32_t)address.size(), committed);
}

void CWpeWindow::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    CWpeWindow* self = static_cast<CWpeWindow*>(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        self->m_provisional = true;
        self->m_loadCommitted = false;
        self->ReportAddress(false);
        if (self->m_delegate)
            self->m_delegate->OnLoadingStarted(self);
        break;
    case WEBKIT_LOAD_REDIRECTED:
        break;  // the address change reports it
    case WEBKIT_LOAD_COMMITTED: {
        self->LogDropped();
        self->m_provisional = false;
        self->m_loadCommitted = true;
        const char* uri = webkit_web_view_get_uri(self->m_view);
        self->m_committedOrigin = OriginOf(uri);
        self->ReportAddress(true);
        if (self->m_delegate && uri)
            self->m_delegate->OnDocumentCommitted(self, uri, (uint32_t)std::strlen(uri));
        break;
    }
    case WEBKIT_LOAD_FINISHED:
        // A load that failed before it committed leaves the old document:
        // its address is where the view is, not where the document is from.
        self->ReportAddress(self->m_loadCommitted);
        self->m_provisional = false;
        if (self->m_delegate)
            self->m_delegate->OnLoad(self);
        break;
    }
}

void CWpeWindow::OnUri(GObject*, GParamSpec*, gpointer data) {
    // An address within the shown document (a fragment, the history calls)
    // is committed at once; it keeps the document's origin. Any other change
    // outside a load's commit is where the view goes (going back or forth
    // takes the address before that load even starts).
    CWpeWindow* self = static_cast<CWpeWindow*>(data);
    const std::string origin = OriginOf(webkit_web_view_get_uri(self->m_view));
    self->ReportAddress(!self->m_provisional && !origin.empty() && origin == self->m_committedOrigin);
}

gboolean CWpeWindow::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // What the page cannot show is not downloaded.
        WebKitResponsePolicyDecision* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (webkit_response_policy_decision_is_mime_type_supported(response))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (AllowedScheme(webkit_uri_request_get_uri(request)))
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

WebKitWebView* CWpeWindow::OnCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer data) {
    CWpeWindow* self = static_cast<CWpeWindow*>(data);
    if (!self->m_delegate)
        return nullptr;
    CWpeWindow* created = self->m_api->CreateRelated(view);
    created->Resize(self->m_width, self->m_height);
    self->m_delegate->OnWindowCreated(self, created);
    if (!created->GetDelegate()) {
        // Nobody took the window (or it went at once): the page gets none.
        self->m_api->DestroyWindow(created);
        return nullptr;
    }
    // The window keeps the view's one reference: the engine takes none.
    return created->GetView();
}

void CWpeWindow::OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    CWpeWindow* self = static_cast<CWpeWindow*>(data);
    if (self->m_delegate)
        self->m_delegate->OnCrashed(self);
}

void CWpeWindow::OnPageMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    CWpeWindow* self = static_cast<CWpeWindow*>(data);
    self->m_heard = true;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!self->m_delegate || !value || !jsc_value_is_array(value))
        return;
    // A call of a document that has gone since (it comes after the next one
    // committed) is not the shown document's.
    std::string origin = StringAt(value, 3);
    if (origin == "null")
        origin.clear();
    if (origin != self->m_committedOrigin) {
        LogPrintf(LOG_ERROR, "Web engine: a call of a document no longer shown was dropped");
        return;
    }
    const std::string message8 = StringAt(value, 0);
    const std::u16string message = Wide(message8.c_str(), message8.size());
    const std::string a8 = StringAt(value, 1);
    const std::string b8 = StringAt(value, 2);
    const std::u16string a = Wide(a8.c_str(), a8.size());
    const std::u16string b = Wide(b8.c_str(), b8.size());
    if (!self->Take(DROP_MESSAGES, message.size() + a.size() + b.size()))
        return;
    self->m_delegate->OnPageMessage(self, message.c_str(), (uint32_t)message.size(), a.c_str(), (uint32_t)a.size(),
                                    b.c_str(), (uint32_t)b.size());
}

void CWpeWindow::OnConsole(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    CWpeWindow* self = static_cast<CWpeWindow*>(data);
    self->m_heard = true;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!self->m_delegate || !value || !jsc_value_is_array(value) || !self->Take(DROP_LINES, 0))
        return;
    const std::string text8 = StringAt(value, 0);
    const std::string source8 = StringAt(value, 1);
    const std::u16string text = Wide(text8.c_str(), text8.size());
    const std::u16string source = Wide(source8.c_str(), source8.size());
    self->m_delegate->OnConsoleMessage(self, text.c_str(), (uint32_t)text.size(), source.c_str(),
                                       (uint32_t)source.size(), IntAt(value, 2));
}

void CWpeWindow::OnDrop(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    static_cast<CWpeWindow*>(data)->m_heard = true;
}

//----------------------------------------------------------------------------
// API

int32_t CWpeApi::Initialise(uint32_t, const wchar*, int32_t) {
    if (m_context)
        return 1;
    // Debian ships no default backend: without naming it nothing renders.
    static const bool s_backend = wpe_loader_init("libWPEBackend-fdo-1.0.so.1") && wpe_fdo_initialize_shm();
    if (!s_backend) {
        LogPrintf(LOG_ERROR, "Web engine: the WPE fdo backend could not be started");
        return 0;
    }
    // Ephemeral: nothing of the pages is written to disk.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, PAGE_MEMORY_LIMIT_MB);
    webkit_memory_pressure_settings_set_kill_threshold(memory, PAGE_MEMORY_KILL_FRACTION);
    webkit_memory_pressure_settings_set_poll_interval(memory, PAGE_MEMORY_POLL_SECONDS);
    m_context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    g_object_unref(data);
    WebSandboxApply(m_context);
    webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return 1;
}

void CWpeApi::Update() {
    DeleteReleased();
    for (CWpeWindow* window : m_windows)
        window->BeginUpdate();
    const gint64 end = g_get_monotonic_time() + UPDATE_BUDGET_US;
    for (int i = 0; i < UPDATE_DISPATCHES && g_get_monotonic_time() < end && g_main_context_iteration(nullptr, FALSE);
         ++i) {
    }
    DeleteReleased();
    WatchPageMemory();
    for (CWpeWindow* window : m_windows) {
        window->CompleteFrame();
        window->GiveCredit();
    }
}

void CWpeApi::WatchPageMemory() {
    const gint64 now = g_get_monotonic_time();
    if (m_windows.empty() || now < m_nextMemoryCheck)
        return;
    m_nextMemoryCheck = now + (gint64)(PAGE_MEMORY_POLL_SECONDS * G_USEC_PER_SEC);
    for (const int pid : PageProcesses()) {
        const uint64_t held = ResidentMb(pid);
        if (held <= (uint64_t)(PAGE_MEMORY_LIMIT_MB * PAGE_MEMORY_KILL_FRACTION))
            continue;
        // The engine reports the lost process to its windows.
        LogPrintf(LOG_ERROR, "Web engine: a page process held %llu MB, more than %u MB, and was ended",
                  (unsigned long long)held, PAGE_MEMORY_LIMIT_MB);
        kill(pid, SIGKILL);
    }
}

void CWpeApi::DeleteReleased() {
    std::vector<CWpeWindow*> released;
    released.swap(m_released);
    for (CWpeWindow* window : released)
        delete window;
}

void CWpeApi::Shutdown() {
    DeleteReleased();
    while (!m_windows.empty())
        delete m_windows.back();
    if (!m_context)
        return;
    g_object_unref(m_context);
    m_context = nullptr;
    // What the views and the context left to the loop (their processes'
    // connections) goes now.
    for (int i = 0; i < UPDATE_DISPATCHES && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    EndEngineProcesses();
}

void CWpeApi::EndEngineProcesses() {
    if (WaitForEngineProcesses(SHUTDOWN_WAIT_MS))
        return;
    // The engine holds on to a process it no longer uses (in its sandbox, the
    // network process of a context whose page opened a pop-up of its own):
    // the next start must not find it.
    for (const int pid : EngineProcesses()) {
        const std::string name = RunningProcessName(pid);
        LogPrintf(LOG_ERROR, "Web engine: its process %d (%s) still ran %lld ms after the engine shut down and was ended",
                  pid, name.c_str(), (long long)SHUTDOWN_WAIT_MS);
        kill(pid, SIGKILL);
    }
    if (!WaitForEngineProcesses(END_WAIT_MS))
        LogPrintf(LOG_ERROR, "Web engine: %zu of its processes did not end", EngineProcesses().size());
}

bool CWpeApi::WaitForEngineProcesses(gint64 ms) {
    const gint64 end = g_get_monotonic_time() + ms * 1000;
    while (!EngineProcesses().empty()) {
        if (g_get_monotonic_time() > end)
            return false;
        // The engine hears of its processes' ends on the loop.
        for (int i = 0; i < UPDATE_DISPATCHES && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
        g_usleep(2000);
    }
    return true;
}

IWindow* CWpeApi::CreateWindow() {
    if (!m_context)
        return nullptr;
    m_windows.push_back(new CWpeWindow(this, m_context, nullptr));
    return m_windows.back();
}

CWpeWindow* CWpeApi::CreateRelated(WebKitWebView* related) {
    m_windows.push_back(new CWpeWindow(this, m_context, related));
    return m_windows.back();
}

void CWpeApi::DestroyWindow(IWindow* window) {
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found == m_windows.end())
        return;
    CWpeWindow* released = *found;
    m_windows.erase(found);
    released->Detach();
    m_released.push_back(released);
}

void CWpeApi::SetLanguage(const char* code) {
    if (!m_context)
        return;
    const gchar* languages[] = {code, nullptr};
    webkit_web_context_set_preferred_languages(m_context, languages);
}

}  // namespace

IBrowserApi* WebEngineWpeLoad(const wchar*) {
    // The process's one engine; it lives as long as the process.
    static CWpeApi* s_api = new CWpeApi();
    return s_api;
}

}  // namespace Web
