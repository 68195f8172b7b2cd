// Shared by the object-kind suites: a graphic world on the recording device with a camera of its
// own, and 3D-model visuals bound to a model built in memory (not through the model manager),
// so the blocks can be driven and read without files or a drawing device.
#pragma once

#include "../Model/ModelFixtures.h"
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace WorldTest
{
// A visual showing `model` (which outlives it) at a point, turned by `angles`, as the factories
// would leave it.
inline std::unique_ptr<CVI_Obj3D> ModelVisualOf(TModel3D& model, const TVec3& at, const TVec3& angles = {})
{
    auto visual = std::make_unique<CVI_Obj3D>();
    visual->typeCode = VT_OBJ3D;
    visual->instance = std::make_unique<TModelInstance>();
    visual->instance->main.Init(&model);
    visual->mainModel = visual->currentModel = &model;
    visual->host.model = &model;
    visual->host.instance = visual->instance.get();
    visual->SetPosDir(at, angles);
    return visual;
}

class CRecordingWorldTest : public testing::Test
{
protected:
    void TearDown() override { g_frameClock = TFrameClock{}; }

    static std::unique_ptr<CVI_Obj3D> CopyOf(TModel3D& model, const TVec3& at) { return ModelVisualOf(model, at); }

    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    CGRWorld world{device, camera, setup};
};
} // namespace WorldTest
