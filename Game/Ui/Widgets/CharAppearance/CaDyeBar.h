#pragma once
// The appearance editor's dye bar: a main dyes button and one button per
// dyeable piece of the starting armour, laid along the same arc as the
// option-group bars. The armour pieces are known by their composite data:
// its type gives the equipment slot they are dyed in and their label.

#include "Core/Basics/SpringDamper.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharAppearance/CaGroupBar.h"

struct CpsEntry;

namespace Ui::CharAppearance {

constexpr uint32_t APPEARANCE_DYE_CHANNELS = 4;
// The label of the dyes button (no piece).
constexpr uint32_t APPEARANCE_DYES_LABEL = 47673;
// The dyes button's icon, a main button's 256 x 128.
constexpr uint32_t APPEARANCE_DYES_ICON = 24988;

// An armour piece by its composite type.
struct AppearancePiece {
    uint32_t equipSlot;
    uint32_t labelText;
    // Which of the six piece icons.
    uint32_t icon;
};

// The piece of a composite type 8 to 14; false (logged) for any other.
bool AppearancePieceOfType(uint32_t compositeType, AppearancePiece* out);
// The composite data of a token under a race token and its piece; null
// (logged) when the token has no data or its type is no piece.
const CpsEntry* AppearanceFindPiece(uint64_t raceToken, uint64_t token, AppearancePiece* out);
// Bit c set for each dye channel c the composite data dyes.
uint32_t AppearanceDyeChannels(const CpsEntry* entry);

class ICharAppearanceDyeButtonNotify {
public:
    virtual void OnDyeButtonClicked(int32_t childCode) = 0;
    virtual uint64_t GetRaceToken() = 0;

protected:
    ~ICharAppearanceDyeButtonNotify() = default;
};

class ICharAppearanceDyeButton {
public:
    virtual uint64_t GetToken() const = 0;
    virtual bool IsMainButton() const = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void SetToken(uint64_t token) = 0;

protected:
    ~ICharAppearanceDyeButton() = default;
};

class CCharAppearanceDyeButton final : public TFrame<CCharAppearanceDyeButton, ICharAppearanceDyeButton> {
public:
    uint64_t GetToken() const override { return m_token; }
    bool IsMainButton() const override { return m_token == 0; }
    void SetSelected(bool selected) override;
    void SetToken(uint64_t token) override;
    bool IsSelected() const { return m_selected; }
    // The piece's icon (an art file id), 0 for none.
    uint32_t GetIconArt() const { return m_iconArt; }

    void Create(const FrameParam* createParam);
    void Teardown() { m_look.Detach(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    uint64_t m_token = 0;
    bool m_selected = false;
    // The piece's name, once its composite data is known.
    uint32_t m_labelText = 0;
    uint32_t m_iconArt = 0;
    CArcButtonLook m_look;
};

// The editor as the dye bar sees it.
class ICharAppearanceDyeBarNotify {
public:
    virtual void GetEquipTokens(TFArray<uint64_t>* tokens) = 0;
    // The token composite data is looked up under.
    virtual uint64_t GetRaceToken() = 0;
    // A piece's token, or 0 for the main button.
    virtual void OnDyeSelected(uint64_t token) = 0;

protected:
    ~ICharAppearanceDyeBarNotify() = default;
};

class ICharAppearanceDyeBar {
public:
    virtual void Rebuild() = 0;
    virtual uint64_t GetSelectedToken() const = 0;
    virtual double PlaceOnArc(double a) = 0;
    virtual void Expand(bool flag) = 0;
    virtual void Collapse(bool flag) = 0;

protected:
    ~ICharAppearanceDyeBar() = default;
};

// Children: 1 the main button, 2 on the piece buttons in equipment order.
class CCharAppearanceDyeBar final : public TFrame<CCharAppearanceDyeBar, ICharAppearanceDyeBar>,
                                    public ICharAppearanceDyeButtonNotify {
public:
    void Rebuild() override;
    uint64_t GetSelectedToken() const override { return m_selectedToken; }
    double PlaceOnArc(double a) override;
    void Expand(bool flag) override;
    void Collapse(bool flag) override;
    void OnDyeButtonClicked(int32_t childCode) override;
    uint64_t GetRaceToken() override;

    const CSpringDamper& GetExpansion() const { return m_expansion; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    CCharAppearanceDyeButton* Button(int32_t code) const;
    void SelectFirstPiece();

    uint64_t m_selectedToken = 0;
    CSpringDamper m_expansion{0.25f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_second{0.25f, 0.0f, 0.0f, 0.0f};
    int32_t m_endCode = 1;
};

}  // namespace Ui::CharAppearance
