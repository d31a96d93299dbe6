/*
 * Answers the lookup and decision questions of a limited cinematic from fixed tables, content
 * definitions and plain records, and switches the music that goes with a mood. LcCollectLines
 * turns line blocks into one left and one right LcActor per kept line; the caller then resolves
 * each record's race, sex and role index, after which LcReadLiveValues can fill its poses and
 * weights and LcMarkTransitions can compare neighbouring records. Apart from CLcMood, which
 * remembers the mood whose music it started, nothing here keeps state between calls.
 */
#include "Game/AgentView/CinLimited.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AudioDevice.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace CinematicClient {

namespace {

// Indexed directly by mood, 0 to 11, so the order of the entries is the mapping. LC_MOOD_NONE is
// 12, one past the end, and has to be ruled out before indexing.
constexpr uint64_t s_moodKeys[LC_MOOD_MUSIC_TYPES] = {
    0x000000CC0A590C6Cull, 0x03B924788B27986Cull, 0x000000018A991C6Cull, 0x000000066100A06Cull,
    0x0000001A5F22A06Cull, 0x0A0CB09BE547246Cull, 0x000000000B67B06Cull, 0x09D5E991693CB46Cull,
    0x000195314612C06Cull, 0x0000051B8AC4CC6Cull, 0x000008836A99506Cull, 0x0000191B8A79546Cull,
};
constexpr int MOOD_MUSIC_ARGUMENT = 4;

// Rows are races 0 to 4 and columns sexes 0 and 1, the layout that s_raceSexKeys, s_raceNames and
// s_sexNames share. A change of order in one table has to be made in the others too.
constexpr uint32_t s_animationSets[5][2] = {
    {0x01019B4B, 0x01019B4C}, {0x01019B4D, 0x01019B4E}, {0x01006FB4, 0x01006FB9},
    {0x01019B4F, 0x01019B50}, {0x01019B51, 0x01019B52},
};

constexpr uint64_t s_raceSexKeys[5][2] = {
    {0x000005605A195661ull, 0x001581694C195661ull}, {0x000005605B290503ull, 0x001581694D290503ull},
    {0x000005605AE0B6A8ull, 0x001581694CE0B6A8ull}, {0x0000002B02D749EEull, 0x0000AC0B4A6749EEull},
    {0x0000AC0B641B3333ull, 0x02B02D29A41B3333ull},
};

// An animation definition whose options hold this bit has player
// variants by race and sex.
constexpr uint32_t LC_ANIMATION_PLAYER_VARIANTS = 1;

constexpr const wchar* s_raceNames[5] = {u"Zorod", u"Rodor", u"Human", u"Zoze", u"Vidirar"};
constexpr const wchar* s_sexNames[2] = {u"Male", u"Female"};

// The range test comes first because shifting a 32-bit value by a negative count, or by 32 or
// more, is undefined. Race 2 tests mask bit 0x4.
bool MaskHas(uint32_t mask, int32_t bit) {
    return bit >= 0 && bit < 32 && (mask & (1u << bit)) != 0;
}

// A text shorter than the prefix differs at its terminator, so it is not read past its end. length
// is written only on success, which lets LcPathRoleId try two prefixes with the same variable.
bool StartsWith(const wchar* text, const char16_t* prefix, size_t* length) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (text[i] != prefix[i])
            return false;
    *length = i;
    return true;
}

}  // namespace

uint64_t LcMoodKey(uint32_t mood) {
    if (mood < LC_MOOD_MUSIC_TYPES)
        return s_moodKeys[mood];
    LogPrintf(LOG_ERROR, "Limited Cinematic Error: mood %u is beyond the table (moodMusicType < LC_MOOD_MUSIC_TYPES)",
              mood);
    return 0;
}

uint32_t LcPickByShape(uint32_t picker, const std::vector<LcPickCandidate>& candidates) {
    if (picker == 0 || picker >= LC_PLAYER_PICKERS || candidates.empty())
        return 0;
    // Folds both groups of pickers onto shape indices 0 to 2: picker 5 gives (5 - 1) % 3 = 1 and,
    // being above 3, looks for the smallest shape[1].
    const uint32_t value = (picker - 1) % 3;
    const bool largest = picker <= 3;
    const LcPickCandidate* best = &candidates[0];
    for (const LcPickCandidate& candidate : candidates) {
        const uint32_t a = candidate.shape[value], b = best->shape[value];
        if (largest ? a > b : a < b)
            best = &candidate;
    }
    return best->agentId;
}

void CLcMood::Set(uint32_t mood) {
    if (mood >= LC_MOOD_MUSIC_TYPES) {
        // Called only for the error line it logs; the returned 0 is dropped and the current music
        // plays on.
        LcMoodKey(mood);
        return;
    }
    Audio::IContext* audio = AudioContext();
    // Setting the mood that is already current passes here as well, so its music is stopped and
    // started again.
    if (m_mood != LC_MOOD_NONE)
        audio->StopMusic(s_moodKeys[m_mood]);
    m_mood = mood;
    audio->PlayMusic(s_moodKeys[mood], MOOD_MUSIC_ARGUMENT);
}

