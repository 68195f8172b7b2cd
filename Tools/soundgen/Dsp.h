// Small signal toolkit of the sound synthesiser: float buffers at 22050 Hz, a seeded noise source,
// one-pole and band-pass filters, envelopes, mixing with wrap-around for seamless loops, a plain
// room reverb and the conversion to 16-bit PCM. Everything is deterministic: the same seeds give
// the same samples on every build.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Dsp
{
inline constexpr float kRate = 22050.0f;
inline constexpr float kTwoPi = 6.283185307f;

using TBuf = std::vector<float>;

inline size_t Samples(float seconds)
{
    return static_cast<size_t>(std::lround(seconds * kRate));
}

inline float MidiHz(float note)
{
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Seeded linear congruential noise; Next() is uniform in -1..1.
class CNoise
{
public:
    explicit CNoise(uint32_t seed) : m_state(seed) {}
    float Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / 8388608.0f - 1.0f;
    }
    // Uniform in 0..1.
    float Unit() { return 0.5f * (Next() + 1.0f); }

private:
    uint32_t m_state;
};

class COnePole
{
public:
    explicit COnePole(float cutoff = 1000.0f) { SetCutoff(cutoff); }
    void SetCutoff(float cutoff) { m_a = 1.0f - std::exp(-kTwoPi * std::min(cutoff, kRate * 0.49f) / kRate); }
    float Low(float x) { return m_y += m_a * (x - m_y); }
    float High(float x) { return x - Low(x); }

private:
    float m_a = 0.0f;
    float m_y = 0.0f;
};

// Band-pass biquad (constant peak gain), centre and Q settable per sample.
class CBandPass
{
public:
    CBandPass(float centre, float q) { Set(centre, q); }
    void Set(float centre, float q)
    {
        const float w = kTwoPi * std::min(centre, kRate * 0.45f) / kRate;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        m_b0 = alpha / a0;
        m_a1 = -2.0f * std::cos(w) / a0;
        m_a2 = (1.0f - alpha) / a0;
    }
    float Run(float x)
    {
        const float y = m_b0 * x - m_b0 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    float m_b0 = 0, m_a1 = 0, m_a2 = 0;
    float m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Attack, hold at 1, then exponential decay with time constant `decay` (seconds).
inline float Envelope(float t, float attack, float decay)
{
    if (t < 0.0f)
        return 0.0f;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Adds src into dst from `at` seconds on; with `wrap` the part past the end continues at the start.
inline void Mix(TBuf& dst, const TBuf& src, float at, float gain, bool wrap = false)
{
    if (dst.empty())
        return;
    const size_t start = Samples(std::max(at, 0.0f));
    for (size_t i = 0; i < src.size(); ++i)
    {
        size_t j = start + i;
        if (j >= dst.size())
        {
            if (!wrap)
                break;
            j %= dst.size();
        }
        dst[j] += gain * src[i];
    }
}

inline void Normalize(TBuf& buf, float peak)
{
    float top = 0.0f;
    for (float s : buf)
        top = std::max(top, std::fabs(s));
    if (top > 0.0f)
        for (float& s : buf)
            s *= peak / top;
}

// Short fades at both ends so a one-shot starts and ends without a click.
inline void FadeEdges(TBuf& buf, float seconds = 0.004f)
{
    const size_t n = std::min(Samples(seconds), buf.size() / 2);
    for (size_t i = 0; i < n; ++i)
    {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        buf[i] *= g;
        buf[buf.size() - 1 - i] *= g;
    }
}

// Removes the mean, so pulse-shaped sources do not push the speaker off its centre.
inline void RemoveDc(TBuf& buf)
{
    double sum = 0.0;
    for (float s : buf)
        sum += s;
    const float mean = buf.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(buf.size()));
    for (float& s : buf)
        s -= mean;
}

// Makes a loop of `length` seconds from a buffer at least `length + fade` long: its tail is
// cross-faded into its head, so the end flows into the start without a seam.
inline TBuf LoopCrossfade(const TBuf& buf, float length, float fade)
{
    const size_t n = Samples(length), f = Samples(fade);
    TBuf loop(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < f && n + i < buf.size(); ++i)
    {
        const float g = static_cast<float>(i) / static_cast<float>(f);
        loop[i] = loop[i] * g + buf[n + i] * (1.0f - g);
    }
    RemoveDc(loop);
    return loop;
}

// LoopCrossfade, then normalised to `peak`.
inline TBuf MakeLoop(const TBuf& buf, float length, float fade, float peak)
{
    TBuf loop = LoopCrossfade(buf, length, fade);
    Normalize(loop, peak);
    return loop;
}

// A small room: four damped feedback combs and two all-passes. A looped buffer is run twice
// and the second pass kept, so the tail of the end sounds over the start.
inline TBuf Reverb(const TBuf& dry, float wet, bool looped)
{
    const size_t combDelay[4] = {558, 594, 638, 678};
    const size_t allDelay[2] = {113, 278};
    std::vector<TBuf> combs;
    std::vector<float> damp(4, 0.0f);
    for (size_t d : combDelay)
        combs.emplace_back(d, 0.0f);
    std::vector<TBuf> alls;
    for (size_t d : allDelay)
        alls.emplace_back(d, 0.0f);
    std::vector<size_t> ci(4, 0), ai(2, 0);
    TBuf out(dry.size());
    const int passes = looped ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (size_t n = 0; n < dry.size(); ++n)
        {
            const float x = dry[n] * 0.25f;
            float sum = 0.0f;
            for (size_t c = 0; c < 4; ++c)
            {
                float& cell = combs[c][ci[c]];
                const float y = cell;
                damp[c] = y * 0.6f + damp[c] * 0.4f;
                cell = x + damp[c] * 0.8f;
                ci[c] = (ci[c] + 1) % combs[c].size();
                sum += y;
            }
            for (size_t a = 0; a < 2; ++a)
            {
                float& cell = alls[a][ai[a]];
                const float y = cell - 0.5f * sum;
                cell = sum + 0.5f * y;
                ai[a] = (ai[a] + 1) % alls[a].size();
                sum = y;
            }
            out[n] = dry[n] + wet * sum;
        }
    return out;
}

// Converts to 16-bit little-endian PCM, clipping at full scale.
inline std::vector<uint8_t> ToPcm16(const TBuf& buf)
{
    std::vector<uint8_t> pcm(buf.size() * 2);
    for (size_t i = 0; i < buf.size(); ++i)
    {
        const float s = std::clamp(buf[i], -1.0f, 1.0f);
        const int16_t v = static_cast<int16_t>(std::lround(s * 32767.0f));
        pcm[2 * i] = static_cast<uint8_t>(v & 0xFF);
        pcm[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    return pcm;
}
} // namespace Dsp
