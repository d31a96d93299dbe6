/*
 * Stands in for the real graphics layer by turning its calls into plain records that a test can
 * read back. Creation calls append an Object and hand out its address cast to a Gr type, and most
 * later calls pass that handle through Check, which reports a wrong, released or foreign one as a
 * test failure. Objects stay in memory until the device goes, even at zero references, so recorded
 * batches can still be read. Transform calls change the current matrices; a model takes a copy
 * when its world transform or frustum is set, and Placed and Bounds work from those copies. The
 * order of these calls therefore decides where a model is seen.
 */
#pragma once
// Test support: a recording graphics layer for the frame system. It logs
// every viewport and every GrDrawModels batch (with each model's opacity byte
// at the time of the draw), keeps counted fake objects whose every release is
// checked, and runs the transform stack so that tests can see where a model
// lands. Image operations are the built-in ones.

#include "Core/Basics/Ref.h"
#include "Engine/Gr/GrFrameGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FrTest {

// A 3 x 4 affine matrix applied to column vectors (p' = M p).
struct Mat {
    // The fourth row is implied as 0 0 0 1. The last column holds the translation.
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Mat Identity() { return {}; }
    // The product applies b first and this matrix second. Because of the implied row, the
    // translation column also picks up this matrix's own. Moving by 10 times scaling by 2 takes x
    // = 3 to 16; the other way round it gives 26.
    Mat operator*(const Mat& b) const {
        Mat r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = j == 3 ? m[i][3] : 0.0f;
                for (int k = 0; k < 3; ++k)
                    v += m[i][k] * b.m[k][j];
                r.m[i][j] = v;
            }
        }
        return r;
    }
    Vec3 Apply(const Vec3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
};

// The built-in cursor image is a texture of its own kind, so that counts of
// live textures see only what the frames make.
enum class Kind { Device, Geoset, Model, Material, Texture, CursorImage };

// One struct serves all kinds, so a handle can be cast back before its kind is known. Fields that
// belong to another kind keep their defaults.
struct Object {
    Kind kind;
    // Counts from 1 in order of creation, across all kinds of one device.
    uint32_t serial = 0;
    // The first reference belongs to whoever created the object. At 0 the object counts as
    // released, though its fields can still be read.
    int32_t refs = 1;
    // Geoset
    uint32_t format = 0;
    std::vector<float> vertices;  // floats of every vertex
    uint32_t vertexCount = 0;
    std::vector<uint16_t> indices;
    // Model
    Object* geoset = nullptr;
    Object* material = nullptr;
    uint32_t tag = 0;
    uint32_t tagType = 0;
    uint32_t modelKind = 0;
    uint32_t opacity = 255;
    uint8_t colour[4] = {255, 255, 255, 255};
    // The last four floats set for each constant id.
    std::map<uint32_t, std::vector<float>> constants;
    float stereoDepth = -1.0f;
    bool hasStereoDepth = false;
    float textureTransforms[4][8] = {};
    // One more than the highest index set, not the number of calls: setting index 2 alone gives 3.
    uint32_t textureTransformCount = 0;
    // A copy made by GrModelSetWorldTransform; later changes to the current matrix don't reach it.
    Mat world;
    Mat view;        // at the last GrModelSetCurrentFrustum
    Mat projection;  // likewise
    // The rect of the last orthographic projection at the time the frustum was set, or zeros if
    // the projection was reset and no new one followed.
    RectF orthoRect = {0, 0, 0, 0};
    uint32_t frustumSets = 0;
    // Material
    Object* texture = nullptr;
    const void* foreignTexture = nullptr;  // another device's, not counted
    uint32_t materialFlags = 0;
    uint32_t variantFlags = 0;
    uint32_t materialFlags2 = 0;  // the second flag word
    // Texture
    std::u16string fileName;
    uint32_t fileFlags = 0;
    uint32_t fileCategory = 0;
    uint8_t texColour[4] = {};
};

