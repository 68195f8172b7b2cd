// The model manager (`CModelMgr`): loads each .MODEL once and shares it by reference count.
// A model that fails to read is kept (without meshes) and found again by name, so a broken file
// is read once. Owns every model; Release frees a model when its last user lets it go. With a
// device factory, every model gets its device objects right after it is read; without one
// (tools, fuzzers, processor-only tests) models stay on the processor.
#pragma once

#include "Graphics/Model/Model3D.h"

#include <list>
#include <memory>
#include <string>
#include <string_view>

// Makes the drawing device's objects of a model that was just read.
class CModelDeviceFactory
{
public:
    virtual ~CModelDeviceFactory() = default;
    virtual std::unique_ptr<CModelDeviceObjects> Create(TModel3D& model) = 0;
};

class CModelMgr
{
public:
    // `device` (which must outlive the manager) makes each model's device objects; null: none.
    explicit CModelMgr(CModelDeviceFactory* device = nullptr) : m_device(device) {}
    CModelMgr(const CModelMgr&) = delete;
    CModelMgr& operator=(const CModelMgr&) = delete;

    // The loaded model with that name (first in list order), or null.
    TModel3D* FindModel(const TNameKey& name) const;
    // Reads a model (whatever the result), gives it a count of 1 and appends it.
    TModel3D* LoadModel(const TNameKey& name);
    // FindModel raising the count by one, else LoadModel.
    TModel3D* FindOrLoad(const TNameKey& name);
    // Lowers the count; at 0 the model is unlinked and freed. Null or unknown models are ignored.
    void Release(TModel3D* model);
    size_t Count() const { return m_models.size(); }
    // Calls `visit` with every loaded model in list order.
    template <class TVisit> void ForEachModel(TVisit&& visit)
    {
        for (const std::unique_ptr<TModel3D>& model : m_models)
            visit(*model);
    }
    // Whether the model's animation file of that name can be played: it opens, its bone count is
    // the model's, it has at least one frame and it reads whole (the model viewer lists these).
    static bool LoadAnimFile(std::string_view animFile, const TModel3D& model);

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
    CModelDeviceFactory* m_device;
    std::list<std::unique_ptr<TModel3D>> m_models;
};
