// Sprites and particles into the texture block on stage 0. Sprites of the world are quads built
// on the processor, each vertex a position, a colour and one pair of texture coordinates; a
// sprite's red, green and blue count double, so its neutral grey (0.5) draws the picture as it
// is and a tint of 0.5 times a colour draws the picture times that colour.
// Particles are drawn instanced: one record a particle (its place, frame rectangle, shape, turn,
// alpha and plane), six vertices an instance (two triangles: corners 0 1 2 and 0 2 3) whose
// corners the vertex stage expands, left-top, right-top, right-bottom, left-bottom; their red,
// green and blue are the batch's brightness (g_SpriteRight.w). The turn comes as its two bytes
// (a_TurnAlphaPlane.xy, 65536ths of a full turn). A particle in the camera's plane
// (a_TurnAlphaPlane.w 0) holds its offsets left, right, bottom, top along the camera's axes
// g_SpriteRight and g_SpriteUp in a_Shape, turned by the turn; one in a plane of the world holds
// its half-width axis X (a_Shape.xyz) and the length of its half-height axis Y (a_Shape.w), which
// stands square to X at the turn from the square to X in the plane of X and the world's up (from
// the east when X stands upright).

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
    v_Color = vec4(a_Color.rgb * 2.0, a_Color.a);
    v_TexCoord = a_TexCoord;
    gl_Position = FinishPosition(g_VPMatrix * vec4(a_Position, 1.0));
}

@code vertex ParticleCorners
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_Frame;
layout(location = 4) in vec4 a_Shape;
layout(location = 5) in vec4 a_TurnAlphaPlane;
out vec4 v_Color;
out vec2 v_TexCoord;
const int kCorners[6] = int[6](0, 1, 2, 0, 2, 3);
const float kTwoPi = 6.28318531;
void main()
{
    int corner = kCorners[gl_VertexID];
    bool right = corner == 1 || corner == 2;
    bool top = corner < 2;
    float turn = (a_TurnAlphaPlane.x + 256.0 * a_TurnAlphaPlane.y) / 65536.0 * kTwoPi;
    float c = cos(turn);
    float s = sin(turn);
    vec3 at;
    if (a_TurnAlphaPlane.w == 0.0)
    {
        float x = right ? a_Shape.y : a_Shape.x;
        float y = top ? a_Shape.w : a_Shape.z;
        at = a_Position + g_SpriteRight.xyz * (x * c - y * s) + g_SpriteUp.xyz * (x * s + y * c);
    }
    else
    {
        vec3 halfX = a_Shape.xyz;
        float lengthX = length(halfX);
        vec3 along = lengthX > 1.0e-6 ? halfX / lengthX : vec3(1.0, 0.0, 0.0);
        vec3 from = abs(along.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
        vec3 first = normalize(from - along * dot(along, from));
        vec3 second = cross(along, first);
        vec3 halfY = a_Shape.w * (first * c + second * s);
        at = a_Position + (right ? halfX : -halfX) + (top ? halfY : -halfY);
    }
    v_Color = vec4(g_SpriteRight.w, g_SpriteRight.w, g_SpriteRight.w, a_TurnAlphaPlane.z / 255.0);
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