// One GrDrawModels call.
struct Batch {
    // Plain pointers without a reference. They stay readable after a release because the device
    // keeps the objects.
    std::vector<Object*> models;
    // Runs parallel to models. The copy is needed because a model's opacity may change between two
    // draws, and the Object holds just the latest.
    std::vector<uint32_t> opacities;
    // Stored as passed, without a check against this device's objects.
    CIGrTexture* target = nullptr;
};

class CFakeDevice final : public CRefObject {};

class CFakeGrDevice : public Gr::CFrameGraphics {
public:
    // The device object is held by one reference from here to the destructor. ActiveDevice hands
    // out the pointer without adding another.
    CFakeGrDevice() : m_device(new CFakeDevice) { m_device->AddRef(); }
    ~CFakeGrDevice() override { m_device->Release(); }
    // A copy would release the same device object a second time.
    CFakeGrDevice(const CFakeGrDevice&) = delete;
    CFakeGrDevice& operator=(const CFakeGrDevice&) = delete;

    // A bare cast without a check. The Gr types serve as opaque handles here, so a pointer that
    // didn't come from this device must not be read through it.
    static Object* Of(const void* p) { return static_cast<Object*>(const_cast<void*>(p)); }
    static CIGrModel* AsModel(Object* o) { return reinterpret_cast<CIGrModel*>(o); }
    static CIGrMaterial* AsMaterial(Object* o) { return reinterpret_cast<CIGrMaterial*>(o); }
    static CIGrTexture* AsTexture(Object* o) { return reinterpret_cast<CIGrTexture*>(o); }

    // Objects alive now, of one kind or of all.
    uint32_t Live(Kind kind) const {
        uint32_t n = 0;
        for (const auto& o : m_objects)
            n += o->refs > 0 && o->kind == kind;
        return n;
    }
    // Leaves out the cursor image, so a test for leaks can expect 0 while that image is still
    // held.
    uint32_t LiveObjects() const {
        return Live(Kind::Geoset) + Live(Kind::Model) + Live(Kind::Material) + Live(Kind::Texture);
    }
    // Counts released objects too, so the difference from an earlier reading shows whether
    // something was rebuilt.
    uint32_t Created(Kind kind) const {
        uint32_t n = 0;
        for (const auto& o : m_objects)
            n += o->kind == kind;
        return n;
    }

    // A material of a white texture, as a test's own content would use.
    CIGrMaterial* NewMaterial() {
        // The texture's first reference passes to the material without a further count. The caller
        // has one thing to release, and the texture goes with it.
        Object* texture = New(Kind::Texture);
        Object* material = New(Kind::Material);
        material->texture = texture;
        return AsMaterial(material);
    }

