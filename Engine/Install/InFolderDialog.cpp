/*
 * Draws and runs the folder dialog and its message box as modal windows of the window kit.
 * InFolderDialogInstall hands both run functions to InFolderSetDialogKit, through which the
 * installer code reaches them. Input changes the tree state kept in the window or the edit text
 * kept in InFolder::CDialog, then marks the window dirty, and the next idle call redraws it. The
 * folder test and the chosen path stay with CDialog; the window reports just a result code. A
 * refused folder can open the message box, with its own pump loop, while the folder window is
 * still handling the key or click.
 */
#include "Engine/Install/InFolderDialog.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/Input.h"
#include "Engine/Install/InFolder.h"
#include "Engine/Install/InStr.h"
#include "Kits/Window/Window.h"

namespace {

// Dialog units to pixels for the dialog font.
constexpr int32_t DLU_X_NUM = 3, DLU_X_DEN = 2;
constexpr int32_t DLU_Y_NUM = 13, DLU_Y_DEN = 8;
// Converted to pixels with truncation, the client area is 313 * 3 / 2 = 469 wide and 180 * 13 / 8
// = 292 high.
constexpr uint32_t DIALOG_DLU_WIDTH = 313;
constexpr uint32_t DIALOG_DLU_HEIGHT = 180;
constexpr int32_t FONT_HEIGHT = 15;
constexpr int32_t TREE_INDENT = 16;
constexpr int32_t TREE_PAD = 2;
// A UTF-16 unit needs at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two units), so a
// full path and its terminator fit.
constexpr uint32_t TEXT_BYTES = PATH_MAX_CHARS * 3 + 4;

// Colors are stored in the byte order of the back buffer: blue, green, red.
constexpr uint8_t COLOR_BLACK[3] = {0, 0, 0};
constexpr uint8_t COLOR_WHITE[3] = {255, 255, 255};
constexpr uint8_t COLOR_SHADOW[3] = {128, 128, 128};
constexpr uint8_t COLOR_HIGHLIGHT[3] = {106, 36, 10};  // blue, green, red

// Called once a window exists and before its pump loop starts, with 0 for the folder dialog and 1
// for the message box. It may be null.
void (*s_notify)(CWindow* window, uint32_t isMessage);
// When set, this folder replaces CDialog::RootPath() as the top node of the tree.
wchar s_testRoot[PATH_MAX_CHARS];

// A pixel rectangle whose right and bottom edges lie outside it, so touching rectangles share no
// pixel and an empty one contains no point.
struct Rect {
    int32_t left, top, right, bottom;
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Converts a control's dialog units to window pixels. Position and size are truncated separately:
// the edit field (6, 17, 244, 14) gets left 9, top 27, width 366 and height 22, hence {9, 27, 375,
// 49}. Painting and hit tests both use this, so what is drawn and what can be clicked agree.
Rect ControlRect(uint32_t id) {
    for (const InFolderControl& control : INFOLDER_CONTROLS) {
        if (control.id == id) {
            const int32_t left = control.x * DLU_X_NUM / DLU_X_DEN;
            const int32_t top = control.y * DLU_Y_NUM / DLU_Y_DEN;
            return Rect{left, top, left + control.width * DLU_X_NUM / DLU_X_DEN,
                        top + control.height * DLU_Y_NUM / DLU_Y_DEN};
        }
    }
    // An unknown id gets an empty rectangle, which no click can hit.
    return Rect{0, 0, 0, 0};
}

constexpr uint32_t CONTROL_COUNT = arrsize(INFOLDER_CONTROLS);
constexpr uint32_t CONTROL_TEXT_BYTES = 256;

// Drops the '&' of an access key ("&Folders" reads "Folders").
void StripAccessKey(const char* text, char* dst, uint32_t dstBytes) {
    // A doubled "&&" stands for one literal '&', so "A && B" becomes "A & B", while a lone '&' at
    // the end is dropped. The loop keeps one byte back for the terminator, so dstBytes must be at
    // least 1 and longer text is cut.
    uint32_t out = 0;
    for (const char* p = text; *p && out + 1 < dstBytes; ++p) {
        if (*p == '&' && p[1] != '&')
            continue;
        if (*p == '&')
            ++p;
        dst[out++] = *p;
    }
    dst[out] = 0;
}

// Painting into the back buffer of a window.
struct Painter {
    uint8_t* pixels;
    // Counted in pixels, not bytes: Fill multiplies it by the 3 bytes of a pixel.
    uint32_t stride;
    int32_t width;
    int32_t height;

