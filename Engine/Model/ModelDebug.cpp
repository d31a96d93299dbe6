/*
 * Turns a word of flag bits into debug drawing for a model: world-space lines, shapes and text
 * labels. SetDebugVis makes or deletes a model's visualiser; a rebuild animates the model, refills
 * two line lists, uploads them to the line model's dynasets and commits a separate drawing object
 * for collision shapes and IK markers. The line lists are shared by all visualisers, so a rebuild
 * empties, fills and uploads them in one go. Labels go another way: a rebuild only enters the
 * model in a list, and the 2D pass walks that list, gathers texts by screen cell and draws them.
 */
#include "Engine/Model/ModelDebug.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelCollisionAnim.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelPackValues.h"
#include "Kits/Model/ModelKit.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NModel {

namespace {

// Line ends in pairs, two vertices to a line. List 1 takes the compute box and list 0 the other
// lines drawn here. Rebuild empties both, so what they hold belongs to the visualiser rebuilt
// last.
TFArray<ModelDebugVertex> s_lines[2];
// Models whose bone labels the 2D pass draws. The pointers are not owned; the visualiser's
// destructor takes its model out, or the pass would follow a dead pointer.
std::vector<const CModel*> s_labelled;

// Kept as single bytes because line vertices copy them one by one, while Word packs them for the
// drawing object.
struct Color {
    uint8_t b[4];
};
// Indexed by pose number modulo 3, so the fourth pose drawn has the first one's colour again.
constexpr Color POSE_COLORS[3] = {{{0x00, 0x00, 0xFF, 0xFF}}, {{0x00, 0xFF, 0x00, 0xFF}}, {{0xFF, 0x00, 0x00, 0xFF}}};
constexpr Color AXIS_COLORS[3] = {{{0x00, 0x00, 0xFF, 0xA0}}, {{0x00, 0xFF, 0x00, 0xA0}}, {{0xFF, 0x00, 0x00, 0xA0}}};
constexpr Color BOX_COLOR = {{0xFF, 0xFF, 0xFF, 0x40}};
constexpr Color WHITE = {{0xFF, 0xFF, 0xFF, 0xFF}};
constexpr Color RED = {{0xFF, 0x00, 0x00, 0xFF}};
constexpr Color GREEN = {{0x00, 0xFF, 0x00, 0xFF}};
constexpr Color BLUE = {{0x00, 0x00, 0xFF, 0xFF}};
constexpr Color YELLOW = {{0xFF, 0xFF, 0x00, 0xFF}};
constexpr Color SHAPE_COLOR = {{0xFF, 0x80, 0x80, 0x80}};
// Collision triangles by surface type: entry 0 without surface types, else
// (type mod 5) + 1.
constexpr Color SURFACE_COLORS[6] = {{{0xFF, 0x00, 0x00, 0xFF}}, {{0x00, 0xFF, 0x00, 0xFF}}, {{0x00, 0x00, 0xFF, 0xFF}},
                                     {{0xFF, 0xFF, 0x00, 0xFF}}, {{0x00, 0xFF, 0xFF, 0xFF}}, {{0xFF, 0xFF, 0xFF, 0xFF}}};
constexpr uint8_t LABEL_COLOR[4] = {0xFF, 0xFF, 0xFF, 0x80};
constexpr uint32_t SHAPE_SEGMENTS = 8;
// Serves both as half the edge of the target boxes, which are thus 24 units wide, and as the
// length of the direction lines.
constexpr float IK_MARKER = 12.0f;
// Root-motion paths sink this far a second of key time, so that a path
// that comes back over itself stays readable.
constexpr float ROOT_MOTION_DROP = 12.0f;
// Skeletons, normals and root-motion paths are drawn into this list.
constexpr uint32_t SKELETON_LIST = 0;

// Made by the first label pass that needs it and released by ModelDebugShutdown; null until then.
CGrDebugRender2d* s_render2d = nullptr;

// The drawing object's colour word holds the bytes in the same order.
uint32_t Word(const Color& c) {
    // The first byte ends up lowest: SHAPE_COLOR, with bytes FF 80 80 80, becomes 0x808080FF. Each
    // byte is widened before the shift, so the top one cannot run into a sign bit.
    return static_cast<uint32_t>(c.b[0]) | static_cast<uint32_t>(c.b[1]) << 8 | static_cast<uint32_t>(c.b[2]) << 16 |
           static_cast<uint32_t>(c.b[3]) << 24;
}

Vec3 Load3(const void* p) {
    // Copied byte by byte because callers pass pointers into raw vertex and file data, which need
    // not be aligned for a Vec3. The source must hold three readable floats.
    Vec3 v;
    memcpy(&v, p, sizeof(v));
    return v;
}

Vec3 Plus(const Vec3& a, const Vec3& b, float scale = 1.0f) {
    return {a.x + scale * b.x, a.y + scale * b.y, a.z + scale * b.z};
}

// The 3x3 part of m applied to a direction.
Vec3 Turn(const Mat34& m, const Vec3& d) {
    // Elements 3, 7 and 11, the fourth column, are left out, so the position in m does not shift a
    // direction. The result is not normalised: a scale in m lengthens it.
    const float* e = m.m;
    return {e[0] * d.x + e[1] * d.y + e[2] * d.z, e[4] * d.x + e[5] * d.y + e[6] * d.z,
            e[8] * d.x + e[9] * d.y + e[10] * d.z};
}

// A rotation whose z axis runs along the unit direction.
Mat34 AlongZ(const Vec3& z) {
    // The hint must not be nearly parallel to z, or the cross product below would shrink to
    // nothing. For z = (0, 0, 1) the hint becomes (1, 0, 0), which gives x = (0, -1, 0) and y =
    // (1, 0, 0).
    const Vec3 hint = std::fabs(z.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    Vec3 x = {hint.y * z.z - hint.z * z.y, hint.z * z.x - hint.x * z.z, hint.x * z.y - hint.y * z.x};
    MathNormalizeTo(&x, x, 0.000001f);
    const Vec3 y = {z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    Mat34 m;
    MathMat34Identity(&m);
    const Vec3 axes[3] = {x, y, z};
    // The axes go in as columns, the layout Turn reads, so that (0, 0, 1) is carried onto z.
    for (int c = 0; c < 3; ++c) {
        m.m[c] = axes[c].x;
        m.m[4 + c] = axes[c].y;
        m.m[8 + c] = axes[c].z;
    }
    return m;
}

// A vertex member's byte offset and width in floats; false when the layout
// has no such member of floats.
bool FindMember(const Kit::KitVertexMember* layout, const char* name, uint32_t* offset, uint32_t* width) {
    // The offset is the sum of the sizes of the members passed on the way. The outputs are written
    // only on success.
    uint32_t at = 0;
    // The limit of 64 ends the walk when no end marker turns up; a null layout simply finds
    // nothing.
    for (uint32_t i = 0; layout && i < 64 && layout[i].Type != Kit::KIT_MEMBER_END; ++i) {
        if (layout[i].Name && !strcmp(layout[i].Name, name)) {
            // A member with the right name but another type ends the search at once, without
            // looking for a second one of that name.
            if (layout[i].Type != Kit::KIT_MEMBER_REAL32)
                return false;
            *offset = at;
            *width = layout[i].ArrayWidth;
            return true;
        }
        at += Kit::KitMemberBytes(layout[i]);
    }
    return false;
}

// A vector member of three floats that lies within the vertex: its offset
// and the vertex stride.
bool FindVector(const Kit::KitVertexData* vd, const char* name, uint32_t* offset, uint32_t* stride) {
    uint32_t width = 0;
    // The test for a zero vertex count also protects the division below. Fewer than three floats
    // are refused, because VectorAt reads three.
    if (!vd || !vd->VertexCount || !vd->Vertices || !FindMember(vd->VertexType, name, offset, &width) || width < 3)
        return false;
    *stride = vd->VertexBytes / vd->VertexCount;
    // With 3200 bytes for 100 vertices the stride is 32: a vector at offset 20 just fits, one at
    // 24 would reach into the next vertex. The outputs may have been written even when the answer
    // is false, so callers must go by the result.
    return *offset + 3 * sizeof(float) <= *stride;
}

// The offset of a layout's packed tangent frame (three 32-bit words) that
// lies within the vertex.
bool FindPackedFrame(const Kit::KitVertexData* vd, uint32_t* offset) {
    // Call this only for vertex data that FindVector has accepted: neither vd nor its vertex
    // count, which is a divisor below, is tested here.
    uint32_t at = 0;
    const Kit::KitVertexMember* m = vd->VertexType;
    for (uint32_t i = 0; m && i < MAX_GRANNY_VERTEX_ELEMENTS && m->Type != Kit::KIT_MEMBER_END; ++i, ++m) {
        if (m->Name && !strcmp(m->Name, "TangentFrame") && m->Type == Kit::KIT_MEMBER_INT32 && m->ArrayWidth >= 3) {
            *offset = at;
            return at + 3 * sizeof(uint32_t) <= vd->VertexBytes / vd->VertexCount;
        }
        at += Kit::KitMemberBytes(*m);
    }
    return false;
}

Vec3 VectorAt(const Kit::KitVertexData* vd, uint32_t stride, uint32_t offset, uint32_t vertex) {
    // The offset and stride must come from FindVector and the vertex must be below VertexCount, as
    // no range is checked here. The cast makes the product a size_t, so that on a 64-bit platform
    // a large mesh does not wrap at 32 bits.
    return Load3(vd->Vertices + static_cast<size_t>(vertex) * stride + offset);
}

// The meshes the model draws at full detail, each once.
std::vector<const Kit::KitMesh*> LevelZeroMeshes(const CModel* model) {
    std::vector<const Kit::KitMesh*> out;
    const CModelFile* file = model->GetGeometryFile();
    const ModelFileData* data = file ? file->m_data : nullptr;
    if (!data)
        return out;
    // Several submodels may name the same mesh; without this list its normals would be drawn once
    // for each of them.
    std::vector<int32_t> seen;
    for (const ModelSubmodel& submodel : model->m_submodelData) {
        const int32_t index = submodel.meshIndex;
        // Any level other than zero is passed over, and so is an index outside the file's mesh
        // table.
        if (submodel.level || index < 0 || static_cast<uint32_t>(index) >= data->meshes.count ||
            std::find(seen.begin(), seen.end(), index) != seen.end())
            continue;
        seen.push_back(index);
        const ModelMeshData* meshData = ModelPtrAt(data->meshes, static_cast<uint32_t>(index));
        // The bytes are used in place as a KitMesh, so there must be enough of them for one. The
        // pointers returned refer to the geometry file's own data and last no longer than it does.
        if (meshData && meshData->mesh.data && meshData->mesh.bytes >= sizeof(Kit::KitMesh))
            out.push_back(reinterpret_cast<const Kit::KitMesh*>(meshData->mesh.data));
    }
    return out;
}

// Every mesh of the geometry file.
std::vector<const Kit::KitMesh*> FileMeshes(const CModel* model) {
    // A mesh that fails the test below leaves no gap in the result: if the file's mesh 1 is passed
    // over, its mesh 2 comes out at index 1. That index is the mesh number DrawVertexLabels
    // prints.
    std::vector<const Kit::KitMesh*> out;
    const CModelFile* file = model->GetGeometryFile();
    const ModelFileData* data = file ? file->m_data : nullptr;
    for (uint32_t i = 0; data && i < data->meshes.count; ++i) {
        const ModelMeshData* meshData = ModelPtrAt(data->meshes, i);
        if (meshData && meshData->mesh.data && meshData->mesh.bytes >= sizeof(Kit::KitMesh))
            out.push_back(reinterpret_cast<const Kit::KitMesh*>(meshData->mesh.data));
    }
    return out;
}

// Labels gathered by screen cell, column first.
using LabelCells = std::map<std::pair<int32_t, int32_t>, std::string>;

// The cell of a world point; false behind the eye plane or off the screen
// (with clampColumn the column is clamped to the screen instead).
bool CellOf(IModelDebugDrawer* drawer, uint32_t width, uint32_t height, const Vec3& world, bool clampColumn,
            int32_t* column, int32_t* row) {
    float clip[4];
    drawer->ToClip(world, clip);
    // A divisor close to zero would blow up the quotients below. Written as a negated comparison,
    // the test turns away NaN as well.
    if (!(std::fabs(clip[3]) > 0.000001f))
        return false;
    // Maps the range -1 to 1 onto 0 to 1, so a quotient of 0.5 becomes 0.75.
    const float x = (clip[0] / clip[3] + 1.0f) * 0.5f, y = (clip[1] / clip[3] + 1.0f) * 0.5f;
    // The row must be on the screen in either mode. The separate NaN test on x is needed because
    // clampColumn skips the range test, and converting NaN to an integer is undefined.
    if (!(y >= 0.0f && y <= 1.0f) || std::isnan(x) || (!clampColumn && !(x >= 0.0f && x <= 1.0f)))
        return false;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // On a screen 1280 wide, x = 0.75 gives column 960. Clamping x to 1 would give column 1280, so
    // the clamped form is then held to the last column, 1279. Rows count downwards while y points
    // up: y = 0.75 at height 720 gives row 180.
    int32_t c = static_cast<int32_t>(std::floor((clampColumn ? std::clamp(x, 0.0f, 1.0f) : x) * w));
    if (clampColumn)
        c = std::min(c, std::max(0, static_cast<int32_t>(width) - 1));
    *column = c;
    *row = static_cast<int32_t>(std::floor(h - y * h));
    return true;
}

void AddItem(LabelCells* cells, int32_t column, int32_t row, const char* item, const char* separator) {
    // Looking up a new cell creates an empty label, and the separator is added only once there is
    // text. Items 3[0] and 7[0] in one cell become "3[0],7[0]" with a comma as separator.
    std::string& label = (*cells)[{column, row}];
    if (!label.empty())
        label += separator;
    label += item;
}

void DrawCells(IModelDebugDrawer* drawer, const LabelCells& cells) {
    // The map is ordered, so labels come out column by column and by row within a column. The text
    // pointer belongs to the map, so a drawer that keeps text beyond this pass must copy it.
    for (const auto& [cell, label] : cells)
        drawer->DrawText(cell.first, cell.second, label.c_str(), LABEL_COLOR);
}

bool ContainsNoCase(const char* text, const char* part) {
    const size_t n = strlen(part);
    for (const char* at = text; *at; ++at) {
        size_t i = 0;
        // The casts to unsigned char are needed because tolower is undefined for negative values,
        // which a plain char may hold beyond ASCII.
        while (i < n && at[i] &&
               std::tolower(static_cast<unsigned char>(at[i])) == std::tolower(static_cast<unsigned char>(part[i])))
            ++i;
        if (i == n)
            return true;
    }
    // Reached with no match, or with an empty text. An empty part counts as contained even in an
    // empty text.
    return !n;
}

void Grow(ModelDebugBounds* bounds, const Vec3& p) {
    // Null is allowed, so that lines can be added without tracking a box.
    if (!bounds)
        return;
    bounds->min = {std::min(bounds->min.x, p.x), std::min(bounds->min.y, p.y), std::min(bounds->min.z, p.z)};
    bounds->max = {std::max(bounds->max.x, p.x), std::max(bounds->max.y, p.y), std::max(bounds->max.z, p.z)};
}

void AddLine(uint32_t list, const Vec3& a, const Vec3& b, const Color& color, ModelDebugBounds* bounds) {
    // The two vertices of a line must stay next to each other in the list. The list number is not
    // checked here; the public entry points assert it.
    s_lines[list].Add({{a.x, a.y, a.z}, {color.b[0], color.b[1], color.b[2], color.b[3]}});
    s_lines[list].Add({{b.x, b.y, b.z}, {color.b[0], color.b[1], color.b[2], color.b[3]}});
    Grow(bounds, a);
    Grow(bounds, b);
}

ModelDebugBounds EmptyBounds() {
    // An inverted box: the first point Grow adds sets both corners. As long as min.x is greater
    // than max.x nothing has been added, which is the test UploadLines and DrawNormals make.
    return {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
}

void SetLabelled(const CModel* model, bool on) {
    // Setting the same state twice changes nothing, so Rebuild can call this each time without
    // entering a model twice or changing the drawing order.
    auto at = std::find(s_labelled.begin(), s_labelled.end(), model);
    if (on && at == s_labelled.end())
        s_labelled.push_back(model);
    else if (!on && at != s_labelled.end())
        s_labelled.erase(at);
}

}  // namespace

// Line vertices: a position and a colour.
constexpr uint32_t MODEL_DEBUG_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE;

// The model is only referred to, not owned. Nothing is collected or drawn yet: SetDebugVis follows
// up with SetFlags and Rebuild.
CModelDebugVis::CModelDebugVis(CModel* model) : m_model(model), m_bounds(EmptyBounds()) {
    ASSERTMSG(model, "model");
    m_layerPoses.SetGrowStep(64);
    m_drawing = GrDebugModelCreate();
    CreateGraphics();
}

void CModelDebugVis::CreateGraphics() {
    // Each line list gets a dynaset and a material of its own, and a single graphics model draws
    // both.
    IModelGraphics* graphics = ModelGraphics();
    for (uint32_t i = 0; i < 2; ++i) {
        m_dynasets[i] = GrAppDynasetCreate(MODEL_DEBUG_FVF, 0);
        m_materials[i] = graphics->CreateSimpleMaterial();
    }
    // Without both materials, m_graphicsModel keeps the value it had and the rest of the setup is
    // skipped. The other methods test that pointer before they use it.
    if (!m_materials[0] || !m_materials[1])
        return;
    CIGrIdObject* geometries[2] = {m_dynasets[0], m_dynasets[1]};
    m_graphicsModel = graphics->CreateModel(2, geometries, m_materials, 0);
    if (!m_graphicsModel)
        return;
    // The callback is handed this object's address, so it has to be cleared before the object
    // goes; ReleaseGraphics does that.
    graphics->SetDrawCallback(m_graphicsModel, &CModelDebugVis::DrawCallback, this);
    // The model may have no scene yet. SetScene can then be called later to place the graphics
    // model.
    if (CIGrScene* scene = m_model->GetSharedRenderObject())
        SetScene(scene);
}

void CModelDebugVis::SetScene(CIGrScene* scene) {
    // Both graphics models move together, the line model and the drawing object's, or collision
    // shapes and lines would end up in different scenes.
    if (m_graphicsModel)
        ModelGraphics()->SetScene(m_graphicsModel, scene);
    if (m_drawingPlaced)
        ModelGraphics()->SetScene(m_drawingPlaced, scene);
}

void CModelDebugVis::ReleaseGraphics() {
    // The order matters: the callback goes first, so that no draw can reach this object any more,
    // then the model, then the materials and dynasets it was built from. The pointers are cleared
    // so that later calls see there is nothing left. The drawing object is not touched here.
    IModelGraphics* graphics = ModelGraphics();
    if (m_graphicsModel) {
        graphics->SetDrawCallback(m_graphicsModel, nullptr, nullptr);
        graphics->ReleaseModel(m_graphicsModel);
        m_graphicsModel = nullptr;
    }
    for (uint32_t i = 0; i < 2; ++i) {
        graphics->ReleaseMaterial(m_materials[i]);
        m_materials[i] = nullptr;
        if (m_dynasets[i])
            m_dynasets[i]->Release();
        m_dynasets[i] = nullptr;
    }
}

void CModelDebugVis::DrawCallback(void* data) {
    // The pointer is the one CreateGraphics registered. Drawing the line model thus runs a whole
    // rebuild, which animates the model and keeps the lines in step with it.
    static_cast<CModelDebugVis*>(data)->Rebuild();
}

void CModelDebugVis::CollectGraphics(TFArray<CIGrModel*>* out) const {
    // The drawing object is asked for its graphics model only after a first commit, since that is
    // what makes it. Entries are added to out; those already in it stay.
    if (CIGrModel* drawn = m_drawingCommitted ? m_drawing->GetModel() : nullptr)
        out->Add(drawn);
    if (m_graphicsModel)
        out->Add(m_graphicsModel);
}

void CModelDebugVis::UploadLines() {
    // Joins the boxes of the lists that hold lines, to become the box of the line model's draw
    // callback.
    ModelDebugBounds all = EmptyBounds();
    for (uint32_t list = 0; list < 2; ++list) {
        if (!m_dynasets[list])
            continue;
        ModelDebugBounds bounds = EmptyBounds();
        for (const ModelDebugVertex& v : s_lines[list])
            Grow(&bounds, {v.position[0], v.position[1], v.position[2]});
        // An empty list gets a zero box in place of the infinite inverted one, and that box is
        // kept out of the joint one. With lines only between 100 and 110, the joint box would
        // otherwise stretch back to the origin.
        if (!s_lines[list].Count())
            bounds = {{0, 0, 0}, {0, 0, 0}};
        else {
            Grow(&all, bounds.min);
            Grow(&all, bounds.max);
        }
        // An empty list is uploaded too, with a count of zero, so that lines of an earlier rebuild
        // do not linger.
        GrAppDynasetSetVertices(m_dynasets[list], s_lines[list].Count(), bounds.min, bounds.max, s_lines[list].Ptr());
    }
    // When both lists are empty the callback box stays as it was, as an inverted infinite box
    // would be no use to it.
    if (m_graphicsModel && all.min.x <= all.max.x)
        ModelGraphics()->SetDrawCallbackBox(m_graphicsModel, all.min, all.max);
}

CModelDebugVis::~CModelDebugVis() {
    // Comes first, so that the draw callback is cut off before anything a rebuild uses goes away.
    // The layer poses are owned here and freed last.
    ReleaseGraphics();
    m_drawing->Release();
    SetLabelled(m_model, false);
    for (Kit::KitWorldPose* pose : m_layerPoses)
        Kit::KitFreeWorldPose(pose);
}

void CModelDebugVis::SetFlags(uint32_t flags) {
    // Only stores the flags: the drawing changes at the next Rebuild, while GetLayerPose follows
    // them at once.
    m_flags = flags;
}

Kit::KitWorldPose* CModelDebugVis::GetLayerPose(uint32_t index) const {
    // The index is a layer's position in the animation state. With the layer flag off the answer
    // is null, even if poses are still held until the next Rebuild. The pose stays owned by this
    // object, and a later Rebuild may free it.
    return (m_flags & MODEL_DEBUG_LAYER_SKELETONS) && index < m_layerPoses.Count() ? m_layerPoses[index] : nullptr;
}

void CModelDebugVis::Rebuild() {
    // Returns before anything is cleared, so without a skeleton the last upload and the label
    // entry stay as they were. The Draw methods below rely on this test and use m_skeleton
    // unchecked.
    if (!m_model->m_skeleton)
        return;
    const uint32_t boneCount = m_model->m_skeleton->BoneCount;
    // No layer poses are wanted while their flag is off or there is no animation state; the loop
    // below then frees those that are left.
    const uint32_t layers = (m_flags & MODEL_DEBUG_LAYER_SKELETONS) && m_model->m_animState
                                ? m_model->m_animState->m_layers.Count()
                                : 0;
    // Poses are freed from the end, so the layers that remain keep their index and their pose.
    while (m_layerPoses.Count() > layers)
        Kit::KitFreeWorldPose(m_layerPoses.Pop());
    while (m_layerPoses.Count() < layers) {
        Kit::KitWorldPose* pose = Kit::KitNewWorldPose(boneCount);
        // A new pose starts at rest, so it holds usable matrices even if nothing writes to it
        // before DrawSkeletons reads it.
        Kit::KitBuildRestWorldPose(*m_model->m_skeleton, 0, boneCount, nullptr, pose);
        m_layerPoses.Add(pose);
    }
    // Must come after the layer poses are matched to the layers, so that GetLayerPose can hand
    // them out during the call, and before the Draw methods, which read bone matrices. The shared
    // lists are emptied only afterwards, so lines added to them during the call do not mix with
    // this model's.
    m_model->Animate();
    s_lines[0].SetCount(0);
    s_lines[1].SetCount(0);
    m_bounds = EmptyBounds();
    m_drawing->Clear();
    if (m_flags & MODEL_DEBUG_COLLISION)
        DrawCollision();
    if (m_flags & MODEL_DEBUG_NORMALS)
        DrawNormals();
    if (m_flags & (MODEL_DEBUG_SKELETON | MODEL_DEBUG_LAYER_SKELETONS))
        DrawSkeletons();
    if (m_flags & MODEL_DEBUG_ROOT_MOTION)
        DrawRootMotion();
    if (m_flags & MODEL_DEBUG_BONE_BOXES)
        DrawBoneBoxes();
    // Called with either value, so that clearing the label flag also takes the model out of the 2D
    // pass.
    SetLabelled(m_model, (m_flags & MODEL_DEBUG_BONE_LABELS) != 0);
    if (m_flags & MODEL_DEBUG_COMPUTE_BOUNDS)
        DrawComputeBounds();
    // The model offers no bounding cylinder: switch 0x10 has nothing to draw.
    UploadLines();
    // The IK markers go only into the drawing object, so they may follow the upload. A step that
    // adds lines to the lists has to stand before UploadLines, or its lines would miss this
    // upload.
    if (m_flags & MODEL_DEBUG_AIM_IK)
        DrawAimIk();
    if (m_flags & MODEL_DEBUG_ARM_IK)
        DrawArmIk();
    // The drawing object makes its graphics model on the device.
    if (GrDeviceIsAvailable()) {
        m_drawing->Commit();
        m_drawingCommitted = true;
        // Its graphics model, made by the first commit, draws in the
        // model's scene like the line model.
        CIGrModel* drawn = m_drawing->GetModel();
        // Comparing with the model placed last means the scene is set once for each graphics
        // model, not at every rebuild. If there is no scene yet, the remembered pointer lets
        // SetScene place it later.
        if (drawn && drawn != m_drawingPlaced) {
            m_drawingPlaced = drawn;
            if (CIGrScene* scene = m_model->GetSharedRenderObject())
                ModelGraphics()->SetScene(drawn, scene);
        }
    }
}

void CModelDebugVis::DrawCollision() {
    TFArray<IAnimationControl*> controls;
    m_model->GetAnimationControls(&controls);
    // The first control alone decides which collision animation is looked up and at what time. A
    // control of neither type below leaves the time at zero.
    uint64_t token = 0;
    float time = 0.0f;
    if (controls.Count()) {
        token = controls[0]->GetName();
        if (const auto* control = dynamic_cast<const CModelAnimControl*>(controls[0]))
            time = control->GetTime();
        else if (const auto* compound = dynamic_cast<const CModelAnimCompound*>(controls[0]))
            time = compound->GetTime();
    }
    const uint32_t shapeColor = Word(SHAPE_COLOR);
    // One log line at most for each call, whichever files or meshes are at fault; without this a
    // bad mesh would flood the log, since the draw callback comes here on every rebuild.
    bool reported = false;
    for (const CModelFile* file : m_model->m_geomFiles) {
        const ModelFileCollisionV10* chunk = file ? file->m_collData : nullptr;
        if (!chunk)
            continue;
        const ModelCollisionAnimationV10* animation =
            controls.Count() ? ModelFindCollisionAnimation(chunk, token) : nullptr;
        // Shapes are numbered meshes first, then boxes, spheres and capsules.
        uint32_t shape = 0;
        // Has to be called exactly once for each shape and in file order, because every call moves
        // the number on. With 2 meshes and 3 boxes, the first sphere is number 5. Each file starts
        // again from zero.
        auto place = [&](Mat34* out) {
            const ModelCollisionAnimatedObjectV10* object = ModelFindCollisionObject(animation, shape++);
            // A shape with no animated object sits at the model's own transform.
            if (!object) {
                *out = m_model->m_transform;
                return;
            }
            Vec3 position;
            Quat orientation;
            ModelSampleCollisionKeys(object, time, &position, &orientation);
            Mat34 key;
            MathMat34FromQuatTranslation(&key, orientation, position);
            // The key's placement is relative to the model, so it is applied first and the model's
            // transform after it.
            MathMat34Multiply(out, key, m_model->m_transform);
        };
        for (uint32_t i = 0; i < chunk->meshes.count; ++i) {
            ModelCollisionMeshV10 mesh;
            memcpy(&mesh, &chunk->meshes.data[i], sizeof(mesh));
            Mat34 at;
            place(&at);
            // The count is of vertices, three floats each.
            const uint32_t vertexCount = mesh.vertices.count;
            // Only whole triples count: 8 indices make 2 triangles and the last two are ignored.
            for (uint32_t face = 0; face + 1 <= mesh.indices.count / 3; ++face) {
                uint16_t abc[3];
                memcpy(abc, mesh.indices.data + face * 3, sizeof(abc));
                const bool surfaced = mesh.surfaces.count != 0;
                // A bad index, or a surface list shorter than the triangles, ends this mesh.
                // Triangles already added stay, and the next mesh goes on with its proper shape
                // number.
                if (abc[0] >= vertexCount || abc[1] >= vertexCount || abc[2] >= vertexCount ||
                    (surfaced && face >= mesh.surfaces.count)) {
                    if (!reported)
                        ModelLog(m_model, LOG_ERROR, "Collision mesh %u has a triangle outside its vertices", i);
                    reported = true;
                    break;
                }
                Vec3 p[3];
                for (int k = 0; k < 3; ++k)
                    p[k] = MathTransformPoint(at, Load3(mesh.vertices.data + abc[k] * 3));
                // Type 7 takes entry 7 mod 5 + 1 = 3, yellow. The added 1 keeps entry 0 for meshes
                // without surface types.
                Color fill = SURFACE_COLORS[surfaced ? mesh.surfaces.data[face] % 5 + 1 : 0];
                // Mode 0 draws see-through triangles with outlined edges; any other mode draws
                // them at full alpha without outlines.
                if (m_mode == 0) {
                    fill.b[3] = 0x80;
                    for (int k = 0; k < 3; ++k)
                        m_drawing->AddLine(p[k], p[(k + 1) % 3], shapeColor);
                }
                m_drawing->AddTriangle(p[0], p[1], p[2], Word(fill));
            }
        }
        for (uint32_t i = 0; i < chunk->boxes.count; ++i) {
            ModelCollisionBoxV10 box;
            memcpy(&box, &chunk->boxes.data[i], sizeof(box));
            Mat34 at, local, world;
            place(&at);
            const Quat rotation = {box.rotation[0], box.rotation[1], box.rotation[2], box.rotation[3]};
            // The dimensions are full edge lengths, since they scale a box that runs from -0.5 to
            // 0.5: a dimension of 4 spans -2 to 2 before rotation and position are applied.
            MathMat34FromQuatScaleTranslation(&local, Load3(box.dimensions), Load3(box.position), rotation);
            MathMat34Multiply(&world, local, at);
            m_drawing->AddBox({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, shapeColor, &world);
        }
        for (uint32_t i = 0; i < chunk->spheres.count; ++i) {
            ModelCollisionSphereV10 sphere;
            memcpy(&sphere, &chunk->spheres.data[i], sizeof(sphere));
            Mat34 at;
            place(&at);
            // Only the centre goes through the matrix. The radius is used as stored, so a scale in
            // the transform does not change it.
            m_drawing->AddWireSphere(MathTransformPoint(at, Load3(sphere.position)), sphere.radius, shapeColor,
                                     SHAPE_SEGMENTS);
        }
        for (uint32_t i = 0; i < chunk->capsules.count; ++i) {
            ModelCollisionCapsuleV10 capsule;
            memcpy(&capsule, &chunk->capsules.data[i], sizeof(capsule));
            Mat34 at;
            place(&at);
            const Vec3 a = MathTransformPoint(at, Load3(capsule.p0)), b = MathTransformPoint(at, Load3(capsule.p1));
            const Vec3 ab = {a.x - b.x, a.y - b.y, a.z - b.z};
            Vec3 axis;
            const float length = std::sqrt(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
            // When both ends coincide there is no axis to normalise, so the cylinder is left out
            // and the two spheres alone show the shape.
            if (MathNormalizeTo(&axis, ab, 0.000001f)) {
                // The cylinder runs down its matrix's z axis from a to b.
                const Mat34 turn = AlongZ(axis);
                m_drawing->AddCylinder(a, capsule.radius, length, shapeColor, SHAPE_SEGMENTS, &turn, 0.0f);
            }
            m_drawing->AddWireSphere(a, capsule.radius, shapeColor, SHAPE_SEGMENTS);
            m_drawing->AddWireSphere(b, capsule.radius, shapeColor, SHAPE_SEGMENTS);
        }
    }
}

void CModelDebugVis::DrawNormals() {
    struct Member {
        const char* name;
        Color color;
    };
    // The order carries meaning: entry 0 is drawn with or without a tangent frame, entries 1 and 2
    // only with one, and the index also picks the word of a packed frame.
    static constexpr Member MEMBERS[3] = {{"Normal", WHITE}, {"Tangent", RED}, {"Binormal", BLUE}};
    const std::vector<const Kit::KitMesh*> meshes = LevelZeroMeshes(m_model);
    // The length is 1% of the size of the drawn positions' box.
    ModelDebugBounds box = EmptyBounds();
    for (const Kit::KitMesh* mesh : meshes) {
        const Kit::KitVertexData* vd = mesh->PrimaryVertexData;
        uint32_t offset, stride;
        if (!FindVector(vd, "Position", &offset, &stride))
            continue;
        // The vertices are placed by the model's transform alone, with no bone applied, so the
        // normals show the mesh as it is stored.
        for (uint32_t v = 0; v < vd->VertexCount; ++v)
            Grow(&box, MathTransformPoint(m_model->m_transform, VectorAt(vd, stride, offset, v)));
    }
    // The box is still inverted when no mesh had usable positions, so there is nothing to measure
    // or draw.
    if (!(box.min.x <= box.max.x))
        return;
    const Vec3 size = {box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
    const float length = 0.01f * std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
    for (const Kit::KitMesh* mesh : meshes) {
        const Kit::KitVertexData* vd = mesh->PrimaryVertexData;
        uint32_t offset, stride;
        if (!FindVector(vd, "Position", &offset, &stride))
            continue;
        // Tangent and binormal lines come with a whole tangent frame: two
        // float members, or the three packed words of a "TangentFrame"
        // (normal, tangent, binormal).
        const bool frame = ModelGrannyHasTangentFrame(vd->VertexType) != 0;
        uint32_t packed = 0;
        // Asked only when the layout has a whole frame. If the packed words are not found, the
        // float members are looked up by name instead.
        const bool isPacked = frame && FindPackedFrame(vd, &packed);
        for (uint32_t m = 0; m < 3; ++m) {
            if (m && !frame)
                break;
            uint32_t at = 0;
            // A packed frame supplies all three directions, so no float member is needed. A
            // missing float member skips just its own lines.
            if (!isPacked && !FindVector(vd, MEMBERS[m].name, &at, &stride))
                continue;
            for (uint32_t v = 0; v < vd->VertexCount; ++v) {
                const Vec3 p = MathTransformPoint(m_model->m_transform, VectorAt(vd, stride, offset, v));
                Vec3 d;
                if (isPacked) {
                    uint32_t word;
                    memcpy(&word, vd->Vertices + static_cast<size_t>(v) * stride + packed + 4 * m, sizeof(word));
                    d = ModelUnpackNormal(word);
                } else {
                    d = VectorAt(vd, stride, at, v);
                }
                // The turned direction is not normalised, so the line is longer or shorter when
                // the stored vector is not of unit length or the transform scales.
                AddLine(SKELETON_LIST, p, Plus(p, Turn(m_model->m_transform, d), length), MEMBERS[m].color,
                        &m_bounds);
            }
        }
    }
}

void CModelDebugVis::DrawRootMotion() {
    if (!m_model->m_animState)
        return;
    for (const CModelAnimLayer* layer : m_model->m_animState->m_layers) {
        for (const CModelAnimControl* control : layer->m_controls) {
            if (!control->m_animation)
                continue;
            const uint64_t token = control->m_animation->token;
            // The search goes on after a match, so an animation found in several banks has each of
            // its paths drawn.
            for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->m_next) {
                const ModelFileRootMotion* root = bank->bankModelFile ? bank->bankModelFile->m_rootData : nullptr;
                for (uint32_t i = 0; root && i < root->rootMotions.count; ++i) {
                    ModelRootMotion motion;
                    memcpy(&motion, &root->rootMotions.data[i], sizeof(motion));
                    if (motion.sequence != token)
                        continue;
                    // Each key needs three position values, so the shorter array decides: 10 keys
                    // with 27 values give 9 points.
                    const uint32_t keys = std::min(motion.keys.count, motion.posValues.count / 3);
                    // Segments alternate in white and red, so that the keys show.
                    Vec3 previous = {};
                    for (uint32_t k = 0; k < keys; ++k) {
                        Vec3 p = Load3(motion.posValues.data + k * 3);
                        float t;
                        memcpy(&t, motion.keys.data + k, sizeof(t));
                        // A key at half a second is drawn 6 units lower than its stored height.
                        p.z -= ROOT_MOTION_DROP * t;
                        // The first key only sets the starting point. The segment to key 1 is
                        // white, the one to key 2 red, and so on.
                        if (k)
                            AddLine(SKELETON_LIST, previous, p, k % 2 ? WHITE : RED, &m_bounds);
                        previous = p;
                    }
                }
            }
        }
    }
}

void CModelDebugVis::DrawAimIk() {
    const ModelIKData* ik = m_model->m_ikc ? m_model->m_ikc->modelIKData : nullptr;
    if (!ik || !(ik->flags & IK_AIM_ON))
        return;
    // Red while the fade-in is still running, which wins over a fade-out, then green while a
    // fade-out remains, and blue otherwise.
    const Color& state = ik->fadeInElapsed < ik->fadeInTime ? RED : ik->fadeOutRemaining > 0.0f ? GREEN : BLUE;
    const Vec3 half = {IK_MARKER, IK_MARKER, IK_MARKER};
    m_drawing->AddBox(Plus(ik->target, half, -1.0f), Plus(ik->target, half), Word(state), nullptr);
    const int32_t a = m_model->GetBoneIndex(ik->referenceTokenA), b = m_model->GetBoneIndex(ik->referenceTokenB);
    // The line between the two reference bones needs both of them; if either is not found, only
    // the target box is shown.
    if (a >= 0 && b >= 0)
        m_drawing->AddLine(m_model->GetBoneWorldPosition(static_cast<uint32_t>(a)),
                           m_model->GetBoneWorldPosition(static_cast<uint32_t>(b)), Word(WHITE));
}

void CModelDebugVis::DrawArmIk() {
    const ModelIKArmData* data = m_model->m_ikc ? m_model->m_ikc->armData : nullptr;
    if (!data)
        return;
    const Vec3 half = {IK_MARKER, IK_MARKER, IK_MARKER};
    for (const ModelIKArm& arm : data->arms) {
        const bool fading = arm.fadeOutRemaining > 0.0f;
        // An arm that has been switched off is still shown until its fade-out has run down.
        if (!arm.enabled && !fading)
            continue;
        const Vec3& p = arm.goalPosition;
        m_drawing->AddLine(p, Plus(p, arm.currentDirection, IK_MARKER), Word(WHITE));
        m_drawing->AddLine(p, Plus(p, arm.goalDirection, IK_MARKER), Word(RED));
        Mat34 bone;
        // The hand's axis and the line to the end effector need a bone matrix. Without one, the
        // goal box and the two direction lines are still drawn.
        if (arm.handBone >= 0 && m_model->GetWorldBoneMatrix(arm.handBone, &bone)) {
            const Vec3 b = m_model->GetBoneWorldPosition(static_cast<uint32_t>(arm.handBone));
            Vec3 direction;
            // Normalised after turning, so that a scale in the bone matrix does not change the
            // length of the line.
            MathNormalizeTo(&direction, Turn(bone, arm.handAxis), 0.000001f);
            m_drawing->AddLine(b, Plus(b, direction, IK_MARKER), Word(GREEN));
            m_drawing->AddBox(Plus(p, half, -1.0f), Plus(p, half), Word(fading ? RED : BLUE), nullptr);
            m_drawing->AddLine(b, arm.endEffectorPosition, Word(YELLOW));
        } else {
            m_drawing->AddBox(Plus(p, half, -1.0f), Plus(p, half), Word(fading ? RED : BLUE), nullptr);
        }
    }
}

void CModelDebugVis::DrawSkeletons() {
    // Numbers the poses across both kinds, and the number picks the colour. The model's own pose
    // takes 0 when its flag is on; otherwise the first layer does. Without the layer flag, Rebuild
    // has already emptied the list of layer poses.
    uint32_t index = 0;
    if (m_flags & MODEL_DEBUG_SKELETON)
        DrawPose(m_model->m_worldPose, index++);
    for (Kit::KitWorldPose* pose : m_layerPoses)
        DrawPose(pose, index++);
}

void CModelDebugVis::DrawBoneBoxes() {
    const CModelFile* file = m_model->GetGeometryFile();
    const ModelFileData* data = file ? file->m_data : nullptr;
    if (!data)
        return;
    const Kit::KitSkeleton& skeleton = *m_model->m_skeleton;
    std::vector<int32_t> drawn;
    // Submodels of every level are visited here, unlike for the normals, and each mesh is still
    // taken once.
    for (const ModelSubmodel& submodel : m_model->m_submodelData) {
        const int32_t index = submodel.meshIndex;
        if (index < 0 || static_cast<uint32_t>(index) >= data->meshes.count ||
            std::find(drawn.begin(), drawn.end(), index) != drawn.end())
            continue;
        drawn.push_back(index);
        const ModelMeshData* meshData = ModelPtrAt(data->meshes, static_cast<uint32_t>(index));
        if (!meshData || !meshData->mesh.data || meshData->mesh.bytes < sizeof(Kit::KitMesh))
            continue;
        const auto* mesh = reinterpret_cast<const Kit::KitMesh*>(meshData->mesh.data);
        for (uint32_t b = 0; b < mesh->BoneBindingCount; ++b) {
            const Kit::KitBoneBinding& binding = mesh->BoneBindings[b];
            int32_t bone = -1;
            // Bindings refer to bones by name, so the skeleton is searched for each. The first
            // bone of that name ends the loop, and an unnamed binding keeps -1 and is passed over.
            for (uint32_t i = 0; binding.BoneName && i < skeleton.BoneCount && bone < 0; ++i)
                if (skeleton.Bones[i].Name && !strcmp(skeleton.Bones[i].Name, binding.BoneName))
                    bone = static_cast<int32_t>(i);
            Mat34 world;
            if (bone < 0 || !m_model->GetWorldBoneMatrix(bone, &world))
                continue;
            float lo[3], hi[3];
            memcpy(lo, binding.OBBMin, sizeof(lo));
            memcpy(hi, binding.OBBMax, sizeof(hi));
            // The binding's box is in the bone's space, so the bone's world matrix turns its
            // corners into a box that need not follow the world axes.
            ModelDebugAddBox(0, &world, {lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}, &m_bounds);
        }
    }
}

// The box the model's compute object is seen by, in list 1.
void CModelDebugVis::DrawComputeBounds() {
    if (!(m_model->m_flags & MODEL_FLAG_COMPUTE) || !m_model->m_model)
        return;
    Vec3 min, max;
    // The corners are used as they come, with no transform applied, and a failed query draws
    // nothing.
    if (ModelGraphics()->GetDrawCallbackBox(m_model->m_model, &min, &max))
        ModelDebugAddBox(1, nullptr, min, max, &m_bounds);
}

void CModelDebugVis::DrawPose(Kit::KitWorldPose* pose, uint32_t index) {
    if (!pose)
        return;
    const Kit::KitSkeleton& skeleton = *m_model->m_skeleton;
    // Each bone's matrix keeps its axes in rows 0 to 2 and its position in row 3, the transpose of
    // the Mat34 layout used elsewhere here.
    float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(pose);
    // The pose may have been made for another number of bones, so only those both sides know are
    // read.
    const uint32_t count = std::min(skeleton.BoneCount, Kit::KitGetWorldPoseBoneCount(pose));
    const float length = (m_flags & MODEL_DEBUG_SHORT_AXES) ? MODEL_DEBUG_SHORT_AXIS : 1.0f;
    auto at = [world](uint32_t bone) { return Vec3{world[bone][3][0], world[bone][3][1], world[bone][3][2]}; };
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 p = at(i);
        const int32_t parent = skeleton.Bones[i].ParentIndex;
        // A root has a negative parent and gets no line to one, only its axes.
        if (parent >= 0 && static_cast<uint32_t>(parent) < count)
            AddLine(SKELETON_LIST, p, at(static_cast<uint32_t>(parent)), POSE_COLORS[index % 3], &m_bounds);
        for (uint32_t axis = 0; axis < 3; ++axis) {
            // The axis rows are not normalised, so a scaled bone shows longer or shorter axes.
            const Vec3 end = {p.x + length * world[i][axis][0], p.y + length * world[i][axis][1],
                              p.z + length * world[i][axis][2]};
            AddLine(SKELETON_LIST, p, end, AXIS_COLORS[axis], &m_bounds);
        }
    }
    // These points hang on a bone and are drawn again for every pose. Translation and adjustment
    // are added in the bone's space before its matrix is applied.
    for (const ModelFixedOffset& point : m_model->m_fixedOffsets) {
        if (point.bone < 0 || static_cast<uint32_t>(point.bone) >= count)
            continue;
        const float (*m)[4] = world[point.bone];
        const Vec3 offset = {point.translation.x + point.adjustment.x, point.translation.y + point.adjustment.y,
                             point.translation.z + point.adjustment.z};
        Vec3 p;
        ModelGrannyTransformPoint(&p, m, offset);
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const Vec3 end = {p.x + length * m[axis][0], p.y + length * m[axis][1], p.z + length * m[axis][2]};
            AddLine(SKELETON_LIST, p, end, AXIS_COLORS[axis], &m_bounds);
        }
    }
}

void CModel::CollectDebugGraphics(TFArray<CIGrModel*>* out) const {
    if (m_debugVis)
        m_debugVis->CollectGraphics(out);
}

void CModel::SetDebugVis(uint32_t flags) {
    // Zero deletes the visualiser, which also releases its graphics and takes the model off the
    // label list. Any other value makes one if needed and rebuilds at once.
    if (!flags) {
        delete m_debugVis;
        m_debugVis = nullptr;
    } else {
        if (!m_debugVis)
            m_debugVis = new CModelDebugVis(this);
        m_debugVis->SetFlags(flags);
        m_debugVis->Rebuild();
    }
    if (!m_linkc)
        return;
    // With the not-linked flag the children are given zero, which does not merely leave them alone
    // but switches off what they were showing. The recursion goes down all links, so these must
    // not form a loop.
    const uint32_t childFlags = (flags & MODEL_DEBUG_NOT_LINKED) ? 0 : flags;
    for (const ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
        for (const ModelLinkRecord& record : group->links)
            if (record.child)
                record.child->SetDebugVis(childFlags);
}

void CModel::SetDebugVisMode(uint32_t mode) {
    // Without a visualiser the mode is dropped, not remembered, so SetDebugVis has to come first.
    // Linked children are not told.
    if (m_debugVis)
        m_debugVis->SetMode(mode);
}

void CModel::DrawVertexLabels(IModelDebugDrawer* drawer) const {
    if (!drawer)
        return;
    uint32_t width = 0, height = 0;
    drawer->GetScreenSize(&width, &height);
    LabelCells cells;
    const std::vector<const Kit::KitMesh*> meshes = FileMeshes(this);
    for (uint32_t m = 0; m < meshes.size(); ++m) {
        const Kit::KitVertexData* vd = meshes[m]->PrimaryVertexData;
        uint32_t offset, stride;
        if (!FindVector(vd, "Position", &offset, &stride))
            continue;
        for (uint32_t v = 0; v < vd->VertexCount; ++v) {
            const Vec3 p = MathTransformPoint(m_transform, VectorAt(vd, stride, offset, v));
            int32_t column, row;
            if (!CellOf(drawer, width, height, p, false, &column, &row))
                continue;
            char item[32];
            // Vertex 12 of mesh 0 reads "12[0]". Two integers and the brackets take at most 25
            // bytes with the terminator, so the buffer holds any pair. Vertices that fall on the
            // same cell share one label.
            snprintf(item, sizeof(item), "%d[%d]", static_cast<int>(v), static_cast<int>(m));
            AddItem(&cells, column, row, item, ",");
        }
    }
    DrawCells(drawer, cells);
}

void CModel::DrawBoneLabels(IModelDebugDrawer* drawer, bool showIndices, const char* filter) const {
    if (!drawer)
        return;
    // Without a skeleton or a pose the model draws no labels of its own, but its linked children
    // are still visited.
    if (m_skeleton && m_worldPose) {
        uint32_t width = 0, height = 0;
        drawer->GetScreenSize(&width, &height);
        LabelCells cells;
        for (uint32_t i = 0; i < m_skeleton->BoneCount; ++i) {
            const char* name = m_skeleton->Bones[i].Name ? m_skeleton->Bones[i].Name : "";
            // A null or empty filter lets every bone through. A bone without a name counts as an
            // empty string, so any real filter leaves it out.
            if (filter && *filter && !ContainsNoCase(name, filter))
                continue;
            int32_t column, row;
            // Column clamping is on for bones, so one that lies off to the left or right keeps its
            // label at the screen's edge. Fixed offsets and vertices are dropped there instead.
            if (!CellOf(drawer, width, height, GetBoneWorldPosition(i), true, &column, &row))
                continue;
            std::string item = name;
            if (showIndices) {
                char index[16];
                snprintf(index, sizeof(index), "[%u]", i);
                item += index;
            }
            AddItem(&cells, column, row, item.c_str(), ", ");
        }
        for (const ModelFixedOffset& point : m_fixedOffsets) {
            char name[32];
            TokenToString(point.token, name, sizeof(name));
            // A point attached to no bone has a negative index and gets no label.
            if (point.bone < 0 || (filter && *filter && !ContainsNoCase(name, filter)))
                continue;
            Vec3 p;
            int32_t column, row;
            if (GetFixedOffsetWorld(point.token, &p) && CellOf(drawer, width, height, p, false, &column, &row))
                AddItem(&cells, column, row, name, ", ");
        }
        // Cells are gathered for each model separately, so labels of a parent and its child on the
        // same spot are drawn over each other, not joined.
        DrawCells(drawer, cells);
    }
    if (!m_linkc)
        return;
    for (const ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
        for (const ModelLinkRecord& record : group->links)
            if (record.child)
                record.child->DrawBoneLabels(drawer, showIndices, filter);
}

}  // namespace NModel

using namespace NModel;

const TFArray<ModelDebugVertex>& ModelDebugLines(uint32_t list) {
    ASSERTMSG(list < 2, "list < 2");
    // Refers to the shared list itself, so the content changes with the next rebuild of any
    // visualiser.
    return s_lines[list];
}

void ModelDebugAddBox(uint32_t list, const Mat34* transform, const Vec3& boxMin, const Vec3& boxMax,
                      ModelDebugBounds* bounds) {
    ASSERTMSG(list < 2, "list < 2");
    // The twelve edges add 24 vertices, which this covers, so the list need not grow while they
    // are added.
    s_lines[list].Reserve(s_lines[list].Count() + 36);
    Vec3 corners[8];
    for (uint32_t c = 0; c < 8; ++c) {
        // The three bits of a corner's number choose between min and max for x, y and z: corner 5,
        // binary 101, has the largest x and z and the smallest y. Each corner is transformed by
        // itself, so a turned box keeps its shape.
        const Vec3 p = {(c & 1) ? boxMax.x : boxMin.x, (c & 2) ? boxMax.y : boxMin.y, (c & 4) ? boxMax.z : boxMin.z};
        corners[c] = transform ? MathTransformPoint(*transform, p) : p;
    }
    // Corners differing in one coordinate bit share an edge.
    for (uint32_t c = 0; c < 8; ++c)
        for (uint32_t bit = 1; bit < 8; bit <<= 1)
            if (!(c & bit))
                AddLine(list, corners[c], corners[c | bit], BOX_COLOR, bounds);
}

bool ModelDebugHasLabels(const CModel* model) {
    // The pointer is only compared, not followed, so any address may be asked about.
    return std::find(s_labelled.begin(), s_labelled.end(), model) != s_labelled.end();
}

uint32_t ModelDebugLabelCount() {
    return static_cast<uint32_t>(s_labelled.size());
}

void CModelDebugRender2dDrawer::GetScreenSize(uint32_t* width, uint32_t* height) {
    *width = ModelGraphics()->GetMetric(GR_METRIC_WIDTH);
    *height = ModelGraphics()->GetMetric(GR_METRIC_HEIGHT);
}

void CModelDebugRender2dDrawer::ToClip(const Vec3& world, float clip[4]) {
    // Works on a copy, because the transforms act in place. The last step needs four components
    // and its result is handed out undivided; CellOf does the division.
    Vec3 p = world;
    GrTransTransformPoints(GR_TRANSFORM_WORLD, 0, 1, &p);
    GrTransTransformPoints(GR_TRANSFORM_VIEW, 0, 1, &p);
    float point[1][4] = {{p.x, p.y, p.z, 1.0f}};
    GrTransTransformPoints4(1, point);
    memcpy(clip, point[0], sizeof(point[0]));
}

void CModelDebugRender2dDrawer::DrawText(int32_t column, int32_t row, const char* text, const uint8_t color[4]) {
    m_render->AddText(column, row, text, Word({{color[0], color[1], color[2], color[3]}}));
}

void CModelDebugRender2dDrawer::BeginPass() {
    m_render->BeginFrame(0, 0, {0.0f, 0.0f, 1.0f, 1.0f});
}

void CModelDebugRender2dDrawer::EndPass() {
    m_render->Render();
}

void ModelDebugDrawLabels(IModelDebugDrawer* drawer) {
    // The labels of all the models go between one BeginPass and one EndPass, so they are rendered
    // together.
    drawer->BeginPass();
    // A model may leave the list while it draws (a linked child's rebuild).
    const std::vector<const CModel*> models = s_labelled;
    for (const CModel* model : models)
        model->DrawBoneLabels(drawer, false, nullptr);
    drawer->EndPass();
}

void ModelDebugRender2d() {
    // Nothing is created until a model has labels and the device is there. Once created, the
    // object stays, so the pass still runs when the last label has gone.
    if (!s_render2d && !s_labelled.empty() && GrDeviceIsAvailable())
        s_render2d = GrDebugRender2dCreate();
    if (!s_render2d)
        return;
    CModelDebugRender2dDrawer drawer(s_render2d);
    ModelDebugDrawLabels(&drawer);
}

void ModelDebugShutdown() {
    // Lets go of the 2D text object only; the line lists and the label list are left as they are.
    RefCountPtrRelease(s_render2d);
}

CGrDebugRender2d* ModelDebugGetRender2d() {
    return s_render2d;
}