void CLcMood::Reset() {
    if (m_mood != LC_MOOD_NONE)
        AudioContext()->StopMusic(s_moodKeys[m_mood]);
    m_mood = LC_MOOD_NONE;
}

uint32_t LcAnimationSetFile(int32_t race, int32_t sex) {
    if (race < 0 || race > 4) {
        LogPrintf(LOG_ERROR, "GetAnimNameFromRaceAndSex: Race(%d) not found!", race);
        return 0;
    }
    if (sex < 0 || sex > 1) {
        LogPrintf(LOG_ERROR, "GetAnimNameFromRaceAndSex: Sex(%d) not found!", sex);
        return 0;
    }
    return s_animationSets[race][sex];
}

uint64_t LcRaceSexKey(int32_t race, int32_t sex) {
    if (race < 0 || race > 4 || sex < 0 || sex > 1)
        return 0;
    return s_raceSexKeys[race][sex];
}

void LcRaceSexFromKey(uint64_t key, int32_t* race, int32_t* sex) {
    for (int32_t r = 0; r < 5; ++r) {
        for (int32_t s = 0; s < 2; ++s) {
            if (s_raceSexKeys[r][s] == key) {
                *race = r;
                *sex = s;
                return;
            }
        }
    }
    *race = 2;
    *sex = 0;
}

bool LcPathRoleId(const wchar* path, int32_t* roleId) {
    if (!path) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: a property without a path");
        return false;
    }
    size_t at = 0;
    if (!StartsWith(path, u"/Roles[", &at) && !StartsWith(path, u"/Proxies[", &at)) {
        LogPrintf(LOG_ERROR,
                  "PropertyPath (%S) has changed for LC Animations and no longer starts with '/Proxies[' or '/Roles['.",
                  path);
        return false;
    }
    int64_t value = 0;
    size_t digits = 0;
    // Reading at most nine digits keeps the value within int32_t (999999999 at the largest). For
    // "/Roles[12]/LivePose" reading starts at index 7, just behind the bracket, and stops at the
    // closing one with 12.
    while (path[at] >= u'0' && path[at] <= u'9' && digits < 9) {
        value = value * 10 + (path[at] - u'0');
        ++at;
        ++digits;
    }
    if (!digits) {
        LogPrintf(LOG_ERROR, "PropertyPath (%S) does not have a valid RoleId", path);
        return false;
    }
    *roleId = static_cast<int32_t>(value);
    return true;
}

const Content::CLimitedCinematicAnimationDef* LcAnimationForActor(
    const Content::CLimitedCinematicAnimationDef* animation, int32_t race, int32_t sex) {
    // A null animation also returns here, as null and without an Error line, unlike the failed
    // search below.
    if (!animation || !(animation->GetOptions() & LC_ANIMATION_PLAYER_VARIANTS))
        return animation;
    for (uint32_t i = 0; i < animation->GetLimitedCinematicAnimationDef_PlayerAnimationCount(); ++i) {
        const auto* variant = Content::ContentDefCast<Content::CLimitedCinematicAnimationDef>(
            animation->GetLimitedCinematicAnimationDef_PlayerAnimation(i));
        if (variant && MaskHas(variant->GetRace(), race) && MaskHas(variant->GetSex(), sex))
            return variant;
    }
    const wchar* name = animation->m_header.m_name.full;
    LogPrintf(LOG_ERROR, "LC: Failed to find race/gender specific variants for child player animation \"%S\"",
              name ? name : u"");
    return nullptr;
}

bool LcPathNamesRaceAndSex(const wchar* path, int32_t race, int32_t sex) {
    if (!path || race < 0 || race > 4 || sex < 0 || sex > 1)
        return false;
    return StrStr(path, s_raceNames[race]) && StrStr(path, s_sexNames[sex]);
}

const Content::CSequenceDef* LcBlockProperties(const Content::CLimitedCinematicDefLineBlock* block,
                                               uint32_t language) {
    if (!block)
        return nullptr;
    const Content::CSequenceDef* own = language == 1   ? block->GetAnimationsKorean()
                                       : language == 2 ? block->GetAnimationsFrench()
                                       : language == 3 ? block->GetAnimationsGerman()
                                                       : nullptr;
    return own ? own : block->GetAnimations();
}

