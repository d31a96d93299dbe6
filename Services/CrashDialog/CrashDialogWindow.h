#pragma once
// The crash dialog's window and its controls, drawn with the message-box
// toolkit. Positions are dialog units of the dialog font, converted with its
// base units as dialog templates are.

#include "Core/Collections/Array.h"
#include "Kits/Window/InputRecord.h"
#include "Services/MessageBox/MessageBox.h"

class IErrorReportInfo;
struct ErrorMailThread;
namespace Error::Linux {
class CErrorReport;
}

namespace CrashDialog {

// Control ids.
constexpr uint32_t CRASH_ID_SEND = 1;
constexpr uint32_t CRASH_ID_DONT_SEND = 2;
constexpr uint32_t CRASH_ID_EXPLAIN = 1000;
constexpr uint32_t CRASH_ID_ASSURE = 1001;
constexpr uint32_t CRASH_ID_NOTES_LABEL = 1002;
constexpr uint32_t CRASH_ID_DETAILS_EDIT = 1003;
constexpr uint32_t CRASH_ID_NOTES = 1004;
constexpr uint32_t CRASH_ID_REPLY_BOX = 1005;
constexpr uint32_t CRASH_ID_DETAILS = 1006;

// The template: 420 x 122 dialog units in "MS Shell Dlg" at 8 points.
constexpr uint32_t CRASH_DLG_WIDTH_DLU = 420;
constexpr uint32_t CRASH_DLG_HEIGHT_DLU = 122;
constexpr int32_t CRASH_DLG_FONT_HEIGHT = 11;
constexpr int32_t CRASH_DETAILS_FONT_HEIGHT = 12;
constexpr uint32_t CRASH_NOTES_CHARS = 512;
constexpr uint32_t CRASH_MAIL_POLL_MS = 50;
constexpr uint32_t CRASH_COUNTDOWN_CHARS = 64;
constexpr int32_t CRASH_SCROLL_BAR_WIDTH = 16;
// Keys that come this soon after the dialog took the focus were held or
// queued in the game (a held key repeats within the repeat delay): they and
// their repeats count only once released and pressed again.
constexpr uint32_t CRASH_KEYS_SETTLE_MS = 750;
// The saved report's file name in the log folder, with the local time.
constexpr const char CRASH_SAVE_FILE_FORMAT[] = "CrashReport-%04d%02d%02d-%02d%02d%02d.txt";

class CCrashDlg;

// A control that can be hidden and disabled.
class CCrashCtl : public MessageBox::CCtl {
public:
    CCrashCtl(uint32_t flags, uint32_t id, const MessageBox::Rect& rect, const char* text, uint32_t font);
    void Show(bool show);
    void Enable(bool enable);
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    uint32_t GetFont() const { return m_font; }
    // The control's rectangle when shown.
    const MessageBox::Rect& GetShownRect() const { return m_shownRect; }

protected:
    // The text without the '&' key marks.
    void DisplayText(char* dst, uint32_t chars) const;

    uint32_t m_font;
    bool m_visible = true;
    bool m_enabled = true;
    MessageBox::Rect m_shownRect;
    uint32_t m_activeFlags;  // the interaction flags, away while hidden or disabled
};

class CCrashStatic final : public CCrashCtl {
public:
    CCrashStatic(uint32_t id, const MessageBox::Rect& rect, const char* text, uint32_t font);
    void Draw(const MessageBox::CDrawContext& context) override;
};

class CCrashButton final : public CCrashCtl {
public:
    CCrashButton(uint32_t id, const MessageBox::Rect& rect, const char* text, uint32_t font, bool styleDefault);
    void Draw(const MessageBox::CDrawContext& context) override;
};

class CCrashCheck final : public CCrashCtl {
public:
    CCrashCheck(uint32_t id, const MessageBox::Rect& rect, const char* text, uint32_t font);
    void Draw(const MessageBox::CDrawContext& context) override;
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }

private:
    bool m_checked = false;
};

// A multi-line edit with word wrap and a vertical scroll bar. The text is
// UTF-8 with '\n' line ends.
class CCrashEdit final : public CCrashCtl {
public:
    CCrashEdit(uint32_t id, const MessageBox::Rect& rect, uint32_t font, CWindow* window, bool readOnly,
               uint32_t maxUnits);
    void Draw(const MessageBox::CDrawContext& context) override;

    // Takes the text with CR dropped; the caret goes to the start.
    void SetEditText(const char* text);
    // The text with CRLF line ends, cut at a character to fit; returns its
    // length.
    uint32_t GetEditText(char* dst, uint32_t bytes) const;
    // UTF-16 units of the text, a line end counting two (CRLF).
    uint32_t CountUnits() const;
    bool IsReadOnly() const { return m_readOnly; }

