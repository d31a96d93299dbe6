#pragma once
// The race and sex steps of character creation: the player points at the
// characters standing on the stage. Each step lays invisible hit areas over
// the stage actors every frame, tells the stage which actor is hovered
// ("RaceGenderH") and which is chosen ("RaceGenderS"), and writes the choice
// into the creation module. The race step shows the race's name and
// description; the sex step the chosen sex's name.

#include "Core/Basics/SpringDamper.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

namespace Ui::CharCreate {

class IRaceDesc {
public:
    // The texts of the module's current race.
    virtual void Refresh() = 0;

protected:
    ~IRaceDesc() = default;
};

// The race's name above its description.
class CRaceDesc final : public TFrame<CRaceDesc, IRaceDesc> {
public:
    void Refresh() override;
    const CSpringDamper& GetFade() const { return m_fade; }
    // By race: the backdrop behind the panel and the plate behind the name.
    const CStepPlates& GetBackdrops() const { return m_backdrops; }
    const CStepPlates& GetPlates() const { return m_plates.Get(); }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Draw(const FrameBuildContentRec& rec);

    CSpringDamper m_fade{0.1f, 0.0f, 0.0f, 0.0f};
    CStepPlates m_backdrops;
    CSharedStepPlates m_plates;
};

class ICharCreateRace {
protected:
    ~ICharCreateRace() = default;
};

class CCharCreateRace final : public TFrame<CCharCreateRace, ICharCreateRace>, public ISelectionFrameNotify {
public:
    void OnHover(int32_t childCode, bool over) override;
    void OnMouseMove(int32_t childCode, FrameParam value) override;
    void OnSelect(int32_t childCode, bool doubleClick) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharCreateSceneNotify* Scene() const { return static_cast<ICharCreateSceneNotify*>(GetNotify()); }
    Cinema::IScene* Stage() const;
    void PlaceHitAreas();
};

class ICharCreateSex {
protected:
    ~ICharCreateSex() = default;
};

class CCharCreateSex final : public TFrame<CCharCreateSex, ICharCreateSex>, public ISelectionFrameNotify {
public:
    void OnHover(int32_t childCode, bool over) override;
    void OnMouseMove(int32_t childCode, FrameParam value) override;
    void OnSelect(int32_t childCode, bool doubleClick) override;

    const CSpringDamper& GetFade() const { return m_fade; }
    // By race: the plate behind the sex's name.
    const CStepPlates& GetPlates() const { return m_plates.Get(); }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharCreateSceneNotify* Scene() const { return static_cast<ICharCreateSceneNotify*>(GetNotify()); }
    Cinema::IScene* Stage() const;
    void RefreshText();
    void Advance(float seconds);
    void Draw();
    void Layout(const FrameLayoutRec& rec);

    bool m_chosen = true;
    CSpringDamper m_fade{0.1f, 0.0f, 0.0f, 0.0f};
    CSharedStepPlates m_plates;
};

}  // namespace Ui::CharCreate
