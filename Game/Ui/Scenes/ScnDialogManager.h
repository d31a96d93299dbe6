#pragma once
// The scene side of the dialog manager: while its scene is shown it is the
// dialog manager service's command target and opens each dialog as the
// scene frame's child (first child code + dialog id), places it, closes it,
// lays the scene's dialogs out again, and turns the gameplay hotkeys into
// dialog toggles.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

// The bug report's dialog id, beyond DIALOGS.
constexpr uint32_t DIALOG_BUG_REPORT = 54;

namespace Ui {

class CDialogManager final : public IDialogMgrCommand, public IAnchorPointNotify {
public:
    // Becomes the service's command target.
    CDialogManager();
    ~CDialogManager() override;
    CDialogManager(const CDialogManager&) = delete;
    CDialogManager& operator=(const CDialogManager&) = delete;

    // The scene frame and its reserved child codes [first, term).
    void Init(uint32_t sceneFrameId, int32_t firstChildCode, int32_t termChildCode, int32_t leaveButtonOrder);
    void Layout(const RectF& sceneRect);
    void RegisterKeys();
    // 1 when the key was one of the hotkeys and was handled.
    uint32_t HandleKey(uint32_t keyId);

#define UI_DIALOG_DECLARE(ret, name, params, args, gate, kind) ret name params override;
    UI_DIALOG_COMMANDS(UI_DIALOG_DECLARE)
#undef UI_DIALOG_DECLARE

    void OnAnchorPointsChanged(const AnchorPoint& point, uint32_t id) override;

private:
    FrameId Dialog(uint32_t dialog) const;
    int32_t Code(uint32_t dialog) const { return m_firstChildCode + static_cast<int32_t>(dialog); }
    bool IsNotOpen(uint32_t dialog) const;
    FrameId Make(uint32_t dialog, uint32_t styles, FrameParam param, uint32_t pageStyles = 0);
    FrameId MakeOrToggle(uint32_t dialog, uint32_t styles, FrameParam param);
    void Centre(FrameId frame) const;
    // At its native size measured for the scene's size, centred.
    void CentreMeasured(FrameId frame) const;
    void PlaceAtNativeSize(FrameId frame, float x0, float y0) const;
    void CloseOld(uint32_t dialog) const;
    void DestroyOld(uint32_t dialog) const;
    void* PageObject(uint32_t dialog) const;

    RectF m_sceneRect = {0.0f, 0.0f, 1.0f, 1.0f};
    int32_t m_firstChildCode = 0;
    int32_t m_leaveButtonOrder = 0;
    uint32_t m_sceneFrameId = 0;
};

}  // namespace Ui