void LcReadLiveValues(const Content::CSequenceDef* properties, bool usesProxies, LcActor* record) {
    if (!properties || record->roleId < 0)
        return;
    static constexpr const char* s_fields[4] = {"LivePose", "LiveFacePose", "LiveHead", "LiveEye"};
    wchar paths[4][260];
    // The four paths are built once per actor and then compared with each track. Under proxies the
    // path contains roleIndex, so the record's role must be resolved before this call: proxy 3
    // with role index 1 looks for "/Proxies[3]/Roles[1]/LiveHead".
    for (uint32_t f = 0; f < 4; ++f) {
        char path[260];
        if (usesProxies)
            std::snprintf(path, sizeof(path), "/Proxies[%d]/Roles[%d]/%s", record->roleId, record->roleIndex,
                          s_fields[f]);
        else
            std::snprintf(path, sizeof(path), "/Roles[%d]/%s", record->roleId, s_fields[f]);
        size_t i = 0;
        for (; path[i] && i + 1 < 260; ++i)
            paths[f][i] = static_cast<wchar>(path[i]);
        paths[f][i] = 0;
    }
    for (uint32_t t = 0; t < properties->GetTrackCount(); ++t) {
        const Content::CSequenceTrack* track = properties->GetTrack(t);
        const wchar* path = track ? track->GetPropertyPath().str : nullptr;
        const Content::CSequenceTrackKeyframe* first =
            path && track->GetKeyframeCount() ? track->GetKeyframe(0) : nullptr;
        // Only the value at keyframe 0 is read. A track without a path or keyframes leaves the
        // record as it was.
        if (!first)
            continue;
        // A track feeds at most one field, as the loop ends at the first path it matches. When two
        // tracks address the same field, the later one wins.
        for (uint32_t f = 0; f < 4; ++f) {
            if (!StrStr(path, paths[f]))
                continue;
            if (f < 2) {
                const auto* animation = Content::ContentDefCast<Content::CLimitedCinematicAnimationDef>(
                    ContentVariantGetDef(first->GetValue(), Content::CLimitedCinematicAnimationDef::TYPE));
                // A value that is no animation leaves the pose unchanged, whereas an animation
                // without a fitting variant sets it to 0 below.
                if (!animation)
                    break;
                const Content::CLimitedCinematicAnimationDef* chosen =
                    LcAnimationForActor(animation, record->race, record->sex);
                (f == 0 ? record->livePose : record->liveFacePose) = chosen ? chosen->GetSequenceToken() : 0;
            } else if (first->GetValue()->type == Content::CONTENT_TYPE_NUMBER) {
                const float value = std::clamp(ContentVariantGetFloat(first->GetValue()), 0.0f, 1.0f);
                (f == 2 ? record->liveHead : record->liveEye) = value;
            }
            break;
        }
    }
}

bool LcSlotOfSelector(uint32_t selector, uint32_t* side, uint32_t* generation) {
    switch (selector) {
        // Selectors 5 to 8 name the same slots as 1 to 4, so 4 and 8 both give side 1, generation
        // 1. The caller has to tell the two ranges apart by the selector itself.
        case 1: case 5: *side = 0, *generation = 0; return true;
        case 2: case 6: *side = 0, *generation = 1; return true;
        case 3: case 7: *side = 1, *generation = 0; return true;
        case 4: case 8: *side = 1, *generation = 1; return true;
        default: return false;
    }
}

LcLines LcCollectLines(const std::vector<LcLineBlock>& blocks, uint32_t startLine, bool usesProxies) {
    LcLines out;
    if (startLine >= blocks.size()) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: start line %u beyond %u lines (validStartingIndex < lineCount)",
                  startLine, static_cast<uint32_t>(blocks.size()));
        return out;
    }
    LcActor previousLeft;
    LcActor previousRight;
    // Starting from generation 1 with no role gives the first role on a side generation 0. Roles
    // 3, 3 and 5 on successive kept lines get 0, 0 and 1.
    previousLeft.generation = 1;
    previousRight.generation = 1;
    for (uint32_t b = startLine; b < blocks.size(); ++b) {
        const LcLineBlock& block = blocks[b];
        auto fill = [&](int32_t roleId, const LcActor& previous) {
            LcActor record;
            record.roleId = roleId;
            record.isSpeaker = block.speakerRoleId == roleId ? 1 : 0;
            record.generation = previous.roleId == roleId ? previous.generation : (previous.generation == 0 ? 1 : 0);
            record.lineBlock = static_cast<int32_t>(b);
            return record;
        };
        LcActor left = fill(block.leftRoleId, previousLeft);
        LcActor right = fill(block.rightRoleId, previousRight);
        // Leaving before the previous records are updated makes the next line compare with the
        // last kept one. With roles 3, 5 and 3, where the middle line is skipped, the last 3 keeps
        // its generation.
        if (usesProxies && block.condition != -1 && !block.conditionHolds)
            continue;
        out.blocks.push_back(b);
        out.left.push_back(left);
        out.right.push_back(right);
        previousLeft = left;
        previousRight = right;
    }
    if (out.blocks.empty())
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: no line left to play (validLineIndices.Count() > 0)");
    return out;
}

void LcMarkTransitions(LcActor* previous, LcActor* current) {
    // Role 3 followed by role 5 marks the 3 as leaving and the 5 as entering; role 3 followed by
    // an empty side (-1) marks only the 3. If the role stays, neither record is written and both
    // keep the transition they had.
    if (current->roleId < 0 || current->roleId != previous->roleId)
        if (previous->roleId >= 0)
            previous->transition = LC_TRANSITION_LEAVE;
    if (current->roleId >= 0 && current->roleId != previous->roleId)
        current->transition = LC_TRANSITION_ENTER;
}

}  // namespace CinematicClient