    // Clips the rectangle to the window first, so callers may pass one that reaches past an edge.
    // A rectangle wholly outside, or one with its edges reversed, leaves the loops without a pixel
    // to write.
    void Fill(const Rect& rect, const uint8_t color[3]) const {
        const int32_t left = rect.left < 0 ? 0 : rect.left;
        const int32_t top = rect.top < 0 ? 0 : rect.top;
        const int32_t right = rect.right > width ? width : rect.right;
        const int32_t bottom = rect.bottom > height ? height : rect.bottom;
        for (int32_t y = top; y < bottom; ++y) {
            uint8_t* row = pixels + (static_cast<size_t>(y) * stride + left) * 3;
            for (int32_t x = left; x < right; ++x, row += 3) {
                row[0] = color[0];
                row[1] = color[1];
                row[2] = color[2];
            }
        }
    }
    // Draws a border one pixel thick on the inside of the rectangle, so a frame painted after a
    // fill of the same rectangle covers the fill's outermost pixels.
    void Frame(const Rect& rect, const uint8_t color[3]) const {
        Fill(Rect{rect.left, rect.top, rect.right, rect.top + 1}, color);
        Fill(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
        Fill(Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, color);
        Fill(Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, color);
    }
};

void DrawLine(CWindow& window, uint32_t font, const Rect& rect, const uint8_t color[3], uint32_t flags,
              const char* text) {
    window.DrawText(WindowTextDrawInit(font, color, rect.left, rect.top, rect.right, rect.bottom, flags, text));
}

// The default button gets a black frame instead of a gray one, and a held button a second frame
// one pixel further in. The label is drawn last, over both.
void DrawButton(CWindow& window, const Painter& painter, uint32_t font, const Rect& rect, const char* text,
                bool isDefault, bool pressed) {
    painter.Frame(rect, isDefault ? COLOR_BLACK : COLOR_SHADOW);
    if (pressed)
        painter.Frame(Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, COLOR_SHADOW);
    char label[256];
    StripAccessKey(text, label, sizeof(label));
    DrawLine(window, font, rect, COLOR_BLACK, WINDOW_TEXT_CENTER | WINDOW_TEXT_VCENTER, label);
}

// The folder dialog.
class CFolderWindow final : public CWindow, public IInStrDlgTexts {
public:
    explicit CFolderWindow(InFolder::CDialog* dialog)
        : CWindow("", DIALOG_DLU_WIDTH * DLU_X_NUM / DLU_X_DEN, DIALOG_DLU_HEIGHT * DLU_Y_NUM / DLU_Y_DEN, 1),
          m_dialog(dialog) {
        // The two arrays run in parallel: ids[i] receives installer text indexes[i]. Slot 0 is the
        // caption, under id 0. The edit field and the tree have no text and are skipped, so 4 of
        // the 6 controls follow and count ends at 5.
        uint32_t ids[CONTROL_COUNT + 1] = {0};
        uint32_t indexes[CONTROL_COUNT + 1] = {INFOLDER_CAPTION_TEXT};
        uint32_t count = 1;
        for (const InFolderControl& control : INFOLDER_CONTROLS) {
            if (control.text == INFOLDER_NO_TEXT)
                continue;
            ids[count] = control.id;
            indexes[count++] = control.text;
        }
        IInStrSetDlgTexts(this, count, ids, indexes);
        m_font = AddFont(FONT_HEIGHT, false, false);
        // Must be set before any call of VisibleRows, which divides by it; the padding keeps it
        // above zero.
        m_rowHeight = static_cast<int32_t>(GetFontLineHeight(m_font)) + TREE_PAD;
        InFolder::CItem root{};
        StrCopy(root.path, s_testRoot[0] ? s_testRoot : dialog->RootPath(), arrsize(root.path));
        StrCopy(root.name, root.path, arrsize(root.name));
        // The root is taken to have sub-folders so that Expand will read its level. If none are
        // found, Expand clears the mark again.
        root.hasChildren = 1;
        m_nodes.Add(Node{root, 0, 0});
        Expand(0);
    }

    bool Done() const { return m_done != 0; }
    int32_t Result() const { return m_result; }

