// Terrain: the ground of the map, the sea and the attribute views.
//
// Ground vertices are the 8-byte records of GRTerrainVerts.DAT, read as two groups of four bytes:
//   a_Grid  = gx low, gy low, normal z (bit 0: inside the playing area), gx and gy high nibbles
//   a_Shape = normal x, normal y, height code low byte, high byte
// Positions are grid coordinates times g_VertWorldDist; heights decode as code / 65536 x 12300 - 300.
// Texture coordinates of a terrain texture tile are grid coordinates times g_VertTexDist, wrapped
// into the tile. Map-wide pictures (the global texture, the attribute texture) and texture tiles
// are north-up: the top row of the picture lies at the largest y. The supply overlay is not: it
// has one texel per supply cell of g_SupplyGrid.z units from the corner g_SupplyGrid.xy, row 0
// at the smallest y (g_SupplyGrid.z = 0: no overlay).
//
// Stages: ComplexTerrain 0 texture tile, 1 detail material, 2 supply overlay, 3 large-scale material;
// SimpleTerrain 0 global texture, 1-3 as above; SimpleTerrain_LQ 0 global texture, 1 supply overlay,
// 2 large-scale material; TerrainAttr 0 attribute texture; AttrTrace* as their terrain, with the
// attribute texture on stage 3; Water 0 sea colour, 1 sea noise (vertices: position and one pair).

@param matrix g_VPMat
@param float g_FadeNoise
@param float g_FadeMap
@param float g_Time
@param vector g_PosCam
@param vector g_VecShine
@param vector g_Weather
@param vector g_LightDir
@param vector g_LightColor
@param vector g_AmbientLightColor
@param float g_VertWorldDist
@param float g_VertTexDist
@param vector g_SupplyGrid
@param texture t_Stage0 0
@param texture t_Stage1 1
@param texture t_Stage2 2
@param texture t_Stage3 3

@code common
// The map's side in world units: 8 x 8 tiles of 50,000.
const float kMapSpan = 400000.0;

// A stage without a texture reads as the fallback instead of black.
vec4 SampleOr(sampler2D s, vec2 uv, vec4 fallback)
{
    return textureSize(s, 0).x > 0 ? texture(s, uv) : fallback;
}

// North-up coordinates of a map-wide picture.
vec2 MapUv(vec2 world)
{
    return vec2(world.x / kMapSpan, 1.0 - world.y / kMapSpan);
}

@code vertex Ground
layout(location = 3) in vec4 a_Grid;
layout(location = 4) in vec4 a_Shape;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_TileUv;
out float v_Inside;
void main()
{
    float gx = a_Grid.x + floor(a_Grid.w / 16.0) * 256.0;
    float gy = a_Grid.y + mod(a_Grid.w, 16.0) * 256.0;
    float height = (a_Shape.z + a_Shape.w * 256.0) / 65536.0 * 12300.0 - 300.0;
    float inside = mod(a_Grid.z, 2.0);
    vec3 n = vec3(a_Shape.x - 127.0, a_Shape.y - 127.0, a_Grid.z - inside - 127.0);
    v_Normal = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
    v_World = vec3(gx * g_VertWorldDist, gy * g_VertWorldDist, height);
    v_TileUv = vec2(gx, gy) * g_VertTexDist;
    v_Inside = inside;
    gl_Position = FinishPosition(g_VPMat * vec4(v_World, 1.0));
}

@code common fragment
// Light, weather, playing area and distance haze, shared by every technique.
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_TileUv;
in float v_Inside;
out vec4 o_Color;

