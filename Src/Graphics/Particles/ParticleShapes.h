// The four emitter shapes of particle-system sources (SHAPE TYPE "SPHERE", "BOXL", "CIRCLE",
// "REFMESH"): each reads its keys once and then gives birth points around the source's centre.
// Every random draw comes from DisplayRandom(), so particles never touch the simulation's
// sequence. The mesh kind binds to a reference mesh of the model its instance is attached to
// and places points on that mesh's triangles in world space. No allocation per point.
#pragma once

#include "Graphics/Particles/ParticleSys.h"

// A ball: UNIFORM gives a random direction at a random distance up to RADIUS; the other
// distributions give the random unit direction itself.
class TSH_Sphere final : public TParticleShape
{
public:
    TSH_Sphere() { kind = PSHAPE_SPHERE; }
    // RADIUS (required); 1 when it is not a plain value.
    int Init(const TDtbNode* shape, const TDtbReadCtx* ctx) override;
    TVec3 GetPoint(const TVec3& centre, int32_t distribution, const TParticleShapeContext& context, int32_t source,
                   TParticleMeshPlace* place) override;

    float radius = 0.0f;
};

// A box from CORNER reaching EXTENT (three floats each, default 0): UNIFORM gives a random point
// inside, the other distributions the centre.
class TSH_Box final : public TParticleShape
{
public:
    TSH_Box() { kind = PSHAPE_BOXL; }
    // CORNER and EXTENT (optional); 1 when either is not a list of three values.
    int Init(const TDtbNode* shape, const TDtbReadCtx* ctx) override;
    TVec3 GetPoint(const TVec3& centre, int32_t distribution, const TParticleShapeContext& context, int32_t source,
                   TParticleMeshPlace* place) override;

    TVec3 corner, extent;
};

// A flat disc in the ground plane: a random angle and a random distance up to a radius drawn
// around RADIUS by VAR_RADIUS, for every distribution.
class TSH_Circle final : public TParticleShape
{
public:
    TSH_Circle() { kind = PSHAPE_CIRCLE; }
    // RADIUS and VAR_RADIUS (optional, 0 each); 1 when either is not a plain value.
    int Init(const TDtbNode* shape, const TDtbReadCtx* ctx) override;
    TVec3 GetPoint(const TVec3& centre, int32_t distribution, const TParticleShapeContext& context, int32_t source,
                   TParticleMeshPlace* place) override;

    float radius = 0.0f, varRadius = 0.0f;
};

// The surface of the attached model's reference mesh named MESH: a random triangle, a random
// point on it, lifted a little along its normal; the particle remembers where it was born.
class TSH_RefMesh final : public TParticleShape
{
public:
    TSH_RefMesh() { kind = PSHAPE_REFMESH; }
    // MESH (required): the reference mesh's name.
    int Init(const TDtbNode* shape, const TDtbReadCtx* ctx) override;
    // Finds the mesh in the attached model and keeps its index for the source; 1 without a
    // model or without that mesh.
    int Bind(TParticleShapeContext& context, int32_t source) override;
    TVec3 GetPoint(const TVec3& centre, int32_t distribution, const TParticleShapeContext& context, int32_t source,
                   TParticleMeshPlace* place) override;
    // Ready only while the instance is attached to a model.
    bool IsReady(const TParticleShapeContext& context) const override { return context.model != nullptr; }
    bool UsesMesh() const override { return true; }

    TNameKey mesh;
};

// How far above its triangle a point on a mesh is born.
inline constexpr float kRefMeshLift = 0.005f;
