// An effect for the graphics suites that compiles nothing: it answers every parameter and
// technique name with a handle of its own and records the calls made on it and the last value
// set on each parameter (by name), so a test reads what a shader wrapper sent.
#pragma once

#include "Platform/RenderEffect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GraphicsTest
{
using Platform::CRenderEffect;
using Platform::CRenderTexture;
using Platform::ERenderResult;
using Platform::TEffectHandle;
using Platform::TRenderMatrix;

// An effect that answers every name and records what is set on it.
class CRecordingEffect : public CRenderEffect
{
public:
    explicit CRecordingEffect(std::map<std::string, std::vector<float>>& values, std::vector<std::string>& calls)
        : m_values(values), m_calls(calls)
    {
    }
    TEffectHandle GetParameterByName(const char* name) override { return Handle(name); }
    TEffectHandle GetTechniqueByName(const char* name) override { return Handle(name) | 0x10000; }
    ERenderResult SetTechnique(TEffectHandle t) override
    {
        m_calls.push_back("technique " + m_names[(t & 0xFFFF) - 1]);
        return ERenderResult::Ok;
    }
    ERenderResult Begin(uint32_t* passes) override
    {
        *passes = 1;
        m_calls.push_back("begin");
        return ERenderResult::Ok;
    }
    ERenderResult BeginPass(uint32_t) override
    {
        m_calls.push_back("pass");
        return ERenderResult::Ok;
    }
    ERenderResult CommitChanges() override { return ERenderResult::Ok; }
    ERenderResult EndPass() override
    {
        m_calls.push_back("end pass");
        return ERenderResult::Ok;
    }
    ERenderResult End() override
    {
        m_calls.push_back("end");
        return ERenderResult::Ok;
    }
    ERenderResult SetFloat(TEffectHandle h, float v) override { return Store(h, &v, 1); }
    ERenderResult SetVector(TEffectHandle h, const float v[4]) override { return Store(h, v, 4); }
    ERenderResult SetVectorArray(TEffectHandle h, const float* v, uint32_t n) override { return Store(h, v, 4 * n); }
    ERenderResult SetMatrix(TEffectHandle h, const TRenderMatrix& m) override { return Store(h, &m.m[0][0], 16); }
    ERenderResult SetMatrixArray(TEffectHandle h, const TRenderMatrix* m, uint32_t n) override
    {
        return Store(h, &m[0].m[0][0], 16 * n);
    }
    ERenderResult SetTexture(TEffectHandle, CRenderTexture*) override { return ERenderResult::Ok; }

private:
    TEffectHandle Handle(const char* name)
    {
        m_names.push_back(name);
        return static_cast<TEffectHandle>(m_names.size());
    }
    ERenderResult Store(TEffectHandle h, const float* v, uint32_t n)
    {
        m_values[m_names[(h & 0xFFFF) - 1]].assign(v, v + n);
        return ERenderResult::Ok;
    }
    std::map<std::string, std::vector<float>>& m_values;
    std::vector<std::string>& m_calls;
    std::vector<std::string> m_names;
};

// The values a CRecordingEffect stores, and its calls: technique choices, begins, passes, ends.
struct TEffectRecord
{
    std::map<std::string, std::vector<float>> values;
    std::vector<std::string> calls;

    // A compiler for TShaderTable::compileEffect whose effects record here.
    auto Compiler()
    {
        return [this](const std::string&, const std::string&, std::unique_ptr<CRenderEffect>& out, std::string&)
        {
            out = std::make_unique<CRecordingEffect>(values, calls);
            return 0;
        };
    }
};
} // namespace GraphicsTest
