// The chat input line: the send target as a coloured label, the message
// field with chat links as single characters, slash commands that switch the
// target, a name field for whispers, the input history and tab cycling; on
// Enter the text goes to the command handler and then to the chat module.
// Also the send-target menu and the entry of the chat menus.

#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include "Core/Basics/Ref.h"
#include "Engine/Gr/GrMaterial.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Comm/CommCli.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/File3/FileArchive.h"
#include "Services/Unicode/UnicodeCharClass.h"

#include <algorithm>
#include <string>

namespace Ui::Chat {

namespace {

// Turns typing, menu choices and inserted links into chat messages. Child notifications arrive in
// CEdit's FrameMessage and go on to MessageNotify or WhisperNotify, which check for commands on
// each change and send on Enter. The target is held by the selected tab, except that an open name
// field overrides it; Target settles which applies, and the label and field colours follow it.
// Links live in m_links, keyed by the single character that represents them in the field, and
// leave it when that character is removed. The menus share free functions for layout, size and
// background, and report a choice through their notify interface.
enum : uint32_t {
    KEY_SLASH = 132,
    KEY_ENTER = 153,
    KEY_REPLY = 165,
    KEY_FLAGS = 4,
    TEXT_LABEL = 47701,
    TEXT_LABEL_TOOLTIP = 56783,
    TEXT_NO_REPLY = 53947,
    TEXT_CANNOT_SEND = 56793,
    TEXT_NO_GUILD = 169659,
    TEXT_NO_PARTY = 169657,
    TEXT_NO_SQUAD = 178248,
    TEXT_NO_TEAM = 169658,
    TEXT_WHISPER_TO = 185285,
    KIND_GUILD = 27,
    KIND_SAY = 28,
    KIND_PARTY = 29,
    KIND_REPLY = 30,
    KIND_SQUAD = 31,
    KIND_TEAM = 32,
    KIND_WHISPER = 33,
    ART_EDGE_BAND = 110742,
    ART_MENU_ICON_NORMAL = 110219,
    ART_MENU_ICON_HOVER = 110220,
};
constexpr uint32_t FIELD_STYLES = 0x101030;
constexpr int32_t FIELD_TEXT_STYLE = 6;
constexpr uint32_t MENU_BACKGROUND = 0xFF404448;
constexpr float MENU_MIN_WIDTH = 125.0f;

// The range starts at the first character the edit control hands out for embedded objects, so it
// covers both our link characters and other private-use characters above them.
bool IsPrivateUse(wchar c) {
    return c >= CTL_EDIT_IMPOSTOR_FIRST && c <= CHAR_PRIVATE_USE_MAX;
}

std::u16string FieldText(FrameId field, uint32_t msgId, uint32_t chars) {
    if (!field)
        return {};
    // The buffer fits the larger of the two field limits plus a terminator, so chars must not
    // exceed that limit. It starts zeroed, so a message that writes nothing gives an empty string.
    wchar buffer[EDIT_WHISPER_CHARS > EDIT_MESSAGE_CHARS ? EDIT_WHISPER_CHARS + 1 : EDIT_MESSAGE_CHARS + 1] = {};
    FrameSendMsg(field, msgId, chars + 1, buffer);
    return std::u16string(buffer);
}

// Maps the command kinds that simply select a channel type. Zero means there is no such direct
// channel, which lets RunCommand go on to its own handling of reply and whisper.
uint32_t ChannelOfKind(uint32_t kind) {
    switch (kind) {
        case KIND_GUILD:
            return CHAT_CHANNEL_GUILD;
        case KIND_SAY:
            return CHAT_CHANNEL_SAY;
        case KIND_PARTY:
            return CHAT_CHANNEL_PARTY;
        case KIND_SQUAD:
            return CHAT_CHANNEL_SQUAD;
        case KIND_TEAM:
            return CHAT_CHANNEL_TEAM;
        default:
            return 0;
    }
}

// The look of the chat menus: a solid background and the edge bands.
}  // namespace

void ChatMenuDrawBackground(FrameId frame, const RectF& rect) {
    // The solid fill is drawn first and on the lower layer, so a menu whose edge art cannot be
    // loaded still has a readable background.
    WidgetDrawSolid(frame, MENU_BACKGROUND, rect, 0);
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(ART_EDGE_BAND, path))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(1);
    params.SetMaterial(material, {512.0f, 16.0f});
    params.SetModelRect(rect);
    UiCommonDrawEdgeBands(frame, params);
    RefCountPtrRelease(material);
}

