/*
 * Paints the particle textures from arithmetic alone, with no source art and no stored random
 * state, so a given seed repeats its picture. Each painter fixes a frame's age, seed or angle,
 * then hands Paint a function from a texel's position to its alpha and colour. Those functions
 * build on layered lattice noise, soft thresholds and colour blends. The public function at the
 * end runs a table of painters over their frame numbers and returns the finished pictures in table
 * order, followed by the two single prints.
 */
#include "Particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace TexBlockGen
{
namespace
{
constexpr float kPi = 3.14159265f;

// What a painter returns for one texel; Paint clamps the alpha and packs both into a pixel.
struct TTexel
{
    float alpha; // 0..1
    // Not multiplied by alpha here, so a fully transparent texel still carries a colour.
    TRgb colour;
};

// A repeatable hash of a lattice point, 0..1.
float Hash(int x, int y, uint32_t seed)
{
    // The casts make negative lattice points wrap as unsigned values, which is well defined;
    // signed multiplication could overflow.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the largest result is 0xFFFFFF / 0x1000000, just below 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Eases t from 0 to 1 with zero slope at both ends, so neighbouring noise cells join without a
// crease: 0.25 gives 0.156 and 0.5 stays 0.5. It expects t in 0..1 and does not clamp.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Value noise: the lattice hashes blended smoothly, 0..1.
float Noise(float x, float y, uint32_t seed)
{
    // Floor rather than a plain cast, because painters pass negative coordinates: -0.3 must fall
    // in cell -1 with a fraction of 0.7, not in cell 0 with -0.3.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal noise of a few octaves, 0..1.
float Fbm(float x, float y, uint32_t seed, int octaves = 4)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o)
    {
        // Each octave takes another seed, so the finer layers are not scaled copies of the first.
        sum += Noise(x, y, seed + static_cast<uint32_t>(o) * 101u) * amplitude;
        total += amplitude;
        // Slightly more than 2, so that the lattice lines of successive octaves mostly do not
        // coincide and show up as a grid.
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    // Four octaves weigh 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375; dividing by that restores the full
    // 0..1 range. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// 0 at or below `from`, 1 at or beyond `to`, smooth between (either order).
float Step(float from, float to, float v)
{
    // With reversed bounds both differences change sign, so Step(1.0, 0.7, 0.85) is -0.15 / -0.3 =
    // 0.5. Equal bounds would divide by zero.
    return Smooth(Clamp01((v - from) / (to - from)));
}

// Clamps t, so painters may pass sums that run past 1, such as a core plus a ray, and simply get
// b.
TRgb Mix(TRgb a, TRgb b, float t)
{
    t = Clamp01(t);
    auto lerp = [t](int p, int q) { return p + static_cast<int>(std::lround(static_cast<float>(q - p) * t)); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

// Scales without clamping, so callers must keep the product within 0..255. The brightest use is
// pale smoke, about 176 * 1.225 = 216.
TRgb Shade(TRgb c, float factor)
{
    auto scale = [factor](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * factor)); };
    return {scale(c.r), scale(c.g), scale(c.b)};
}

// A picture of side x side texels: `texel` gets x and y in -1..1 (y up) for each texel centre.
TPicture Paint(const std::string& name, uint32_t side, const std::function<TTexel(float x, float y)>& texel)
{
    TPicture picture{"GRAPHICS/PARTICLES/" + name + ".bmp",
                     TDecodedImage{side, side, std::vector<uint32_t>(size_t{side} * side, 0)}, true};
    for (uint32_t row = 0; row < side; ++row)
        for (uint32_t col = 0; col < side; ++col)
        {
            // Samples at the texel's centre: with 64 texels, column 0 gives -0.984 and column 63
            // gives 0.984. With an even side no sample lands on 0, so atan2 never gets the
            // undefined centre.
            const float x = (static_cast<float>(col) + 0.5f) / static_cast<float>(side) * 2.0f - 1.0f;
            // Row 0 is the top of the image, hence the flip that makes y grow upwards.
            const float y = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(side) * 2.0f;
            const TTexel t = texel(x, y);
            picture.image.pixels[size_t{row} * side + col] =
                Argb(static_cast<int>(std::lround(Clamp01(t.alpha) * 255.0f)), t.colour);
        }
    return picture;
}

// Pads the frame number to two digits: 7 becomes "_07" and 12 becomes "_12".
std::string Numbered(const char* base, int n)
{
    return std::string(base) + (n < 10 ? "_0" : "_") + std::to_string(n);
}

// A billowing puff: a few overlapping lobes broken up by noise. `age` 0..1 thins and spreads it.
float Puff(float x, float y, uint32_t seed, float age)
{
    float body = 0.0f;
    for (int lobe = 0; lobe < 4; ++lobe)
    {
        // The second argument of Hash picks an independent value per lobe: 1 for the direction, 2
        // and 3 for the offset, 4 for the radius.
        const float a = Hash(lobe, 1, seed) * 2.0f * kPi;
        const float reach = 0.22f + 0.12f * age;
        const float cx = std::cos(a) * reach * Hash(lobe, 2, seed), cy = std::sin(a) * reach * Hash(lobe, 3, seed);
        const float radius = 0.56f + 0.15f * Hash(lobe, 4, seed) + 0.18f * age;
        const float d = std::hypot(x - cx, y - cy) / radius;
        // The nearest lobe wins, falling from 1 at its centre to 0 at its radius. Body starts at
        // 0, so texels outside all four lobes stay empty.
        body = std::max(body, 1.0f - d);
    }
    const float warp = Fbm(x * 2.5f + 7.0f, y * 2.5f, seed, 5);
    // Doubling the body keeps the inner half of a lobe solid and leaves the falloff to the outer
    // half. The noise factor works out as 1 + 0.9 * (warp - 0.5), between 0.55 and 1.45.
    const float density = Clamp01(body * 2.0f) * (0.45f + 0.9f * (warp - 0.5f) + 0.55f);
    return Clamp01(density) * (1.0f - 0.5f * age);
}

// SMOKE_00..07: dense dark smoke ageing into thin pale wisps, lit from above.
TPicture Smoke(int n)
{
    // The divisor is the frame count less one, so the last of eight frames has age 1. It must
    // follow the count in MakeParticlePictures, because Puff does not clamp age.
    const float age = static_cast<float>(n) / 7.0f;
    const uint32_t seed = 100u + static_cast<uint32_t>(n);
    return Paint(Numbered("Smoke", n), 64,
                 [age, seed](float x, float y)
                 {
                     const float density = Puff(x, y, seed, age);
                     const TRgb base = Mix({46, 46, 50}, {168, 170, 176}, age);
                     const float light =
                         0.8f + 0.35f * Clamp01(y * 0.5f + 0.5f) + 0.15f * (Fbm(x * 4.0f, y * 4.0f, seed + 9u) - 0.5f);
                     // The growing exponent thins old smoke further: at age 1 Puff gives at most
                     // 0.5, and 0.5 to the power 1.5 leaves an alpha of about 0.35.
                     return TTexel{std::pow(density, 1.1f + 0.4f * age), Shade(base, light)};
                 });
}

// The colour of burning gas by its heat, 0..1.
TRgb FlameColour(float heat)
{
    // Neighbouring bands share their end colours, so the ramp has no jump at 0.45 or 0.75. A heat
    // of 0.6 lies halfway through the middle band, roughly {250, 162, 63}.
    if (heat > 0.75f)
        return Mix({255, 206, 96}, {255, 250, 226}, (heat - 0.75f) / 0.25f);
    if (heat > 0.45f)
        return Mix({244, 118, 30}, {255, 206, 96}, (heat - 0.45f) / 0.3f);
    return Mix({120, 30, 12}, {244, 118, 30}, heat / 0.45f);
}

// FIRE_00..07: a tongue of flame, white-hot at its root, turning into dark red wisps.
TPicture Fire(int n)
{
    const float age = static_cast<float>(n) / 7.0f;
    const uint32_t seed = 200u + static_cast<uint32_t>(n);
    return Paint(Numbered("Fire", n), 64,
                 [age, seed](float x, float y)
                 {
                     // Narrow towards the top, licked sideways by turbulence that rises.
                     const float up = (y + 1.0f) * 0.5f;
                     // Scaled by height, so the root stays in place while the tip can move up to
                     // 0.25 to either side.
                     const float sway = (Fbm(y * 2.0f + 3.0f, 1.5f, seed, 3) - 0.5f) * 0.5f * up;
                     // The half-width shrinks from 0.67 at the bottom to about 0.2 at the top and
                     // never reaches zero, which the next line divides by.
                     const float width = 0.62f * (1.0f - up * 0.75f) + 0.05f;
                     const float across = std::fabs(x - sway) / width;
                     const float turbulence = Fbm(x * 3.0f, y * 3.0f - age * 4.0f, seed, 5);
                     // Heat falls off sideways and upwards: the lowest 15 percent of the height
                     // keeps full strength, the very top 0.15 of it. Turbulence then scales this
                     // by 0.55 to 1.45.
                     float heat = Clamp01(1.0f - across) * Clamp01(1.15f - up) * (0.55f + 0.9f * turbulence);
                     heat *= 1.0f - 0.55f * age;
                     // Heat below 0.06 is fully transparent, which gives the flame a ragged
                     // outline instead of a faint haze.
                     const float alpha = Step(0.06f, 0.32f, heat) * (1.0f - 0.35f * age);
                     return TTexel{alpha, FlameColour(Clamp01(heat * 1.25f))};
                 });
}

// FLASH_00..03: a blinding core with ragged rays.
TPicture Flash(int n)
{
    const uint32_t seed = 300u + static_cast<uint32_t>(n);
    // The absolute cosine of half this multiple of the angle peaks this many times per turn, so
    // frame 0 has five rays and frame 3 has eight.
    const float rays = 5.0f + static_cast<float>(n);
    return Paint(Numbered("Flash", n), 64,
                 [seed, rays](float x, float y)
                 {
                     const float r = std::hypot(x, y);
                     const float angle = std::atan2(y, x);
                     const float jag = Fbm(angle * 2.0f + 10.0f, r * 3.0f, seed, 3);
                     const float ray =
                         std::pow(std::fabs(std::cos(angle * rays * 0.5f + jag * 2.0f)), 8.0f) * Clamp01(1.0f - r);
                     const float core = std::exp(-r * r * 9.0f);
                     const float glow = std::exp(-r * 3.2f) * 0.6f;
                     const float intensity = Clamp01(core + glow + ray * 0.9f * (0.6f + jag));
                     const TRgb colour = Mix({255, 150, 48}, {255, 248, 222}, core + ray * 0.3f);
                     // Without this fade the glow would still be 0.6 * exp(-3.2), about 0.025, at
                     // r = 1, and the square border of the picture could show.
                     return TTexel{intensity * Step(1.0f, 0.85f, r), colour};
                 });
}

// SPARK_00..03: a glowing speck with a short trail.
TPicture Spark(int n)
{
    const float angle = static_cast<float>(n) * kPi / 4.0f + 0.3f;
    return Paint(Numbered("Spark", n), 32,
                 [angle](float x, float y)
                 {
                     // Turns the texel into the spark's own axes, along its flight and across it.
                     const float along = x * std::cos(angle) + y * std::sin(angle);
                     const float across = -x * std::sin(angle) + y * std::cos(angle);
                     // Both branches are 1 at along = 0, so they meet without a seam. Half a unit
                     // behind the head the trail still has exp(-1.1) = 0.33; the same distance
                     // ahead, exp(-10) is practically nothing.
                     const float trail = along < 0.0f ? std::exp(along * 2.2f) : std::exp(-along * along * 40.0f);
                     const float glow = std::exp(-across * across * 90.0f) * trail;
                     const float core = std::exp(-(x * x + y * y) * 60.0f);
                     return TTexel{Clamp01(glow + core), Mix({255, 140, 40}, {255, 246, 200}, core * 1.5f)};
                 });
}

// DUST_00..05: grey-brown earth thrown up, thinning as it settles.
TPicture Dust(int n)
{
    // Six frames, so the divisor is 5; it must change with the count in MakeParticlePictures.
    const float age = static_cast<float>(n) / 5.0f;
    const uint32_t seed = 400u + static_cast<uint32_t>(n);
    return Paint(Numbered("Dust", n), 64,
                 [age, seed](float x, float y)
                 {
                     const float density = Puff(x, y, seed, age) * (0.75f + 0.5f * Fbm(x * 6.0f, y * 6.0f, seed + 3u));
                     const TRgb base = Mix({112, 98, 82}, {158, 150, 140}, age);
                     return TTexel{Clamp01(density) * 0.85f, Shade(base, 0.85f + 0.25f * Clamp01(y * 0.5f + 0.5f))};
                 });
}

// SNOW_00..03: powder snow kicked up: a white cloud with glittering grains and a blue shade.
TPicture Snow(int n)
{
    const uint32_t seed = 500u + static_cast<uint32_t>(n);
    return Paint(Numbered("Snow", n), 64,
                 [seed](float x, float y)
                 {
                     // The age is fixed, so the four frames are variants by seed and not stages of
                     // one cloud.
                     const float cloud = Puff(x, y, seed, 0.35f);
                     // Maps -1..1 onto 64 cells, one for each texel of this 64-wide picture, so a
                     // grain is a single texel. A different side would need a different factor.
                     const int gx = static_cast<int>((x + 1.0f) * 32.0f), gy = static_cast<int>((y + 1.0f) * 32.0f);
                     // About 7 percent of the texels pass the threshold. Their strength is 0.5
                     // near the middle and fades to nothing at r = 1.2.
                     const float grain = Hash(gx, gy, seed) > 0.93f ? 0.5f * Clamp01(1.2f - std::hypot(x, y)) : 0.0f;
                     const TRgb colour = Mix({178, 194, 218}, {246, 249, 255}, Clamp01(y * 0.6f + 0.6f) + grain);
                     return TTexel{Clamp01(cloud * 0.9f + grain), colour};
                 });
}

// DEBRIS_00..03: a broken chunk of frozen earth or stone, some with snow on top.
TPicture Debris(int n)
{
    const uint32_t seed = 600u + static_cast<uint32_t>(n);
    const bool snowy = n % 2 == 1;
    return Paint(Numbered("Debris", n), 32,
                 [seed, snowy](float x, float y)
                 {
                     const float angle = std::atan2(y, x);
                     // The noise is read along a circle rather than by the angle itself, so the
                     // outline closes where atan2 jumps from pi to -pi. The radius stays within
                     // 0.45 to 0.8, which leaves room for the soft edge inside the picture.
                     const float edge =
                         0.45f + 0.35f * Fbm(std::cos(angle) * 1.5f + 4.0f, std::sin(angle) * 1.5f, seed, 3);
                     const float r = std::hypot(x, y);
                     const float inside = Step(edge + 0.06f, edge - 0.06f, r);
                     const float rough = Fbm(x * 5.0f, y * 5.0f, seed + 7u);
                     TRgb colour = Shade(Mix({52, 44, 38}, {96, 88, 80}, rough), 0.8f + 0.4f * Clamp01(y + 0.5f));
                     // The roughness moves the snow line between y = 0.1 and 0.3, giving it an
                     // uneven lower border.
                     if (snowy && y > 0.1f + 0.2f * rough)
                         colour = Mix(colour, {232, 238, 246}, 0.85f);
                     return TTexel{inside, colour};
                 });
}

// CRATER_00..02: seen from above: a scorched pit, a ring of thrown earth and dirty snow, and
// spatter beyond it.
TPicture Crater(int n)
{
    const uint32_t seed = 700u + static_cast<uint32_t>(n);
    return Paint(Numbered("Crater", n), 64,
                 [seed](float x, float y)
                 {
                     const float angle = std::atan2(y, x);
                     const float wobble =
                         0.12f * (Fbm(std::cos(angle) * 2.0f + 5.0f, std::sin(angle) * 2.0f, seed) - 0.5f);
                     const float r = std::hypot(x, y) * (1.0f + wobble);
                     const float grain = Fbm(x * 6.0f, y * 6.0f, seed + 5u);
                     const float pit = Step(0.55f, 0.2f, r);
                     // Rises while the pit fades, so the two overlap between 0.35 and 0.55 and
                     // leave no transparent gap.
                     const float rim = Step(0.35f, 0.6f, r) * Step(0.9f, 0.62f, r);
                     const float spatter = Step(1.0f, 0.7f, r) * Step(0.55f, 0.75f, grain);
                     const TRgb scorched = Mix({26, 22, 20}, {64, 54, 46}, grain);
                     // Uses the same grain that lets spatter through above 0.55, so spatter tends
                     // towards the pale, snowy end.
                     const TRgb earth = Mix({86, 70, 56}, {190, 196, 204}, Step(0.45f, 0.75f, grain));
                     const TRgb colour = Mix(earth, scorched, pit);
                     // The strongest layer counts, not the sum, so overlapping zones do not build
                     // up a darker ring.
                     const float alpha = std::max({pit * 0.92f, rim * (0.6f + 0.4f * grain), spatter * 0.55f});
                     return TTexel{alpha, colour};
                 });
}

// TRACK_00: one tread print pressed into snow: shaded grooves across the strip.
TPicture Track()
{
    return Paint("Track_00", 32,
                 [](float x, float y)
                 {
                     // The absolute sine repeats every 0.2 in y, which makes ten bands, and it is
                     // zero at both ends of the strip.
                     const float groove = Step(0.2f, 0.7f, std::fabs(std::sin(y * 5.0f * kPi)));
                     const float edge = Step(1.0f, 0.7f, std::fabs(x));
                     const float grain = Fbm(x * 8.0f, y * 8.0f, 800u);
                     const TRgb colour = Mix({118, 132, 156}, {196, 206, 222}, groove * 0.7f + grain * 0.3f);
                     // Where groove is 0 the print is dark with alpha up to 0.7; where it is 1,
                     // pale with 0.35. Only the sides fade out, not the ends.
                     return TTexel{edge * (0.35f + 0.35f * (1.0f - groove)), colour};
                 });
}

// FOOTPRINT_00: a pair of boot prints in snow, the sole and the heel pressed deeper.
TPicture Footprint()
{
    return Paint("Footprint_00", 32,
                 [](float x, float y)
                 {
                     float depth = 0.0f;
                     for (float side : {-0.42f, 0.42f})
                     {
                         // Shifts the right print up by 0.21 and the left one down by as much, as
                         // in a stride.
                         const float fy = y - side * 0.5f;
                         const float px = (x - side) / 0.26f;
                         // Sole and heel are ellipses measured as 1 at the centre and 0 at the
                         // rim. The sole ends at fy = -0.12 and the heel starts at -0.23, which
                         // leaves the instep unmarked.
                         const float sole = 1.0f - std::hypot(px, (fy - 0.3f) / 0.42f);
                         const float heel = 1.0f - std::hypot(px, (fy + 0.45f) / 0.22f);
                         depth = std::max({depth, Step(0.0f, 0.25f, sole), Step(0.0f, 0.25f, heel)});
                     }
                     const float grain = Fbm(x * 8.0f, y * 8.0f, 900u);
                     return TTexel{depth * (0.55f + 0.2f * grain), Mix({104, 118, 146}, {170, 182, 204}, grain)};
                 });
}
} // namespace

// Returns 43 pictures: 41 numbered frames, family by family in table order, then the track and the
// footprint.
std::vector<TPicture> MakeParticlePictures()
{
    // Each numbered family with its frame count.
    const struct
    {
        TPicture (*make)(int);
        // Raising a count also calls for a new age divisor in Smoke, Fire or Dust; the other
        // painters use n just for seeds, angles, ray counts or parity.
        int count;
    } families[] = {{Smoke, 8}, {Fire, 8}, {Flash, 4}, {Spark, 4}, {Dust, 6}, {Snow, 4}, {Debris, 4}, {Crater, 3}};
    std::vector<TPicture> pictures;
    for (const auto& family : families)
        for (int n = 0; n < family.count; ++n)
            pictures.push_back(family.make(n));
    pictures.push_back(Track());
    pictures.push_back(Footprint());
    return pictures;
}
} // namespace TexBlockGen
