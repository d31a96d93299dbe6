#pragma once
// The large-scale PvP part: the score timer and supply counter on a
// large-scale PvP map; and the tournament part: tournament errors as
// message boxes.

#include "Engine/Frame/Frame.h"
#include "Core/Basics/Vector.h"
#include "Game/Conversation/ConversationClientContext.h"
#include "Game/Tournament/TournamentClientContext.h"
#include "Game/Tvt/TvtClient.h"

namespace Ui::Gameplay {

// A part's scene frame and its ranges of child codes and layers.
class CPartRanges {
protected:
    void InitRanges(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                    uint32_t layerTerm);

    FrameId m_sceneFrameId = 0;
    uint32_t m_controlCodeFirst = 0;
    uint32_t m_controlCodeTerm = 0;
    uint32_t m_layerFirst = 0;
    uint32_t m_layerTerm = 0;
};

class CTvt final : public TvtClient::ITvtContextNotify, private CPartRanges {
public:
    enum EChild : uint32_t { SCORE_TIMER = 1, SUPPLY_COUNTER = 2 };

    CTvt();
    ~CTvt();
    CTvt(const CTvt&) = delete;
    CTvt& operator=(const CTvt&) = delete;

    void Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst, uint32_t layerTerm);
    void RegisterKeys();
    int32_t OnKeyDown(uint32_t key);
    void Refresh();
    void Layout(Vec2 size);
    FrameId Child(EChild child) const;

private:
    TvtClient::CContext* m_context = nullptr;
};

// The text of a tournament error code.
const wchar* TournamentErrorText(uint32_t code);

class CTournament final : public TournamentClient::ITournamentContextNotify, private CPartRanges {
public:
    CTournament();
    ~CTournament();
    CTournament(const CTournament&) = delete;
    CTournament& operator=(const CTournament&) = delete;

    void Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst, uint32_t layerTerm);
    // A tournament error: a message box under the scene.
    FrameId ShowError(uint32_t code);
    // TournamentClient::ITournamentContextNotify
    void OnTournamentResult(uint32_t result) override { ShowError(result); }

private:
    TournamentClient::IContext* m_context = nullptr;
};

// The conversation part: the conversation window opens when a conversation
// with a character starts.
class CConversation final : public ConversationClient::IConversationContextNotify {
public:
    CConversation();
    ~CConversation();
    CConversation(const CConversation&) = delete;
    CConversation& operator=(const CConversation&) = delete;

    void Init(FrameId sceneFrameId, int32_t childCode, int32_t layer);
    void Show(ConversationClient::IConversationInstance* conversation);
    void Layout(Vec2 size);
    FrameId Window() const;

    // ConversationClient::IConversationContextNotify
    void OnConversationStarted(ConversationClient::IConversationInstance* conversation) override {
        Show(conversation);
    }

private:
    ConversationClient::IContext* m_context = nullptr;
    FrameId m_sceneFrameId = 0;
    int32_t m_childCode = 0;
    int32_t m_layer = 0;
};

}  // namespace Ui::Gameplay