// The menus' entries from the top down, inset 2 and 5 apart; the native size
// is the widest entry (at least 125) by their heights.
void ChatMenuLayout(FrameId menu, const RectF& content) {
    RectF margins = {content.x0 + 2.0f, content.y0 + 2.0f, content.x1 - 2.0f, content.y1 - 2.0f};
    // Creation order is display order, so a menu arranges its entries by the order in which it
    // creates them.
    for (FrameId child = FrameGetRelative(menu, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(menu, FRAME_REL_NEXT_CREATED, child)) {
        FramePlaceInMargins(child, 0x130, &margins, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
    }
}

// The extra 4 on each axis is the inset of 2 on both sides used by ChatMenuLayout, and the gap is
// counted from the second entry on. Three entries 20 high and at most 100 wide give 125 + 4 = 129
// by 20 + 25 + 25 + 4 = 74. The two functions have to change together.
Vec2 ChatMenuMeasure(FrameId menu) {
    float width = MENU_MIN_WIDTH;
    float height = 0.0f;
    uint32_t count = 0;
    for (FrameId child = FrameGetRelative(menu, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(menu, FRAME_REL_NEXT_CREATED, child)) {
        const Vec2 size = FrameGetNativeSize(child);
        width = std::max(width, size.x);
        height += size.y + (count ? 5.0f : 0.0f);
        ++count;
    }
    return {width + 4.0f, height + 4.0f};
}

void ChatMenuFrameMessage(FrameId menu, uint32_t msgId, FrameParam p1) {
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            ChatMenuLayout(menu, rec->content);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            ChatMenuDrawBackground(menu, {0.0f, 0.0f, rec->width, rec->height});
    }
}

int32_t ChatMenuNativeSize(FrameId menu, FrameParam p1) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = ChatMenuMeasure(menu);
    return 0;
}

//============================================================================
// Menu entry
//============================================================================

class CMenuEntry final : public TFrame<CMenuEntry, IMenuEntry>, public Ui::CTextNotifyNone {
public:
    void Create(const FrameParam*) {
        FrameMouseEnable(ThisFrame(), 17);
        FrameCreate(ThisFrame(), 0xB0, 0, CtlTextProc, static_cast<ICtlTextNotify*>(this));
        FrameCreate(ThisFrame(), 0xB0, 1, CtlTextProc, static_cast<ICtlTextNotify*>(this));
        // If either path cannot be made, both are emptied, so an entry has both icon states or no
        // icon at all.
        if (!FileMakeIdPath(ART_MENU_ICON_NORMAL, m_normal) || !FileMakeIdPath(ART_MENU_ICON_HOVER, m_hover))
            m_normal[0] = m_hover[0] = 0;
        SetColour(false);
    }
    void SetRightText(const wchar* codedText) override { CtlTextSetText(FrameGetChild(ThisFrame(), 1), codedText); }
    void SetLabel(const wchar* codedText) override { CtlTextSetText(FrameGetChild(ThisFrame(), 0), codedText); }
    void SetIcons(const wchar* normal, const wchar* hover) override {
        // The paths are copied into the entry, so the caller's strings need not outlive the call.
        StrCopy(m_normal, normal ? normal : u"", FILE_ID_PATH_CHARS);
        StrCopy(m_hover, hover ? hover : u"", FILE_ID_PATH_CHARS);
        FrameInvalidateContent(ThisFrame());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);


private:
    // Recolours the label only; the right-hand text keeps its colour.
    void SetColour(bool over) {
        const uint32_t colour = over ? 0xFFFFE4B8u : 0xFFFFFFFFu;
        FrameSendMsg(FrameGetChild(ThisFrame(), 0), CTL_TEXT_MSG_SET_TEXT_COLOR, &colour, 0);
    }

    wchar m_normal[FILE_ID_PATH_CHARS] = {};
    wchar m_hover[FILE_ID_PATH_CHARS] = {};
};

void CMenuEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1))
                SetColour(msg->inside != 0);
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_MOUSE_UP:
            // The entry is activated on release, and only if the mouse is still inside, so a press
            // can be abandoned by dragging away.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->inside) {
                if (IMenuEntryNotify* owner = static_cast<IMenuEntryNotify*>(GetNotify()))
                    owner->EntryActivated(FrameGetChildCode(ThisFrame()));
            }
            break;
        case FRAME_MSG_BUILD_CONTENT:
            // Both paths are required, as the icon alternates between them with the mouse. The 16
            // by 16 art covers 2 to 18 on each axis, inside the column that the layout keeps free.
            if (m_normal[0] && m_hover[0]) {
                const wchar* icon = FrameIsMouseOver(ThisFrame()) ? m_hover : m_normal;
                if (CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(icon, UI_SHADER_TEXTURED)) {
                    FrameContentParams params;
                    params.Init();
                    params.SetLayer(0);
                    params.SetMaterial(material, {16.0f, 16.0f});
                    params.SetModelRect({2.0f, 2.0f, 18.0f, 18.0f});
                    FrameAddContent(ThisFrame(), params);
                    RefCountPtrRelease(material);
                }
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = {rec->content.x0 + 2.0f, rec->content.y0 + 2.0f, rec->content.x1 - 2.0f,
                                 rec->content.y1 - 2.0f};
                // Room for the icon is taken off first. The label and the right-hand text then
                // each get their own copy of the remaining margins, so placing the one does not
                // shrink the space of the other.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 18.0f);
                RectF right = margins;
                FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), 0x86, &margins, nullptr);
                FramePlaceInMargins(FrameGetChild(ThisFrame(), 1), 0x8A, &right, nullptr);
            }
            break;
        default:
            break;
    }
}

int32_t CMenuEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const Vec2 label = FrameGetNativeSize(FrameGetChild(ThisFrame(), 0));
    const Vec2 right = FrameGetNativeSize(FrameGetChild(ThisFrame(), 1));
    *rec->nativeSize = {label.x + 20.0f + right.x + 2.0f, std::max({label.y, right.y, 16.0f}) + 4.0f};
    return 0;
}

//============================================================================
// Send-target menu
//============================================================================

class ITargetMenu {
protected:
    ~ITargetMenu() = default;
};

// The popup that lists where a message can go. It changes no target itself: the choice goes to the
// owner through ITargetMenuNotify, and the menu then destroys itself.
class CTargetMenu final : public TFrame<CTargetMenu, ITargetMenu>, public IMenuEntryNotify {
public:
    void Create(const FrameParam*);
    void EntryActivated(int32_t childCode) override;
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) { ChatMenuFrameMessage(ThisFrame(), msgId, p1); }
    int32_t NativeSize(FrameParam p1) { return ChatMenuNativeSize(ThisFrame(), p1); }

