// Weather ambience loops and the interface sounds.
#include "Effects.h"

namespace Sounds
{
namespace
{
using namespace Dsp;

// Each ambience renders kLength + kFade = 7 s, and Loop blends the last second into the first to
// return 6 s. A buffer shorter than kLength would make the loop copy read past its end.
constexpr float kLength = 6.0f;
constexpr float kFade = 1.0f;

// A slow, smooth variation in -1..1 made of three unrelated sines.
struct TGusts
{
    // Offsets are in whole turns, not radians, because At adds them before multiplying by kTwoPi;
    // a draw in 0..1 therefore covers a full cycle.
    float phase[3];
    float At(float t) const
    {
        // The divisor is the sum of the weights, 1 + 0.6 + 0.35 = 1.95, which keeps the result
        // within -1..1.
        return (std::sin(kTwoPi * (0.11f * t + phase[0])) + 0.6f * std::sin(kTwoPi * (0.23f * t + phase[1])) +
                0.35f * std::sin(kTwoPi * (0.41f * t + phase[2]))) /
               1.95f;
    }
};

// Wind: noise through a band-pass that the gusts sweep, with a low moan beneath.
TBuf Wind(uint32_t seed, float centre, float level, float gustiness)
{
    TBuf out(Samples(kLength + kFade));
    CNoise noise(seed);
    const TGusts gusts{{noise.Unit(), noise.Unit(), noise.Unit()}};
    CBandPass band(centre, 1.4f);
    COnePole moan(140.0f);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        const float g = gusts.At(t);
        // Set replaces only the coefficients and leaves the filter history alone, so sweeping per
        // sample causes no restart. With gustiness 1 and centre 420 Hz the band moves between 231
        // and 609 Hz.
        band.Set(centre * (1.0f + 0.45f * gustiness * g), 1.4f);
        const float n = noise.Next();
        // The same g drives pitch and loudness, so a gust gets higher and louder together. For
        // gustiness up to 1 the loudness factor stays at 0.4 or more and never flips sign.
        out[i] = level * (1.0f + gustiness * 0.6f * g) * (band.Run(n) * 1.6f + moan.Low(n) * 2.0f);
    }
    return out;
}

// Sparse plinks of water or ice: short rising tones at random places.
void Drops(TBuf& out, CNoise& noise, int count, float low, float high, float decay, float gain)
{
    for (int k = 0; k < count; ++k)
    {
        // Five decay times bring the tone down to about 0.7 %, so the cut at the end is not heard.
        TBuf drop(Samples(decay * 5.0f));
        const float hz = low + (high - low) * noise.Unit();
        double phase = 0.0;
        for (size_t i = 0; i < drop.size(); ++i)
        {
            const float t = static_cast<float>(i) / kRate;
            // Phase is summed in cycles, which keeps the wave continuous while the pitch rises to
            // 1.8 times its start, for example from 1800 to 3240 Hz.
            phase += hz * (1.0f + 0.8f * t / (decay * 5.0f)) / kRate;
            drop[i] = std::sin(kTwoPi * phase) * Envelope(t, 0.0008f, decay);
        }
        Mix(out, drop, noise.Unit() * (kLength + kFade), gain * (0.3f + 0.7f * noise.Unit()));
    }
}

// The final peak is set here, so the gains used while building an ambience only decide the balance
// between its layers.
TBuf Loop(const TBuf& out, float peak)
{
    return MakeLoop(out, kLength, kFade, peak);
}

// A crow calling twice far away over the snow.
TBuf Caws(CNoise& noise)
{
    // The write below is not bounds-checked: the later call ends at 0.42 + 0.28 = 0.70 s, inside
    // these 0.9 s. Keep that true when moving a start.
    TBuf out(Samples(0.9f));
    for (float start : {0.0f, 0.42f})
    {
        CBandPass nasal(1500.0f, 2.5f);
        COnePole far(2800.0f);
        double phase = 0.0;
        const size_t from = Samples(start), n = Samples(0.28f);
        for (size_t i = 0; i < n; ++i)
        {
            const float t = static_cast<float>(i) / kRate;
            phase += (560.0f - 160.0f * t / 0.28f) / kRate;
            // A pulse wave that is high for 30 % of the cycle. The uneven levels nearly cancel its
            // mean: 0.3 * 1 - 0.7 * 0.4 = 0.02.
            const float buzz = static_cast<float>(phase - std::floor(phase)) < 0.3f ? 1.0f : -0.4f;
            const float env = std::sin(3.14159265f * t / 0.28f);
            out[from + i] += far.Low(nasal.Run(buzz + 0.2f * noise.Next())) * env;
        }
    }
    return out;
}
} // namespace

