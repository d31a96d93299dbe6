#pragma once
// The hero window's paper doll: the character it shows. The figure itself
// is not drawn yet; the frame holds the character and follows its going.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharNotify.h"

namespace Ui::HeroDialog {

class IPaperDoll {
public:
    virtual void SetCharacter(CharClient::ICharacter* character) = 0;

protected:
    ~IPaperDoll() = default;
};

class CPaperDoll final : public TFrame<CPaperDoll, IPaperDoll>, public CharClient::ICharacterNotify {
public:
    void Teardown() { SetCharacter(nullptr); }
    void SetCharacter(CharClient::ICharacter* character) override;
    CharClient::ICharacter* GetCharacter() const { return m_character; }
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace Ui::HeroDialog