private:
    void AddEntry(int32_t code, const wchar* label) {
        const FrameId entry =
            FrameCreate(ThisFrame(), 0xB0, code, UiChatMenuEntryProc, static_cast<IMenuEntryNotify*>(this));
        if (IMenuEntry* object = static_cast<IMenuEntry*>(FrameGetObject(entry)))
            object->SetLabel(label);
    }
};

// First adds an entry for each channel type the client can send to, apart from shout and custom,
// then one for each open whisper channel. The child code carries the choice to EntryActivated: a
// plain channel type, or a channel id marked with FLAG_INSTANCE.
void CTargetMenu::Create(const FrameParam*) {
    for (uint32_t channel = 0; channel < CHAT_CHANNELS; ++channel) {
        if (!ConstChatChannelCanClientSend(channel) || channel == CHAT_CHANNEL_SHOUT || channel == CHAT_CHANNEL_CUSTOM)
            continue;
        uint32_t text = 0;
        switch (channel) {
            case CHAT_CHANNEL_GUILD:
                text = 176246;
                break;
            case CHAT_CHANNEL_SAY:
                text = 175388;
                break;
            case CHAT_CHANNEL_PARTY:
                text = 175386;
                break;
            case CHAT_CHANNEL_SQUAD:
                text = 175387;
                break;
            case CHAT_CHANNEL_TEAM:
                text = 176374;
                break;
            case CHAT_CHANNEL_WHISPER:
                text = 172681;
                break;
            default:
                // A sendable channel type that has no text here is logged and left out, so a new
                // type needs a case above before it appears in the menu.
                LogPrintf(LOG_ERROR, "No valid case for switch variable 'EChatChannel'");
                continue;
        }
        AddEntry(static_cast<int32_t>(channel), TextEncodeId(text));
    }
    ChatClient::IContext* chat = ChatClientContext();
    const uint32_t count = chat ? chat->GetChannelCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        ChatClient::IChannel* channel = chat->GetChannel(index);
        if (!channel || !channel->CanSend() || !ConstChatChannelIsDynamic(channel->GetType()))
            continue;
        // Only whisper channels are offered; a sendable channel of another
        // dynamic kind is left out.
        if (channel->GetType() != CHAT_CHANNEL_WHISPER)
            continue;
        const uint32_t id = channel->GetId();
        // The flag is what separates ids from channel types in the child code. An id that already
        // contains it could not be recovered when the flag is stripped, so it gets no entry.
        if (id & FLAG_INSTANCE) {
            LogPrintf(LOG_ERROR, "Chat channel id %#x left out of the target menu", id);
            continue;
        }
        // With the flag set, a channel whose id is 5 cannot be confused with channel type 5: the
        // first is flag plus 5, the second plain 5.
        AddEntry(static_cast<int32_t>(id | FLAG_INSTANCE),
                 TextEncodeIdArgs(TEXT_WHISPER_TO, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, channel->GetName())}));
    }
}

void CTargetMenu::EntryActivated(int32_t childCode) {
    ITargetMenuNotify* owner = static_cast<ITargetMenuNotify*>(GetNotify());
    const uint32_t code = static_cast<uint32_t>(childCode);
    if (owner) {
        if (code & FLAG_INSTANCE) {
            ChatClient::IContext* chat = ChatClientContext();
            // The channel is looked up by id now and not remembered from when the menu was built,
            // because it may have gone in the meantime. In that case nothing is chosen and the
            // menu just closes.
            if (ChatClient::IChannel* channel = chat ? chat->FindChannel(code & ~FLAG_INSTANCE) : nullptr)
                owner->TargetChannelChosen(channel);
        } else if (code == CHAT_CHANNEL_WHISPER) {
            owner->WhisperChosen();
        } else {
            owner->TargetChannelTypeChosen(code);
        }
    }
    // Destruction comes last, after the owner has been told, and also happens when there is no
    // owner or no matching channel.
    FrameDestroy(ThisFrame());
}

//============================================================================
// Input line
//============================================================================

class CEdit final : public TFrame<CEdit, IEdit>, public ChatClient::IContextNotify, public ITargetMenuNotify {
public:
    CEdit() {
        if ((m_chat = ChatClientContext()))
            m_chat->AddNotify(this);
    }
    ~CEdit();

    void Create(const FrameParam*);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // IEdit
    Vec2 GetFieldPosition() override { return FrameGetPosition(Child(EDIT_CHILD_MESSAGE)); }

    // ChatClient::IContextNotify
    void InputFocusRequested() override { FrameSetFocus(Child(EDIT_CHILD_MESSAGE)); }
    void InputTextInserted(const wchar* text) override;
    void TabSelected(ChatClient::ITab*, ChatClient::ITab*) override { UpdateLabel(); }
    void TabTargetChannelChanged(ChatClient::ITab* tab, ChatClient::IChannel*) override { TargetChanged(tab); }
    void TabTargetTypeChanged(ChatClient::ITab* tab, uint32_t, uint32_t) override { TargetChanged(tab); }

