/*
 * Turns a source's shape description into birth points for its particles. CreateParticleShape
 * picks the class from the type word, Init reads its keys from the parsed tree, and GetPoint then
 * draws one point per call. The mesh shape needs Bind in between, which records the mesh index for
 * each source in the caller's context and not in the shape. GetPoint looks that index up again and
 * falls back to the plain centre whenever something it needs is absent.
 */
#include "Graphics/Particles/ParticleShapes.h"

#include "Base/Dtb.h"
#include "Base/Random.h"
#include "Graphics/Model/Model3D.h"
#include "Graphics/Model/ModelInstance.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
constexpr float kTwoPi = 6.2831853f;

// An angle uniform over a whole turn: rand() x 360 / 32767 degrees.
float RandomTurn()
{
    return static_cast<float>(DisplayRandom().Next()) * kTwoPi / static_cast<float>(CRandom::kMax);
}

// A three-float key; absent keeps `out`. False when it is present in another form.
bool ReadVec3(const TDtbNode* shape, const char* key, const TDtbReadCtx* ctx, TVec3& out)
{
    const TDtbNode* node = FindDtbChild(shape, key, ctx, false);
    if (!node)
        return true;
    if (CheckDtbListSize(node, 3, ctx) != 0)
        return false;
    // Starts from the current values, so a component the reader leaves alone keeps its default.
    float v[3] = {out.x, out.y, out.z};
    GetDtbVec3(node, ctx, v);
    out = {v[0], v[1], v[2]};
    return true;
}

// A float key; absent keeps `out` (reported when required). False when it is not a plain value.
bool ReadFloat(const TDtbNode* shape, const char* key, const TDtbReadCtx* ctx, bool required, float& out)
{
    const TDtbNode* node = FindDtbChild(shape, key, ctx, required);
    // Even a required key that is absent gives true here, so Init succeeds and the default stands.
    if (!node)
        return true;
    if (node->kind != DTB_VALUE || !node->value)
    {
        if (ctx)
            ctx->SetError();
        return false;
    }
    out = GetDtbFloat(node, ctx);
    return true;
}
} // namespace

// Case does not matter in the type word. The caller owns the result, which holds only defaults
// until Init, and gets null for a null or unknown word.
std::unique_ptr<TParticleShape> CreateParticleShape(const char* typeName)
{
    if (!typeName)
        return nullptr;
    if (!::strcasecmp(typeName, "SPHERE"))
        return std::make_unique<TSH_Sphere>();
    if (!::strcasecmp(typeName, "BOXL"))
        return std::make_unique<TSH_Box>();
    if (!::strcasecmp(typeName, "CIRCLE"))
        return std::make_unique<TSH_Circle>();
    if (!::strcasecmp(typeName, "REFMESH"))
        return std::make_unique<TSH_RefMesh>();
    return nullptr;
}

int TSH_Sphere::Init(const TDtbNode* shape, const TDtbReadCtx* ctx)
{
    return ReadFloat(shape, "RADIUS", ctx, true, radius) ? 0 : 1;
}

TVec3 TSH_Sphere::GetPoint(const TVec3& centre, int32_t distribution, const TParticleShapeContext&, int32_t,
                           TParticleMeshPlace*)
{
    const float a = RandomTurn();
    const float e = RandomTurn();
    // The result has length 1 for any two angles, since the squares sum to cos²e + sin²e. With a =
    // 0 and e at a quarter turn it points straight up, (0, 0, 1).
    TVec3 direction{std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)};
    // The distance is drawn evenly, so points gather toward the middle instead of filling the ball
    // evenly. A radius of 0 puts them all on the centre.
    if (distribution == PDIST_UNIFORM)
        direction = Vec3Scale(direction, DisplayRandom().Next01() * radius);
    return Vec3Add(centre, direction);
}

int TSH_Box::Init(const TDtbNode* shape, const TDtbReadCtx* ctx)
{
    const bool good = ReadVec3(shape, "CORNER", ctx, corner);
    // A bad CORNER ends the reading here, leaving EXTENT at its default.
    return good && ReadVec3(shape, "EXTENT", ctx, extent) ? 0 : 1;
}

TVec3 TSH_Box::GetPoint(const TVec3& centre, int32_t distribution, const TParticleShapeContext&, int32_t,
                        TParticleMeshPlace*)
{
    if (distribution != PDIST_UNIFORM)
        return centre;
    CRandom& random = DisplayRandom();
    // The corner is relative to the centre. With corner -1 and extent 2, a draw of 0.25 gives
    // -0.5; a negative extent reaches the other way.
    const float x = corner.x + random.Next01() * extent.x;
    const float y = corner.y + random.Next01() * extent.y;
    const float z = corner.z + random.Next01() * extent.z;
    return Vec3Add(centre, TVec3{x, y, z});
}

