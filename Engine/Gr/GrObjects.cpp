/*
 * Routes the view's scene and font calls to the graphics layer and holds the objects that serve
 * them in one slot, which GrObjects reads anew on each call.
 */
#include "Engine/Gr/GrObjects.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFontMgr.h"
#include "Engine/Gr/GrScene.h"

namespace {

// The view's calls on the graphics layer.
class CBuiltInObjects final : public Gr::IObjects {
public:
    void* SceneCreate() override { return GrSceneCreate(); }
    void FontMgrSetPath(const wchar* path) override {
        // The null test comes first, so a null path never reaches LoadFontFile and is logged like
        // a failed load.
        if (!path || !FontMgrContext()->LoadFontFile(path))
            LogPrintf(LOG_ERROR, "Fonts: the font table '%S' cannot be read; the built-in font stands in",
                      path ? path : u"");
    }
    void FontMgrStop() override { FontMgrContext()->Shutdown(); }
};

TContextSlot<Gr::IObjects, CBuiltInObjects> s_slot;

}  // namespace

Gr::IObjects* GrObjects() {
    return s_slot.Get();
}

void GrObjectsSet(Gr::IObjects* objects) {
    s_slot.Set(objects);
}