    // ITargetMenuNotify
    void TargetChannelTypeChosen(uint32_t channel) override;
    void TargetChannelChosen(ChatClient::IChannel* channel) override;
    void WhisperChosen() override { OpenWhisper(); }

private:
    // What a link character in the message field stands for: the encoded text as it was inserted,
    // which is what gets sent, and one reference to the decoded data, which has to be released
    // with the record.
    struct Link {
        std::u16string text;
        DataLinkClient::IData* link;
    };

    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // A name field that is being destroyed counts as absent. The label and layout updates made on
    // its destruction depend on this, as the child can still be found at that point.
    FrameId Whisper() const {
        const FrameId whisper = Child(EDIT_CHILD_WHISPER);
        return whisper && !FrameIsDestroying(whisper) ? whisper : 0;
    }
    FrameId CreateField(int32_t code, uint32_t maxChars);
    void FocusMessage() { FrameSetFocus(Child(EDIT_CHILD_MESSAGE)); }
    void FocusChanged();
    void TargetChanged(ChatClient::ITab* tab);
    uint32_t Target(ChatClient::IChannel** channel) const;
    void UpdateLabel();
    bool RunCommand(uint32_t kind);
    void SlashCheck();
    void Send();
    std::u16string SendText() const;
    void OpenWhisper();
    void FilterName();
    void TrimName();
    void CycleTab(bool backwards);
    void DropLink(wchar c);
    void MessageNotify(const FrameNotifyRec& rec);
    void WhisperNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
    void BuildContent();

    // Owns its Link records through raw pointers. Taking an entry out means releasing its data and
    // deleting the record, as DropLink and the destructor do.
    TDictionary<wchar, Link*> m_links{DICTIONARY_DEFAULT_CAPACITY};
    // Makes sure the unsent text is handed over once, even if the field's destruction is reported
    // again.
    bool m_fragmentSaved = false;
    ChatClient::IContext* m_chat = nullptr;
};

CEdit::~CEdit() {
    if (m_chat)
        m_chat->RemoveNotify(this);
    // The dictionary stores bare pointers, so clearing it alone would leak the records and their
    // link data.
    for (auto it = m_links.begin(); it != m_links.end(); ++it) {
        Link* link = it.Value();
        if (link->link)
            link->link->Release();
        delete link;
    }
    m_links.Clear();
    ASSERTMSG(m_links.Count() == 0, "m_count == 0");
}

// Both fields get the same look and differ only in child code and length limit. FieldText's buffer
// is sized from these two limits, so a field with a larger one would need a larger buffer there.
FrameId CEdit::CreateField(int32_t code, uint32_t maxChars) {
    const FrameId field = FrameCreate(ThisFrame(), FIELD_STYLES, code, CtlEditBoxProc, 0);
    FrameSendMsg(field, CTL_EDIT_MSG_SET_TEXT_STYLE, FIELD_TEXT_STYLE, 0);
    FrameSendMsg(field, CTL_EDIT_MSG_SET_MAX_CHARS, maxChars, 0);
    return field;
}

void CEdit::Create(const FrameParam*) {
    const FrameId label = FrameCreate(ThisFrame(), 0x30, EDIT_CHILD_LABEL, CtlTextBtnProc, 0);
    const int32_t style = 6;
    const uint32_t format = 16;
    const uint32_t hover = 0xFFFF9020u;
    FrameSendMsg(label, CTL_TEXT_BTN_MSG_SET_STYLE, &style, 0);
    FrameSendMsg(label, CTL_TEXT_BTN_MSG_SET_FORMAT, &format, 0);
    FrameSendMsg(label, CTL_TEXT_BTN_MSG_SET_HOVER_COLOR, &hover, 0);
    const FrameId field = CreateField(EDIT_CHILD_MESSAGE, EDIT_MESSAGE_CHARS);
    if (ChatClient::IContext* chat = ChatClientContext()) {
        // Restores the text left unsent by an earlier input line. Its link characters are turned
        // into spaces, since the records behind them belonged to that line's m_links and are gone.
        // The buffer returned by TakeFragment is ours and is freed whether or not it held text.
        if (wchar* fragment = chat->TakeFragment()) {
            for (wchar* c = fragment; *c; ++c) {
                if (IsPrivateUse(*c))
                    *c = u' ';
            }
            if (*fragment)
                CtlEditSetText(field, fragment);
            MemFree(fragment);
        }
    }
    for (uint32_t key : {KEY_SLASH, KEY_ENTER, KEY_REPLY})
        FrameKeyRegister(ThisFrame(), key, KEY_FLAGS);
    // Needs the label, so it runs after the children exist.
    UpdateLabel();
}

// Decides where a message would go, for the label and the colours. An open name field comes before
// the tab's own target and leaves the channel null. With no context, a type that cannot be sent
// to, or a dynamic type without a channel object, the answer is the say channel, so callers can
// use the result without further checks.
uint32_t CEdit::Target(ChatClient::IChannel** channel) const {
    *channel = nullptr;
    if (Whisper())
        return CHAT_CHANNEL_WHISPER;
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat)
        return CHAT_CHANNEL_SAY;
    const uint32_t target = chat->GetSelectedTargetType();
    ChatClient::IChannel* object = chat->GetSelectedTarget();
    // The target may come from a stored tab; one the client cannot send to
    // is shown as channel 8.
    if (!ConstChatChannelCanClientSend(target)) {
        LogPrintf(LOG_ERROR, "Chat target channel %u cannot be sent to", target);
        return CHAT_CHANNEL_SAY;
    }
    // A dynamic type gets its name from its channel object, so without one there is nothing to
    // show or address.
    if (ConstChatChannelIsDynamic(target) && !object) {
        LogPrintf(LOG_ERROR, "Chat target channel %u has no channel", target);
        return CHAT_CHANNEL_SAY;
    }
    *channel = object;
    return target;
}

