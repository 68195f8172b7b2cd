// The fourteen effect wrappers: what each looks up in its effect (parameters in handle order,
// techniques by slot, vertex layout) and where each parameter takes its value from.
#pragma once

#include "Graphics/Shader.h"

#include <memory>

// Row 0: no effect and no techniques; activating it leaves the device as the caller set it.
class CSH_None : public CShader
{
public:
    using CShader::CShader;
    int Init(const char* fileName, int index) override;
    int Load() override { return 0; }
    void End() override {}
    void BeginPass(int) override {}
    void EndPass() override {}
    void OnDeviceReset() override {}
    void OnDeviceLost() override {}
    void SetSceneParams() override {}
};

class CSH_MergeColor : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
};

class CSH_Terrain : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
    std::vector<Platform::TVertexElement> DeclarationElements() const override;
};

class CSH_Decals : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;
    void SetObjectParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
};

class CSH_Forest : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
    std::vector<Platform::TVertexElement> DeclarationElements() const override;
};

class CSH_Roads : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
    std::vector<Platform::TVertexElement> DeclarationElements() const override;
};

class CSH_Rivers : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;
    void SetObjectParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
    std::vector<Platform::TVertexElement> DeclarationElements() const override;
};

class CSH_MoveArrow : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;
    void SetObjectParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
    std::vector<Platform::TVertexElement> DeclarationElements() const override;
};

class CSH_3DModel : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override {}
    void SetObjectParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
    std::vector<Platform::TVertexElement> DeclarationElements() const override;

private:
    void SetInstanceArrays(const Platform::TRenderMatrix& viewProjection);
};

class CSH_DirArrow : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;
    void SetObjectParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
    std::vector<Platform::TVertexElement> DeclarationElements() const override;
};

class CSH_Generic : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;
    void SetObjectParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
};

class CSH_Sprites : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
};

class CSH_3DModelBump : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;
    void SetObjectParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
    std::vector<Platform::TVertexElement> DeclarationElements() const override;
};

class CSH_Weather : public CShader
{
public:
    using CShader::CShader;
    void SetSceneParams() override;

protected:
    std::vector<const char*> ParameterNames() const override;
    std::vector<std::pair<int, const char*>> TechniqueNames() const override;
};

// The wrapper of a shader index (row 0 and any unknown index: CSH_None).
std::unique_ptr<CShader> MakeShaderWrapper(int index, TShaderTable& table);

// The light direction n in an object's own frame: n times the rotation part of the inverse of
// the world matrix, normalised (n itself when the matrix cannot be inverted).
TVec3 LightInObjectFrame(const TMatrix4& world, const float n[3]);
