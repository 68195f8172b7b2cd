// The model manager (`CModelMgr`): loads each .MODEL once and shares it by reference count.
// A model that fails to read is kept (without meshes) and found again by name, so a broken file
// is read once. Owns every model; Release frees a model when its last user lets it go.
#pragma once

#include "Graphics/Model/Model3D.h"

#include <list>
#include <memory>
#include <string>

class CModelMgr
{
public:
    // The loaded model with that name (first in list order), or null.
    TModel3D* FindModel(const TNameKey& name) const;
    // Reads a model (whatever the result), gives it a count of 1 and appends it.
    TModel3D* LoadModel(const TNameKey& name);
    // FindModel raising the count by one, else LoadModel.
    TModel3D* FindOrLoad(const TNameKey& name);
    // Lowers the count; at 0 the model is unlinked and freed. Null or unknown models are ignored.
    void Release(TModel3D* model);
    size_t Count() const { return m_models.size(); }

    // The three statistics lines: models loaded, megabytes of skinned vertex arrays, megabytes
    // of the skinned meshes' frame caches.
    struct TStats
    {
        size_t models = 0;
        double dynamicMb = 0.0;
        double cacheMb = 0.0;
    };
    TStats Stats() const;

private:
    std::list<std::unique_ptr<TModel3D>> m_models;
};