void CEdit::UpdateLabel() {
    ChatClient::IChannel* channel = nullptr;
    const uint32_t target = Target(&channel);
    // A whisper to an existing channel shows that channel's name. While the name field is open the
    // channel is null, and the general name of the whisper type is shown.
    const wchar* name = ConstChatChannelIsDynamic(target) && channel ? channel->GetName()
                                                                      : ConstChatChannelGetName(target);
    const FrameId label = Child(EDIT_CHILD_LABEL);
    CtlTextBtnSetText(label, TextEncodeIdArgs(TEXT_LABEL, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)}));
    const uint32_t colour = ChatColorDesaturate(ChatChannelColor(target), 0.8f, 200);
    FrameSendMsg(label, CTL_TEXT_BTN_MSG_SET_COLOR, &colour, 0);
    FrameInvalidateContent(ThisFrame());
}

void CEdit::TargetChanged(ChatClient::ITab* tab) {
    // Background tabs may change their target too, but the input line shows the selected tab's
    // target only.
    if (!tab || !tab->IsSelected())
        return;
    // A newly set target replaces a whisper in progress. The name field has to go before the label
    // is updated, because Target would otherwise still answer whisper.
    DestroyChild(ThisFrame(), EDIT_CHILD_WHISPER);
    UpdateLabel();
}

void CEdit::TargetChannelTypeChosen(uint32_t channel) {
    ChatClient::IContext* chat = ChatClientContext();
    if (ChatClient::ITab* tab = chat ? chat->GetSelectedTab() : nullptr)
        tab->SetTargetType(channel);
    // Focus returns to the message even if there was no tab to change, so typing can go on after
    // the menu closes. The label is refreshed when the context reports the new target.
    FocusMessage();
}

void CEdit::TargetChannelChosen(ChatClient::IChannel* channel) {
    ChatClient::IContext* chat = ChatClientContext();
    if (ChatClient::ITab* tab = chat ? chat->GetSelectedTab() : nullptr; tab && channel)
        tab->SetTarget(channel);
    FocusMessage();
}

// True means the command has been dealt with: SlashCheck then removes the word from the field, and
// Send stops without sending. False leaves the text alone, as for kind 0, a channel command
// without a selected tab, or a whisper command while the name field is already open.
bool CEdit::RunCommand(uint32_t kind) {
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat || !kind)
        return false;
    ChatClient::ITab* tab = chat->GetSelectedTab();
    if (const uint32_t channel = ChannelOfKind(kind)) {
        if (!tab)
            return false;
        tab->SetTargetType(channel);
        FocusMessage();
        return true;
    }
    if (kind == KIND_REPLY) {
        // Replying goes to the channel of the last whisper. If there is none, the player gets a
        // feedback line, and the command still counts as handled, so its word is not sent as chat.
        ChatClient::IChannel* reply = chat->GetLastWhisperChannel();
        if (reply && tab)
            tab->SetTarget(reply);
        else if (!reply)
            chat->AddChannelText(CHAT_CHANNEL_FEEDBACK, TextEncodeId(TEXT_NO_REPLY));
        FocusMessage();
        return true;
    }
    if (kind == KIND_WHISPER) {
        if (Whisper())
            return false;
        OpenWhisper();
        return true;
    }
    return false;
}

// Runs on each change of the message and acts as soon as a space follows the first word. If the
// field holds "/x hi" and /x is a known command, the space is at 2, the word is "/x" and the field
// is left with "hi". Unknown words stay as they are.
void CEdit::SlashCheck() {
    const FrameId field = Child(EDIT_CHILD_MESSAGE);
    const std::u16string text = FieldText(field, CTL_EDIT_MSG_GET_TEXT, EDIT_MESSAGE_CHARS);
    const size_t space = text.find(u' ');
    if (text.empty() || space == std::u16string::npos)
        return;
    const std::u16string word = text.substr(0, space);
    if (RunCommand(ChatCommandKind(word.c_str())))
        CtlEditSetText(field, text.substr(space + 1).c_str());
}

// Builds the text that goes out: each link character is replaced by the link's encoded text in
// square brackets. With X standing for a link whose text is abc, "see X" becomes "see [abc]", so
// the result can be longer than the field's own limit.
std::u16string CEdit::SendText() const {
    const std::u16string raw = FieldText(Child(EDIT_CHILD_MESSAGE), CTL_EDIT_MSG_GET_TEXT, EDIT_MESSAGE_CHARS);
    std::u16string out;
    for (char16_t c : raw) {
        if (!IsPrivateUse(c)) {
            out += c;
            continue;
        }
        // A private-use character that is no link of ours (pasted or typed)
        // becomes a space.
        const Link* const* link = m_links.Find(c);
        if (!link) {
            out += u' ';
            continue;
        }
        out += u'[';
        out += (*link)->text;
        out += u']';
    }
    return out;
}

