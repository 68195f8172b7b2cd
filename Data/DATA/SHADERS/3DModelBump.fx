// Bump-mapped models: meshes of position, normal, tangent and one pair of texture coordinates.
// Stage 0 holds the colour, stage 1 the normal map (rgb: tangent-space normal), stage 2 the
// specular map (red: shine). g_LightDir and g_PosCam are in the object's own frame; a mesh whose
// tangents are zero gets one made across its normal.

@param matrix g_WVPMatrix
@param matrix g_WMatrix
@param vector g_LightDir
@param vector g_LightColor
@param vector g_AmbientLightColor
@param vector g_PosCam
@param texture t_Color 0
@param texture t_Bump 1
@param texture t_Specular 2

@code vertex Mesh
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 12) in vec3 a_Tangent;
layout(location = 3) in vec2 a_TexCoord;
out vec2 v_TexCoord;
out vec3 v_ToLight;
out vec3 v_ToEye;
void main()
{
    vec3 n = dot(a_Normal, a_Normal) > 0.0 ? normalize(a_Normal) : vec3(0.0, 0.0, 1.0);
    vec3 t = a_Tangent - n * dot(a_Tangent, n);
    if (dot(t, t) < 1e-8)
        t = abs(n.x) < 0.9 ? cross(n, vec3(1.0, 0.0, 0.0)) : cross(n, vec3(0.0, 1.0, 0.0));
    t = normalize(t);
    vec3 b = cross(n, t);
    vec3 l = g_LightDir.xyz;
    vec3 e = g_PosCam.xyz - a_Position;
    v_ToLight = vec3(dot(l, t), dot(l, b), dot(l, n));
    v_ToEye = vec3(dot(e, t), dot(e, b), dot(e, n));
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(g_WVPMatrix * vec4(a_Position, 1.0));
}

@code fragment Bumped
in vec2 v_TexCoord;
in vec3 v_ToLight;
in vec3 v_ToEye;
out vec4 o_Color;
void main()
{
    vec4 albedo = texture(t_Color, v_TexCoord);
    vec3 n = textureSize(t_Bump, 0).x > 0 ? texture(t_Bump, v_TexCoord).rgb * 2.0 - 1.0 : vec3(0.0, 0.0, 1.0);
    n = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
    vec3 l = dot(v_ToLight, v_ToLight) > 0.0 ? normalize(v_ToLight) : vec3(0.0, 0.0, 1.0);
    vec3 e = dot(v_ToEye, v_ToEye) > 0.0 ? normalize(v_ToEye) : vec3(0.0, 0.0, 1.0);
    float sun = max(dot(n, l), 0.0);
    float shine = textureSize(t_Specular, 0).x > 0 ? texture(t_Specular, v_TexCoord).r : 0.2;
    float highlight = pow(max(dot(reflect(-l, n), e), 0.0), 24.0) * shine * step(0.0, sun);
    vec3 colour = albedo.rgb * (g_AmbientLightColor.rgb + g_LightColor.rgb * (0.15 + 0.85 * sun));
    o_Color = vec4(colour + g_LightColor.rgb * highlight * 0.6, albedo.a);
    if (o_Color.a < 0.02)
        discard;
}

@technique Default Mesh Bumped