    // Receives the localized texts. Id 0 is the window itself and sets the title; other ids are
    // matched against INFOLDER_CONTROLS, and an unknown one is ignored. Text longer than the
    // control's buffer is cut.
    void SetControlText(uint32_t id, const char* text) override {
        if (id == 0) {
            SetTitle(text);
            return;
        }
        for (uint32_t i = 0; i < CONTROL_COUNT; ++i) {
            if (INFOLDER_CONTROLS[i].id == id)
                StrCopy(m_texts[i], text, sizeof(m_texts[i]));
        }
    }

    void OnIdle() override {
        if (m_dirty) {
            // Cleared before the redraw, so a change marked during painting still leads to another
            // one.
            m_dirty = 0;
            Redraw();
        }
    }

    // Key-down events drive the commands and the tree, while character events feed the edit field.
    // Only the left mouse button is used; a nonzero record.b marks a double click.
    void OnInput(const InputRecord& record) override {
        switch (record.type) {
            case INPUT_EVENT_KEY_DOWN:
                OnKey(record.a);
                break;
            case INPUT_EVENT_CHAR:
                OnChar(static_cast<wchar>(record.a));
                break;
            case INPUT_EVENT_MOUSE_DOWN:
                if (record.a == INPUT_BUTTON_LEFT)
                    OnClick(record.x, record.y, record.b != 0);
                break;
            case INPUT_EVENT_MOUSE_UP:
                if (record.a == INPUT_BUTTON_LEFT)
                    OnRelease(record.x, record.y);
                break;
            default:
                break;
        }
    }

    void OnPaint(uint8_t* pixels, uint32_t stride) override {
        const Painter painter{pixels, stride, static_cast<int32_t>(GetWidth()), static_cast<int32_t>(GetHeight())};
        char text[TEXT_BYTES];
        for (uint32_t i = 0; i < CONTROL_COUNT; ++i) {
            const InFolderControl& control = INFOLDER_CONTROLS[i];
            const Rect rect = ControlRect(control.id);
            switch (control.id) {
                case INFOLDER_ID_LABEL_LOCATION:
                case INFOLDER_ID_LABEL_FOLDERS:
                    StripAccessKey(m_texts[i], text, sizeof(text));
                    DrawLine(*this, m_font, rect, COLOR_BLACK, WINDOW_TEXT_VCENTER, text);
                    break;
                case INFOLDER_ID_EDIT:
                    painter.Fill(rect, COLOR_WHITE);
                    painter.Frame(rect, COLOR_SHADOW);
                    StrUtf16ToUtf8(text, m_dialog->EditText(), sizeof(text));
                    // The text is inset by 3 pixels on both sides to keep it off the frame.
                    DrawLine(*this, m_font, Rect{rect.left + 3, rect.top, rect.right - 3, rect.bottom}, COLOR_BLACK,
                             WINDOW_TEXT_VCENTER, text);
                    break;
                case INFOLDER_ID_TREE:
                    PaintTree(painter, rect);
                    break;
                case INFOLDER_ID_OK:
                case INFOLDER_ID_CANCEL:
                    DrawButton(*this, painter, m_font, rect, m_texts[i], control.id == INFOLDER_ID_OK,
                               m_pressed == control.id);
                    break;
                default:
                    break;
            }
        }
    }

private:
    // One row of the tree. The tree is kept flat in display order: a folder's descendants are the
    // run of nodes right after it with a greater depth. Only the children of expanded folders have
    // nodes, so an index in m_nodes is also the row number before scrolling.
    struct Node {
        InFolder::CItem item;
        uint32_t depth;
        uint32_t expanded;
    };

