#include "Game/Char/CharQuest.h"


namespace {

struct QuestMgrEntry {
    const CharClient::CPlayer* player;
    CharClient::IQuestMgr* questMgr;
};
QuestMgrEntry s_entries[8];

}  // namespace

CharClient::IQuestMgr* CharPlayerGetQuestMgr(const CharClient::CPlayer* player) {
    if (!player)
        return nullptr;
    for (const QuestMgrEntry& entry : s_entries)
        if (entry.player == player)
            return entry.questMgr;
    return nullptr;
}

void CharPlayerSetQuestMgr(const CharClient::CPlayer* player, CharClient::IQuestMgr* questMgr) {
    QuestMgrEntry* free = nullptr;
    for (QuestMgrEntry& entry : s_entries) {
        if (entry.player == player) {
            entry.questMgr = questMgr;
            if (!questMgr)
                entry.player = nullptr;
            return;
        }
        if (!entry.player && !free)
            free = &entry;
    }
    if (questMgr && free)
        *free = {player, questMgr};
}
