// Roads: ribbons lying on the terrain. Each vertex is a point of the road's centre line, its side
// vector (across the road, following the ground) and one pair of texture coordinates (u across,
// v along). The ribbon widens with the zoom scale so that roads stay readable from high up, where
// they also turn into a plain packed-snow track colour. The road picture is always bound (a plain
// colour stands in for a missing one); its soft alpha edges blend into the ground.

@param matrix g_VPMatrix
@param float g_ScaleZoom
@param texture t_Road 0

@code vertex Ribbon
layout(location = 0) in vec3 a_Position;
layout(location = 11) in vec3 a_Side;
layout(location = 3) in vec2 a_TexCoord;
out vec2 v_TexCoord;
void main()
{
    float zoom = max(g_ScaleZoom, 0.3);
    vec3 p = a_Position + a_Side * (9.0 + 11.0 * zoom);
    p.z += 2.0 + 4.0 * zoom;
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(g_VPMatrix * vec4(p, 1.0));
}

@code fragment Road
in vec2 v_TexCoord;
out vec4 o_Color;
void main()
{
    vec4 road = texture(t_Road, v_TexCoord);
    float far = clamp((g_ScaleZoom - 1.0) / 3.0, 0.0, 1.0);
    o_Color = vec4(mix(road.rgb, vec3(0.42, 0.39, 0.36), far), road.a);
    if (o_Color.a <= 0.004)
        discard;
}

@technique Default Ribbon Road blend=alpha zwrite=off cull=none
