// Battle noise: gunfire of several calibres, explosions, engines, marching and the distant front.
#include "Effects.h"

namespace Sounds
{
namespace
{
using namespace Dsp;

// One shot of a gun: the muzzle crack, the blast body, the low thump of the charge.
struct TShot
{
    // The decays are time constants in seconds: after one of them the layer is down to about 37 %.
    float crackDecay;
    float crackGain;
    float bodyCut;
    float bodyDecay;
    // The pitch the thump settles to; it starts at 2.8 times this value.
    float thumpHz;
    float thumpDecay;
    float thumpGain;
    // Seconds of the dry shot only; Echo adds its own tail.
    float length;
};

// The result is neither normalised nor faded; callers pass it on through Echo and Finish.
TBuf Shot(const TShot& s, uint32_t seed)
{
    TBuf out(Samples(s.length));
    CNoise noise(seed);
    COnePole crackFilter(1800.0f), body(s.bodyCut), body2(s.bodyCut * 1.5f);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        // One draw feeds both crack and blast, so they are the high and low parts of the same
        // noise rather than two separate hisses.
        const float n = noise.Next();
        const float crack = crackFilter.High(n) * std::exp(-t / s.crackDecay) * s.crackGain;
        // Two low-passes in series give a steeper cut than one, and the factor 3 makes up for the
        // level they remove.
        const float blast = body2.Low(body.Low(n)) * std::exp(-t / s.bodyDecay) * 3.0f;
        // The pitch drops with a 20 ms time constant; for 120 Hz it falls from 336 Hz towards 120.
        // Summing phase keeps the sine unbroken during the drop.
        phase += s.thumpHz * (1.0f + 1.8f * std::exp(-t / 0.02f)) / kRate;
        const float thump = std::sin(kTwoPi * phase) * std::exp(-t / s.thumpDecay) * s.thumpGain;
        // A ramp of 0.6 ms, about 13 samples, lets the shot start from zero while still sounding
        // instant.
        out[i] = std::min(1.0f, t / 0.0006f) * (crack + blast + thump);
    }
    return out;
}

// Echoes off hills and forest: later, darker and weaker copies.
TBuf Echo(const TBuf& dry, float amount, float extraSeconds)
{
    // Mix discards whatever runs past the end, so extraSeconds must be at least 0.71, the longest
    // delay, for the last echo to fit whole.
    TBuf out(dry.size() + Samples(extraSeconds), 0.0f);
    Mix(out, dry, 0.0f, 1.0f);
    const float delay[4] = {0.13f, 0.29f, 0.47f, 0.71f};
    const float gain[4] = {0.45f, 0.3f, 0.2f, 0.11f};
    TBuf dark = dry;
    for (int e = 0; e < 4; ++e)
    {
        // dark is filtered in place, so the damping adds up: the last echo has passed through
        // 2400, 1950, 1500 and 1050 Hz in turn.
        COnePole lp(2400.0f - 450.0f * e);
        for (float& s : dark)
            s = lp.Low(s);
        Mix(out, dark, delay[e], amount * gain[e]);
    }
    return out;
}

// The buffer is taken by value, so the caller's own copy stays unchanged. Fading comes last, which
// keeps both ends near zero whatever the gain was.
TBuf Finish(TBuf buf, float peak = 0.9f)
{
    Normalize(buf, peak);
    FadeEdges(buf);
    return buf;
}

TBuf Explosion(float size, uint32_t seed)
{
    // Size stretches the sound: 0.3 gives 2.2 s and 1.3 gives 4.2 s, before the echo adds 0.8 s.
    const float length = 1.6f + 2.0f * size;
    TBuf out(Samples(length));
    CNoise noise(seed);
    COnePole roarA(2000.0f), roarB(2000.0f), rumble(110.0f);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        // The roar darkens as it fades, from 2780 Hz down towards 180 Hz, and more slowly for
        // larger sizes. Changing the cutoff keeps the filter state, so the sweep is smooth.
        const float cut = 180.0f + 2600.0f * std::exp(-t / (0.07f + 0.1f * size));
        roarA.SetCutoff(cut);
        roarB.SetCutoff(cut);
        const float n = noise.Next();
        const float roar = roarB.Low(roarA.Low(n)) * Envelope(t, 0.004f, 0.22f + 0.55f * size) * 3.0f;
        phase += 36.0f * (1.0f + 2.0f * std::exp(-t / 0.03f)) / kRate;
        const float thump = std::sin(kTwoPi * phase) * std::exp(-t / (0.14f + 0.2f * size)) * (0.8f + 0.4f * size);
        // The 50 ms attack lets the rumble swell in behind the blast instead of adding to its
        // first peak.
        const float low = rumble.Low(n) * Envelope(t, 0.05f, 0.6f + size) * 6.0f;
        out[i] = roar + thump + low;
    }
    // Falling earth and splinters after the blast.
    const int pieces = static_cast<int>(10 + 24 * size);
    for (int k = 0; k < pieces; ++k)
    {
        // The latest start is 0.62 + 1.1 * size, which is before the end of the buffer at 1.6 + 2
        // * size for any positive size.
        const float at = 0.12f + noise.Unit() * (0.5f + 1.1f * size);
        TBuf piece(Samples(0.004f + 0.012f * noise.Unit()));
        COnePole hp(1500.0f + 2500.0f * noise.Unit());
        for (size_t i = 0; i < piece.size(); ++i)
            piece[i] = hp.High(noise.Next()) * (1.0f - static_cast<float>(i) / piece.size());
        // Later pieces tend to be quieter, but the fixed 0.06 keeps even the last ones present.
        Mix(out, piece, at, 0.06f + 0.12f * noise.Unit() * std::exp(-at / (0.4f + size)));
    }
    // Finish brings every size to the same peak, so size changes length and tone, not the final
    // level.
    return Finish(Echo(out, 0.5f + 0.3f * size, 0.8f));
}

