#pragma once
// The chroma hash: three coloured bars under a password field. The colours
// are a pure function of the text, so a user recognises a mistyped password
// by its colours without seeing it. Only displays; nothing is kept.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;

namespace Ui {

constexpr uint32_t CHROMA_HASH_BARS = 3;
constexpr uint32_t CHROMA_HASH_PALETTE_COLORS = 9;
constexpr float CHROMA_HASH_SMOOTH_SECONDS = 0.3f;
constexpr float CHROMA_HASH_NATIVE_SIZE = 20.0f;
// Tooltip title and body.
constexpr uint32_t CHROMA_HASH_TEXT_TITLE = 90395;
constexpr uint32_t CHROMA_HASH_TEXT_BODY = 105594;
constexpr int32_t CHROMA_HASH_CHILD_TOOLTIP = 0;

// The palette as 0xAARRGGBB; yellow stands twice.
extern const uint32_t CHROMA_HASH_PALETTE[CHROMA_HASH_PALETTE_COLORS];

class IChromaHash {
public:
    // The text is a wide string or null.
    virtual void SetText(const wchar* text) = 0;

protected:
    ~IChromaHash() = default;
};

class CChromaHash final : public TFrame<CChromaHash, IChromaHash> {
public:
    CChromaHash();

    void SetText(const wchar* text) override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // A bar's spring, left to right.
    const CSpringDamper4& GetBar(uint32_t bar) const { return m_bars[bar]; }

private:
    void Advance(float seconds);
    void BuildContent(const FrameBuildContentRec& content) const;
    void MouseOver(bool entered) const;

    CSpringDamper4 m_bars[CHROMA_HASH_BARS];
};

}  // namespace Ui
