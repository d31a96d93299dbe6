#pragma once
// The appearance step of character creation: hosts the appearance editor,
// forwarding its reads and writes to the creation module and each changed
// appearance value to the scene, with two buttons that switch how the
// scene shows the preview.

#include "Game/Ui/Widgets/CharAppearance/CaEditor.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

namespace Ui {

class ICharCreateAppearance {
public:
    // The editor's Rebuild; the scene calls it when the step is entered.
    virtual void RebuildEditor() = 0;
    virtual uint32_t GetViewFlag() const = 0;
    // Each rebuilds the editor when the value differs from the last one.
    virtual void SetProfession(uint32_t profession) = 0;
    virtual void SetAppearanceKey(uint64_t key) = 0;

protected:
    ~ICharCreateAppearance() = default;
};

namespace CharCreate {

// Children: 0 the editor, 1 the preview toggle button, 2 the view button.
class CCharCreateAppearance final : public TFrame<CCharCreateAppearance, ICharCreateAppearance>,
                                    public ICharAppearanceNotify {
public:
    void RebuildEditor() override;
    uint32_t GetViewFlag() const override { return m_viewFlag; }
    void SetProfession(uint32_t profession) override;
    void SetAppearanceKey(uint64_t key) override;

    uint32_t GetRace() override;
    uint32_t GetSex() override;
    void GetAppearanceData(uint8_t* data) override;
    void GetEquipTokens(TFArray<uint64_t>* tokens) override;
    uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) override;
    void SetEquipColor(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) override;
    void SetAppearanceValue(uint32_t index, uint8_t value) override;
    void SetAppearanceMode(uint32_t flag) override;
    void SetDyeMode(uint32_t flag) override;
    void OnViewFlagChanged() override;

    uint32_t GetPreviewToggle() const { return m_previewToggle; }
    CharAppearance::CCharAppearance* Editor() const;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharCreateSceneNotify* Scene() const { return static_cast<ICharCreateSceneNotify*>(GetNotify()); }
    void Layout(const RectF& content);

    uint32_t m_viewFlag = 0;
    uint32_t m_profession = 10;
    uint64_t m_key = 0;
    uint32_t m_previewToggle = 1;
};

}  // namespace CharCreate
}  // namespace Ui
