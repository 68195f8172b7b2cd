// Screen weather: rain, snow and fog drawn as one quad over the whole screen (positions already in
// clip space, -1 to 1, with one pair of texture coordinates). Stage 0 holds the weather picture,
// stage 1 the alpha picture that breaks it into patches. The uv shifts scroll each layer; the
// global alpha fades the weather out as the camera climbs.

@param vector g_uvDesp
@param vector g_uvDesp2
@param vector g_uvDespAlpha
@param float g_GlobalAlpha
@param texture t_Weather 0
@param texture t_Patches 1

@code common fragment
in vec2 v_TexCoord;
out vec4 o_Color;

float Patches()
{
    vec4 a = texture(t_Patches, v_TexCoord * 0.7 + g_uvDespAlpha.xy);
    return clamp(dot(a.rgb, vec3(0.3333)) * a.a * 1.4, 0.0, 1.0);
}

@code vertex Screen
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec2 a_TexCoord;
out vec2 v_TexCoord;
void main()
{
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(vec4(a_Position.xy, 0.0, 1.0));
}

@code fragment OneLayer
void main()
{
    vec4 near = texture(t_Weather, v_TexCoord * 1.5 + g_uvDesp.xy);
    o_Color = vec4(near.rgb, near.a * Patches() * g_GlobalAlpha);
}

@code fragment TwoLayer
void main()
{
    vec4 near = texture(t_Weather, v_TexCoord * 1.5 + g_uvDesp.xy);
    vec4 far = texture(t_Weather, v_TexCoord * 3.1 + g_uvDesp2.xy);
    vec3 colour = max(near.rgb, far.rgb * 0.85);
    float alpha = max(near.a, far.a * 0.6);
    o_Color = vec4(colour, alpha * Patches() * g_GlobalAlpha);
}

@technique Default Screen OneLayer blend=alpha zwrite=off ztest=off cull=none
@technique TwoLayers Screen TwoLayer blend=alpha zwrite=off ztest=off cull=none
