// Plain world drawing in one colour: areas and selection rings on the ground. Vertices are a
// position and one pair of texture coordinates; World_Color_Tex modulates the picture on stage 0.

@param matrix g_VPMatrix
@param vector g_Color
@param texture t_Mark 0

@code vertex World
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec2 a_TexCoord;
out vec2 v_TexCoord;
void main()
{
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(g_VPMatrix * vec4(a_Position, 1.0));
}

@code fragment Colour
out vec4 o_Color;
void main()
{
    o_Color = g_Color;
}

@code fragment ColourTexture
in vec2 v_TexCoord;
out vec4 o_Color;
void main()
{
    vec4 mark = textureSize(t_Mark, 0).x > 0 ? texture(t_Mark, v_TexCoord) : vec4(1.0);
    o_Color = mark * g_Color;
    if (o_Color.a <= 0.004)
        discard;
}

@technique World_Color World Colour blend=alpha
@technique World_Color_Tex World ColourTexture blend=alpha