    // Paints the rows from m_top on, as many as fit whole inside the frame. Depth shifts a row
    // right by 16 pixels per level, and the first 16 pixels of the row are the expander column,
    // left blank for a folder without sub-folders. OnClick repeats this geometry, so the two must
    // change together.
    void PaintTree(const Painter& painter, const Rect& rect) {
        painter.Fill(rect, COLOR_WHITE);
        painter.Frame(rect, COLOR_SHADOW);
        const int32_t rows = VisibleRows();
        char name[PATH_PART_CHARS * 3];
        for (int32_t row = 0; row < rows; ++row) {
            const uint32_t index = m_top + static_cast<uint32_t>(row);
            if (index >= m_nodes.Count())
                break;
            const Node& node = m_nodes[index];
            const int32_t top = rect.top + 1 + row * m_rowHeight;
            const int32_t left = rect.left + 2 + static_cast<int32_t>(node.depth) * TREE_INDENT;
            if (node.item.hasChildren) {
                // The expander: a box with a minus or a plus.
                const int32_t cy = top + m_rowHeight / 2;
                // The box is 9 by 9 pixels with its center at left + 7, cy. The horizontal bar is
                // drawn in both states; the vertical one is added only while the folder is
                // collapsed, turning the minus into a plus.
                const Rect box{left + 3, cy - 4, left + 12, cy + 5};
                painter.Frame(box, COLOR_SHADOW);
                painter.Fill(Rect{box.left + 2, cy, box.right - 2, cy + 1}, COLOR_BLACK);
                if (!node.expanded)
                    painter.Fill(Rect{left + 7, box.top + 2, left + 8, box.bottom - 2}, COLOR_BLACK);
            }
            StrUtf16ToUtf8(name, node.item.name, sizeof(name));
            const int32_t textLeft = left + TREE_INDENT;
            const int32_t textRight = textLeft + static_cast<int32_t>(MeasureText(m_font, name)) + 4;
            // The highlight covers just the name plus a small margin, and stops short of the
            // tree's frame when the name is too long.
            const Rect line{textLeft, top, textRight < rect.right - 1 ? textRight : rect.right - 1, top + m_rowHeight};
            const bool selected = index == m_selected;
            if (selected)
                painter.Fill(line, COLOR_HIGHLIGHT);
            DrawLine(*this, m_font, Rect{line.left + 2, line.top, line.right, line.bottom},
                     selected ? COLOR_WHITE : COLOR_BLACK, WINDOW_TEXT_VCENTER, name);
        }
    }

    // The tree is 206 pixels high; less the 2 frame pixels, rows of 20 pixels would give 204 / 20
    // = 10. The result is at least 1, so the scrolling in Select has a row to work with.
    int32_t VisibleRows() const {
        const Rect tree = ControlRect(INFOLDER_ID_TREE);
        const int32_t rows = (tree.bottom - tree.top - 2) / m_rowHeight;
        return rows > 0 ? rows : 1;
    }

    // Reads the folder's sub-folders from disk and inserts them right behind it. Does nothing for
    // a node that is already expanded or has no sub-folders. Since Collapse removes the nodes,
    // expanding again reads the folder afresh.
    void Expand(uint32_t index) {
        Node& node = m_nodes[index];
        if (node.expanded || !node.item.hasChildren)
            return;
        TFArray<InFolder::CItem> items;
        m_dialog->FillLevel(node.item.path, &items);
        if (!items.Count()) {
            // A level without sub-folders loses its mark.
            m_nodes[index].item.hasChildren = 0;
            return;
        }
        // Depth is taken here because the inserts below change the array that node refers into;
        // afterwards only indexes are used. With index 2 and three items, the children land at 3,
        // 4 and 5 in the order FillLevel returned them.
        const uint32_t depth = node.depth + 1;
        m_nodes[index].expanded = 1;
        for (uint32_t i = 0; i < items.Count(); ++i)
            m_nodes.InsertAt(Node{items[i], depth, 0}, index + 1 + i);
        m_dirty = 1;
    }

    // Removes the whole run of deeper nodes behind index, which takes in expanded levels further
    // down.
    void Collapse(uint32_t index) {
        const uint32_t depth = m_nodes[index].depth;
        while (index + 1 < m_nodes.Count() && m_nodes[index + 1].depth > depth) {
            // The selection is corrected with each removal. Inside the branch it ends on the
            // collapsed folder: with index 2 and selection 4, the first removal makes it 3 and the
            // second makes it 2. Behind the branch it moves up by the number of removed rows and
            // stays on its folder. The NONE test keeps "nothing selected" from being counted down.
            // The edit text is left as it was.
            if (m_selected == index + 1)
                m_selected = index;
            else if (m_selected > index + 1 && m_selected != NONE)
                --m_selected;
            m_nodes.RemoveAt(index + 1);
        }
        m_nodes[index].expanded = 0;
        m_dirty = 1;
    }

    // The parent is the nearest earlier node with a smaller depth. For depths 0, 1, 2, 2, 1, node
    // 3 passes node 2 and finds node 1. The root has none and yields NONE.
    uint32_t ParentOf(uint32_t index) const {
        const uint32_t depth = m_nodes[index].depth;
        while (index-- > 0) {
            if (m_nodes[index].depth < depth)
                return index;
        }
        return NONE;
    }

