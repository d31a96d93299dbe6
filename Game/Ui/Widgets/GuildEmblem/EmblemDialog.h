#pragma once
// The emblem editor: the represented guild's emblem as a background and a
// foreground image, three palette colours and flag bits, chosen from two
// thumbnail grids and a colour picker and shown in a preview; apply sends
// the whole emblem to the guild.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Content {
struct CColorDef;
struct CEmblemImage;
struct CEmblemImageListDef;
}  // namespace Content

namespace Ui::EmblemDialog {

constexpr uint32_t EMBLEM_DIALOG_ID = 10;
constexpr uint32_t EMBLEM_COLORS = 3;

enum : int32_t {
    EMBLEM_DIALOG_CHILD_BACKGROUNDS = 0,
    EMBLEM_DIALOG_CHILD_CLOSE = 1,
    EMBLEM_DIALOG_CHILD_APPLY = 2,
    EMBLEM_DIALOG_CHILD_COLORS = 3,
    EMBLEM_DIALOG_CHILD_FOREGROUNDS = 4,
    EMBLEM_DIALOG_CHILD_PREVIEW = 5,
};

// The emblem as the editor holds it.
struct EmblemState {
    uint32_t backgroundIndex = 0;
    uint32_t foregroundIndex = 0;
    const Content::CColorDef* colors[EMBLEM_COLORS] = {};
    uint32_t flags = 0;
};

class IEmblemGridNotify {
public:
    virtual void GetColors(const Content::CColorDef** out, uint32_t count) = 0;
    virtual void OnImageSelected(bool isBackground, uint32_t index) = 0;

protected:
    ~IEmblemGridNotify() = default;
};

class IEmblemColorPickerNotify {
public:
    virtual void OnColorChanged(const Content::CColorDef* color, uint32_t slot) = 0;
    virtual void GetColors(const Content::CColorDef** out, uint32_t count) = 0;

protected:
    ~IEmblemColorPickerNotify() = default;
};

class IEmblemPreviewNotify {
public:
    virtual void OnFlagToggled(uint32_t bits) = 0;

protected:
    ~IEmblemPreviewNotify() = default;
};

class CEmblemDialogFrame final : public TCtlInstance<CEmblemDialogFrame>,
                                 public IEmblemGridNotify,
                                 public IEmblemColorPickerNotify,
                                 public IEmblemPreviewNotify,
                                 public CharClient::IPlayerNotify,
                                 public Ui::CDialogBase {
public:
    CEmblemDialogFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void GetColors(const Content::CColorDef** out, uint32_t count) override;
    void OnImageSelected(bool isBackground, uint32_t index) override;
    void OnColorChanged(const Content::CColorDef* color, uint32_t slot) override;
    void OnFlagToggled(uint32_t bits) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;

    const EmblemState& GetState() const { return m_state; }
    // False when a list the editor chooses from is empty.
    bool CanApply() const { return m_canApply; }

private:
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
    void StartState();
    void UpdatePreview();
    void Apply();

    EmblemState m_state;
    CharClient::CPlayer* m_player = nullptr;
    bool m_canApply = true;
};

// The dialog's page proc.
int32_t EmblemDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::EmblemDialog
