#pragma once
// The profession step of character creation: a grid of eight profession
// icons. The chosen profession goes to the creation module, the stage moves
// to that profession's scene (keeping the play time) and a panel shows the
// profession's name and description.

#include "Core/Basics/SpringDamper.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

namespace Ui::CharCreate {

class IProfSelectionFrameNotify {
public:
    virtual void OnIconSelected(uint32_t profession, bool doubleClick) = 0;

protected:
    ~IProfSelectionFrameNotify() = default;
};

class IProfSelectionFrame {
public:
    virtual void SetProfession(uint32_t profession) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~IProfSelectionFrame() = default;
};

// One profession icon; its highlight grows the icon while selected.
class CProfSelectionFrame final : public TFrame<CProfSelectionFrame, IProfSelectionFrame> {
public:
    void SetProfession(uint32_t profession) override { m_profession = profession; }
    void SetSelected(bool selected) override;
    bool IsSelected() const { return m_selected; }
    const CSpringDamper& GetHighlight() const { return m_highlight; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Draw(const FrameBuildContentRec& rec);
    void OpenTooltip();

    bool m_selected = false;
    uint32_t m_profession = 10;
    CSpringDamper m_highlight{0.025f, 0.0f, 0.0f, 0.0f};
};

class IProfessionSelectorNotify {
public:
    virtual void OnProfessionSelected(uint32_t profession, bool doubleClick) = 0;
    virtual void RefreshStageToken() = 0;

protected:
    ~IProfessionSelectorNotify() = default;
};

class IProfessionSelector {
protected:
    ~IProfessionSelector() = default;
};

// The icons of professions 1 to 8 (child code = profession), four columns
// of two.
class CProfessionSelector final : public TFrame<CProfessionSelector, IProfessionSelector>,
                                  public IProfSelectionFrameNotify {
public:
    void OnIconSelected(uint32_t profession, bool doubleClick) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    IProfessionSelectorNotify* Notify() const { return static_cast<IProfessionSelectorNotify*>(GetNotify()); }
    CProfSelectionFrame* Icon(uint32_t profession) const;
    void Layout(const FrameLayoutRec& rec);
};

class IDescription {
public:
    // The texts of the module's current profession.
    virtual void Refresh() = 0;

protected:
    ~IDescription() = default;
};

// The profession's name above its description.
class CDescription final : public TFrame<CDescription, IDescription> {
public:
    void Refresh() override;
    // By profession: the plate behind the name.
    const CStepPlates& GetPlates() const { return m_plates.Get(); }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    CSpringDamper m_fade{0.1f, 0.0f, 0.0f, 0.0f};
    CSharedStepPlates m_plates;
};

class ICharCreateProfession {
protected:
    ~ICharCreateProfession() = default;
};

class CCharCreateProfession final : public TFrame<CCharCreateProfession, ICharCreateProfession>,
                                    public IProfessionSelectorNotify {
public:
    void OnProfessionSelected(uint32_t profession, bool doubleClick) override;
    void RefreshStageToken() override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharCreateSceneNotify* Scene() const { return static_cast<ICharCreateSceneNotify*>(GetNotify()); }
    Cinema::IScene* Stage() const;
};

}  // namespace Ui::CharCreate
