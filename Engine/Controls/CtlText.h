/*
 * Declares how other code talks to the text control: message ids with their records for requests,
 * and notification ids with their records for events. ICtlText offers the same operations as the
 * messages, ICtlTextNotify receives the events, and CCtlText implements the control on top of
 * TFrame. The free functions at the end send the common messages to a frame that runs CtlTextProc.
 */
#pragma once
// The text control: shows one coded text (decoded asynchronously) or raw
// text with its markup; inline images become image controls and each line
// piece of a link a text button. Link clicks and hovering, the decoded text
// (for editing, on request) and its arrival go to the owner's
// ICtlTextNotify, or without one to the parent frame. Notification records
// whose address is the value travel in the notification's data.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Frame/Frame.h"

class CIGrMaterial;

// Requests to the control, unpacked by ControlMessage. The numbers are the interface to the
// senders, so existing ones must keep their value; 85 is not assigned here.
enum : uint32_t {
    CTL_TEXT_MSG_GET_LINK_RECT = 71,
    CTL_TEXT_MSG_GET_LINK_TEXT = 72,
    CTL_TEXT_MSG_GET_TEXT_STYLE = 73,
    CTL_TEXT_MSG_GET_DECODED_TEXT = 74,
    CTL_TEXT_MSG_GET_PLAIN_TEXT = 75,
    CTL_TEXT_MSG_GET_CODED_TEXT = 76,
    CTL_TEXT_MSG_REDECODE = 77,
    CTL_TEXT_MSG_SET_LINK_COLOR = 78,
    CTL_TEXT_MSG_SET_LINK_FORMAT = 79,
    CTL_TEXT_MSG_SET_LINK_HOVER_COLOR = 80,
    CTL_TEXT_MSG_SET_TEXT_COLOR = 81,
    CTL_TEXT_MSG_SET_FILTER_DECODED = 82,
    CTL_TEXT_MSG_SET_TEXT_FORMAT = 83,
    CTL_TEXT_MSG_SET_MATERIAL = 84,
    CTL_TEXT_MSG_SET_STEREO_DEPTH = 86,
    CTL_TEXT_MSG_SET_TEXT_STYLE = 87,
    CTL_TEXT_MSG_SET_CODED_TEXT = 88,
    CTL_TEXT_MSG_SET_RAW_TEXT = 89,
    CTL_TEXT_MSG_SET_CODED_TEXT_WITH_IMAGES = 90,
};
// Sent to the parent frame only if the control has no notify object; each one matches a method of
// ICtlTextNotify.
enum : uint32_t {
    CTL_TEXT_NOTIFY_LINK_ACTIVATED = 3,
    CTL_TEXT_NOTIFY_LINK_HOVER = 4,
    CTL_TEXT_NOTIFY_FILTER_TEXT = 5,
    CTL_TEXT_NOTIFY_DECODED = 6,
};
// Frame style bits. The no-markup bit is read once at creation, so changing it later has no
// effect, while the other two are looked up again for each snippet.
enum : uint32_t {
    CTL_TEXT_STYLE_CENTER = 0x100,
    CTL_TEXT_STYLE_NO_MARKUP = 0x200,
    CTL_TEXT_STYLE_SINGLE_LINE = 0x400,
};
// Child codes of the control's children.
enum : int32_t {
    // ChildNotify and FirstLinkPiece pick children by these codes. Many children share one code;
    // the link id in their user data tells the links apart.
    CTL_TEXT_CHILD_IMAGE = 0,
    CTL_TEXT_CHILD_LINK_IMAGE = 1,
    CTL_TEXT_CHILD_LINK_PIECE = 2,
};