int TSH_Circle::Init(const TDtbNode* shape, const TDtbReadCtx* ctx)
{
    const bool good = ReadFloat(shape, "RADIUS", ctx, false, radius);
    return good && ReadFloat(shape, "VAR_RADIUS", ctx, false, varRadius) ? 0 : 1;
}

TVec3 TSH_Circle::GetPoint(const TVec3& centre, int32_t, const TParticleShapeContext&, int32_t, TParticleMeshPlace*)
{
    const float a = RandomTurn();
    CRandom& random = DisplayRandom();
    // With radius 2 and variation 0.5, a signed draw of -0.4 gives a reach of 1.8, and a second
    // draw of 0.5 puts the point 0.9 out. A negative reach only moves the point to the opposite
    // side of the centre.
    const float reach = radius + varRadius * random.NextSigned();
    const float distance = reach * random.Next01();
    return Vec3Add(centre, TVec3{std::cos(a) * distance, std::sin(a) * distance, 0.0f});
}

int TSH_RefMesh::Init(const TDtbNode* shape, const TDtbReadCtx* ctx)
{
    const TDtbNode* node = FindDtbChild(shape, "MESH", ctx, true);
    // Only the name is stored, because no model is known yet; whether it matches a mesh is settled
    // in Bind.
    MakeNameKey(mesh, node ? GetDtbString(node, ctx) : nullptr);
    return 0;
}

int TSH_RefMesh::Bind(TParticleShapeContext& context, int32_t source)
{
    if (!context.model || !context.boundMeshes || source < 0)
        return 1;
    const int index = context.model->FindRefMesh(mesh);
    if (index < 0)
        return 1;
    std::vector<int32_t>& bound = *context.boundMeshes;
    // The list is indexed by source, with -1 for those not bound. Binding source 2 on an empty
    // list gives -1, -1, index.
    if (bound.size() <= static_cast<size_t>(source))
        bound.resize(static_cast<size_t>(source) + 1, -1);
    bound[static_cast<size_t>(source)] = index;
    return 0;
}

TVec3 TSH_RefMesh::GetPoint(const TVec3& centre, int32_t, const TParticleShapeContext& context, int32_t source,
                            TParticleMeshPlace* place)
{
    // Each early return below gives the centre and leaves the place unwritten, so a caller that
    // reads it has to set it beforehand.
    if (!context.model || !context.state || !context.boundMeshes || source < 0 ||
        static_cast<size_t>(source) >= context.boundMeshes->size())
        return centre;
    const int32_t index = (*context.boundMeshes)[static_cast<size_t>(source)];
    // The index is checked against both the model's meshes and the instance's state, as both are
    // used below.
    if (index < 0 || static_cast<size_t>(index) >= context.model->file.refMeshes.size() ||
        static_cast<size_t>(index) >= context.state->refs.size())
        return centre;
    const TRefMeshData& data = context.model->file.refMeshes[static_cast<size_t>(index)];
    const std::vector<TVec3>& world =
        RefMeshWorldPositions(*context.state, context.scale, static_cast<size_t>(index), context.world);
    const size_t triangles = data.indices.size() / 3;
    if (triangles == 0)
        return centre;
    CRandom& random = DisplayRandom();
    // The cap covers a product that reaches the triangle count: of 12 triangles, a draw of 0.5
    // picks number 6, while a draw of 1 would give 12 and is held to 11.
    const size_t triangle =
        std::min(static_cast<size_t>(random.Next01() * static_cast<float>(triangles)), triangles - 1);
    const uint16_t* corner = &data.indices[triangle * 3];
    if (corner[0] >= world.size() || corner[1] >= world.size() || corner[2] >= world.size())
        return centre;
    float w[3] = {random.Next01(), random.Next01(), random.Next01()};
    const float sum = w[0] + w[1] + w[2];
    // Dividing by the sum makes the weights add up to 1, which keeps the point inside the
    // triangle: 0.2, 0.6 and 0.8 become 0.125, 0.375 and 0.5. Three zero draws give the triangle's
    // middle.
    for (float& weight : w)
        weight = sum > 0.0f ? weight / sum : 1.0f / 3.0f;
    const TVec3& a = world[corner[0]];
    const TVec3& b = world[corner[1]];
    const TVec3& c = world[corner[2]];
    TVec3 point = Vec3Add(Vec3Add(Vec3Scale(a, w[0]), Vec3Scale(b, w[1])), Vec3Scale(c, w[2]));
    // The order of the corners decides which side the lift goes to. A triangle with no area has no
    // normal, so straight up is used.
    const TVec3 normal = Vec3NormalizedOr(Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a)), TVec3{0.0f, 0.0f, 1.0f});
    point = Vec3AddScaled(point, normal, kRefMeshLift);
    if (place)
    {
        place->mesh = index;
        place->triangle = static_cast<int32_t>(triangle);
    }
    // The point is already in world space, so the centre serves as an offset from the mesh here.
    return Vec3Add(centre, point);
}