    // An index past the end is ignored, which lets the arrow keys ask for a row that does not
    // exist. Choosing the selected row again also does nothing, so a path typed since then is not
    // overwritten.
    void Select(uint32_t index) {
        if (index >= m_nodes.Count() || index == m_selected)
            return;
        m_selected = index;
        const uint32_t rows = static_cast<uint32_t>(VisibleRows());
        // Scrolls just far enough to show the row. With 10 rows and m_top 0, selecting row 10 sets
        // m_top to 1, so rows 1 to 10 are shown.
        if (m_selected < m_top)
            m_top = m_selected;
        else if (m_selected >= m_top + rows)
            m_top = m_selected - rows + 1;
        m_dialog->Select(m_nodes[index].item.path);
        m_dirty = 1;
    }

    // Only records the outcome; the loop in InFolderDialogRun sees Done() and then closes the
    // window.
    void Finish(int32_t result) {
        m_result = result;
        m_done = 1;
    }

    // A refused folder leaves the window open with its text intact, so the player can correct it.
    // The redraw is requested in both cases.
    void Ok() {
        if (m_dialog->Ok())
            Finish(1);
        m_dirty = 1;
    }

    void OnKey(uint32_t key) {
        const uint32_t count = m_nodes.Count();
        switch (key) {
            case INPUT_KEY_ENTER:
            case INPUT_KEY_PAD_ENTER:
                Ok();
                break;
            case INPUT_KEY_ESCAPE:
                Finish(0);
                break;
            case INPUT_KEY_UP:
                // With nothing selected, the first arrow key picks the root. On the root, Up asks
                // for row 0 again, which Select ignores.
                Select(m_selected == NONE || !m_selected ? 0 : m_selected - 1);
                break;
            case INPUT_KEY_DOWN:
                Select(m_selected == NONE ? 0 : m_selected + 1);
                break;
            case INPUT_KEY_HOME:
                Select(0);
                break;
            case INPUT_KEY_END:
                // The count is at least 1, because the root is added in the constructor and
                // Collapse removes only nodes deeper than the one it closes.
                Select(count - 1);
                break;
            case INPUT_KEY_RIGHT:
                // Right works in steps: it selects the root if nothing is selected, expands a
                // closed folder, and on an open one moves to its first child, which is the next
                // row.
                if (m_selected == NONE) {
                    Select(0);
                } else if (!m_nodes[m_selected].expanded) {
                    Expand(m_selected);
                } else if (m_selected + 1 < count) {
                    Select(m_selected + 1);
                }
                break;
            case INPUT_KEY_LEFT:
                // Left mirrors this: it closes an open folder, otherwise it goes to the parent. On
                // a closed root there is no parent and nothing happens.
                if (m_selected == NONE)
                    Select(0);
                else if (m_nodes[m_selected].expanded)
                    Collapse(m_selected);
                else if (const uint32_t parent = ParentOf(m_selected); parent != NONE)
                    Select(parent);
                break;
            case INPUT_KEY_BACKSPACE: {
                wchar text[PATH_MAX_CHARS];
                StrCopy(text, m_dialog->EditText(), arrsize(text));
                if (const uint32_t length = StrLen(text)) {
                    text[length - 1] = 0;
                    m_dialog->SetEditText(text);
                    m_dirty = 1;
                }
                break;
            }
            default:
                break;
        }
    }

    // Typed characters go to the location field.
    void OnChar(wchar ch) {
        // Control characters, including those a keyboard may send for Enter, Escape and Backspace,
        // are dropped here; OnKey handles those keys.
        if (ch < 0x20 || ch == 0x7F)
            return;
        wchar text[PATH_MAX_CHARS];
        StrCopy(text, m_dialog->EditText(), arrsize(text));
        const uint32_t length = StrLen(text);
        // Room is needed for the new character and the terminator, so a full field ignores further
        // typing.
        if (length + 1 >= arrsize(text))
            return;
        text[length] = ch;
        text[length + 1] = 0;
        m_dialog->SetEditText(text);
        m_dirty = 1;
    }

