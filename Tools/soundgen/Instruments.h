// Instrument voices of the synthesiser, each rendering one note into a fresh buffer: a brass
// voice (horn and bugle), a bowed string section, timpani and a field snare drum.
#pragma once

#include "Dsp.h"

namespace Instruments
{
using Dsp::TBuf;

// A brass note: its harmonics brighten with the breath of the attack, a slow vibrato sets in
// after a quarter second. `vel` 0..1 shapes loudness and brightness.
inline TBuf Brass(float note, float dur, float vel, float attack = 0.05f, float vibrato = 0.0035f)
{
    const float f = Dsp::MidiHz(note);
    const float release = 0.16f;
    TBuf out(Dsp::Samples(dur + release));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / Dsp::kRate;
        float env = t < attack ? std::pow(t / attack, 1.5f) : 1.0f - 0.18f * std::min(1.0f, (t - attack) / dur);
        if (t > dur)
            env *= std::exp(-(t - dur) / 0.06f);
        const float bright = 0.22f + 0.55f * env * vel;
        const float vib =
            1.0f + vibrato * std::sin(Dsp::kTwoPi * 5.2f * t) * std::clamp((t - 0.25f) / 0.3f, 0.0f, 1.0f);
        phase += f * vib / Dsp::kRate;
        float sum = 0.0f, norm = 0.0f, a = 1.0f;
        for (int k = 1; k <= 12 && k * f < 8000.0f; ++k, a *= bright)
        {
            sum += a * static_cast<float>(std::sin(Dsp::kTwoPi * k * phase));
            norm += a;
        }
        out[i] = vel * env * sum / norm;
    }
    return out;
}

inline float PolyBlep(float t, float dt)
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// A string section note: three slightly detuned bowed voices through a soft low-pass.
inline TBuf Strings(float note, float dur, float vel, float attack = 0.18f)
{
    const float f = Dsp::MidiHz(note);
    const float release = 0.4f;
    TBuf out(Dsp::Samples(dur + release));
    const float detune[3] = {0.9973f, 1.0f, 1.0029f};
    float phase[3] = {0.0f, 0.33f, 0.71f};
    Dsp::COnePole lp1(1700.0f), lp2(2200.0f);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / Dsp::kRate;
        float env = std::min(1.0f, t / attack);
        if (t > dur)
            env *= std::exp(-(t - dur) / 0.15f);
        const float vib = 1.0f + 0.0025f * std::sin(Dsp::kTwoPi * 5.6f * t);
        float sum = 0.0f;
        for (int v = 0; v < 3; ++v)
        {
            const float dt = f * detune[v] * vib / Dsp::kRate;
            phase[v] += dt;
            if (phase[v] >= 1.0f)
                phase[v] -= 1.0f;
            sum += 2.0f * phase[v] - 1.0f - PolyBlep(phase[v], dt);
        }
        out[i] = vel * env * lp2.Low(lp1.Low(sum / 3.0f));
    }
    return out;
}

// A timpani stroke: the head's three main modes with a short pitch glide, and the mallet's thud.
inline TBuf Timpani(float note, float vel, uint32_t seed)
{
    const float f = Dsp::MidiHz(note);
    TBuf out(Dsp::Samples(1.8f));
    Dsp::CNoise noise(seed);
    Dsp::COnePole thud(500.0f);
    double p1 = 0, p2 = 0, p3 = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / Dsp::kRate;
        const float glide = 1.0f + 0.04f * std::exp(-t / 0.04f);
        p1 += f * glide / Dsp::kRate;
        p2 += 1.504f * f * glide / Dsp::kRate;
        p3 += 1.987f * f * glide / Dsp::kRate;
        const float body = std::sin(Dsp::kTwoPi * p1) * std::exp(-t / 0.9f) +
                           0.45f * std::sin(Dsp::kTwoPi * p2) * std::exp(-t / 0.45f) +
                           0.2f * std::sin(Dsp::kTwoPi * p3) * std::exp(-t / 0.25f);
        const float hit = thud.Low(noise.Next()) * std::exp(-t / 0.025f);
        out[i] = vel * (std::min(1.0f, t / 0.003f) * body + 1.5f * hit);
    }
    return out;
}

// A field snare: the rattle of the wires and the knock of the shell.
inline TBuf Snare(float vel, uint32_t seed)
{
    TBuf out(Dsp::Samples(0.3f));
    Dsp::CNoise noise(seed);
    Dsp::CBandPass wires(3800.0f, 0.8f);
    Dsp::COnePole air(6000.0f);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / Dsp::kRate;
        const float n = noise.Next();
        const float rattle = wires.Run(n) * std::exp(-t / 0.085f) * 2.2f;
        const float crack = air.High(n) * std::exp(-t / 0.012f) * 0.4f;
        const float shell = std::sin(Dsp::kTwoPi * 185.0f * t) * std::exp(-t / 0.035f) * 0.7f;
        out[i] = vel * std::min(1.0f, t / 0.0015f) * (rattle + crack + shell);
    }
    return out;
}
} // namespace Instruments
