// Move and road arrows: a ribbon along the route ending in a head. Each vertex is a point on the
// centre line, its sideways offset (scaled by g_Size, the arrow's width) and a shade colour
// (darker body, lighter tip) that g_Color tints. Shadow draws the same ribbon as a soft dark
// shape shifted on the ground, under the arrow.

@param matrix g_VPMatrix
@param float g_ScaleZoom
@param vector g_Color
@param float g_Size

@code common vertex
layout(location = 0) in vec3 a_Position;
layout(location = 11) in vec3 a_Offset;
layout(location = 2) in vec4 a_Shade;
out vec4 v_Color;

vec3 RibbonPoint(float widen)
{
    return a_Position + a_Offset * g_Size * max(g_ScaleZoom, 0.5) * widen;
}

@code vertex Ribbon
void main()
{
    v_Color = vec4(g_Color.rgb * (0.7 + 0.45 * a_Shade.rgb), g_Color.a * a_Shade.a);
    gl_Position = FinishPosition(g_VPMatrix * vec4(RibbonPoint(1.0), 1.0));
}

@code vertex RibbonShadow
void main()
{
    vec3 p = RibbonPoint(1.2);
    p.xy += vec2(0.35, -0.35) * g_Size * max(g_ScaleZoom, 0.5);
    v_Color = vec4(0.02, 0.03, 0.05, 0.35 * g_Color.a);
    gl_Position = FinishPosition(g_VPMatrix * vec4(p, 1.0));
}

@code fragment Plain
in vec4 v_Color;
out vec4 o_Color;
void main()
{
    o_Color = v_Color;
}

@technique Normal Ribbon Plain cull=none
@technique Shadow RibbonShadow Plain cull=none zwrite=off
