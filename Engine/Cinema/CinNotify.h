#pragma once
// The observer of one scene: how loading and playing go. Every operation
// has a default that an observer may keep.

#include "Core/Basics/Types.h"

namespace NModel {
class CModel;
}

namespace Cinema {

class INotify {
public:
    // The scene plays inside the world view.
    virtual void CinemaWorldView() {}
    virtual void CinemaFinished() {}
    virtual void CinemaLoadStarted() {}
    // All content is ready; the observer usually plays the scene now.
    virtual void CinemaReady() {}
    virtual void CinemaLoadFailed() { CinemaReady(); }
    // 1 when the game accepts loading the scene's client map.
    virtual uint32_t CinemaLoadMap(const wchar* map) {
        (void)map;
        return 1;
    }
    virtual float CinemaMapProgress() { return 1.0f; }
    virtual void CinemaPaused() {}
    // The game's model of an actor, with a reference that the content
    // releases; its scale and the actor's key.
    virtual void CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                                     NModel::CModel** model, float* scale, uint64_t* actorKey) {
        (void)actor, (void)variant, (void)tokenA, (void)tokenB, (void)model, (void)scale, (void)actorKey;
    }
    virtual void CinemaGetToken(uint64_t name, uint64_t* value) { (void)name, (void)value; }
    virtual void CinemaGetText(uint64_t name, const wchar** text) { (void)name, (void)text; }
    virtual void CinemaRequestText(uint32_t index, uint64_t actorKey, uint32_t again) {
        (void)index, (void)actorKey, (void)again;
    }
    virtual void CinemaGetFloat(uint64_t name, float* value) { (void)name, (void)value; }
    virtual void CinemaGetVoice(uint32_t index, uint64_t actorKey, uint32_t* voice, uint64_t* category) {
        (void)index, (void)actorKey, (void)voice, (void)category;
    }

protected:
    virtual ~INotify() = default;
};

}  // namespace Cinema