// A train of pressure pulses, one per firing of the cylinders, with a small variation per stroke.
float PulseTrain(double& phase, float hz, float sharp, CNoise& noise, float& level)
{
    // The caller owns phase and level and must keep them between samples. hz must stay below
    // kRate, since only one cycle is subtracted per call.
    phase += hz / kRate;
    if (phase >= 1.0)
    {
        phase -= 1.0;
        // The strength is redrawn only when a new cycle begins, so it holds steady within a
        // stroke. The draw also advances the caller's noise stream.
        level = 0.8f + 0.2f * noise.Unit();
    }
    // The pulse never goes negative and so carries a constant offset, which MakeLoop removes
    // through RemoveDc.
    return level * std::exp(-static_cast<float>(phase) * sharp);
}
} // namespace

TBuf Rifle()
{
    // The dry shot of 0.5 s plus 0.8 s for the echoes gives 1.3 s.
    return Finish(Echo(Shot({0.005f, 1.2f, 2600.0f, 0.045f, 120.0f, 0.035f, 0.5f, 0.5f}, 11), 0.55f, 0.8f));
}

TBuf MachineGun()
{
    TBuf burst(Samples(1.1f));
    CNoise jitter(23);
    for (int k = 0; k < 12; ++k)
    {
        // A seed per round keeps the shots from being identical. Each lasts 0.16 s but the next
        // comes after about 0.07 s, so they overlap.
        const TBuf shot = Shot({0.004f, 1.0f, 3000.0f, 0.03f, 150.0f, 0.02f, 0.4f, 0.16f}, 100 + k);
        Mix(burst, shot, 0.07f * k + 0.004f * jitter.Next(), 0.8f + 0.2f * jitter.Unit());
    }
    return Finish(Echo(burst, 0.5f, 0.8f));
}

TBuf AntiTankGun()
{
    return Finish(Echo(Shot({0.007f, 1.4f, 1400.0f, 0.14f, 75.0f, 0.1f, 0.9f, 1.0f}, 31), 0.6f, 0.9f));
}

TBuf TankGun()
{
    return Finish(Echo(Shot({0.009f, 1.1f, 950.0f, 0.24f, 55.0f, 0.17f, 1.0f, 1.3f}, 41), 0.7f, 1.0f));
}

TBuf Howitzer()
{
    return Finish(Echo(Shot({0.012f, 0.8f, 620.0f, 0.42f, 44.0f, 0.3f, 1.2f, 1.8f}, 51), 0.8f, 1.0f));
}

TBuf HeavyHowitzer()
{
    // Larger guns have a lower bodyCut and thumpHz with longer decays: here 450 Hz and 34 Hz,
    // against 2600 Hz and 120 Hz for the rifle.
    return Finish(Echo(Shot({0.015f, 0.7f, 450.0f, 0.65f, 34.0f, 0.45f, 1.3f, 2.4f}, 61), 0.9f, 1.0f));
}

TBuf Flak()
{
    // The fourth shot starts at 1.26 s and ends at 1.96 s, so the whole salvo fits.
    TBuf salvo(Samples(2.2f));
    for (int k = 0; k < 4; ++k)
        Mix(salvo, Shot({0.006f, 1.2f, 1200.0f, 0.11f, 85.0f, 0.08f, 0.8f, 0.7f}, 70 + k), 0.42f * k, 1.0f);
    return Finish(Echo(salvo, 0.6f, 0.8f));
}

TBuf ExplosionSmall()
{
    return Explosion(0.3f, 81);
}

