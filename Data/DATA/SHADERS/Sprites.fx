// Sprites and particles: camera-facing quads built on the processor, each vertex a position, a
// colour and one pair of texture coordinates into the texture block on stage 0.

@param matrix g_VPMatrix
@param texture t_Sprite 0

@code vertex Billboard
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_TexCoord;
out vec4 v_Color;
out vec2 v_TexCoord;
void main()
{
    v_Color = a_Color;
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(g_VPMatrix * vec4(a_Position, 1.0));
}

@code fragment Tinted
in vec4 v_Color;
in vec2 v_TexCoord;
out vec4 o_Color;
void main()
{
    o_Color = texture(t_Sprite, v_TexCoord) * v_Color;
    if (o_Color.a < 1.0 / 255.0)
        discard;
}

@technique Default Billboard Tinted zwrite=off
