// The particle decal store (`CParticleRenderer`), owned by the graphic world: the ground decals
// that resting particles leave, kept per layer ("FOOTSTEPS", "PARTICLES") in groups of decal
// clusters keyed by the decals' fade-out time in whole seconds and the texture block their
// frames come from (drawn with that block's picture). A decal goes into the first
// cluster of its group that still takes it (room and time window) or into a new one made by the
// world's factory; the clusters are the world's visuals, the store only holds weak handles. Each
// frame it draws the clusters the grid listed and retires the emptied ones that are full or too
// old. Its destruction kills every cluster it made. Main thread only.
#pragma once

#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGRWorldDevice;
class CVI_DecalsCluster;
struct TDecalRecord;
struct TTexBlock;

inline constexpr int32_t kDecalLayers = 2;

class CParticleRenderer
{
public:
    CParticleRenderer() = default;
    // Kills every cluster it made.
    ~CParticleRenderer();
    CParticleRenderer(const CParticleRenderer&) = delete;
    CParticleRenderer& operator=(const CParticleRenderer&) = delete;

    // Adds a decal living `seconds`, showing a picture of `block`, to a layer's group (its
    // lifetime set here); false for an unknown layer or when no cluster could be made.
    bool AddDecal(int32_t layer, int32_t seconds, TTexBlock* block, const TDecalRecord& decal);
    // Draws the listed clusters of both layers (lighting and depth writes off, then on again),
    // counts them, and retires empty clusters that are full or past their time window.
    void Draw(CGRWorldDevice& device);

    // Clusters held in a layer, over all its groups.
    uint32_t ClusterCount(int32_t layer) const;
    // The clusters of a layer's groups of a fade-out time (null entries for clusters that died).
    std::vector<CVI_DecalsCluster*> Clusters(int32_t layer, int32_t seconds) const;
    uint32_t ClustersDrawn() const { return m_clustersDrawn; }
    uint32_t DecalsDrawn() const { return m_decalsDrawn; }

private:
    struct TGroup
    {
        int32_t seconds = 0;
        TTexBlock* block = nullptr;
        std::vector<std::unique_ptr<CGPointer_Visual>> clusters;
    };
    // The layer's group of a fade-out time and picture, made when absent.
    TGroup& GroupOf(int32_t layer, int32_t seconds, TTexBlock* block);

    std::vector<TGroup> m_layers[kDecalLayers];
    uint32_t m_clustersDrawn = 0;
    uint32_t m_decalsDrawn = 0;
};