TBuf ExplosionLarge()
{
    return Explosion(0.9f, 82);
}

TBuf Bomb()
{
    return Explosion(1.3f, 83);
}

TBuf Mine()
{
    // A buried charge: a dull thud of earth more than a blast in the air.
    TBuf blast = Explosion(0.5f, 84);
    COnePole earth(900.0f);
    for (float& s : blast)
        s = earth.Low(s);
    // The blast was already finished once, but the low-pass lowered its peak, so it is normalised
    // and faded again. The echoes were in it too and are muffled with it.
    return Finish(blast);
}

TBuf TankEngine()
{
    const float length = 4.0f, fade = 0.5f;
    TBuf out(Samples(length + fade));
    CNoise noise(201);
    CBandPass body(170.0f, 2.0f);
    COnePole low(420.0f), rumble(90.0f);
    double phase = 0.0;
    float level = 1.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        // 62.5 Hz over the 4 s loop is exactly 250 pulses, so the tail meets the head in step. A
        // rate without a whole number of cycles would blend pulses out of phase.
        const float pulse = PulseTrain(phase, 62.5f, 9.0f, noise, level);
        const float n = noise.Next();
        out[i] = low.Low(pulse) * 1.4f + body.Run(pulse) * 0.9f + rumble.Low(n) * 2.5f;
    }
    // The tracks: links striking the sprockets, a little uneven.
    for (float at = 0.0f; at < length + fade; at += 0.133f)
    {
        // About 30 steps of 0.133 s fill the 4 s loop (3.99 s), so the clanking keeps its beat
        // across the seam.
        TBuf clank(Samples(0.05f));
        CBandPass ring(2100.0f + 500.0f * noise.Unit(), 4.0f);
        for (size_t i = 0; i < clank.size(); ++i)
        {
            const float t = static_cast<float>(i) / kRate;
            clank[i] = ring.Run(noise.Next()) * std::exp(-t / 0.012f) * 3.0f +
                       std::sin(kTwoPi * 1150.0f * t) * std::exp(-t / 0.02f) * 0.15f;
        }
        // Jitter can make the first start negative; Mix treats that as 0.
        Mix(out, clank, at + 0.01f * noise.Next(), 0.18f + 0.1f * noise.Unit());
    }
    return MakeLoop(out, length, fade, 0.8f);
}

TBuf TruckEngine()
{
    const float length = 4.0f, fade = 0.5f;
    TBuf out(Samples(length + fade));
    CNoise noise(211);
    CBandPass body(260.0f, 1.5f);
    COnePole low(600.0f), hiss(3000.0f);
    double phase = 0.0, whine = 0.0;
    float level = 1.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float pulse = PulseTrain(phase, 47.5f, 7.0f, noise, level);
        // Like the 47.5 Hz pulses (190 per loop), the whine completes a whole number of cycles,
        // 1640 in 4 s.
        whine += 410.0f / kRate;
        out[i] = low.Low(pulse) * 1.2f + body.Run(pulse) * 0.7f + hiss.High(noise.Next()) * 0.03f +
                 0.025f * std::sin(kTwoPi * whine);
    }
    return MakeLoop(out, length, fade, 0.8f);
}

TBuf PlaneEngine()
{
    const float length = 4.0f, fade = 0.5f;
    TBuf out(Samples(length + fade));
    CNoise noise(221);
    COnePole tone(1100.0f), air(2500.0f);
    // Two engines a little out of step beat slowly against each other.
    const float hz[2] = {88.0f, 88.5f};
    float phase[2] = {0.0f, 0.5f};
    for (size_t i = 0; i < out.size(); ++i)
    {
        float sum = 0.0f;
        for (int e = 0; e < 2; ++e)
        {
            phase[e] += hz[e] / kRate;
            if (phase[e] >= 1.0f)
                phase[e] -= 1.0f;
            // A sawtooth plus half a sine per cycle. The sine is zero at both ends of the cycle,
            // so it adds no further jump where the phase wraps.
            sum += 2.0f * phase[e] - 1.0f + 0.6f * std::sin(kTwoPi * 0.5f * phase[e]);
        }
        out[i] = tone.Low(sum) * 0.8f + air.High(noise.Next()) * 0.05f;
    }
    return MakeLoop(out, length, fade, 0.75f);
}

