#include "Game/Ui/Widgets/HeroDialog/HdPaperDoll.h"

namespace Ui::HeroDialog {

void CPaperDoll::SetCharacter(CharClient::ICharacter* character) {
    if (character == m_character)
        return;
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = character;
    if (m_character)
        m_character->AddNotify(this);
}

void CPaperDoll::OnDestroy(CharClient::ICharacter* character) {
    if (character == m_character) {
        m_character->RemoveNotify(this);
        m_character = nullptr;
    }
}

}  // namespace Ui::HeroDialog
