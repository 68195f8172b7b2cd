// A model visual's shadow record (`CShadowRecord`): the pooled render target that holds the
// model's silhouette seen from the light, the ground corners it is laid on (kept relative to the
// model's position, so a model that only moves keeps its texture) and what the silhouette was
// drawn from. The texture is drawn again only when the model shown, its pose, its turn or scale,
// the light or the shadow's sizes moved a silhouette point by more than half a texel, or when the
// pool took the target back. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

struct TModel3D;
struct TModelInstance;
struct TRenderTargetItem;

// What a shadow texture shows: the instance in its current state, the visual's draw matrix (its
// translation plays no part) and scale, and the light direction (unit length).
struct TShadowSource
{
    const TModelInstance* instance = nullptr;
    const TMatrix4* drawMatrix = nullptr;
    float scale = 1.0f;
    TVec3 light;
};

class CShadowRecord
{
public:
    // Whether the kept texture still shows `source`: it was drawn for this instance's current
    // model, the pool has not given the target to another holder or lost its texture, and no
    // silhouette point moved by half a texel or more since.
    bool Shows(const TShadowSource& source) const;
    // Keeps a texture just drawn for `source` and the ground corners it lies on (world points
    // around `position`); with a null target the record holds nothing.
    void Keep(const TShadowSource& source, TRenderTargetItem* target, const TVec3& position,
              const TVec3 groundCorners[4]);
    // Holds the target for `frame`, so the pool's recycling of that frame leaves it alone.
    void Stamp(int32_t frame) const;
    // Lets go of the texture: the next shadow is drawn anew.
    void Forget();

    TRenderTargetItem* Target() const { return m_target; }
    // The ground corners for the model at `position`.
    void CornersAt(const TVec3& position, TVec3 out[4]) const;
    // Textures drawn for this record so far.
    uint32_t Draws() const { return m_draws; }

private:
    TRenderTargetItem* m_target = nullptr;
    const TModelInstance* m_instance = nullptr;
    const TModel3D* m_model = nullptr;
    TVec3 m_corners[4]; // relative to the position
    float m_turn[9] = {};
    float m_scale = 1.0f;
    TVec3 m_light;
    float m_shadowSize = 0.0f;
    int32_t m_texSize = 0;
    std::vector<TMatrix4> m_bones;
    std::vector<uint8_t> m_shown;
    uint32_t m_draws = 0;
};