    // A typed UTF-16 unit; false when refused.
    bool Char(uint32_t unit);
    // Editing and moving keys; false for keys of no concern to an edit.
    bool Key(uint32_t key);
    void Click(int32_t x, int32_t y);
    void Scroll(int32_t lines);

    uint32_t GetCaret() const { return m_caret; }
    uint32_t GetTopLine() const { return m_topLine; }
    uint32_t GetLineCount();
    uint32_t GetVisibleLines() const;

private:
    void Layout();
    uint32_t LineOf(uint32_t offset);
    uint32_t LineEnd(uint32_t line);  // without the line feed
    uint32_t OffsetAtX(uint32_t line, int32_t x);
    void MoveToLine(int32_t line);
    void ShowCaret();
    void Insert(const char* bytes, uint32_t count);
    void Erase(uint32_t from, uint32_t to);
    MessageBox::Rect TextRect() const;

    CWindow* m_window;
    bool m_readOnly;
    uint32_t m_maxUnits;
    TFArray<char> m_textBuffer;   // terminated
    TFArray<uint32_t> m_lines;    // line starts
    bool m_layoutDirty = true;
    uint32_t m_caret = 0;
    uint32_t m_topLine = 0;
    uint32_t m_highSurrogate = 0;
};

// The dialog and its state record.
class CCrashDlg final : public MessageBox::CDlg {
public:
    CCrashDlg(const char* title, IErrorReportInfo* record, Error::Linux::CErrorReport* report);
    ~CCrashDlg() override;

    void OnInput(const InputRecord& record) override;
    void OnCommand(uint32_t id) override;

    // Runs the dialog until it ends; returns its result.
    uint32_t Run();
    bool IsEnded() const { return m_ended; }
    bool IsSending() const { return m_thread != nullptr || m_nextEndpoint != 0; }
    // No mail endpoint: the first button saves the report to a file.
    bool IsSaveMode() const { return m_saveMode; }
    // The file the report went to ("" before).
    const char* GetSavedPath() const { return m_savedPath; }
    CCrashCtl* FindId(uint32_t id) const;
    // Dialog units to pixels.
    int32_t DluX(int32_t x) const;
    int32_t DluY(int32_t y) const;
    // The message box shown at the end of sending, while it is open.
    MessageBox::CDlg* GetNotice() const { return m_notice; }

private:
    enum EKeyState : uint8_t { KEY_NONE, KEY_TAKEN, KEY_STALE };

    // False for keyboard input that was queued or held before the dialog
    // had the focus and settled.
    bool TakeKeyboard(const InputRecord& record);
    void SetupSaveMode();
    void SaveReport();
    int StartSend();
    void Tick();
    void Countdown();
    void Finish(const char* text);
    void End(uint32_t result);
    void ShowDetails();
    void FocusControl(MessageBox::CCtl* control);
    MessageBox::CCtl* Focused() const;
    MessageBox::Rect DluRect(int32_t x, int32_t y, int32_t w, int32_t h) const;

    uint32_t m_nextEndpoint = 0;
    ErrorMailThread* m_thread = nullptr;
    uint64_t m_deadline = 0;
    uint32_t m_secondsShown = 0xFFFFFFFFu;
    IErrorReportInfo* m_record;
    Error::Linux::CErrorReport* m_report;
    char m_title[128];

    uint32_t m_font;
    uint32_t m_fixedFont;
    int32_t m_baseX;
    int32_t m_baseY;
    bool m_timerStarted = false;
    bool m_saveMode = false;
    char m_savedPath[4096] = {};
    // When the window last took the focus (0: it has not); what each key
    // has done since; whether typed characters belong to a key not taken.
    uint64_t m_focusedAtMs = 0;
    uint8_t m_keys[INPUT_KEYS] = {};
    bool m_dropChars = false;
    bool m_ended = false;
    uint32_t m_result = 0;
    MessageBox::CDlg* m_notice = nullptr;
};

// Test seam: called with each crash dialog once it is built, before it runs
// (null: none).
void CrashDialogSetOpenNotify(void (*notify)(CCrashDlg* dlg));
// Test seam: called with each end-of-sending message box once it is built.
void CrashDialogSetNoticeNotify(void (*notify)(MessageBox::CDlg* notice));
// Test seam: moves the dialogs' clock ahead of the system's by this much.
void CrashDialogSetClockOffset(uint64_t ms);

}  // namespace CrashDialog
