// Sprites and particles into the texture block on stage 0. Sprites of the world are quads built
// on the processor, each vertex a position, a colour and one pair of texture coordinates.
// Particles are drawn instanced: one record a particle (its place, colour, frame rectangle and
// shape), six vertices an instance (two triangles: corners 0 1 2 and 0 2 3) whose corners the
// vertex stage expands, left-top, right-top, right-bottom, left-bottom. A particle in the
// camera's plane (a_ShapeB.w 0) holds its offsets left, right, bottom, top along the camera's
// axes g_SpriteRight and g_SpriteUp in a_ShapeA, turned by the cosine and sine in a_ShapeB.xy; one
// in a plane of the world holds its half axes X (a_ShapeA.xyz) and Y (a_ShapeA.w, a_ShapeB.xy).

@param matrix g_VPMatrix
@param vector g_SpriteRight
@param vector g_SpriteUp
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

@code vertex ParticleCorners
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec4 a_Frame;
layout(location = 4) in vec4 a_ShapeA;
layout(location = 5) in vec4 a_ShapeB;
out vec4 v_Color;
out vec2 v_TexCoord;
const int kCorners[6] = int[6](0, 1, 2, 0, 2, 3);
void main()
{
    int corner = kCorners[gl_VertexID];
    bool right = corner == 1 || corner == 2;
    bool top = corner < 2;
    vec3 at;
    if (a_ShapeB.w == 0.0)
    {
        float x = right ? a_ShapeA.y : a_ShapeA.x;
        float y = top ? a_ShapeA.w : a_ShapeA.z;
        float turnedX = x * a_ShapeB.x - y * a_ShapeB.y;
        float turnedY = x * a_ShapeB.y + y * a_ShapeB.x;
        at = a_Position + g_SpriteRight.xyz * turnedX + g_SpriteUp.xyz * turnedY;
    }
    else
    {
        vec3 halfX = a_ShapeA.xyz;
        vec3 halfY = vec3(a_ShapeA.w, a_ShapeB.xy);
        at = a_Position + (right ? halfX : -halfX) + (top ? halfY : -halfY);
    }
    v_Color = a_Color;
    v_TexCoord = vec2(right ? a_Frame.z : a_Frame.x, top ? a_Frame.y : a_Frame.w);
    gl_Position = FinishPosition(g_VPMatrix * vec4(at, 1.0));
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
@technique Particles ParticleCorners Tinted zwrite=off
