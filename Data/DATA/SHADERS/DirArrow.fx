// Direction arrows: a small flat arrow along +x in its own space. Each vertex is a position, a
// weight w (0 at the tail, 1 on the head) and a shade colour; the head moves out along x by
// w x (g_LengthScale - 1), so one shape shows any length. g_Color tints it; Shadow draws the same
// shape dark and soft (the caller lowers it onto the ground).

@param matrix g_WVPMatrix
@param vector g_Color
@param float g_LengthScale

@code common vertex
layout(location = 0) in vec3 a_Position;
layout(location = 11) in float a_Weight;
layout(location = 2) in vec4 a_Shade;
out vec4 v_Color;

vec4 ArrowClip()
{
    vec3 p = a_Position;
    p.x += a_Weight * (g_LengthScale - 1.0);
    return g_WVPMatrix * vec4(p, 1.0);
}

@code vertex Arrow
void main()
{
    v_Color = vec4(g_Color.rgb * (0.7 + 0.45 * a_Shade.rgb), g_Color.a * a_Shade.a);
    gl_Position = FinishPosition(ArrowClip());
}

@code vertex ArrowShadow
void main()
{
    v_Color = vec4(0.02, 0.03, 0.05, 0.4 * g_Color.a);
    gl_Position = FinishPosition(ArrowClip());
}

@code fragment Plain
in vec4 v_Color;
out vec4 o_Color;
void main()
{
    o_Color = v_Color;
}

@technique Normal Arrow Plain cull=none
@technique Shadow ArrowShadow Plain cull=none zwrite=off
