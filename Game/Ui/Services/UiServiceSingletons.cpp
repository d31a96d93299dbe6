// The UI service singletons: objects of the program built before main, in
// the order dialog manager, material cache, texture cache (the anchor-point
// table is plain data, zero at start), and destroyed in reverse at exit.
// The getters return the same object for the whole run.

#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"

namespace {

Ui::CDialogMgr s_dialogMgr;
Ui::CMaterialCache s_materialCache;
Ui::CTextureCache s_textureCache;
Ui::IMaterialCache* s_materialCacheForTest = nullptr;

}  // namespace

Ui::CDialogMgr* UiGetDialogMgr() {
    return &s_dialogMgr;
}

Ui::IMaterialCache* UiGetMaterialCache() {
    return s_materialCacheForTest ? s_materialCacheForTest : &s_materialCache;
}

void UiSetMaterialCacheForTest(Ui::IMaterialCache* cache) {
    s_materialCacheForTest = cache;
}

Ui::CTextureCache* UiGetTextureCache() {
    return &s_textureCache;
}
