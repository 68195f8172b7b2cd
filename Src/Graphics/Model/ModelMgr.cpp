/*
 * Keeps the list of loaded models and counts their users. FindOrLoad is the sharing path: it
 * raises the count of a model found by name, or else loads one that starts at 1, and each such
 * call is paired with a Release. Models are held by pointer, so their addresses stay fixed while
 * the list changes.
 */
#include "Graphics/Model/ModelMgr.h"

#include "Graphics/Model/ModelInstance.h"

TModel3D* CModelMgr::FindModel(const TNameKey& name) const
{
    for (const auto& model : m_models)
        if (model->name == name)
            return model.get();
    return nullptr;
}

TModel3D* CModelMgr::LoadModel(const TNameKey& name)
{
    // No search for the name is made here: loading it twice appends a second model, and FindModel
    // goes on returning the first.
    auto model = std::make_unique<TModel3D>();
    model->name = name;
    model->LoadMODEL();
    if (m_device)
        model->device = m_device->Create(*model);
    model->refCount = 1;
    m_models.push_back(std::move(model));
    return m_models.back().get();
}

TModel3D* CModelMgr::FindOrLoad(const TNameKey& name)
{
    if (TModel3D* model = FindModel(name))
    {
        ++model->refCount;
        return model;
    }
    return LoadModel(name);
}

void CModelMgr::Release(TModel3D* model)
{
    for (auto it = m_models.begin(); it != m_models.end(); ++it)
        if (it->get() == model)
        {
            // Erasing destroys the model and invalidates the iterator, so the loop must end right
            // after it.
            if (--model->refCount <= 0)
                m_models.erase(it);
            return;
        }
}

bool CModelMgr::LoadAnimFile(std::string_view animFile, const TModel3D& model)
{
    TAnimFile anim;
    return ReadAnimFile(model, animFile, anim) == 0;
}

CModelMgr::TStats CModelMgr::Stats() const
{
    TStats stats;
    stats.models = m_models.size();
    stats.dynamicMb = static_cast<double>(g_modelDynamicBufferBytes) / 1048576.0;
    uint64_t cache = 0;
    for (const auto& model : m_models)
        for (const TSkinnedMeshBuffers& mesh : model->skinned)
            cache += mesh.cacheBytes;
    stats.cacheMb = static_cast<double>(cache) / 1048576.0;
    return stats;
}
