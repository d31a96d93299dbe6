#pragma once
// The player's quest line as the loading screen reads it: the active quest,
// its current step, and the observers of the quest manager. Least form: a
// player record hands out the quest manager that was attached to it; until
// the quest manager is built none is attached and players have none.

#include "Core/Basics/Types.h"

namespace Content {
class IContentDef;
}

namespace CharClient {

class CPlayer;
class IQuestMgr;

class IQuestStep {
public:
    // The map the step takes place on.
    virtual const Content::IContentDef* GetMapDef() const = 0;
    // The step's loading-screen text id (0: none).
    virtual void GetLoadingText(uint32_t* textId) const = 0;

protected:
    ~IQuestStep() = default;
};

class IQuest {
public:
    // Null between goals.
    virtual const IQuestStep* GetCurrentStep() const = 0;

protected:
    ~IQuest() = default;
};

class IQuestMgrNotify {
public:
    virtual void OnActiveQuestChanged(IQuestMgr* questMgr, IQuest* previousQuest) {
        (void)questMgr;
        (void)previousQuest;
    }
    // Every observer must unregister inside this call.
    virtual void OnQuestMgrReset(IQuestMgr* questMgr) { (void)questMgr; }

protected:
    ~IQuestMgrNotify() = default;
};

class IQuestMgr {
public:
    virtual IQuest* GetActiveQuest() = 0;
    virtual void RegisterNotify(IQuestMgrNotify* notify) = 0;
    virtual void UnregisterNotify(IQuestMgrNotify* notify) = 0;

protected:
    ~IQuestMgr() = default;
};

}  // namespace CharClient

// The player's quest manager, or null.
CharClient::IQuestMgr* CharPlayerGetQuestMgr(const CharClient::CPlayer* player);
// Attaches a quest manager to a player (null detaches it).
void CharPlayerSetQuestMgr(const CharClient::CPlayer* player, CharClient::IQuestMgr* questMgr);
