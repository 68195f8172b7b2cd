/*
 * Sorts ground decals into clusters, then draws and retires those clusters. AddDecal finds the
 * group and a cluster that accepts the decal's expiry; Draw renders what was requested this frame
 * and afterwards sweeps every group. The clusters belong to the world and can vanish between
 * calls, so AddDecal and Draw test each handle before using it. A group whose clusters are all
 * gone stays in its layer and is used again when the same seconds and block return.
 */
#include "Graphics/World/ParticleRenderer.h"

#include "Graphics/Visual/VI_DecalsCluster.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"

namespace
{
// The static cast holds because AddDecal alone sets these handles, and only to decal clusters.
CVI_DecalsCluster* ClusterOf(const std::unique_ptr<CGPointer_Visual>& handle)
{
    return static_cast<CVI_DecalsCluster*>(handle->Get());
}

bool ValidLayer(int32_t layer)
{
    return layer >= 0 && layer < kDecalLayers;
}
} // namespace

CParticleRenderer::~CParticleRenderer()
{
    for (std::vector<TGroup>& layer : m_layers)
        for (TGroup& group : layer)
            for (std::unique_ptr<CGPointer_Visual>& handle : group.clusters)
                KillVisual(handle->Get());
}

// Blocks are compared by address. The reference points into the layer's vector, so it must not be
// kept across another call for that layer, which may add a group and move the others.
CParticleRenderer::TGroup& CParticleRenderer::GroupOf(int32_t layer, int32_t seconds, TTexBlock* block)
{
    std::vector<TGroup>& groups = m_layers[layer];
    for (TGroup& group : groups)
        if (group.seconds == seconds && group.block == block)
            return group;
    groups.push_back({seconds, block, {}});
    return groups.back();
}

bool CParticleRenderer::AddDecal(int32_t layer, int32_t seconds, TTexBlock* block, const TDecalRecord& decal)
{
    if (!ValidLayer(layer))
        return false;
    TDecalRecord record = decal;
    // The group's seconds replace whatever lifetime the caller's record carried, so all decals of
    // a group live equally long. A decal born at 12.5 with 30 seconds expires at 42.5, and that
    // time decides which cluster accepts it.
    record.lifetime = static_cast<float>(seconds);
    const float expiry = record.birthTime + record.lifetime;
    TGroup& group = GroupOf(layer, seconds, block);
    CVI_DecalsCluster* target = nullptr;
    for (const std::unique_ptr<CGPointer_Visual>& handle : group.clusters)
        if (CVI_DecalsCluster* cluster = ClusterOf(handle); cluster && !cluster->dead && cluster->Accepts(expiry))
        {
            target = cluster;
            break;
        }
    if (!target)
    {
        target = g_pGRWorld ? g_pGRWorld->CreateDecalsCluster(layer, seconds) : nullptr;
        if (!target)
            return false;
        group.clusters.push_back(std::make_unique<CGPointer_Visual>());
        group.clusters.back()->Set(target);
    }
    target->AddDecal(record);
    return true;
}

void CParticleRenderer::Draw(CGRWorldDevice& device)
{
    m_clustersDrawn = 0;
    m_decalsDrawn = 0;
    bool statesSet = false;
    for (std::vector<TGroup>& layer : m_layers)
        for (TGroup& group : layer)
        {
            bool pictureSet = false;
            for (const std::unique_ptr<CGPointer_Visual>& handle : group.clusters)
            {
                CVI_DecalsCluster* cluster = ClusterOf(handle);
                if (!cluster || cluster->dead || !cluster->visible || !cluster->DrawRequested())
                    continue;
                // The states change only once a cluster is really drawn, so a frame without any
                // leaves the device alone; likewise the picture is set once per group, not per
                // cluster.
                if (!statesSet)
                {
                    device.SetLighting(false);
                    device.SetDepthWrite(false);
                    statesSet = true;
                }
                if (!pictureSet)
                {
                    device.SetDecalPicture(group.block);
                    pictureSet = true;
                }
                cluster->Draw();
                ++m_clustersDrawn;
                m_decalsDrawn += cluster->LiveCount();
            }
        }
    if (statesSet)
    {
        device.SetDepthWrite(true);
        device.SetLighting(true);
    }
    // The sweep covers the clusters that were not drawn as well, so those out of view are retired
    // too.
    const float now = g_worldClock.realSeconds;
    for (std::vector<TGroup>& layer : m_layers)
        for (TGroup& group : layer)
            std::erase_if(group.clusters,
                          [now](const std::unique_ptr<CGPointer_Visual>& handle)
                          {
                              CVI_DecalsCluster* cluster = ClusterOf(handle);
                              if (!cluster || cluster->dead)
                                  return true;
                              const bool full = cluster->Count() >= CVI_DecalsCluster::kCapacity;
                              const bool old = now - cluster->CreationTime() > CVI_DecalsCluster::kTimeWindow;
                              // An empty cluster that is neither full nor old stays, as it can
                              // still take decals; a full or old one stays until its last live
                              // decal is gone.
                              if (cluster->LiveCount() != 0 || !(full || old))
                                  return false;
                              // The handle is only a weak reference, so erasing it alone would
                              // leave the cluster in the world.
                              KillVisual(cluster);
                              return true;
                          });
}

uint32_t CParticleRenderer::ClusterCount(int32_t layer) const
{
    // Handles are counted, including those whose cluster has died since the last sweep in Draw.
    uint32_t count = 0;
    if (ValidLayer(layer))
        for (const TGroup& group : m_layers[layer])
            count += static_cast<uint32_t>(group.clusters.size());
    return count;
}

std::vector<CVI_DecalsCluster*> CParticleRenderer::Clusters(int32_t layer, int32_t seconds) const
{
    std::vector<CVI_DecalsCluster*> out;
    if (ValidLayer(layer))
        for (const TGroup& group : m_layers[layer])
            if (group.seconds == seconds)
                for (const std::unique_ptr<CGPointer_Visual>& handle : group.clusters)
                    out.push_back(ClusterOf(handle));
    return out;
}
