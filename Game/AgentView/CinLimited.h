#pragma once
// The rules of a limited cinematic (a two-actor dialogue scene built from
// content): mood music, animation sets by race and sex, property paths,
// actor slots, and which actor stands on each side of each line and whether
// it enters or leaves.

#include "Core/Basics/Types.h"

#include <vector>

namespace NModel {
class CModel;
}
namespace Content {
struct CLimitedCinematicAnimationDef;
struct CLimitedCinematicDefLineBlock;
struct CSequenceDef;
}  // namespace Content

namespace CinematicClient {

constexpr uint32_t LC_MOOD_MUSIC_TYPES = 12;
constexpr uint32_t LC_MOOD_NONE = 12;
constexpr uint32_t LC_DEFAULT_ACTOR_MODEL_FILE = 0x00013A50;
// Role types: a player chosen by a picker, a creature of a species; any
// other type plays the default model.
constexpr uint32_t LC_ROLE_PLAYER = 1;
constexpr uint32_t LC_ROLE_SPECIES = 2;
constexpr uint32_t LC_PLAYER_PICKERS = 7;
// The condition target that names the star by its agent id.
constexpr uint32_t LC_CONDITION_TARGET_STAR_AGENT = 1;
// Owner flags of the actors' models: ready to play; the right-hand actor.
constexpr uint32_t LC_MODEL_FLAG_READY = 0x4;
constexpr uint32_t LC_MODEL_FLAG_RIGHT_SIDE = 0x2000;
// The chat line of a spoken line: channel 0, kind 1.
constexpr uint32_t LC_CHAT_CHANNEL = 0;
constexpr uint32_t LC_CHAT_KIND = 1;

constexpr int32_t LC_TRANSITION_ENTER = 0;
constexpr int32_t LC_TRANSITION_LEAVE = 1;
constexpr int32_t LC_TRANSITION_STAY = 2;

// An actor record as the queue actions copy it.
struct LcActor {
    const void* role = nullptr;
    NModel::CModel* model = nullptr;
    int32_t race = 5;
    int32_t sex = 2;
    int32_t generation = 2;
    int32_t transition = LC_TRANSITION_STAY;
    int32_t lineBlock = -1;
    int32_t roleIndex = -1;
    int32_t roleId = -1;
    int32_t isSpeaker = 0;
    int32_t visible = 1;
    uint64_t livePose = 0;
    uint64_t liveFacePose = 0;
    float liveHead = 0.0f;
    float liveEye = 0.0f;
};

// The music key of a mood; 0 (and an Error line) beyond the table.
uint64_t LcMoodKey(uint32_t mood);

// Stops the current mood's music and starts the new one's (argument 4);
// a mood beyond the table is logged and changes nothing.
class CLcMood {
public:
    void Set(uint32_t mood);
    void Reset();
    uint32_t Get() const { return m_mood; }

private:
    uint32_t m_mood = LC_MOOD_NONE;
};

// The file id of the animation set of a race (0..4) and sex (0, 1); 0 and
// an Error line otherwise.
uint32_t LcAnimationSetFile(int32_t race, int32_t sex);
// The race/sex key of the scenes and back; a key not in the table reads as
// race 2, sex 0.
uint64_t LcRaceSexKey(int32_t race, int32_t sex);
void LcRaceSexFromKey(uint64_t key, int32_t* race, int32_t* sex);

// The role (or proxy) id a property path addresses: "/Roles[n]..." or
// "/Proxies[n]..."; false (and an Error line) for any other path.
bool LcPathRoleId(const wchar* path, int32_t* roleId);

// The animation an actor of that race and sex plays for an animation
// definition: one with player variants gives its first variant whose race
// and sex masks hold the actor's bits (null and an Error line when none
// does); any other is played as it is.
const Content::CLimitedCinematicAnimationDef* LcAnimationForActor(
    const Content::CLimitedCinematicAnimationDef* animation, int32_t race, int32_t sex);
// Whether a property path names both the race and the sex of an actor
// ("Human" and "Female", for instance).
bool LcPathNamesRaceAndSex(const wchar* path, int32_t race, int32_t sex);

// The property list a line block plays in a language of the scenes (1
// Korean, 2 French, 3 German): that language's own list when the block has
// one, else the block's list; null without either.
const Content::CSequenceDef* LcBlockProperties(const Content::CLimitedCinematicDefLineBlock* block,
                                               uint32_t language);
// Reads an actor's live pose, face pose, head and eye weights from the
// first values of the properties addressed to it ("/Roles[id]/LivePose",
// under proxies "/Proxies[id]/Roles[index]/LivePose", and so on).
void LcReadLiveValues(const Content::CSequenceDef* properties, bool usesProxies, LcActor* record);

// The side and generation of an actor slot selector (1..8); false for
// any other selector.
bool LcSlotOfSelector(uint32_t selector, uint32_t* side, uint32_t* generation);

// A character a party picker may choose: its agent id and its three shape
// values (the core stats' appearance bytes 30, 31 and 32).
struct LcPickCandidate {
    uint32_t agentId;
    uint32_t shape[3];
};
// Pickers 1-3 choose the candidate with the largest shape value 0, 1 or 2,
// pickers 4-6 the smallest; the first candidate (the star player) is the
// first choice and only a strictly better value replaces it. 0 for no
// candidate or another picker.
uint32_t LcPickByShape(uint32_t picker, const std::vector<LcPickCandidate>& candidates);

// One line block as the line collection reads it.
struct LcLineBlock {
    int32_t leftRoleId;
    int32_t rightRoleId;
    int32_t speakerRoleId;
    // Under proxies: the condition index (-1 none) and whether it holds.
    int32_t condition = -1;
    bool conditionHolds = true;
};

struct LcLines {
    std::vector<uint32_t> blocks;
    std::vector<LcActor> left;
    std::vector<LcActor> right;
};

// The playing lines from startLine: each side's actor keeps its generation
// while the same role stands there and flips it when another takes the
// side; blocks whose condition fails are skipped. An empty result (and an
// Error line) for a start beyond the blocks.
LcLines LcCollectLines(const std::vector<LcLineBlock>& blocks, uint32_t startLine, bool usesProxies);

// Marks the previous record leaving and the current one entering where the
// role on a side changes.
void LcMarkTransitions(LcActor* previous, LcActor* current);

}  // namespace CinematicClient