struct CtlTextLinkActivated {
    int32_t linkId;
    uint32_t button;
};
// The last three values describe one piece, not the whole link, so moving between two lines of a
// wrapped link concerns two different pieces. The piece frame is destroyed at the next layout, so
// its id should not be kept.
struct CtlTextLinkHover {
    int32_t linkId;
    uint32_t over;
    FrameId piece;
    uint32_t zero;
};
// The capacity belongs to the buffer that is passed separately in the message's second parameter.
struct CtlTextLinkTextQuery {
    int32_t linkId;
    uint32_t capacity;
};
// Material data of the text models (handed to the text layout).
struct CtlTextMaterial {
    // Borrowed, not copied: the bytes must stay valid for as long as the control has this
    // material. Null removes the material, and a non-null pointer needs a byte count above zero.
    const void* material;
    uint32_t materialByteCount;
    // Copied into the control and compared value by value, so unchanged parameters cause no
    // update.
    float params[4];
};
// The filename array must have imageCount entries, and is read only during the call. A null array
// means no images.
struct CtlTextWithImages {
    const wchar* codedText;
    uint32_t imageCount;
    const wchar* const* imageFilenames;
};

// Implemented by the owner of the control. The childCode argument is the control's own code within
// its parent, so one object can serve several controls. The records passed in are locals of the
// caller and end with the call.
class ICtlTextNotify {
public:
    virtual void OnLinkActivated(int32_t childCode, const CtlTextLinkActivated* link) = 0;
    virtual void OnLinkHover(int32_t childCode, const CtlTextLinkHover* hover) = 0;
    // The owner edits the array in place, and its content becomes the shown text. Called only
    // while the filter flag is set.
    virtual void OnFilterDecodedText(int32_t childCode, TFArray<wchar>* text) = 0;
    virtual void OnTextDecoded(int32_t childCode, uint32_t userValue) = 0;

protected:
    // Protected and not virtual, so the object cannot be deleted through this interface; the
    // control does not own it.
    ~ICtlTextNotify() = default;
};

// Direct counterpart of the messages. Getters fill what the caller supplies, and the link getters
// find something only after a layout has created the link pieces.
class ICtlText {
public:
    virtual void GetLinkRect(int32_t linkId, RectF* rect) = 0;
    virtual void GetLinkText(const CtlTextLinkTextQuery* query, wchar* buffer) = 0;
    virtual void GetTextStyle(int32_t* style) = 0;
    virtual void GetDecodedText(TFArray<wchar>* text) = 0;
    virtual void GetCodedText(TFArray<wchar>* text) = 0;
    virtual void GetPlainText(TFArray<wchar>* text) = 0;
    virtual void Redecode() = 0;
    virtual void SetLinkColor(uint32_t color) = 0;
    virtual void SetLinkHoverColor(uint32_t color) = 0;
    virtual void SetLinkFormat(uint32_t format) = 0;
    virtual void SetTextColor(uint32_t color) = 0;
    virtual void SetFilterDecoded(uint32_t filter) = 0;
    virtual void SetTextFormat(uint32_t format) = 0;
    virtual void SetTextMaterial(const CtlTextMaterial* material) = 0;
    virtual void SetStereoDepth(float depth) = 0;
    virtual void SetTextStyle(int32_t style) = 0;
    virtual void SetCodedText(const wchar* codedText) = 0;
    virtual void SetRawText(const wchar* rawText) = 0;
    virtual void SetCodedTextWithImages(const CtlTextWithImages* text) = 0;

protected:
    ~ICtlText() = default;
};

namespace CtlText {

// One text control. Messages enter through the Proc inherited from TFrame. The shown text is the
// source of everything visible, and the child frames are derived from it at each layout, so state
// that must last belongs in the members here and not in the children.
class CCtlText final : public TFrame<CCtlText, ICtlText> {
public:
    CCtlText();
    ~CCtlText();

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void GetLinkRect(int32_t linkId, RectF* rect) override;
    void GetLinkText(const CtlTextLinkTextQuery* query, wchar* buffer) override;
    void GetTextStyle(int32_t* style) override;
    void GetDecodedText(TFArray<wchar>* text) override;
    void GetCodedText(TFArray<wchar>* text) override;
    void GetPlainText(TFArray<wchar>* text) override;
    void Redecode() override;
    void SetLinkColor(uint32_t color) override;
    void SetLinkHoverColor(uint32_t color) override;
    void SetLinkFormat(uint32_t format) override;
    void SetTextColor(uint32_t color) override;
    void SetFilterDecoded(uint32_t filter) override;
    void SetTextFormat(uint32_t format) override;
    uint32_t GetTextFormat() const { return m_baseState.textFormat; }
    void SetTextMaterial(const CtlTextMaterial* material) override;
    void SetStereoDepth(float depth) override;
    void SetTextStyle(int32_t style) override;
    void SetCodedText(const wchar* codedText) override;
    void SetRawText(const wchar* rawText) override;
    void SetCodedTextWithImages(const CtlTextWithImages* text) override;