    // Device.
    CRefObject* ActiveDevice() override { return m_device; }
    void GrSetMode(uint32_t mode) override { m_log.push_back("mode " + std::to_string(mode)); }
    void GrSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) override {
        m_log.push_back("metric " + std::to_string(mode) + " " + std::to_string(metric) + " " +
                        std::to_string(value));
    }
    int GrFlushState() override {
        ++m_flushes;
        return 1;
    }
    // Coordinates are fractions of the target, in order and within 0..1; an empty viewport passes.
    // A failed expectation still lets the viewport be recorded.
    void GrSetViewport(const RectF& viewport) override {
        EXPECT_TRUE(viewport.x0 >= 0 && viewport.y0 >= 0 && viewport.x1 >= viewport.x0 && viewport.y1 >= viewport.y0 &&
                    viewport.x1 <= 1 && viewport.y1 <= 1);
        m_viewports.push_back(viewport);
        m_log.push_back("viewport");
    }
    void GrDrawModels(uint32_t count, CIGrModel* const* models, CIGrTexture* target, uint32_t flags) override {
        EXPECT_EQ(0u, flags);
        // The batch is copied out of the caller's array, so that array may be reused after the
        // call. A count of 0 still records an empty batch and logs "draw 0".
        Batch batch;
        batch.target = target;
        for (uint32_t i = 0; i < count; ++i) {
            Object* model = Check(models[i], Kind::Model);
            batch.models.push_back(model);
            batch.opacities.push_back(model->opacity);
        }
        m_batches.push_back(batch);
        m_log.push_back("draw " + std::to_string(count));
    }
    int GrReadPixels(uint32_t format, uint32_t width, uint32_t height, void* bits) override {
        // Counted before the failure switch, so a refused read back shows up as well.
        ++m_readBacks;
        if (!m_readBackWorks)
            return 0;
        EXPECT_EQ(GR_FORMAT_ARGB_8888, format);
        // Fills a pattern that reveals swapped axes or channels: the pixel at x 3, y 5 gets blue
        // 3, green 5, red 8. Values wrap at 256. Rows follow each other without padding, so bits
        // needs width * height * 4 bytes.
        uint8_t* p = static_cast<uint8_t*>(bits);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x, p += 4) {
                p[0] = static_cast<uint8_t>(x);        // blue
                p[1] = static_cast<uint8_t>(y);        // green
                p[2] = static_cast<uint8_t>(x + y);    // red
                p[3] = 0xFF;
            }
        }
        return 1;
    }

    // Font manager.
    float FontMgrGetUiScale() override { return m_uiScale; }
    int32_t FontMgrGetScaleSetting() override { return m_scaleSetting; }
    void FontMgrSetLanguage(int32_t language) override { m_language = language; }
    void FontMgrSetScaleSetting(int32_t value) override { m_scaleSetting = value; }

    // Objects.
    void HandleAddRef(void* object) override { ++Check(object)->refs; }
    // The last release also drops the references the object held on its geoset, material and
    // texture. A further release fails in Check and takes the count to -1, which doesn't match 0,
    // so the parts aren't released twice. A foreign texture was never counted and is left alone.
    void HandleRelease(void* object) override {
        Object* o = Check(object);
        if (--o->refs == 0) {
            if (o->geoset)
                HandleRelease(o->geoset);
            if (o->material)
                HandleRelease(o->material);
            if (o->texture)
                HandleRelease(o->texture);
        }
    }
    CIGrGeoset* GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* formats, uint32_t vertexCount,
                                    const void* vertices, uint32_t indexCount, const uint16_t* indices,
                                    uint32_t) override {
        EXPECT_EQ(1u, bufferCount);
        Object* o = New(Kind::Geoset);
        o->format = formats[0];
        o->vertexCount = vertexCount;
        // A vertex is three position floats plus four texture coordinate pairs, 11 in all, or plus
        // one pair, 5. Four vertices make 44 or 20 floats. Other formats are read as 5, so a new
        // one needs its size both here and in Bounds.
        const uint32_t floats = vertexCount * (formats[0] == GR_FVF_XYZ_TEX4 ? 11 : 5);
        // Vertices and indices are copied, so the caller may free its arrays at once.
        o->vertices.assign(static_cast<const float*>(vertices), static_cast<const float*>(vertices) + floats);
        o->indices.assign(indices, indices + indexCount);
        return reinterpret_cast<CIGrGeoset*>(o);
    }
    CIGrModel* GrModelCreate(uint32_t count, CIGrGeoset* const* geosets, CIGrMaterial* const* materials) override {
        EXPECT_EQ(1u, count);
        Object* o = New(Kind::Model);
        o->geoset = Check(geosets[0], Kind::Geoset);
        o->material = Check(materials[0], Kind::Material);
        // The model takes references of its own. The caller keeps its geoset and material
        // references and still has to release them.
        ++o->geoset->refs;
        ++o->material->refs;
        return AsModel(o);
    }
    void GrModelSetTag(CIGrModel* model, uint32_t tag, uint32_t tokenType) override {
        Object* o = Check(model, Kind::Model);
        o->tag = tag;
        o->tagType = tokenType;
    }
    void GrModelSetKind(CIGrModel* model, uint32_t kind) override { Check(model, Kind::Model)->modelKind = kind; }
    void GrModelSetOpacity(CIGrModel* model, uint32_t opacity) override {
        // Keeps the low byte, so 255 stays 255 and 256 becomes 0.
        Check(model, Kind::Model)->opacity = opacity & 0xFF;
    }
    void GrModelSetColor(CIGrModel* model, const uint8_t* colour) override {
        Object* o = Check(model, Kind::Model);
        for (int i = 0; i < 4; ++i)
            o->colour[i] = colour[i];
    }
    void GrModelSetMaterial(CIGrModel* model, CIGrMaterial* material) override {
        Object* o = Check(model, Kind::Model);
        Object* m = Check(material, Kind::Material);
        // The new reference comes before the release of the old one. If both are the same material
        // and the model holds the last reference, the other order would release its texture.
        ++m->refs;
        HandleRelease(o->material);
        o->material = m;
    }
    void GrModelSetConstant(CIGrModel* model, uint32_t constantId, const float* value4) override {
        // Reads exactly four floats and replaces what the id held before.
        Check(model, Kind::Model)->constants[constantId] = std::vector<float>(value4, value4 + 4);
    }
    void GrModelSetStereoDepth(CIGrModel* model, float depth) override {
        Object* o = Check(model, Kind::Model);
        o->stereoDepth = depth;
        o->hasStereoDepth = true;
    }
    void GrModelSetTextureTransform(CIGrModel* model, uint32_t texInputIndex, const float* rows) override {
        Object* o = Check(model, Kind::Model);
        EXPECT_LT(texInputIndex, 4u);
        for (int i = 0; i < 8; ++i)
            o->textureTransforms[texInputIndex][i] = rows[i];
        // The count never goes down, so setting a lower index again leaves it as it is.
        o->textureTransformCount = std::max(o->textureTransformCount, texInputIndex + 1);
    }
    void GrModelSetWorldTransform(CIGrModel* model, uint32_t index) override {
        EXPECT_EQ(0u, index);
        // Takes the matrix as it stands now. Code that builds the transform after this call has no
        // effect on the model until it is set again.
        Check(model, Kind::Model)->world = m_transforms[GR_TRANSFORM_WORLD];
    }
    // View, projection and rect are taken together so they match. frustumSets lets a test see
    // whether the call was repeated.
    void GrModelSetCurrentFrustum(CIGrModel* model) override {
        Object* o = Check(model, Kind::Model);
        o->view = m_transforms[GR_TRANSFORM_VIEW];
        o->projection = m_transforms[GR_TRANSFORM_PROJECTION];
        o->orthoRect = m_ortho;
        ++o->frustumSets;
    }
    CIGrMaterial* GrMaterialCreateTextured(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                           uint32_t flags2) override {
        Object* o = New(Kind::Material);
        o->materialFlags = flags;
        o->variantFlags = variantFlags;
        o->materialFlags2 = flags2;
        // With foreign textures accepted, one this device doesn't own is kept as a bare pointer
        // and never read through. A null texture gives a material with none.
        if (texture && m_acceptForeignTextures && !Owns(texture)) {
            o->foreignTexture = texture;
        } else if (texture) {
            // The cursor image is let through by its own test because Check would reject its kind.
            // Either way the material adds a reference, which HandleRelease gives back.
            o->texture = Of(texture)->kind == Kind::CursorImage ? Of(texture) : Check(texture, Kind::Texture);
            ++o->texture->refs;
        }
        return AsMaterial(o);
    }
    CIGrMaterial* GrMaterialCreateTexturedEx(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                             uint32_t sortOrder, uint32_t) override {
        // The sort order goes in as the fourth argument, so a test finds it in materialFlags2.
        return GrMaterialCreateTextured(texture, variantFlags, flags, sortOrder);
    }
    CIGrTexture* GrBuildColorTexture(const uint8_t* colour, uint32_t, uint32_t) override {
        // Keeps the four colour bytes; the two numbers after them are ignored.
        Object* o = New(Kind::Texture);
        for (int i = 0; i < 4; ++i)
            o->texColour[i] = colour[i];
        return AsTexture(o);
    }
    CIGrTexture* GrTex2dCreateFromFile(const wchar* fileName, uint32_t flags, uint32_t category) override {
        std::u16string name(fileName);
        // A name listed as missing must match exactly. The load then returns null before an object
        // is made or counted, as for a file that isn't there.
        for (const std::u16string& missing : m_missingFiles) {
            if (missing == name)
                return nullptr;
        }
        // Nothing is cached here: loading one name twice gives two objects and raises
        // m_filesLoaded by 2.
        Object* o = New(Kind::Texture);
        o->fileName = name;
        o->fileFlags = flags;
        o->fileCategory = category;
        ++m_filesLoaded;
        return AsTexture(o);
    }

    // The cursor: capability flags the test sets; every hardware cursor set,
    // as the texture's file name ("(built-in)", "" for none) and hotspot.
    struct CursorSet {
        std::u16string file;
        int32_t x, y;
    };
    uint32_t GrQueryCursorCaps() override { return m_cursorCaps; }
    void GrTex2dSetCursor(CIGrTexture* texture, int32_t x, int32_t y) override {
        // Records the name, not the handle, and adds no reference, so the entry stays valid
        // whatever happens to the texture.
        m_cursorSets.push_back({texture ? Of(texture)->fileName : u"", x, y});
    }
    CIGrTexture* GrTexCreateCursorPlaceholder() override {
        // Each call makes a new object with a reference for the caller.
        Object* o = New(Kind::CursorImage);
        o->fileName = u"(built-in)";
        return AsTexture(o);
    }
    uint32_t m_cursorCaps = 0;
    std::vector<CursorSet> m_cursorSets;

    // Transform stack.
    void GrTransIdentity(uint32_t t) override {
        m_transforms[t] = Mat::Identity();
        // The rect has to go with the matrix, or a model would report one that is no longer in
        // force.
        if (t == GR_TRANSFORM_PROJECTION)
            m_ortho = {0, 0, 0, 0};
    }
    void GrTransOrtho(uint32_t t, const RectF& rect, float nearZ, float farZ) override {
        // Maps the rect to -1..1 and near..far to 0..1.
        Mat o;
        // For x from 0 to 800 the scale is 0.0025 and the offset -1, so 0 lands on -1, 400 on 0
        // and 800 on 1. The rect must have some width and height and the depths must differ, since
        // all three are divided by.
        o.m[0][0] = 2.0f / (rect.x1 - rect.x0);
        o.m[0][3] = -(rect.x1 + rect.x0) / (rect.x1 - rect.x0);
        o.m[1][1] = 2.0f / (rect.y1 - rect.y0);
        o.m[1][3] = -(rect.y1 + rect.y0) / (rect.y1 - rect.y0);
        o.m[2][2] = 1.0f / (farZ - nearZ);
        o.m[2][3] = -nearZ / (farZ - nearZ);
        m_transforms[t] = m_transforms[t] * o;
        if (t == GR_TRANSFORM_PROJECTION)
            m_ortho = rect;
    }
    // Builds a rotation about an axis that must have length 1, with the angle in radians. A
    // quarter turn about z takes (1, 0) to (0, 1).
    void GrTransRotate(uint32_t t, const Vec3& axis, float angle) override {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float x = axis.x, y = axis.y, z = axis.z;
        Mat r;
        r.m[0][0] = c + x * x * (1 - c);
        r.m[0][1] = x * y * (1 - c) - z * s;
        r.m[0][2] = x * z * (1 - c) + y * s;
        r.m[1][0] = y * x * (1 - c) + z * s;
        r.m[1][1] = c + y * y * (1 - c);
        r.m[1][2] = y * z * (1 - c) - x * s;
        r.m[2][0] = z * x * (1 - c) - y * s;
        r.m[2][1] = z * y * (1 - c) + x * s;
        r.m[2][2] = c + z * z * (1 - c);
        // Multiplied on the right, like the other transform calls, so the newest transform acts on
        // a point first and the older ones after it.
        m_transforms[t] = m_transforms[t] * r;
        ++m_rotations;
    }
    void GrTransTranslate(uint32_t t, const Vec3& offset) override {
        Mat tr;
        tr.m[0][3] = offset.x;
        tr.m[1][3] = offset.y;
        tr.m[2][3] = offset.z;
        m_transforms[t] = m_transforms[t] * tr;
    }
    // Scales first and then moves: with scale 2 and offset 10, x = 3 becomes 16. The offset itself
    // isn't scaled.
    void GrTransScaleTranslate(uint32_t t, const Vec3& scale, const Vec3& offset) override {
        Mat st;
        st.m[0][0] = scale.x;
        st.m[1][1] = scale.y;
        st.m[2][2] = scale.z;
        st.m[0][3] = offset.x;
        st.m[1][3] = offset.y;
        st.m[2][3] = offset.z;
        m_transforms[t] = m_transforms[t] * st;
    }

    // Where a model's vertex lands in root coordinates (view x world).
    static Vec3 Placed(const Object* model, Vec3 p) { return (model->view * model->world).Apply(p); }
    // The root rect covered by a model's geoset.
    static RectF Bounds(const Object* model) {
        const Object* g = model->geoset;
        // Floats per vertex, which must agree with the count GrGeosetCreateMulti copied.
        const uint32_t stride = g->format == GR_FVF_XYZ_TEX4 ? 11 : 5;
        // Starts inside out so that the first vertex sets all four sides. A geoset without
        // vertices returns this inverted rect.
        RectF r = {1e30f, 1e30f, -1e30f, -1e30f};
        for (uint32_t i = 0; i < g->vertexCount; ++i) {
            // Depth is taken as 0 and just x and y are read from the vertex.
            const Vec3 p = Placed(model, {g->vertices[i * stride], g->vertices[i * stride + 1], 0.0f});
            r.x0 = std::min(r.x0, p.x);
            r.y0 = std::min(r.y0, p.y);
            r.x1 = std::max(r.x1, p.x);
            r.y1 = std::max(r.y1, p.y);
        }
        return r;
    }

    // The models of the batches drawn since the log was cleared, in order.
    std::vector<Object*> DrawnModels() const {
        // A model drawn in two batches appears twice.
        std::vector<Object*> models;
        for (const Batch& batch : m_batches)
            models.insert(models.end(), batch.models.begin(), batch.models.end());
        return models;
    }
    // Forgets the recorded calls. The counters, the cursor sets and the objects stay, so compare
    // those with an earlier reading.
    void ClearLog() {
        m_viewports.clear();
        m_batches.clear();
        m_log.clear();
    }

    float m_uiScale = 1.0f;
    int32_t m_scaleSetting = 0;
    int32_t m_language = -1;
    bool m_readBackWorks = true;
    // Materials may show textures of another device (a real render target
    // a widget draws into), kept as they are; off, such a texture fails.
    bool m_acceptForeignTextures = false;
    uint32_t m_readBacks = 0;
    uint32_t m_flushes = 0;
    uint32_t m_rotations = 0;
    uint32_t m_filesLoaded = 0;
    // Names a test fills in to make GrTex2dCreateFromFile fail for them.
    std::vector<std::u16string> m_missingFiles;
    std::vector<RectF> m_viewports;
    std::vector<Batch> m_batches;
    std::vector<std::string> m_log;
    // Owned through pointers so that an object's address, which is its handle, stays the same
    // while the vector grows. Entries are never taken out.
    std::vector<std::unique_ptr<Object>> m_objects;

private:
    Object* New(Kind kind) {
        m_objects.push_back(std::make_unique<Object>());
        Object* o = m_objects.back().get();
        o->kind = kind;
        o->serial = static_cast<uint32_t>(m_objects.size());
        return o;
    }
    // Compares addresses without reading through p, so it can be asked about a pointer from
    // elsewhere.
    bool Owns(const void* p) const {
        for (const auto& owned : m_objects)
            if (owned.get() == p)
                return true;
        return false;
    }
    // The expectations report a failure but don't stop the call, so the test runs on and may
    // report more.
    Object* Check(const void* p) {
        Object* o = Of(p);
        EXPECT_TRUE(Owns(p)) << "not an object of this device";
        EXPECT_GT(o->refs, 0) << "object used after its last release";
        return o;
    }
    Object* Check(const void* p, Kind kind) {
        Object* o = Check(p);
        EXPECT_EQ(static_cast<int>(kind), static_cast<int>(o->kind));
        return o;
    }

    CFakeDevice* m_device;
    // One current matrix per GR_TRANSFORM value, with nothing to push or pop. They start as
    // identity.
    Mat m_transforms[3];
    RectF m_ortho = {0, 0, 0, 0};
};

}  // namespace FrTest
