// Rivers: a ribbon of water between two banks. Each vertex is a bank or centre point, its across
// vector (pointing out of the river at the banks, zero at the centre), a colour and one pair of
// texture coordinates (u 0 and 1 at the banks, 0.5 at the centre; v along the river). The texture
// scrolls downstream with g_DespTexV; g_TexIntensity fades its detail out as the camera climbs,
// leaving the flat winter water colour, and the banks widen with the zoom so that rivers stay seen.
// The water fades out over the outer tenth of each bank, so it is blended over the ground. A river
// always has a picture on t_River (the device binds plain water when its own is missing).

@param matrix g_VPMatrix
@param float g_ScaleZoom
@param float g_DespTexV
@param float g_TexIntensity
@param texture t_River 0

@code vertex Water
layout(location = 0) in vec3 a_Position;
layout(location = 11) in vec3 a_Across;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_TexCoord;
out vec4 v_Color;
out vec2 v_TexCoord;
out float v_Across;
void main()
{
    vec3 p = a_Position + a_Across * (6.0 * max(g_ScaleZoom, 0.3));
    p.z += 1.0;
    v_Color = a_Color;
    v_TexCoord = vec2(a_TexCoord.x, a_TexCoord.y * 0.5 - g_DespTexV * 8.0);
    v_Across = a_TexCoord.x;
    gl_Position = FinishPosition(g_VPMatrix * vec4(p, 1.0));
}

@code fragment Water
in vec4 v_Color;
in vec2 v_TexCoord;
in float v_Across;
out vec4 o_Color;
void main()
{
    vec3 deep = vec3(0.15, 0.23, 0.29);
    vec3 ice = vec3(0.70, 0.76, 0.80);
    vec4 ripples = texture(t_River, v_TexCoord);
    vec3 water = mix(deep, ripples.rgb * vec3(0.75, 0.85, 0.95), clamp(g_TexIntensity, 0.0, 1.0) * 0.65);
    float fromBank = 1.0 - abs(v_Across * 2.0 - 1.0);
    vec3 colour = mix(ice, water, smoothstep(0.0, 0.3, fromBank)) * v_Color.rgb;
    o_Color = vec4(colour, smoothstep(0.0, 0.1, fromBank) * 0.92 * v_Color.a);
}

@technique Default Water Water blend=alpha zwrite=off cull=none
