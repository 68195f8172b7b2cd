// Ground decals (scorch marks, craters, tracks): quads of position, packed times and one pair of
// texture coordinates. The vertex colour carries no colour but two times in fifths of a second:
// birth T1 = red + 256 x (blue & 63) after the cluster's creation, lifetime T2 = green + 256 x
// (blue >> 6); its alpha is the decal's own. g_fTimeAct is the cluster's age, so each decal
// fades in, lives and fades out without any vertex being rewritten.

@param matrix g_VPMatrix
@param float g_fTimeAct
@param float g_fMultColor
@param texture t_Decal 0

@code vertex Mark
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec4 a_Times;
layout(location = 3) in vec2 a_TexCoord;
out vec2 v_TexCoord;
out float v_Alpha;
void main()
{
    vec4 b = floor(a_Times * 255.0 + 0.5);
    float birth = (b.r + 256.0 * mod(b.b, 64.0)) * 0.2;
    float life = (b.g + 256.0 * floor(b.b / 64.0)) * 0.2;
    float age = g_fTimeAct - birth;
    float fadeIn = clamp(age * 4.0, 0.0, 1.0);
    float fadeOut = clamp((life - age) / max(min(life * 0.3, 6.0), 0.2), 0.0, 1.0);
    v_Alpha = age < 0.0 ? 0.0 : b.a / 255.0 * fadeIn * fadeOut;
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(g_VPMatrix * vec4(a_Position, 1.0));
}

@code fragment Mark
in vec2 v_TexCoord;
in float v_Alpha;
out vec4 o_Color;
void main()
{
    vec4 mark = texture(t_Decal, v_TexCoord);
    float factor = g_fMultColor > 0.0 ? g_fMultColor : 1.0;
    o_Color = vec4(mark.rgb * factor, mark.a * v_Alpha);
    if (o_Color.a <= 0.004)
        discard;
}

@technique Default Mark Mark blend=alpha zwrite=off