    // Used by the markup callbacks.
    const CtlTextRenderState& BaseState() const { return m_baseState; }
    uint32_t LayoutFlags() const;
    int32_t TextStyle() const { return m_textStyle; }
    uint32_t ImageCount() const { return m_images.Count(); }
    // Callers check the index against ImageCount first, as ImageFrame does. The result may be null
    // for an image that failed to load, and the control keeps ownership.
    CIGrMaterial* Image(uint32_t index) const { return m_images[index]; }
    const void* Material() const { return m_material; }
    uint32_t MaterialByteCount() const { return m_materialByteCount; }
    const float* MaterialParams() const { return m_materialParams; }
    float StereoDepth() const { return m_stereoDepth; }

private:
    void ReleaseImages();
    void StartDecode(uint32_t userValue);
    void FilterStep();
    void TextArrived(const FrameTextMsgRec* msg);
    void Reload(uint32_t userValue);
    void ChildNotify(const FrameNotifyRec* rec);
    void LinkActivated(int32_t linkId, uint32_t button);
    void InvalidateAll();
    // Runs the markup pass over the shown text; false while pending.
    bool Pass(const RectF& rect, CtlTextImageFunc imageFunc, CtlTextSnippetFunc snippetFunc, RectF* unionRect);
    FrameId FirstLinkPiece(int32_t linkId, bool needRect) const;

    // The cast is unchecked, so the notify object attached to this frame has to be an
    // ICtlTextNotify. Null means that events go to the parent frame.
    ICtlTextNotify* Notify() const { return static_cast<ICtlTextNotify*>(GetNotify()); }
    const wchar* Shown() const;

    // Holds the coded text next to the shown one, which is what makes a reload or a redecode
    // possible without the owner.
    Ctl::CTextStore m_text;
    // Nonzero if the owner wants to edit each finished text before it is shown.
    uint32_t m_filterDecoded = 0;
    // Starting state of every markup pass; the callbacks receive the state that applies to their
    // snippet, for example inside a link.
    CtlTextRenderState m_baseState;
    // Owned material handles, indexed as in the image tags; null entries keep the place of failed
    // images.
    TFArray<CIGrMaterial*> m_images;
    uint32_t m_materialByteCount = 0;
    const void* m_material = nullptr;
    // Kept even while no material is set, and sent once content is built with one.
    float m_materialParams[4] = {};
    float m_stereoDepth = 0.0f;
    int32_t m_textStyle = -1;
};

}  // namespace CtlText

// The text control's frame proc.
int32_t CtlTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// These return the result of the message; a null text or array sends nothing and gives 0. The text
// set here is coded, so it appears only after its decode has finished.
int32_t CtlTextSetText(FrameId frameId, const wchar* codedText);
int32_t CtlTextSetRawText(FrameId frameId, const wchar* rawText);
int32_t CtlTextSetStyle(FrameId frameId, int32_t style);
int32_t CtlTextGetDecodedText(FrameId frameId, TFArray<wchar>* decodedText);
int32_t CtlTextGetPlainText(FrameId frameId, TFArray<wchar>* decodedText);
int32_t CtlTextRedecode(FrameId frameId);
int32_t CtlTextSetStereoDepth(FrameId frameId, float depth);
int32_t CtlTextSetMaterial(FrameId frameId, const void* material, uint32_t materialByteCount, const float* params4);