// Sends on Enter, trying each destination in turn: a chat command, the general command handler,
// the open name field, then the selected channel. The first that takes the text ends the method.
// If none does, the player gets a feedback line with the reason.
void CEdit::Send() {
    ChatClient::IContext* chat = ChatClientContext();
    const FrameId field = Child(EDIT_CHILD_MESSAGE);
    // Focus is dropped before the empty check, so Enter in an empty field simply leaves the input
    // line.
    FrameKillFocus(field);
    if (!chat || FieldText(field, CTL_EDIT_MSG_GET_TEXT, EDIT_MESSAGE_CHARS).empty())
        return;
    // Both forms are read before the field is reset. SendText looks links up in m_links, and
    // DropLink takes them out once the edit reports their characters as removed. The history keeps
    // the display form, not the bracketed one.
    const std::u16string text = SendText();
    const std::u16string shown = FieldText(field, CTL_EDIT_MSG_GET_DISPLAY_TEXT, EDIT_MESSAGE_CHARS);
    chat->HistoryAdd(shown.c_str());
    CtlEditSetText(field, u"");
    // Catches a command typed without a following space, which SlashCheck never acts on. Here the
    // whole text has to be the command word.
    if (RunCommand(ChatCommandKind(text.c_str())))
        return;
    if (CommProcessTextForTarget(text.c_str()))
        return;
    if (const FrameId whisper = Whisper()) {
        // The name is copied out before the field is destroyed. Destroying it also ends the
        // whisper, so the next message goes to the tab's target again.
        const std::u16string name = FieldText(whisper, CTL_EDIT_MSG_GET_TEXT, EDIT_WHISPER_CHARS);
        FrameDestroy(whisper);
        chat->SendWhisper(name.c_str(), text.c_str());
        return;
    }
    const wchar* error = nullptr;
    // The channel object is checked afresh, since sending may have become impossible after it was
    // selected. Without an object, the message depends on which kind of channel the player is not
    // in.
    if (ChatClient::IChannel* channel = chat->GetSelectedTarget()) {
        if (channel->CanSend()) {
            channel->Send(text.c_str());
            return;
        }
        error = TextEncodeId(TEXT_CANNOT_SEND);
    } else {
        const uint32_t target = chat->GetSelectedTargetType();
        switch (target) {
            case CHAT_CHANNEL_GUILD:
                error = TextEncodeId(TEXT_NO_GUILD);
                break;
            case CHAT_CHANNEL_PARTY:
                error = TextEncodeId(TEXT_NO_PARTY);
                break;
            case CHAT_CHANNEL_SQUAD:
                error = TextEncodeId(TEXT_NO_SQUAD);
                break;
            case CHAT_CHANNEL_TEAM:
                error = TextEncodeId(TEXT_NO_TEAM);
                break;
            default:
                // Target types without a text of their own are logged and get a literal sentence,
                // so error is set on each path that reaches the feedback line.
                LogPrintf(LOG_ERROR, "GetErrorNoChannel: No case for channel %u", target);
                error = ConstChatLiteral(u"You are not a member of that channel.");
                break;
        }
    }
    chat->AddChannelText(CHAT_CHANNEL_FEEDBACK, error);
}

void CEdit::OpenWhisper() {
    FrameId whisper = Child(EDIT_CHILD_WHISPER);
    if (!whisper)
        whisper = CreateField(EDIT_CHILD_WHISPER, EDIT_WHISPER_CHARS);
    FrameSetFocus(whisper);
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->SetOption1();
    // With the name field present, Target answers whisper, so the label has to change, and a new
    // layout makes room for the field between the label and the message.
    UpdateLabel();
    FrameInvalidateLayout(ThisFrame());
}

// Keeps letters, digits, spaces and colons in the name. A last character outside that set also
// ends the name: typing a comma after "Ann" leaves "Ann" and moves the focus to the message.
void CEdit::FilterName() {
    const FrameId whisper = Child(EDIT_CHILD_WHISPER);
    const std::u16string text = FieldText(whisper, CTL_EDIT_MSG_GET_TEXT, EDIT_WHISPER_CHARS);
    auto kept = [](char16_t c) { return (c >= u'0' && c <= u'9') || CharIsLetter(c) || c == u' ' || c == u':'; };
    std::u16string filtered;
    for (char16_t c : text) {
        if (kept(c))
            filtered += c;
    }
    // The text is written back only if something was removed, so filtering an already filtered
    // name changes nothing, and a change reported by the write itself cannot go on for ever.
    if (filtered != text)
        CtlEditSetText(whisper, filtered.c_str());
    if (!text.empty() && !kept(text.back()))
        FocusMessage();
}

// Strips outer spaces and keeps inner ones. For "  Ann B " the first and last kept positions are 2
// and 6, so five characters remain, "Ann B". A name of spaces alone becomes empty, which Enter
// treats as closing the field.
void CEdit::TrimName() {
    const FrameId whisper = Child(EDIT_CHILD_WHISPER);
    const std::u16string text = FieldText(whisper, CTL_EDIT_MSG_GET_TEXT, EDIT_WHISPER_CHARS);
    const size_t first = text.find_first_not_of(u' ');
    const size_t last = text.find_last_not_of(u' ');
    const std::u16string trimmed = first == std::u16string::npos ? std::u16string() : text.substr(first, last - first + 1);
    CtlEditSetText(whisper, trimmed.c_str());
}

void CEdit::CycleTab(bool backwards) {
    ChatClient::IContext* chat = ChatClientContext();
    const uint32_t count = chat ? chat->GetTabCount() : 0;
    if (count <= 1)
        return;
    ChatClient::ITab* selected = chat->GetSelectedTab();
    uint32_t index = 0;
    while (index < count && chat->GetTab(index) != selected)
        ++index;
    // The selected tab is not in the list, so there is no position to step from; it is logged and
    // the selection stays.
    if (index == count) {
        LogPrintf(LOG_ERROR, "selectedIndex != MAX_UNSIGNED");
        return;
    }
    // Wraps at both ends. Count is added before subtracting because the index is unsigned: with 3
    // tabs, going back from 0 gives (0 + 3 - 1) % 3 = 2, and going forward from 2 gives 0.
    const uint32_t next = backwards ? (index + count - 1) % count : (index + 1) % count;
    if (ChatClient::ITab* tab = chat->GetTab(next))
        tab->Select();
}