    // A press on a button only arms it; OnRelease carries it out. The tree reacts at once.
    void OnClick(int32_t x, int32_t y, bool doubleClick) {
        if (ControlRect(INFOLDER_ID_OK).Contains(x, y)) {
            m_pressed = INFOLDER_ID_OK;
        } else if (ControlRect(INFOLDER_ID_CANCEL).Contains(x, y)) {
            m_pressed = INFOLDER_ID_CANCEL;
        } else if (const Rect tree = ControlRect(INFOLDER_ID_TREE); tree.Contains(x, y)) {
            // Takes off the frame pixel before dividing by the row height, then adds the scroll
            // offset. A click below the last node is ignored.
            const uint32_t index = m_top + static_cast<uint32_t>((y - tree.top - 1) / m_rowHeight);
            if (index >= m_nodes.Count())
                return;
            const int32_t left = tree.left + 2 + static_cast<int32_t>(m_nodes[index].depth) * TREE_INDENT;
            // The clickable expander is the full 16-pixel column, wider than the 9-pixel box. A
            // click there opens or closes the folder without selecting it; elsewhere a single
            // click selects, and a double click also toggles.
            const bool onExpander = x >= left && x < left + TREE_INDENT;
            if (onExpander || doubleClick) {
                if (m_nodes[index].expanded)
                    Collapse(index);
                else
                    Expand(index);
            }
            if (!onExpander)
                Select(index);
        }
        m_dirty = 1;
    }

    // A button fires only when the mouse is released over the one that was pressed, so dragging
    // off it cancels the click. m_pressed is cleared first, so the button no longer shows as held
    // while Ok() has a message on screen.
    void OnRelease(int32_t x, int32_t y) {
        const uint32_t pressed = m_pressed;
        m_pressed = 0;
        m_dirty = 1;
        if (!pressed || !ControlRect(pressed).Contains(x, y))
            return;
        if (pressed == INFOLDER_ID_OK)
            Ok();
        else
            Finish(0);
    }

    // The largest uint32_t, so it fails the range check in Select like any other index past the
    // end.
    static constexpr uint32_t NONE = 0xFFFFFFFFu;

    // Indexed like INFOLDER_CONTROLS, so the two must keep the same order.
    char m_texts[CONTROL_COUNT][CONTROL_TEXT_BYTES] = {};
    // Borrowed from the caller, which must keep it alive as long as the window.
    InFolder::CDialog* m_dialog;
    TFArray<Node> m_nodes;
    uint32_t m_font = 0;
    int32_t m_rowHeight = 1;
    uint32_t m_selected = NONE;
    uint32_t m_top = 0;
    // The id of the held button, or 0 for none; no control uses id 0.
    uint32_t m_pressed = 0;
    // Starts at 1 so that the first idle call paints the window.
    uint32_t m_dirty = 1;
    uint32_t m_done = 0;
    int32_t m_result = 0;
};

// The message box of the folder test.
constexpr uint32_t MESSAGE_WIDTH = 420;
constexpr uint32_t MESSAGE_HEIGHT = 150;
constexpr int32_t MESSAGE_MARGIN = 14;
constexpr int32_t MESSAGE_BUTTON_WIDTH = 76;
constexpr int32_t MESSAGE_BUTTON_HEIGHT = 23;

// A fixed-size box with wrapped text and one OK button. Its text is copied, and cut to the size of
// m_text.
class CMessageWindow final : public CWindow {
public:
    CMessageWindow(const char* text, const char* caption) : CWindow(caption, MESSAGE_WIDTH, MESSAGE_HEIGHT, 1) {
        m_font = AddFont(FONT_HEIGHT, false, false);
        StrCopy(m_text, text ? text : "", sizeof(m_text));
    }

    bool Done() const { return m_done != 0; }

    void OnIdle() override {
        if (m_dirty) {
            m_dirty = 0;
            Redraw();
        }
    }

    void OnInput(const InputRecord& record) override {
        switch (record.type) {
            case INPUT_EVENT_KEY_DOWN:
                // Escape closes the box just as Enter and Space do, since there is no other answer
                // to give.
                if (record.a == INPUT_KEY_ENTER || record.a == INPUT_KEY_PAD_ENTER || record.a == INPUT_KEY_ESCAPE ||
                    record.a == INPUT_KEY_SPACE)
                    m_done = 1;
                break;
            case INPUT_EVENT_MOUSE_DOWN:
                if (record.a == INPUT_BUTTON_LEFT && ButtonRect().Contains(record.x, record.y))
                    m_pressed = 1;
                m_dirty = 1;
                break;
            case INPUT_EVENT_MOUSE_UP:
                // A release counts only after a press on this button, so letting go of a button
                // pressed before the box appeared does not close it.
                if (m_pressed && ButtonRect().Contains(record.x, record.y))
                    m_done = 1;
                m_pressed = 0;
                m_dirty = 1;
                break;
            default:
                break;
        }
    }

