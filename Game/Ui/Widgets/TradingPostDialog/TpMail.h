#pragma once
// The trading post's pick-up page: one row per item and the coins the
// trading post holds for the player, and a button that takes them all.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Mail/MailClientContext.h"

namespace Ui::TradingPost {

enum : int32_t {
    MAIL_CHILD_TAKE = 0,
    MAIL_CHILD_ITEMS = 1,
    MAIL_CHILD_COINS = 2,
};
enum : int32_t {
    ITEM_ENTRY_CHILD_IMAGE = 0,
    ITEM_ENTRY_CHILD_TEXT = 1,
};
constexpr uint32_t MAIL_TEXT_TAKE = 46368;
constexpr uint32_t MAIL_TEXT_ITEMS = 193983;
constexpr uint32_t MAIL_TEXT_COINS = 193982;

class IMail {
protected:
    ~IMail() = default;
};
class IItemEntry {
public:
    virtual void SetMailItem(const MailClient::MailItem* mailItem) = 0;

protected:
    ~IItemEntry() = default;
};
class ICoins {
public:
    virtual void SetCoins(uint32_t amount) = 0;

protected:
    ~ICoins() = default;
};

class CItemEntry final : public TFrame<CItemEntry, IItemEntry>, public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // False (logged) for an item the content does not know.
    void SetMailItem(const MailClient::MailItem* mailItem) override;
    bool IsKnown() const { return m_known; }

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    bool m_known = false;
};

class CCoins final : public TFrame<CCoins, ICoins> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetCoins(uint32_t amount) override;
};

class CMail final : public TFrame<CMail, IMail>, public MailClient::IContextNotify {
public:
    CMail();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void Shutdown() override;
    void TradingPostChanged() override { Refresh(); }

    // The list of rows (the content of the items view).
    FrameId GetList() const { return m_list; }

private:
    void Refresh();

    uint32_t m_flags = 0;
    FrameId m_list = 0;
    FrameId m_coins = 0;
};

}  // namespace Ui::TradingPost