// Takes text from elsewhere in the interface. Text that does not decode as a link is inserted as
// it is; a link is represented by one character, so it is deleted as a whole.
void CEdit::InputTextInserted(const wchar* text) {
    if (!text || !*text)
        return;
    const FrameId field = Child(EDIT_CHILD_MESSAGE);
    FocusMessage();
    DataLinkClient::IData* link = DataLinkDecode(text);
    if (!link) {
        FrameSendMsg(field, CTL_EDIT_MSG_INSERT_TEXT, text, 0);
        return;
    }
    const wchar c = CtlEditInsertImpostor(field, link->GetText());
    // Anything outside the private-use range means the edit gave no character for the link, so no
    // record is made and our reference to the data is released here.
    if (!IsPrivateUse(c)) {
        link->Release();
        return;
    }
    // The edit may hand out a character that still has a record. That record is freed first,
    // because overwriting the entry would leak it. From then on m_links owns the new one.
    DropLink(c);
    m_links.Set(c, new Link{text, link});
}

void CEdit::DropLink(wchar c) {
    Link** found = m_links.Find(c);
    // A removed private-use character that no link of ours stands for is
    // ignored.
    if (!found)
        return;
    // Find returns a pointer into the dictionary, so the record's address is copied out before the
    // entry is removed.
    Link* link = *found;
    m_links.Remove(c);
    if (link->link)
        link->link->Release();
    delete link;
}

// Tells the animation controller whether either field is in use, which feeds the input tween that
// the container fades by. The redraw is needed because the field backgrounds are drawn only while
// one of them has the focus.
void CEdit::FocusChanged() {
    const FrameId focus = FrameGetFocusFrame();
    const FrameId message = Child(EDIT_CHILD_MESSAGE), whisper = Child(EDIT_CHILD_WHISPER);
    // The fields' edits take the focus.
    const bool inField = focus && (FrameIsAncestor(message, focus) || FrameIsAncestor(whisper, focus));
    if (Ui::CController* anim = UiGetAnimController())
        anim->SetChatInputActive(inField);
    FrameInvalidateContent(ThisFrame());
}

void CEdit::MessageNotify(const FrameNotifyRec& rec) {
    ChatClient::IContext* chat = ChatClientContext();
    switch (rec.notifyId) {
        case FRAME_NOTIFY_DESTROYED:
            // The text is saved when the field goes, so that the next input line can pick it up in
            // Create. It is read from the notifying child itself, which still answers at this
            // point.
            if (chat && !m_fragmentSaved) {
                m_fragmentSaved = true;
                const std::u16string text = FieldText(rec.childId, CTL_EDIT_MSG_GET_TEXT, EDIT_MESSAGE_CHARS);
                chat->SetFragment(text.c_str());
            }
            break;
        case CTL_EDIT_NOTIFY_CHANGED:
            SlashCheck();
            break;
        case CTL_EDIT_NOTIFY_FOCUS_GAINED:
            FocusChanged();
            if (chat)
                chat->SetOption1();
            FrameSendMsg(rec.childId, CTL_EDIT_MSG_SET_HINT, u"", 0);
            break;
        case CTL_EDIT_NOTIFY_FOCUS_LOST:
            FocusChanged();
            break;
        case CTL_EDIT_NOTIFY_UP:
        case CTL_EDIT_NOTIFY_DOWN:
            if (chat) {
                const wchar* line = rec.notifyId == CTL_EDIT_NOTIFY_UP ? chat->HistoryOlder() : chat->HistoryNewer();
                // Null means there is no line in that direction, and the field keeps what it has.
                if (line)
                    CtlEditSetText(rec.childId, line);
            }
            break;
        case CTL_EDIT_NOTIFY_ENTER:
            Send();
            break;
        case CTL_EDIT_NOTIFY_ESCAPE:
            // Escape abandons the whole message: the text, the focus and a name field that may be
            // open.
            CtlEditSetText(rec.childId, u"");
            FrameKillFocus(rec.childId);
            DestroyChild(ThisFrame(), EDIT_CHILD_WHISPER);
            break;
        case CTL_EDIT_NOTIFY_TAB:
            // With a name field open, Tab moves between the two fields, as WhisperNotify does in
            // the other direction. Without one it steps through the chat tabs, backwards while key
            // 2 is held.
            if (const FrameId whisper = Whisper())
                FrameSetFocus(whisper);
            else
                CycleTab(FrameIsKeyDown(2));
            break;
        case CTL_EDIT_NOTIFY_IMPOSTOR_REMOVED:
            DropLink(static_cast<wchar>(rec.value));
            break;
        default:
            break;
    }
}

void CEdit::WhisperNotify(const FrameNotifyRec& rec) {
    switch (rec.notifyId) {
        case FRAME_NOTIFY_DESTROYED:
            // Whisper ignores a field that is being destroyed, so the label already falls back to
            // the tab's target and the message field gets the freed width.
            UpdateLabel();
            FrameInvalidateLayout(ThisFrame());
            break;
        case CTL_EDIT_NOTIFY_CHANGED:
            FilterName();
            break;
        case CTL_EDIT_NOTIFY_FOCUS_GAINED:
            FocusChanged();
            if (ChatClient::IContext* chat = ChatClientContext())
                chat->SetOption1();
            break;
        case CTL_EDIT_NOTIFY_FOCUS_LOST:
            FocusChanged();
            // Spaces are trimmed on leaving and not while typing, because FilterName has to allow
            // a space that more of the name will follow.
            TrimName();
            break;
        case CTL_EDIT_NOTIFY_ENTER:
            // Enter on an empty name closes the field and so cancels the whisper.
            if (FieldText(rec.childId, CTL_EDIT_MSG_GET_TEXT, EDIT_WHISPER_CHARS).empty())
                FrameDestroy(rec.childId);
            break;
        case CTL_EDIT_NOTIFY_ESCAPE:
            FrameDestroy(rec.childId);
            FocusMessage();
            break;
        case CTL_EDIT_NOTIFY_TAB:
            FocusMessage();
            break;
        default:
            break;
    }
}