TBuf March()
{
    const float length = 4.0f, fade = 0.4f;
    TBuf out(Samples(length + fade));
    CNoise noise(231);
    // A platoon in step, each boot a crunch of snow: a cluster of tiny grains.
    for (int soldier = 0; soldier < 12; ++soldier)
    {
        // Drawn once per soldier, so each stays early or late by up to 30 ms for the whole march;
        // the jitter per step comes on top.
        const float offset = 0.03f * noise.Next();
        const float gain = 0.5f + 0.5f * noise.Unit();
        for (float at = 0.0f; at < length + fade; at += 0.5f)
        {
            TBuf crunch(Samples(0.09f));
            CBandPass grit(1400.0f + 1400.0f * noise.Unit(), 1.2f);
            for (size_t i = 0; i < crunch.size(); ++i)
            {
                const float t = static_cast<float>(i) / kRate;
                // About 40 % of the samples pass at full strength and the rest at a quarter, which
                // breaks the smooth noise into a crunch.
                const float grains = noise.Unit() > 0.6f ? 1.0f : 0.25f;
                crunch[i] = grit.Run(noise.Next()) * grains * Envelope(t, 0.008f, 0.025f);
            }
            // Steps come every 0.5 s, eight to the loop, so the rhythm carries on over the seam.
            Mix(out, crunch, at + offset + 0.012f * noise.Next(), gain);
        }
    }
    // Kit on the move: now and then a canteen or a rifle sling rattles.
    for (int k = 0; k < 7; ++k)
    {
        // The rattles draw from the same noise stream after all the steps, so changing the number
        // of soldiers or steps changes them too.
        TBuf rattle(Samples(0.06f));
        CBandPass metal(3200.0f + 1500.0f * noise.Unit(), 6.0f);
        for (size_t i = 0; i < rattle.size(); ++i)
            rattle[i] = metal.Run(noise.Next()) * std::exp(-static_cast<float>(i) / kRate / 0.015f);
        Mix(out, rattle, noise.Unit() * length, 0.6f);
    }
    return MakeLoop(out, length, fade, 0.75f);
}

TBuf DistantBattle()
{
    const float length = 8.0f, fade = 1.0f;
    TBuf out(Samples(length + fade));
    CNoise noise(241);
    const float booms[7] = {0.3f, 1.4f, 2.2f, 3.9f, 5.1f, 6.0f, 7.3f};
    for (float at : booms)
    {
        // The seed comes from the start time, so the booms do not share the same noise.
        TBuf boom = Explosion(0.6f + 0.4f * noise.Unit(), 300 + static_cast<uint32_t>(at * 10));
        COnePole far1(260.0f), far2(260.0f);
        for (float& s : boom)
            s = far2.Low(far1.Low(s));
        // The gain is above 1 because two 260 Hz low-passes take away much of the level. A boom
        // that runs past 8 s continues at the loop's start through the cross-fade.
        Mix(out, boom, at, 1.5f + 1.5f * noise.Unit());
    }
    for (float at : {2.7f, 6.5f})
    {
        // MachineGun uses fixed seeds, so both bursts are the same sound; only their place
        // differs.
        TBuf burst = MachineGun();
        COnePole far(900.0f);
        for (float& s : burst)
            s = far.Low(s);
        Mix(out, burst, at, 0.12f);
    }
    return MakeLoop(out, length, fade, 0.7f);
}
} // namespace Sounds

namespace Sounds
{
TBuf PlanesReady()
{
    // A flight passing low over the airfield: it swells, drops in pitch as it passes, and fades.
    using namespace Dsp;
    TBuf out(Samples(3.2f));
    CNoise noise(251);
    COnePole tone(1100.0f), air(2500.0f);
    const float hz[3] = {88.0f, 88.6f, 89.3f};
    float phase[3] = {0.0f, 0.3f, 0.6f};
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        // Runs smoothly from about -1 to 1 and crosses 0 at 1.6 s, the moment of passing.
        const float pass = std::tanh((t - 1.6f) / 0.35f);
        // Goes from 1.04 down to 0.96, so the 88 Hz engine falls from about 91.5 to 84.5 Hz.
        const float doppler = 1.04f - 0.04f * (pass + 1.0f);
        // Nearness is 1 at 1.6 s and about 0.026 at both ends; it drives loudness and, through the
        // cutoff, brightness from about 500 to 1900 Hz.
        const float near = std::exp(-(t - 1.6f) * (t - 1.6f) / 0.7f);
        tone.SetCutoff(500.0f + 1400.0f * near);
        float sum = 0.0f;
        for (int e = 0; e < 3; ++e)
        {
            phase[e] += hz[e] * doppler / kRate;
            if (phase[e] >= 1.0f)
                phase[e] -= 1.0f;
            sum += 2.0f * phase[e] - 1.0f;
        }
        out[i] = near * (tone.Low(sum) * 0.8f + air.High(noise.Next()) * 0.08f);
    }
    Normalize(out, 0.85f);
    // The swell leaves a little sound at the ends, so this 10 ms fade brings it to zero.
    FadeEdges(out, 0.01f);
    return out;
}
} // namespace Sounds