TBuf Rain()
{
    TBuf out = Wind(401, 500.0f, 0.25f, 0.5f);
    CNoise noise(402);
    COnePole hp(900.0f), lp(6500.0f);
    for (float& s : out)
        s += lp.Low(hp.High(noise.Next())) * 0.35f;
    // 700 drops over 7 s make about 100 a second, dense enough to blur into a patter.
    Drops(out, noise, 700, 1800.0f, 4200.0f, 0.003f, 0.12f);
    return Loop(out, 0.6f);
}

TBuf Snow()
{
    TBuf out = Wind(411, 330.0f, 0.6f, 0.8f);
    CNoise noise(412);
    COnePole hiss(4500.0f);
    for (float& s : out)
        s += hiss.High(noise.Next()) * 0.02f;
    return Loop(out, 0.45f);
}

TBuf Fog()
{
    TBuf out = Wind(421, 220.0f, 0.5f, 0.35f);
    CNoise noise(422);
    Drops(out, noise, 6, 1100.0f, 1900.0f, 0.03f, 0.25f);
    return Loop(out, 0.35f);
}

TBuf Cloudy()
{
    return Loop(Wind(431, 420.0f, 0.8f, 1.0f), 0.5f);
}

TBuf Clear()
{
    TBuf out = Wind(441, 520.0f, 0.4f, 0.5f);
    CNoise noise(442);
    // The caws occupy 2.4 to 3.3 s, clear of the first second where the cross-fade would weaken
    // them.
    Mix(out, Caws(noise), 2.4f, 0.18f);
    return Loop(out, 0.35f);
}

TBuf Click()
{
    TBuf out(Samples(0.07f));
    CNoise noise(501);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        out[i] = noise.Next() * std::exp(-t / 0.0015f) * 0.5f +
                 std::sin(kTwoPi * 2400.0f * t) * std::exp(-t / 0.01f) * 0.6f +
                 std::sin(kTwoPi * 880.0f * t) * std::exp(-t / 0.02f) * 0.35f;
    }
    Normalize(out, 0.7f);
    // Fading after Normalize can only lower samples, so the peak stays at or below 0.7.
    FadeEdges(out, 0.002f);
    return out;
}

TBuf Select()
{
    // A field-radio acknowledgement: two rising beeps through a narrow speaker, with static.
    TBuf out(Samples(0.26f));
    CNoise noise(511);
    CBandPass speaker(1700.0f, 1.0f), hiss(2600.0f, 1.5f);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        float tone = 0.0f;
        if (t < 0.075f)
            tone = std::sin(kTwoPi * 1046.5f * t) + 0.3f * std::sin(kTwoPi * 3139.5f * t);
        else if (t > 0.095f && t < 0.2f)
            tone = std::sin(kTwoPi * 1568.0f * t) + 0.3f * std::sin(kTwoPi * 4704.0f * t);
        // Between and after the beeps tone is 0, but the filter still runs and rings out
        // naturally. The static shrinks linearly to nothing at 0.26 s.
        out[i] = speaker.Run(tone) * 1.5f + hiss.Run(noise.Next()) * 0.12f * (1.0f - t / 0.26f);
    }
    Normalize(out, 0.6f);
    FadeEdges(out, 0.003f);
    return out;
}
} // namespace Sounds