    void OnPaint(uint8_t* pixels, uint32_t stride) override {
        const Painter painter{pixels, stride, static_cast<int32_t>(GetWidth()), static_cast<int32_t>(GetHeight())};
        const int32_t lineHeight = static_cast<int32_t>(GetFontLineHeight(m_font));
        const Rect button = ButtonRect();
        const char* line = m_text;
        // Each DrawText call draws one line and returns where the next one starts. Lines stop 4
        // pixels above the button: with the button's top at 150 - 14 - 23 = 113 and lines of 15
        // pixels, six fit, the last at 89. Text beyond that is not drawn.
        for (int32_t top = MESSAGE_MARGIN; line && *line && top + lineHeight <= button.top - 4; top += lineHeight) {
            WindowTextDraw draw{};
            draw.font = m_font;
            draw.left = MESSAGE_MARGIN;
            draw.top = top;
            draw.right = static_cast<int32_t>(GetWidth()) - MESSAGE_MARGIN;
            draw.bottom = top + lineHeight;
            draw.flags = WINDOW_TEXT_WRAP;
            draw.text = line;
            line = DrawText(draw);
        }
        DrawButton(*this, painter, m_font, button, "OK", true, m_pressed != 0);
    }

private:
    // Centered at the bottom: in a window 420 wide the button starts at (420 - 76) / 2 = 172.
    // Computed from the current size for both painting and hit tests.
    Rect ButtonRect() const {
        const int32_t left = (static_cast<int32_t>(GetWidth()) - MESSAGE_BUTTON_WIDTH) / 2;
        const int32_t top = static_cast<int32_t>(GetHeight()) - MESSAGE_MARGIN - MESSAGE_BUTTON_HEIGHT;
        return Rect{left, top, left + MESSAGE_BUTTON_WIDTH, top + MESSAGE_BUTTON_HEIGHT};
    }

    uint32_t m_font = 0;
    char m_text[1024];
    uint32_t m_pressed = 0;
    uint32_t m_dirty = 1;
    uint32_t m_done = 0;
};

}  // namespace

// Blocks until the player decides, the window closes or the message pump ends. Returns -1 without
// a dialog, video or a created window, which callers can tell apart from 0 for Cancel.
int32_t InFolderDialogRun(InFolder::CDialog* dialog) {
    if (!dialog || !WindowVideoAvailable())
        return -1;
    CFolderWindow* window = MEM_NEW(MEM_ARENA_DEFAULT, INFOLDER_MEM_CATEGORY, CFolderWindow)(dialog);
    int32_t result = -1;
    if (window->GetWindow()) {
        if (s_notify)
            s_notify(window, 0);
        while (!window->Done() && window->GetWindow() && WindowPumpMessages(1)) {
        }
        // A window closed by its close box counts as Cancel.
        result = window->Done() ? window->Result() : 0;
    }
    MemDelete(window);
    return result;
}

// Blocks until the box is dismissed. Without video or a created window it returns with nothing
// shown. The owner window is not used.
void InFolderDialogShowMessage(void* ownerWindow, const char* text, const char* caption) {
    (void)ownerWindow;
    if (!WindowVideoAvailable())
        return;
    CMessageWindow* window = MEM_NEW(MEM_ARENA_DEFAULT, INFOLDER_MEM_CATEGORY, CMessageWindow)(text, caption);
    if (window->GetWindow()) {
        if (s_notify)
            s_notify(window, 1);
        while (!window->Done() && window->GetWindow() && WindowPumpMessages(1)) {
        }
    }
    MemDelete(window);
}

// Has to run before the dialog is first wanted, since the installer code reaches these windows
// only through the kit functions.
void InFolderDialogInstall() {
    InFolderSetDialogKit(InFolderDialogRun, InFolderDialogShowMessage);
}

void InFolderDialogSetOpenNotify(void (*notify)(CWindow* window, uint32_t isMessage)) {
    s_notify = notify;
}

// The path is copied, so the caller's string need not outlive the call. It is read when a folder
// window is constructed, so a window already open keeps its root.
void InFolderDialogSetTestRoot(const wchar* root) {
    StrCopy(s_testRoot, root ? root : u"", arrsize(s_testRoot));
}
