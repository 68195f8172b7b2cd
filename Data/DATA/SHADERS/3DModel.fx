// Models: units, buildings and bridges, lit by the sun, with their shadows and highlight.
//
// Default, Highlight and GenShadow draw one mesh of position, normal and one pair of texture
// coordinates with g_WVPMatrix; g_LightDir points from the object to the light in the object's
// own frame. Highlight tints the model with g_HighlightColor (alpha: how strongly). GenShadow
// draws the silhouette into the shadow texture; DrawShadow lays that texture on the ground as a
// soft dark patch (g_ShadowTexelSize: one texel, for the blur; g_ShadowSize: its strength).
//
// Instancing draws up to 40 copies at once from packed 20-byte vertices: position, then normal
// x, y, z and the copy's slot as four bytes, then u and v as two 16-bit values. Slot i takes its
// matrix, tint (rgb, alpha) and light direction from the three arrays.

@param vector g_LightColor
@param vector g_AmbientLightColor
@param matrix g_WVPMatrix
@param float g_ShadowSize
@param float g_ShadowTexelSize
@param vector g_HighlightColor
@param vector g_LightDir
@param float g_fAlpha
@param matrix[40] g_aWVPMatrix
@param vector[40] g_afFactorColor
@param vector[40] g_aLightDir
@param texture t_Color 0

@code common
// Sun and sky light on a surface, softened so that the shaded side keeps its shape.
vec3 Light(vec3 normal, vec3 toLight)
{
    float n = dot(normal, normal) > 0.0 ? 1.0 : 0.0;
    vec3 l = dot(toLight, toLight) > 0.0 ? normalize(toLight) : vec3(0.0, 0.0, 1.0);
    float sun = n > 0.0 ? max(dot(normalize(normal), l), 0.0) : 0.6;
    return g_AmbientLightColor.rgb + g_LightColor.rgb * (0.15 + 0.85 * sun);
}

@code vertex Mesh
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 3) in vec2 a_TexCoord;
out vec2 v_TexCoord;
out vec3 v_Light;
void main()
{
    v_TexCoord = a_TexCoord;
    v_Light = Light(a_Normal, g_LightDir.xyz);
    gl_Position = FinishPosition(g_WVPMatrix * vec4(a_Position, 1.0));
}

@code fragment Lit
in vec2 v_TexCoord;
in vec3 v_Light;
out vec4 o_Color;
void main()
{
    vec4 albedo = texture(t_Color, v_TexCoord);
    o_Color = vec4(albedo.rgb * v_Light, albedo.a * g_fAlpha);
    if (o_Color.a < 0.02)
        discard;
}

@code fragment Tinted
in vec2 v_TexCoord;
in vec3 v_Light;
out vec4 o_Color;
void main()
{
    vec4 albedo = texture(t_Color, v_TexCoord);
    vec3 lit = albedo.rgb * v_Light;
    vec3 tinted = clamp(lit * g_HighlightColor.rgb * 1.6 + g_HighlightColor.rgb * 0.12, 0.0, 1.0);
    o_Color = vec4(mix(lit, tinted, clamp(g_HighlightColor.a, 0.0, 1.0)), albedo.a * g_fAlpha);
    if (o_Color.a < 0.02)
        discard;
}

@code fragment Silhouette
in vec2 v_TexCoord;
in vec3 v_Light;
out vec4 o_Color;
void main()
{
    if (texture(t_Color, v_TexCoord).a < 0.5)
        discard;
    o_Color = vec4(0.0, 0.0, 0.0, 1.0);
}

@code vertex ShadowQuad
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec2 a_TexCoord;
out vec2 v_TexCoord;
void main()
{
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(g_WVPMatrix * vec4(a_Position, 1.0));
}

@code fragment ShadowPatch
in vec2 v_TexCoord;
out vec4 o_Color;
void main()
{
    float d = g_ShadowTexelSize * 1.5;
    float cover = texture(t_Color, v_TexCoord).a * 0.4;
    cover += texture(t_Color, v_TexCoord + vec2(d, 0.0)).a * 0.15;
    cover += texture(t_Color, v_TexCoord - vec2(d, 0.0)).a * 0.15;
    cover += texture(t_Color, v_TexCoord + vec2(0.0, d)).a * 0.15;
    cover += texture(t_Color, v_TexCoord - vec2(0.0, d)).a * 0.15;
    vec2 edge = min(v_TexCoord, 1.0 - v_TexCoord);
    cover *= smoothstep(0.0, 0.08, min(edge.x, edge.y));
    o_Color = vec4(0.03, 0.04, 0.07, cover * 0.55 * clamp(g_ShadowSize, 0.0, 1.0));
    if (o_Color.a <= 0.004)
        discard;
}

@code vertex Instanced
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_NormalSlot;
layout(location = 4) in vec4 a_PackedUv;
out vec2 v_TexCoord;
out vec3 v_Light;
out vec4 v_Tint;
void main()
{
    int slot = clamp(int(a_NormalSlot.w + 0.5), 0, 39);
    vec3 normal = (a_NormalSlot.xyz - 127.0) / 127.0;
    v_TexCoord = vec2(a_PackedUv.x + a_PackedUv.y * 256.0, a_PackedUv.z + a_PackedUv.w * 256.0) / 65535.0;
    v_Light = Light(normal, g_aLightDir[slot].xyz);
    v_Tint = g_afFactorColor[slot];
    gl_Position = FinishPosition(g_aWVPMatrix[slot] * vec4(a_Position, 1.0));
}

@code fragment InstancedLit
in vec2 v_TexCoord;
in vec3 v_Light;
in vec4 v_Tint;
out vec4 o_Color;
void main()
{
    vec4 albedo = texture(t_Color, v_TexCoord);
    o_Color = vec4(albedo.rgb * v_Light * v_Tint.rgb, albedo.a * v_Tint.a);
    if (o_Color.a < 0.02)
        discard;
}

@technique Default Mesh Lit
@technique Highlight Mesh Tinted
@technique GenShadow Mesh Silhouette
@technique DrawShadow ShadowQuad ShadowPatch zwrite=off cull=none
@technique Instancing Instanced InstancedLit
