// Forests: every tree is one triangle of three 12-byte vertices, grown here into a billboard.
//   a_Place  = x low, x high, y low, y high (window coordinates, 16 bits each)
//   a_Height = high nibbles of x (upper four bits) and y (lower four), variation, z low, z high
//   a_Shape  = half width, height, kind x 16 + corner, shade
// Window coordinates (20 bits) count g_vWindowOrigin.z world units, 16384 to a forest cell, and
// repeat every 64 cells: the window's corner cell lies at column (w mod 64) and row (w div 64)
// of that repeat (w = g_vWindowOrigin.w), and its corner less half a cell at g_vWindowOrigin.xy,
// so a tree's vertices stay right wherever the window moves. z decodes as a height code
// (code / 65536 x 12300 - 300). Corner 0 is the apex above the crown, corners 1 and 2 stand on
// the ground either side, so the triangle holds the picture's square (twice the tree's width
// and height, its bottom row at the foot z); texels outside it are cut away. The nine kinds'
// pictures lie in the "TREES" texture block on stage 0 wherever its packer put them:
// g_vTreeRects[k] is kind k's u0, v0, du, dv.
//
// Trees stand up with a slight lean toward the camera, are lit by g_fLightFactor and their own
// shade, carry a little snow on their crowns and are cut out more sharply close up (g_FadeNoise
// 2) than far away (1). Shadow lays each tree flat on the ground along the sun's direction.

@param vector g_vCamRight
@param vector g_vCamUp
@param vector g_vCamPos
@param matrix g_VPMatrix
@param float g_fLightFactor
@param float g_FadeNoise
@param vector g_vDirShadow
@param vector g_vDirRightShadow
@param float g_fShadowIntensity
@param vector g_vWindowOrigin
@param vector[9] g_vTreeRects
@param texture t_Trees 0

@code common vertex
layout(location = 3) in vec4 a_Place;
layout(location = 4) in vec4 a_Height;
layout(location = 5) in vec4 a_Shape;
out vec2 v_Local;
flat out vec4 v_Rect;
out float v_Shade;
out float v_Snow;

struct TTree
{
    vec3 foot;
    float width;
    float height;
    float corner;
};

TTree ReadTree()
{
    TTree t;
    float x = a_Place.x + a_Place.y * 256.0 + floor(a_Height.x / 16.0) * 65536.0;
    float y = a_Place.z + a_Place.w * 256.0 + mod(a_Height.x, 16.0) * 65536.0;
    vec2 corner = vec2(mod(g_vWindowOrigin.w, 64.0), floor(g_vWindowOrigin.w / 64.0)) * 16384.0;
    vec2 inWindow = mod(vec2(x, y) - corner + 1048576.0, 1048576.0);
    float z = (a_Height.z + a_Height.w * 256.0) / 65536.0 * 12300.0 - 300.0;
    t.foot = vec3(g_vWindowOrigin.xy + inWindow * g_vWindowOrigin.z, z);
    t.width = a_Shape.x * 2.0;
    t.height = a_Shape.y;
    t.corner = mod(a_Shape.z, 16.0);
    float kind = floor(a_Shape.z / 16.0);
    float variation = a_Height.y;
    float va = floor(variation / 32.0) / 7.0;
    float vb = mod(floor(variation / 4.0), 8.0) / 7.0;
    float vc = mod(variation, 4.0) / 3.0;
    // Corner 0 is the apex, 1 and 2 the feet: together they hold the unit square of the picture.
    vec2 local = t.corner < 0.5 ? vec2(0.5, -1.0) : (t.corner < 1.5 ? vec2(-0.5, 1.0) : vec2(1.5, 1.0));
    if (vb > 0.5)
        local.x = 1.0 - local.x;
    v_Local = local;
    v_Rect = g_vTreeRects[int(kind)];
    float shade = a_Shape.w / 127.0 - 1.0;
    v_Shade = g_fLightFactor * (1.0 + 0.5 * shade) * (0.9 + 0.2 * va);
    v_Snow = 0.22 + 0.2 * vc;
    return t;
}

@code vertex Tree
void main()
{
    TTree t = ReadTree();
    vec3 right = vec3(g_vCamRight.xy, 0.0);
    right = dot(right, right) > 0.0 ? normalize(right) : vec3(1.0, 0.0, 0.0);
    vec3 up = mix(vec3(0.0, 0.0, 1.0), g_vCamUp.xyz, 0.35);
    up = dot(up, up) > 0.0 ? normalize(up) : vec3(0.0, 0.0, 1.0);
    vec3 p = t.foot;
    if (t.corner < 0.5)
        p += up * (4.0 * t.height);
    else
        p += right * (t.corner < 1.5 ? -2.0 * t.width : 2.0 * t.width);
    gl_Position = FinishPosition(g_VPMatrix * vec4(p, 1.0));
}

@code vertex TreeShadow
void main()
{
    TTree t = ReadTree();
    vec2 along = g_vDirShadow.xy;
    float steep = max(dot(along, along), 0.05);
    vec3 p = t.foot + vec3(0.0, 0.0, 2.0);
    if (t.corner < 0.5)
        p.xy += along * (4.0 * t.height / steep);
    else
        p.xy += g_vDirRightShadow.xy * (t.corner < 1.5 ? -2.0 * t.width : 2.0 * t.width);
    gl_Position = FinishPosition(g_VPMatrix * vec4(p, 1.0));
}

@code common fragment
in vec2 v_Local;
flat in vec4 v_Rect;
in float v_Shade;
in float v_Snow;
out vec4 o_Color;

// The tree's texel, or nothing outside its picture or below the cut-out threshold.
vec4 TreeTexel()
{
    if (any(lessThan(v_Local, vec2(0.0))) || any(greaterThan(v_Local, vec2(1.0))))
        discard;
    vec4 texel = texture(t_Trees, v_Rect.xy + v_Local * v_Rect.zw);
    if (texel.a < 0.25 * clamp(g_FadeNoise, 1.0, 2.0))
        discard;
    return texel;
}

@code fragment Crown
void main()
{
    vec4 texel = TreeTexel();
    vec3 colour = texel.rgb * v_Shade;
    float snow = v_Snow * smoothstep(0.6, 0.1, v_Local.y);
    o_Color = vec4(mix(colour, vec3(0.86, 0.89, 0.93) * min(v_Shade, 1.1), snow), 1.0);
}

@code fragment Shade
void main()
{
    TreeTexel();
    o_Color = vec4(0.03, 0.05, 0.08, 0.6 * clamp(g_fShadowIntensity, 0.0, 1.0));
}

@technique Default Tree Crown cull=none
@technique Shadow TreeShadow Shade cull=none zwrite=off
