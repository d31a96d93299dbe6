/*
 * Shows a tool page in a panel and links it to the game. Canvas input is forwarded to the web
 * browser, and the browser's repaint notices invalidate the canvas, whose paint copies the page's
 * pixels. The page sends XML messages that OnPageMessage parses and HandleMethod carries out;
 * answers return by running a page function through CallPage. Character queries are answered
 * later, so their callback names wait under the request id until the server's reply arrives. A set
 * of live panels guards against window events that come after a browser's end.
 */
#include "Game/Qa/QaCliBrowser.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/TovekWeb/WebBrowser.h"
#include "Game/Comm/CommCli.h"
#include "Game/Content/ContentContext.h"
#include "Game/Qa/QaCliContext.h"
#include "Services/Xml/XmlDoc.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <vector>

namespace QualityAssuranceClient {

namespace {

// Counts the terminator, so the longest page path is 259 characters.
constexpr uint32_t PATH_CHARS = 260;
// Upper limit for the browser's width and height each; a larger panel is not filled by the page.
constexpr int32_t BROWSER_SIZE_MAX = 1024;
// Limits how often the browser's repaint notices may invalidate the canvas between two ticks; see
// OnRepaint.
constexpr uint32_t REPAINTS_PER_FRAME = 3;
constexpr int CHAR_CODE_ENTER_ALIAS = 20;
constexpr int CHAR_CODE_ENTER = 13;
// Larger data files are not read.
constexpr off_t DATA_FILE_BYTES_MAX = 16 * 1024 * 1024;

const char16_t DEFAULT_TOOL_FOLDER[] = u"R:\\Tools\\QualityAssurance\\";

// The string is allocated on first use and not freed, so it stays usable while other static
// objects are destroyed at exit.
std::u16string& ToolFolderSetting() {
    static std::u16string* s_folder = new std::u16string(DEFAULT_TOOL_FOLDER);
    return *s_folder;
}

std::u16string Widen(const char* text) {
    std::u16string out;
    // The cast to unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes U+00E9, where a
    // signed char would widen to 0xFFE9. A null pointer gives an empty string.
    for (const char* p = text; p && *p; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

// Characters past 0xFF become '?'.
std::string Narrow(const std::u16string& text) {
    // Reverses Widen for characters up to 0xFF, one byte each. The result is not UTF-8.
    std::string out;
    for (char16_t c : text)
        out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return out;
}

// Folds ASCII letters alone, independent of the locale. Macro names and method names go through it
// before they are compared.
std::u16string Lower(const std::u16string& text) {
    std::u16string out = text;
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

std::u16string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::u16string Format(const char* format, ...) {
    // Output is cut at 127 characters. Text of unknown length is therefore appended through Quoted
    // and not passed as a format argument.
    char buffer[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return Widen(buffer);
}

// Null gives a pair of quotes with nothing between them, so the field still has a value.
std::u16string Quoted(const wchar* text) {
    return u"\"" + QaJsonEscape(text) + u"\"";
}

// Drops a trailing comma and closes the object.
void Close(std::u16string* text) {
    // Lets the builders end every field with a comma. A text ending in "1," ends in "1}"
    // afterwards, and a lone opening brace becomes an empty object.
    if (!text->empty() && text->back() == u',')
        text->pop_back();
    text->push_back(u'}');
}

// A null node gives null, so a lookup may follow a failed one without a check between.
Xml::CXmlNode* Child(Xml::CXmlNode* node, const wchar* name) {
    int32_t index = 0;
    return node ? node->FindChildIndex(name, &index) : nullptr;
}

std::u16string ChildText(Xml::CXmlNode* node, const wchar* name) {
    Xml::CXmlNode* child = Child(node, name);
    // A missing child and a child without a value both give an empty string. Callers that must
    // tell them apart ask Child first.
    const wchar* value = child ? child->GetValue() : nullptr;
    return value ? value : u"";
}

// An unsigned number in the base its prefix names; 0 for none.
uint32_t ReadNumber(const std::u16string& text) {
    // Base 0 makes strtoul read the prefix: "0x1F" is 31, "010" is 8 and "31" is 31.
    const std::string narrow = Narrow(text);
    return static_cast<uint32_t>(std::strtoul(narrow.c_str(), nullptr, 0));
}

std::u16string SkillName(uint32_t id) {
    // Covers a missing content context as well as an unknown id. Either is logged and gives an
    // empty name, so the caller's list keeps its entry.
    const Content::IContentDef* def = ContentContext() ? ContentContext()->GetSkill(id) : nullptr;
    const wchar* name = def ? def->GetName().str : nullptr;
    if (!name) {
        LogPrintf(LOG_ERROR, "Qa: no skill definition for id %u (skillDef)", id);
        return u"";
    }
    return name;
}

// Panels that are alive; a panel window may outlive its browser for the
// rest of the message it is handling.
std::set<const CBrowser*>& LiveBrowsers() {
    // Not freed, for the same reason as the folder setting: a late window event may still ask for
    // it.
    static std::set<const CBrowser*>* s_live = new std::set<const CBrowser*>();
    return *s_live;
}

bool IsLocalPath(const std::u16string& path) {
    // Refuses anything with a scheme separator and paths that begin with two slashes or two
    // backslashes. rfind with position 0 tests the start of the string alone, so a double slash
    // further inside does not count.
    return path.find(u"://") == std::u16string::npos && path.rfind(u"//", 0) != 0 && path.rfind(u"\\\\", 0) != 0;
}

}  // namespace

std::u16string QaGetToolFolder() {
    // Read on every call and placed before the setting: while the variable is set and not empty,
    // QaSetToolFolder has no visible effect. The folder is joined to file names as it stands, so
    // it must end with a separator.
    const char* env = getenv("QABrowser");
    if (env && *env)
        return Widen(env);
    return ToolFolderSetting();
}

void QaSetToolFolder(const wchar* folder) {
    // Null or an empty folder restores the default.
    ToolFolderSetting() = folder && *folder ? folder : DEFAULT_TOOL_FOLDER;
}

// Escapes text for use inside a script string in either kind of quotes. Null gives an empty
// string.
std::u16string QaJsonEscape(const wchar* text) {
    std::u16string out;
    for (const wchar* p = text; p && *p; ++p) {
        const char16_t c = *p;
        if (c == u'\\' || c == u'"') {
            out.push_back(u'\\');
            out.push_back(c);
        } else if (c < 0x20 || c == u'\'' || c == u'<' || c == 0x2028 || c == 0x2029) {
            out += Format("\\u%04x", static_cast<unsigned>(c));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

CBrowser::CBrowser(CContext* context, const wchar* pageName) : m_context(context), m_pageName(pageName) {
    // Comes before the panel is made, because PanelEvent ignores browsers that are not in the set.
    LiveBrowsers().insert(this);
    AgentSelectionContext()->RegisterNotify(this);
    // The game window is no panel window; the panel has no owner.
    m_displayPanelWindow = PanelCreate(u"QA Efficiency", 250, 350, PanelEvent, this, PANEL_FLAG_TOOL, nullptr);
    // The object remains usable as an empty shell after a failure: the other methods test their
    // pointers, and the destructor still removes the registrations made above.
    if (!m_displayPanelWindow) {
        LogPrintf(LOG_ERROR, "Qa: the browser panel was not made (m_displayPanelWindow)");
        return;
    }
    m_canvas = PanelAddCanvas(m_displayPanelWindow, "PanelWebBrowser", nullptr, this);
    PanelSetControlPlacement(m_displayPanelWindow, "PanelWebBrowser", 0, 0, NPanel::PLACE(NPanel::PLACE_FAR, 0),
                             NPanel::PLACE(NPanel::PLACE_FAR, 0));
    // The page name is part of the key, so each page has its own stored panel settings.
    const std::u16string prefKey = u"QualityAssurance." + m_pageName;
    PanelLoadPrefs(m_displayPanelWindow, prefKey.c_str());

    const std::u16string folder = QaGetToolFolder();
    std::u16string path = folder + m_pageName;
    if (path.size() >= PATH_CHARS) {
        LogPrintf(LOG_ERROR, "Qa: the page path is longer than %u characters", PATH_CHARS - 1);
        path.resize(PATH_CHARS - 1);
    }
    // Decides once whether the page may send messages. Both parts must hold: the folder is a local
    // path and the page name has no ".." that could lead out of it. OnPageMessage refuses
    // everything when this is false.
    m_localPage = IsLocalPath(folder) && m_pageName.find(u"..") == std::u16string::npos;
    m_displayWebBrowser = WebBrowserCreate(path.c_str(), this);
    if (!m_displayWebBrowser) {
        LogPrintf(LOG_ERROR, "Qa: the page's browser was not made (m_displayWebBrowser)");
        return;
    }
    // OnSize ignores sizes that arrive before the browser exists, so the current canvas size is
    // applied by hand.
    NPanel::Size size{0, 0};
    m_canvas->GetSize(&size);
    OnSize(size);
    RequestRepaint();
}

CBrowser::~CBrowser() {
    // Removed first, so a panel event raised while the members are released finds no live browser
    // and returns.
    LiveBrowsers().erase(this);
    AgentSelectionContext()->UnregisterNotify(this);
    if (m_canvas)
        m_canvas->Release();
    if (m_displayPanelWindow)
        m_displayPanelWindow->Release();
    if (m_displayWebBrowser)
        WebBrowserDestroy(m_displayWebBrowser);
}

void CBrowser::PanelEvent(void* user, uint32_t event, void*) {
    if (!user) {
        LogPrintf(LOG_ERROR, "Qa: a browser panel event without its panel (user != NULL)");
        return;
    }
    auto* browser = static_cast<CBrowser*>(user);
    // Compares the pointer as a value before anything is read through it, since the browser may
    // already be gone.
    if (!LiveBrowsers().count(browser))
        return;
    if (event == PANEL_EVENT_CLOSE && browser->m_context)
        browser->m_context->BrowserClosed(browser);
}

// Called to start a new repaint allowance. A repaint held back earlier is made up for here and
// uses one of the three, which leaves two for new notices.
void CBrowser::Tick() {
    m_repaintBudget = REPAINTS_PER_FRAME;
    if (m_repaintPending) {
        m_repaintPending = false;
        m_repaintBudget = REPAINTS_PER_FRAME - 1;
        RequestRepaint();
    }
}

// Marks the canvas for painting and does not paint by itself. Input handlers call it directly,
// outside the allowance that OnRepaint keeps.
void CBrowser::RequestRepaint() {
    ++m_repaintRequests;
    if (m_canvas)
        m_canvas->Invalidate();
}

// The browser's notice that the page changed. With an allowance of 3, the first three notices
// invalidate the canvas at once; a fourth and later ones merge into one pending repaint, which the
// next Tick performs.
void CBrowser::OnRepaint() {
    if (m_repaintBudget > 0) {
        --m_repaintBudget;
        RequestRepaint();
    } else {
        m_repaintPending = true;
    }
}

// Runs a page function with one argument. The argument is inserted as script source, so callers
// pass finished object text whose strings went through QaJsonEscape; an argument of {} for a
// function f gives f({});.
void CBrowser::CallPage(const std::u16string& function, const std::u16string& argument) {
    if (!m_displayWebBrowser)
        return;
    // The name comes from the page's own message, so it must be a function name and not other
    // script text.
    if (!WebBrowserIsFunctionName(function.c_str())) {
        LogPrintf(LOG_ERROR, "Qa: a page function name that is no identifier is not called");
        return;
    }
    const std::u16string script = function + u"(" + argument + u");";
    m_displayWebBrowser->ExecuteScript(script.c_str());
}

// Returns 1 if the page registered this macro and 0 if not, which includes a null name. Case does
// not matter, as the map's keys are lower case.
int CBrowser::RunMacro(const wchar* name) {
    if (!name)
        return 0;
    auto found = m_macros.find(Lower(name));
    if (found == m_macros.end())
        return 0;
    // The second half of the entry is the callback name; the first is the macro name as the page
    // wrote it.
    CallPage(found->second.second, u"{ 'name' : '" + QaJsonEscape(name) + u"' }");
    return 1;
}

//----------------------------------------------------------------------------
// Canvas input and paint
//----------------------------------------------------------------------------

bool CBrowser::Inside(NPanel::Point point) {
    // A missing browser or canvas counts as outside, so the mouse handlers may use
    // m_displayWebBrowser without another check once this returns true.
    if (!m_displayWebBrowser || !m_canvas)
        return false;
    NPanel::Size size{0, 0};
    m_canvas->GetSize(&size);
    return point.x >= 0 && point.y >= 0 && point.x <= size.cx && point.y <= size.cy;
}

bool CBrowser::OnChar(int character, int modifiers) {
    if (!m_displayWebBrowser)
        return false;
    // Code 20 is passed on as 13, the carriage return.
    const int code = character == CHAR_CODE_ENTER_ALIAS ? CHAR_CODE_ENTER : character;
    // The code goes in twice, as the key value and as the character it produces.
    m_displayWebBrowser->KeyChar({static_cast<uint32_t>(code), static_cast<uint32_t>(modifiers),
                                  static_cast<wchar>(code)});
    return true;
}

bool CBrowser::OnKeyDown(int key, int modifiers, int) {
    if (!m_displayWebBrowser)
        return false;
    // The character field is 0 for key presses and releases; typed text arrives through OnChar.
    m_displayWebBrowser->KeyDown({static_cast<uint32_t>(key), static_cast<uint32_t>(modifiers), 0});
    return true;
}

bool CBrowser::OnKeyUp(int key, int modifiers) {
    if (!m_displayWebBrowser)
        return false;
    m_displayWebBrowser->KeyUp({static_cast<uint32_t>(key), static_cast<uint32_t>(modifiers), 0});
    return true;
}

void CBrowser::OnMouseDoubleClick(int, int, NPanel::Point point) {
    if (!Inside(point))
        return;
    // The pointer is moved to the spot before the button events, so the page's idea of the pointer
    // position is current. A double click is forwarded as one press and release.
    m_displayWebBrowser->MouseMove(point.x, point.y);
    m_displayWebBrowser->MouseDown(point.x, point.y);
    m_displayWebBrowser->MouseUp(point.x, point.y);
    RequestRepaint();
}

void CBrowser::OnMouseDown(int, int, NPanel::Point point) {
    if (!Inside(point))
        return;
    m_displayWebBrowser->MouseMove(point.x, point.y);
    m_displayWebBrowser->MouseDown(point.x, point.y);
    RequestRepaint();
}

void CBrowser::OnMouseMove(int, NPanel::Point point) {
    // Asks for no repaint: if the page reacts to the movement, its own notice comes through
    // OnRepaint and counts against the allowance.
    if (Inside(point))
        m_displayWebBrowser->MouseMove(point.x, point.y);
}

void CBrowser::OnMouseUp(int, int, NPanel::Point point) {
    if (!Inside(point))
        return;
    m_displayWebBrowser->MouseMove(point.x, point.y);
    m_displayWebBrowser->MouseUp(point.x, point.y);
    RequestRepaint();
}

bool CBrowser::OnMouseWheel(int delta, int, NPanel::Point point) {
    if (!Inside(point))
        return false;
    // The wheel call carries no position, so the move tells the page which spot is meant.
    m_displayWebBrowser->MouseMove(point.x, point.y);
    m_displayWebBrowser->MouseWheel(delta);
    return true;
}

void CBrowser::OnPaint() {
    if (!m_displayWebBrowser || !m_canvas)
        return;
    WebBrowser::CWebTexture* texture = m_displayWebBrowser->GetTexture();
    const WebBrowser::WebSize size = m_displayWebBrowser->GetWindowSize();
    // Nothing is drawn until the browser has a size and a texture with pixels.
    if (!texture || size.width <= 0 || size.height <= 0 || !texture->GetPixels())
        return;
    // Only the part of the page the texture holds is copied.
    const uint32_t width = std::min(static_cast<uint32_t>(size.width), texture->GetWidth());
    // The window size and the texture size can differ, so the smaller one bounds the copy and no
    // row is read past the texture's end.
    const uint32_t height = std::min(static_cast<uint32_t>(size.height), texture->GetHeight());
    if (!width || !height)
        return;
    // Bytes from one texture row to the next, at four bytes per pixel. For a 1024-wide texture and
    // a 250-wide page, source rows lie 4096 bytes apart while the block's rows follow each other
    // every 1000 bytes; hence the copy row by row.
    const size_t pitch = static_cast<size_t>(texture->GetWidth()) * 4;
    std::vector<uint8_t> block(static_cast<size_t>(width) * height * 4);
    for (uint32_t row = 0; row < height; ++row)
        std::copy_n(texture->GetPixels() + row * pitch, static_cast<size_t>(width) * 4,
                    block.data() + static_cast<size_t>(row) * width * 4);
    const NPanel::Size imageSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
    // The image is made for this paint alone and destroyed after drawing.
    PanelImage* image = m_canvas->CreateImage(block.data(), imageSize, true);
    if (!image)
        return;
    const PanelRectF rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    m_canvas->DrawImage(&rect, image);
    m_canvas->DestroyImage(image);
}

void CBrowser::OnSize(NPanel::Size size) {
    if (!m_displayWebBrowser)
        return;
    // Each side is limited separately: 1400 by 600 becomes 1024 by 600.
    const int32_t width = std::min(size.cx, BROWSER_SIZE_MAX);
    const int32_t height = std::min(size.cy, BROWSER_SIZE_MAX);
    const WebBrowser::WebSize current = m_displayWebBrowser->GetWindowSize();
    // An unchanged size causes no resize, for instance when a panel grows beyond the limit.
    if (current.width != width || current.height != height)
        m_displayWebBrowser->Resize(width, height);
}

//----------------------------------------------------------------------------
// Page messages
//----------------------------------------------------------------------------

void CBrowser::OnLockedSelectionChanged(Agent::IAgent*) {
    // Silent until the page has registered a callback name, and again after it registers an empty
    // one.
    if (!m_updateCallbackName.empty())
        CallPage(m_updateCallbackName, SelectionText());
}

// Describes the locked selection as an object. Without a selection it holds an agentId of 0 and no
// agentType, so the page can test the id.
std::u16string CBrowser::SelectionText() const {
    Agent::IAgent* agent = AgentSelectionContext()->GetLockedSelection();
    std::u16string text = u"{";
    text += Format("\"agentId\" : %d,", agent ? static_cast<int32_t>(agent->GetAgentId()) : 0);
    if (agent) {
        const uint32_t type = agent->GetAgentType();
        const char* name = type == AGENT_TYPE_CHAR                   ? "Character"
                           : type == AGENT_TYPE_GADGET               ? "Gadget"
                           : type == AGENT_TYPE_GADGET_ATTACK_TARGET ? "Gadget (Attack Target)"
                                                                     : "Other";
        text += Format("\"agentType\" : \"%s\",", name);
    }
    Close(&text);
    return text;
}

bool CBrowser::OnPageMessage(WebBrowser::IWebBrowser*, const char* message, const wchar*, const wchar*) {
    if (!message || !*message)
        return false;
    // Set in the constructor from the folder and page name; refused messages are logged and
    // reported as not handled.
    if (!m_localPage) {
        LogPrintf(LOG_ERROR, "Qa: a page message from a page outside the tool folder is refused");
        return false;
    }
    // XmlParse takes writable characters, so it gets a copy. The copy includes the terminator, but
    // the length passed leaves it out.
    std::vector<char> text(message, message + std::strlen(message) + 1);
    Xml::CXmlNode* root = XmlParse(static_cast<uint32_t>(text.size() - 1), text.data());
    if (!root)
        return false;
    bool handled = false;
    Xml::CXmlNode* params = Child(root, u"params");
    // All three elements must be present; params may be empty, as methods without arguments still
    // send it.
    if (Child(root, u"name") && Child(root, u"onsuccess") && params) {
        const std::u16string method = ChildText(root, u"name");
        const std::u16string onSuccess = ChildText(root, u"onsuccess");
        if (!method.empty() && !onSuccess.empty())
            handled = HandleMethod(Lower(method), onSuccess, params);
    }
    // Done after the method has run, because params points into this tree.
    XmlDestroy(root);
    return handled;
}

// Expects the method name in lower case, as the comparisons are exact. The params node is passed
// untyped and must be an Xml::CXmlNode. A missing parameter returns false without calling the
// page.
bool CBrowser::HandleMethod(const std::u16string& method, const std::u16string& onSuccess, void* paramsNode) {
    auto* params = static_cast<Xml::CXmlNode*>(paramsNode);
    auto has = [params](const wchar* name) { return Child(params, name) != nullptr; };
    if (method == u"selectioncurrent") {
        CallPage(onSuccess, SelectionText());
    } else if (method == u"selectionregisterupdatecallback") {
        if (!has(u"updateCallbackName"))
            return false;
        // Replaces the earlier callback. The name is checked when it is used, in CallPage.
        m_updateCallbackName = ChildText(params, u"updateCallbackName");
        CallPage(onSuccess, u"{}");
    } else if (method == u"selectioncharacterdetails" || method == u"selectioncharacterdynamic") {
        if (!has(u"agentId") || !m_context)
            return false;
        const uint32_t agentId = ReadNumber(ChildText(params, u"agentId"));
        const uint32_t requestId = method == u"selectioncharacterdetails"
                                       ? m_context->RequestCharacterDetails(this, agentId)
                                       : m_context->RequestCharacterDynamic(this, agentId);
        // The page is not called yet. The name waits under the request id until TakeCallback
        // fetches it, so the answer must arrive after the request call has returned.
        m_pendingReplies[requestId] = onSuccess;
    } else if (method == u"agenttargetedcommand") {
        if (!has(u"command") || !has(u"agentId"))
            return false;
        const std::u16string command = ChildText(params, u"command");
        // An empty command is not run, yet the page still gets its success call.
        if (!command.empty())
            CommProcessText(command.c_str(), ReadNumber(ChildText(params, u"agentId")));
        CallPage(onSuccess, u"{}");
    } else if (method == u"getbrowserdata") {
        // The file's text becomes the argument unquoted, so what the page stored must be a valid
        // script expression. With no file the function is called without an argument.
        CallPage(onSuccess, ReadData());
    } else if (method == u"setbrowserdata") {
        if (!has(u"data"))
            return false;
        WriteData(ChildText(params, u"data").c_str());
        CallPage(onSuccess, u"{}");
    } else if (method == u"clearmacrocallbacks") {
        m_macros.clear();
        CallPage(onSuccess, u"{}");
    } else if (method == u"setmacrocallback") {
        if (!has(u"macroName") || !has(u"macroCallbackName"))
            return false;
        const std::u16string name = ChildText(params, u"macroName");
        // Keyed by the lower-case name, so registering "Jump" and then "jump" leaves one macro
        // with the later callback.
        m_macros[Lower(name)] = {name, ChildText(params, u"macroCallbackName")};
        CallPage(onSuccess, u"{}");
    }
    return true;
}

//----------------------------------------------------------------------------
// Data file
//----------------------------------------------------------------------------

std::u16string CBrowser::DataFilePath() const {
    // Swaps the last extension: "tool.html" gives "tool.dat" and "a.b.html" gives "a.b.dat". A
    // name without a dot just gets the extension added, and pages that differ in extension alone
    // share a file.
    std::u16string name = m_pageName;
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
        name.resize(dot);
    return QaGetToolFolder() + name + u".dat";
}

std::u16string CBrowser::ReadData() const {
    const std::string path = Narrow(DataFilePath());
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Not logged, since a page that has stored nothing has no file.
    if (fd < 0)
        return u"";
    std::string bytes;
    struct stat info {};
    // Checks the opened descriptor and not the path, so the answer belongs to the very file being
    // read. Folders and devices are refused, as are files over 16777216 bytes.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= DATA_FILE_BYTES_MAX) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        // One read may return less than was asked for, so it repeats until the size is reached.
        // End of file or an error stops it, and the resize below keeps the bytes that came.
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    } else {
        LogPrintf(LOG_ERROR, "Qa: the data file %s is not read", path.c_str());
    }
    close(fd);
    // The text ends at the first zero byte, whatever follows it in the file.
    const size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    return Widen(bytes.c_str());
}

void CBrowser::WriteData(const wchar* text) const {
    const std::string path = Narrow(DataFilePath());
    // One byte is stored per character, matching Widen in ReadData. Text up to 0xFF comes back
    // unchanged; other characters were already turned into '?'.
    const std::string bytes = Narrow(text ? text : u"");
    if (bytes.empty()) {
        // Storing an empty text deletes the file. A file that did not exist is no error, as the
        // result is the same.
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            LogPrintf(LOG_ERROR, "Qa: the data file %s was not deleted", path.c_str());
        return;
    }
    // Creates the file if needed and empties an existing one, so no tail of a longer earlier text
    // remains.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogPrintf(LOG_ERROR, "Qa: the data file %s was not written", path.c_str());
        return;
    }
    size_t put = 0;
    // write may take only part of the data, so the rest is offered again from where it stopped.
    while (put < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        if (n <= 0) {
            LogPrintf(LOG_ERROR, "Qa: the data file %s was written only in part", path.c_str());
            break;
        }
        put += static_cast<size_t>(n);
    }
    close(fd);
}

//----------------------------------------------------------------------------
// Server answers
//----------------------------------------------------------------------------

bool CBrowser::TakeCallback(uint32_t requestId, std::u16string* function) {
    // Each callback serves one answer: the entry is erased when taken, so a second answer with the
    // same id is logged and dropped.
    auto found = m_pendingReplies.find(requestId);
    if (found == m_pendingReplies.end()) {
        LogPrintf(LOG_ERROR, "Qa: an answer %u without a pending callback is dropped (callback)", requestId);
        return false;
    }
    *function = found->second;
    m_pendingReplies.erase(found);
    return true;
}

void CBrowser::OnCharacterDetails(const CharacterDetails& answer) {
    Keep(answer.agentId);
    // The names pair with answer.texts by index, so their order must follow that of the texts.
    static const char* const FIELDS[5] = {"appearance", "spawn", "behaviorPackage", "script", "species"};
    std::u16string text = u"{";
    text += Format("\"agentId\" : %d,", static_cast<int32_t>(answer.agentId));
    for (uint32_t i = 0; i < 5; ++i)
        text += Format("\"%s\" : ", FIELDS[i]) + Quoted(answer.texts[i]) + u",";
    Close(&text);
    std::u16string function;
    if (TakeCallback(answer.requestId, &function))
        CallPage(function, text);
}

void CBrowser::OnCharacterDynamic(const CharacterDynamic& answer) {
    Keep(answer.agentId);
    std::u16string text = u"{";
    text += Format("\"agentId\" : %d,", static_cast<int32_t>(answer.agentId));
    text += Format("\"level\" : %d,", static_cast<int32_t>(answer.level));
    text += u"\"handlerName\" : " + Quoted(answer.handlerName) + u",";
    // The position is sent as one string of three numbers. %g keeps six significant digits:
    // 12345.678 becomes 12345.7.
    text += Format("\"charPosition\" : \"%g, %g, %g\",", static_cast<double>(answer.position[0]),
                   static_cast<double>(answer.position[1]), static_cast<double>(answer.position[2]));
    text += Format("\"currentHealth\" : \"%g\",", static_cast<double>(answer.health));
    text += Format("\"maximumHealth\" : \"%g\",", static_cast<double>(answer.maxHealth));
    text += u"\"teamName\" : " + Quoted(answer.teamName) + u",";
    // Gives the keys attribute0 to attribute6, with the values as strings.
    for (uint32_t i = 0; i < 7; ++i)
        text += Format("\"attribute%u\" : \"%d\",", i, static_cast<int32_t>(answer.attributes[i]));
    text += u"\"skills\" : [";
    // Skills and statuses are parallel arrays, so unequal counts would pair them wrongly or read
    // past one of them. The skill list then stays empty, and the rest of the answer is still sent.
    if (answer.skillCount != answer.statusCount) {
        LogPrintf(LOG_ERROR, "Qa: %u skills with %u statuses are left out "
                  "(dynamic.skillDataIdsCount == dynamic.skillStatusesCount)", answer.skillCount, answer.statusCount);
    } else {
        for (uint32_t i = 0; i < answer.skillCount; ++i) {
            const uint8_t status = answer.statuses[i];
            // Any status other than 0 or 1 gives an empty text.
            const wchar* statusText = status == 0 ? u"Recharging" : status == 1 ? u"Fails Consider" : u"";
            if (i)
                text += u", ";
            text += u"{ \"name\" : " + Quoted(SkillName(answer.skills[i]).c_str()) + u", \"status\" : " +
                    Quoted(statusText) + u" }";
        }
    }
    text += u"],";
    text += u"\"buffs\" : [";
    for (uint32_t i = 0; i < answer.buffCount; ++i) {
        if (i)
            text += u", ";
        text += u"{ \"name\" : " + Quoted(SkillName(answer.buffs[i]).c_str()) + u" }";
    }
    // The trailing comma is removed by Close.
    text += u"],";
    Close(&text);
    std::u16string function;
    if (TakeCallback(answer.requestId, &function))
        CallPage(function, text);
}

}  // namespace QualityAssuranceClient
