// Screen drawing with a colour merged over it (the cursor's flash): pre-transformed screen
// vertices (pixels, z, rhw) with an optional colour and one pair of texture coordinates, the
// picture on stage 0. Color's alpha says how much of its colour covers the picture.

@param vector Color
@param texture t_Image 0

@code vertex Screen
layout(location = 0) in vec4 a_Position;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_TexCoord;
out vec4 v_Color;
out vec2 v_TexCoord;
void main()
{
    v_Color = a_Color;
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(ScreenToClip(a_Position));
}

@code fragment Merge
in vec4 v_Color;
in vec2 v_TexCoord;
out vec4 o_Color;
void main()
{
    vec4 picture = (textureSize(t_Image, 0).x > 0 ? texture(t_Image, v_TexCoord) : vec4(1.0)) * v_Color;
    if (picture.a <= 0.0)
        discard;
    o_Color = vec4(mix(picture.rgb, Color.rgb, Color.a), picture.a);
}

@technique _2D Screen Merge