// Places from the left: the label, the name field at a fixed width of 80 if one is open, and the
// message in what remains. Each step uses up margin, so the message has to come last.
void CEdit::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    FramePlaceInMargins(Child(EDIT_CHILD_LABEL), 0x86, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
    if (const FrameId whisper = Whisper()) {
        FrameMarginsParams params = {};
        params.inputMask = FrameMarginsParams::INPUT_WIDTH;
        params.width = 80.0f;
        FramePlaceInMargins(whisper, 0x86, &margins, &params);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
    }
    FramePlaceInMargins(Child(EDIT_CHILD_MESSAGE), 0x22, &margins, nullptr);
    if (const FrameId menu = Child(EDIT_CHILD_TARGET_MENU)) {
        const Vec2 size = FrameGetNativeSize(menu);
        const Vec2 label = FrameGetPosition(Child(EDIT_CHILD_LABEL));
        // The open menu starts at the label's left edge and sits directly on top of it, since y
        // grows upwards. It is placed again with each layout, because the label's width and
        // position may have changed.
        FrameSetPlacement(menu, {label.x, label.y + FrameGetSize(Child(EDIT_CHILD_LABEL)).y}, size);
    }
    // The owner is told after the fields are placed, because the container puts its notice at the
    // position GetFieldPosition returns.
    if (IEditNotify* owner = static_cast<IEditNotify*>(GetNotify()))
        owner->LayoutChanged();
    FrameInvalidateContent(ThisFrame());
}

void CEdit::BuildContent() {
    const FrameId focus = FrameGetFocusFrame();
    const FrameId message = Child(EDIT_CHILD_MESSAGE);
    const FrameId whisper = Whisper();
    // Field backgrounds appear only while one of the two fields has the focus, and then behind
    // both of them if both exist. They use the target's channel colour, like the label.
    if (!focus || !(FrameIsAncestor(message, focus) || FrameIsAncestor(whisper, focus)))
        return;
    ChatClient::IChannel* channel = nullptr;
    const uint32_t colour = ChatColorDesaturate(ChatChannelColor(Target(&channel)), 0.8f, 128);
    for (FrameId field : {whisper, message}) {
        if (!field)
            continue;
        const Vec2 pos = FrameGetPosition(field);
        const Vec2 size = FrameGetSize(field);
        WidgetDrawSolid(ThisFrame(), colour, {pos.x, pos.y, pos.x + size.x, pos.y + size.y}, 0);
    }
}

void CEdit::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            BuildContent();
            break;
        case FRAME_MSG_KEY_DOWN:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>()) {
                if (key->key == KEY_SLASH || key->key == KEY_ENTER) {
                    FocusMessage();
                } else if (key->key == KEY_REPLY) {
                    FocusMessage();
                    // The key does the same as the typed reply command, including the feedback
                    // line if nobody has whispered yet.
                    RunCommand(KIND_REPLY);
                }
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>()) {
                if (rec->childCode == EDIT_CHILD_MESSAGE) {
                    MessageNotify(*rec);
                } else if (rec->childCode == EDIT_CHILD_WHISPER) {
                    WhisperNotify(*rec);
                } else if (rec->childCode == EDIT_CHILD_LABEL) {
                    if (rec->notifyId == CTL_TEXT_BTN_NOTIFY_CLICKED) {
                        // A menu left open is removed first, so a click always leaves one freshly
                        // built menu. Its entries are fixed when it is created, so rebuilding it
                        // is what brings in new whisper channels.
                        DestroyChild(ThisFrame(), EDIT_CHILD_TARGET_MENU);
                        FrameCreate(ThisFrame(), 0x95, EDIT_CHILD_TARGET_MENU, UiChatTargetMenuProc,
                                    static_cast<ITargetMenuNotify*>(this));
                        FrameInvalidateLayout(ThisFrame());
                    } else if (const auto* hover = static_cast<const CtlTextBtnHover*>(rec->data);
                               rec->notifyId == CTL_TEXT_BTN_NOTIFY_HOVER && hover && hover->over) {
                        // The notification's data is cast before its id is known, but it is read
                        // only after the id has proved to be the hover one.
                        CtlDialogCreateDefault(rec->childId, 0, 0, CtlTextProc, TextEncodeId(TEXT_LABEL_TOOLTIP));
                    }
                }
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

// The name field is not counted. When it opens, its 80 and the gap come out of the message field's
// share, and the line keeps its own size.
int32_t CEdit::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const Vec2 label = FrameGetNativeSize(Child(EDIT_CHILD_LABEL));
    const Vec2 field = FrameGetNativeSize(Child(EDIT_CHILD_MESSAGE));
    *rec->nativeSize = {label.x + 5.0f + field.x, std::max(label.y, field.y)};
    return 0;
}

}  // namespace Ui::Chat

int32_t UiChatEditProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Chat::CEdit::Proc(hdr, p1, p2);
}

int32_t UiChatTargetMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Chat::CTargetMenu::Proc(hdr, p1, p2);
}

int32_t UiChatMenuEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Chat::CMenuEntry::Proc(hdr, p1, p2);
}