vec3 Finish(vec3 albedo)
{
    vec3 n = normalize(v_Normal);
    float sun = max(dot(n, normalize(g_LightDir.xyz + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec3 colour = albedo * (g_AmbientLightColor.rgb + g_LightColor.rgb * sun);
    // Weather settles on level ground: snow whitens it, rain darkens and cools it.
    float level = smoothstep(0.55, 0.95, n.z);
    vec3 weathered = colour * 0.6 + g_Weather.rgb * 0.4 * (0.45 + 0.55 * level) * (0.35 + 0.65 * sun);
    colour = mix(colour, weathered, g_Weather.a);
    // Outside the playing area the land is dimmed and greyed.
    if (v_Inside < 0.5)
        colour = mix(vec3(dot(colour, vec3(0.3, 0.59, 0.11))), colour, 0.4) * 0.55;
    // Haze grows with the distance along the ground, so that the map seen from straight above is
    // clear and the far hills seen from low down fade into the sky.
    float haze = clamp((distance(v_World.xy, g_PosCam.xy) - 30000.0) / 320000.0, 0.0, 0.55);
    return mix(colour, vec3(0.70, 0.75, 0.82), haze);
}

// The supply overlay read by channel: blue alone marks ground the local side holds, red alone
// the enemy's (both or neither: no domination shown); green how well the local side's supplies
// reach the cell; alpha the same where the enemy's reach it too (contested). The tints are kept
// faint so that snow and fields still read through them.
vec3 SupplyTint(sampler2D s, vec3 base)
{
    if (g_SupplyGrid.z <= 0.0 || textureSize(s, 0).x == 0)
        return base;
    vec2 uv = (v_World.xy - g_SupplyGrid.xy) / (g_SupplyGrid.z * vec2(textureSize(s, 0)));
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        return base;
    vec4 t = texture(s, uv);
    float own = t.b * (1.0 - t.r);
    float enemy = t.r * (1.0 - t.b);
    vec3 c = base;
    c = mix(c, c * vec3(0.80, 0.88, 1.10), own * 0.7);
    c = mix(c, c * vec3(1.10, 0.72, 0.70), enemy * 0.6);
    c = mix(c, c * vec3(0.45, 1.05, 0.45), clamp(t.g * 1.2, 0.0, 1.0) * 0.7);
    // Contested cells are hatched with pale diagonal stripes.
    float stripe = step(0.5, fract((v_World.x + v_World.y) / 900.0));
    c = mix(c, vec3(0.96, 0.90, 0.62), t.a * stripe * 0.6);
    return c;
}

vec3 Detailed(vec3 base)
{
    vec3 grain = SampleOr(t_Stage1, v_World.xy / 1400.0, vec4(0.5)).rgb * 2.0;
    vec3 large = SampleOr(t_Stage3, v_World.xy / 26000.0, vec4(0.5)).rgb * 2.0;
    base *= mix(vec3(1.0), grain, 0.35 * g_FadeNoise);
    base *= mix(vec3(1.0), large, 0.25 * g_FadeMap);
    return SupplyTint(t_Stage2, base);
}

// The tile wraps at its edges; the gradients of the unwrapped coordinates keep the mip level
// steady across the seam.
vec3 TileColour()
{
    if (textureSize(t_Stage0, 0).x == 0)
        return vec3(0.78, 0.80, 0.83);
    vec2 uv = vec2(fract(v_TileUv.x), 1.0 - fract(v_TileUv.y));
    vec2 dx = dFdx(v_TileUv), dy = dFdy(v_TileUv);
    return textureGrad(t_Stage0, uv, vec2(dx.x, -dx.y), vec2(dy.x, -dy.y)).rgb;
}

vec3 GlobalColour()
{
    return SampleOr(t_Stage0, MapUv(v_World.xy), vec4(0.78, 0.80, 0.83, 1.0)).rgb;
}

vec3 AttributeTrace(vec3 colour)
{
    vec4 attr = SampleOr(t_Stage3, MapUv(v_World.xy), vec4(0.0));
    return mix(colour, attr.rgb, attr.a * 0.45);
}

@code fragment Complex
void main()
{
    o_Color = vec4(Finish(Detailed(TileColour())), 1.0);
}

@code fragment Simple
void main()
{
    o_Color = vec4(Finish(Detailed(GlobalColour())), 1.0);
}

@code fragment SimpleLow
void main()
{
    vec3 base = GlobalColour();
    base *= mix(vec3(1.0), SampleOr(t_Stage2, v_World.xy / 26000.0, vec4(0.5)).rgb * 2.0, 0.2 * g_FadeMap);
    o_Color = vec4(Finish(SupplyTint(t_Stage1, base)), 1.0);
}

@code fragment Attributes
void main()
{
    vec4 attr = SampleOr(t_Stage0, MapUv(v_World.xy), vec4(0.6));
    o_Color = vec4(Finish(mix(vec3(0.6), attr.rgb, 0.85)), 1.0);
}

@code fragment TraceSimple
void main()
{
    o_Color = vec4(Finish(AttributeTrace(GlobalColour())), 1.0);
}

@code fragment TraceComplex
void main()
{
    o_Color = vec4(Finish(AttributeTrace(TileColour())), 1.0);
}

@code vertex Sea
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec2 a_TexCoord;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_TileUv;
out float v_Inside;
void main()
{
    v_World = a_Position;
    v_Normal = vec3(0.0, 0.0, 1.0);
    v_TileUv = a_TexCoord;
    v_Inside = 1.0;
    gl_Position = FinishPosition(g_VPMat * vec4(a_Position, 1.0));
}

@code fragment SeaWater
void main()
{
    vec2 uv = v_TileUv;
    vec2 drift = vec2(g_Time * 0.004, g_Time * 0.003);
    vec2 ripple = SampleOr(t_Stage1, v_World.xy / 9000.0 + drift, vec4(0.5)).rg * 2.0 - 1.0;
    vec3 sea = SampleOr(t_Stage0, uv * 16.0 + ripple * 0.04 + drift * 2.5, vec4(0.18, 0.27, 0.34, 1.0)).rgb;
    vec3 n = normalize(vec3(ripple * 0.35, 1.0));
    float glint = pow(clamp(dot(n, normalize(vec3(-g_VecShine.xy, 0.6))), 0.0, 1.0), 24.0) * 0.6;
    float sun = max(dot(n, normalize(g_LightDir.xyz + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec3 colour = sea * (g_AmbientLightColor.rgb + g_LightColor.rgb * sun) + g_LightColor.rgb * glint;
    o_Color = vec4(colour, 0.85);
}

@technique ComplexTerrain Ground Complex
@technique SimpleTerrain Ground Simple
@technique SimpleTerrain_LQ Ground SimpleLow
@technique TerrainAttr Ground Attributes
@technique AttrTraceSimple Ground TraceSimple
@technique AttrTraceComplex Ground TraceComplex
@technique Water Sea SeaWater blend=alpha
