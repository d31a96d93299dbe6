// Decals described by outside data (the map's placed-decal records and the
// effects that make dynamic decals): any positions, sizes, ids, types and
// materials, created, shown, hidden, queried, aged and destroyed in any
// order, never end the process, and every graphics object the decals made
// is released with the manager.

#include "Tests/Fuzz/FuzzTarget.h"

#include <cstring>

#include "Engine/Effects/Decal/DecalGraphicsTestSupport.h"
#include "Engine/Effects/Decal/DecalManager.h"
#include "Engine/Effects/Decal/DecalTestSupport.h"

namespace {

// A cursor over the input that can't fail: a value that doesn't fit in what is left reads as zero.
// An operation cut off by the end of the input therefore still runs, with zeros for its last
// arguments.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    template <class T>
    T Next() {
        T v{};
        if (at + sizeof(T) <= size)
            std::memcpy(&v, data + at, sizeof(T));
        // Moves on even when nothing was copied, so that More turns false. With two bytes left, a
        // float reads as 0, the position passes the end and the loop stops after the current
        // operation.
        at += sizeof(T);
        return v;
    }
    bool More() const { return at < size; }
};

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    CDecalTestWorld world;
    CDecalTestGraphics gr;
    {
        // The world and the graphics are declared outside this block because the manager uses both
        // and has to be destroyed before them.
        Effects::CDecalManager manager(&world, 8, &gr);
        Reader in{data, size};
        // The cap on steps bounds the running time of a long input.
        for (int step = 0; in.More() && step < 200; ++step) {
            // Gives 0 to 6. Values 0 to 5 have cases of their own and 6 falls to the default, so a
            // byte of 13 also reaches SetEnabled.
            const uint8_t op = in.Next<uint8_t>() % 7;
            switch (op) {
            case 0: {
                DecalCreateArgs a = DecalTestArgs(in.Next<int8_t>(), in.Next<uint8_t>() % 3);
                // Braced lists are evaluated from left to right, so x, y and z are taken in the
                // order they have in the input.
                a.position = {in.Next<float>(), in.Next<float>(), in.Next<float>()};
                a.halfExtents = {in.Next<float>(), in.Next<float>(), in.Next<float>()};
                a.flags = in.Next<uint32_t>();
                a.texAnimEnabled = in.Next<uint8_t>() & 1;
                a.lifetime = in.Next<float>();
                a.projection = in.Next<uint8_t>() % 4;
                a.sortKey = in.Next<float>();
                // Only sixteen ids, so that later steps often hit a decal that exists, and
                // creation often meets an id already used.
                manager.CreateDecal(a, in.Next<uint64_t>() % 16);
                break;
            }
            case 1:
                // The low four bits choose the id and a further byte decides whether the type bit
                // is set, so ids of both kinds are tried, existing or not.
                manager.DestroyDecal(in.Next<uint64_t>() % 16 | (in.Next<uint8_t>() & 1 ? DECAL_ID_TYPE_BIT : 0));
                break;
            case 2:
                manager.ShowStaticDecal((in.Next<uint64_t>() % 16) | DECAL_ID_TYPE_BIT, in.Next<uint8_t>() & 1);
                break;
            case 3: {
                const Vec2 viewer = {in.Next<float>(), in.Next<float>()};
                manager.Update(in.Next<float>(), &viewer, in.Next<float>());
                break;
            }
            case 4: {
                const Vec3 c = {in.Next<float>(), in.Next<float>(), in.Next<float>()};
                const Vec3 h = {in.Next<float>(), in.Next<float>(), in.Next<float>()};
                std::vector<DecalId> ids;
                // The query is run for its own sake and its result is dropped. A further byte
                // decides whether the decals in the same box are then destroyed.
                manager.GetDecalsInBox(c, h, &ids);
                if (in.Next<uint8_t>() & 1)
                    manager.DestroyDecalsInBox(c, h);
                break;
            }
            case 5: {
                // Stays as set for the steps that follow, until another operation of this kind
                // changes it.
                world.ready = in.Next<uint8_t>() & 1;
                const Vec2 c = {in.Next<float>(), in.Next<float>()};
                const Vec2 h = {in.Next<float>(), in.Next<float>()};
                manager.RetryStaticDecals(&c, &h, nullptr);
                break;
            }
            default:
                manager.SetEnabled(in.Next<uint8_t>() & 1);
                break;
            }
        }
    }
    // Has to come after the inner block, whose end destroys the manager.
    FUZZ_CHECK(gr.Live("") == 0);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Joins the bytes of its arguments without padding, as Reader takes them. The type of each
    // argument sets its width, so the casts matter: a plain 0 would take the room of an int where
    // one byte is read.
    auto bytesOf = [](auto... values) {
        FuzzBytes out;
        auto put = [&](auto v) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
            out.insert(out.end(), p, p + sizeof(v));
        };
        (put(values), ...);
        return out;
    };
    // One operation 0 of 49 bytes, its fields in the order in which that case reads them. A field
    // added or resized there needs the same change here and in the dynamic seed.
    const FuzzBytes create = bytesOf(uint8_t(0), int8_t(1), uint8_t(1), 100.0f, 200.0f, 0.0f, 10.0f, 10.0f, 10.0f,
                                     uint32_t(0), uint8_t(0), 0.0f, uint8_t(0), 1.0f, uint64_t(3));
    const FuzzBytes update = bytesOf(uint8_t(3), 0.0f, 0.0f, 0.1f, 5000.0f);
    FuzzBytes staticThenUpdates = create;
    // Twelve updates of 17 bytes each after the creation, making 13 steps in 253 bytes.
    for (int i = 0; i < 12; ++i)
        staticThenUpdates.insert(staticThenUpdates.end(), update.begin(), update.end());
    seeds->push_back({"static-rebuild", staticThenUpdates});
    seeds->push_back({"dynamic", bytesOf(uint8_t(0), int8_t(2), uint8_t(0), -6100.0f, 0.0f, 0.0f, 5.0f, 5.0f, 5.0f,
                                         uint32_t(4), uint8_t(1), 1.0f, uint8_t(0), 1.0f, uint64_t(0), uint8_t(3),
                                         -9000.0f, 0.0f, 2.0f, 3000.0f)});
}
