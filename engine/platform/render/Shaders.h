/*
 * Source text for the mesh, shadow, billboard, line and interface programs. A program is put
 * together as strings: one prelude, then the bodies, with kFinish ahead of the lit, billboard and
 * line fragment bodies because those call its Finish and ToLinear. The interface and shadow
 * fragments call neither and write their colours directly. Varyings link a vertex body to its
 * fragment body by name and type, so an edit to one side has to be repeated on the other, and
 * attribute locations must agree with the vertex layouts set up by the caller.
 */
#pragma once
// GLSL sources. Bodies stay within GLSL ES 3.00 (no explicit uniform locations, no double, no
// geometry stages); only the prelude differs between desktop GL 3.3 core and ES 3.0 / WebGL2.

namespace engine::shaders {

// The version directive has to come before any other code in the joined source, which is why it
// lives in the prelude and the bodies carry none.
inline constexpr const char* kPreludeDesktop = "#version 330 core\n";
// ES gives fragment shaders no default precision for float, and none for sampler2DShadow in any
// stage, so without these two lines the lit fragment body would not compile. Plain sampler2D
// defaults to lowp there, hence the explicit highp on uCanvases in kUiVertex.
inline constexpr const char* kPreludeEs =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";

// Shared by the lit pass and the shadow pass: the instance's affine matrix in three rows.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iParams;  // x: unlit, y/z: texture offset v/u, w: bands or shape cut
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec2 vBand;  // phase of the scrolling bands; iParams.w: 1 bands, 1/3 disc cut, 2/3 ring cut
out vec2 vLocal;  // the primitive's own x-z, for the shape cuts (flat boxes, planes)
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
out float vUnlit;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
  // The cofactor matrix is the inverse transpose up to a scale: right under non-uniform scale.
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float det = dot(c0, cross(c1, c2));
  vNormal = cofactor * aNormal * (det < 0.0 ? -1.0 : 1.0);
  vWorld = world;
  vColor = iColor;
  vUnlit = iParams.x;
  // Scrolling material: bands along the primitive's own y, moved by the texture offset; 0 = plain.
  vBand = vec2(aPosition.y * 3.0 + iParams.y, iParams.w);
  vLocal = aPosition.xz;
  vShadow = uLightViewProj * vec4(world, 1.0);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Lighting in linear space, then exposure, a soft shoulder instead of clipping, display gamma and
// distance fog. Used by meshes; billboards, lines and world canvases share the tail (Finish).
inline constexpr const char* kFinish = R"(
uniform float uExposure;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end; end <= start: no fog
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 Shoulder(vec3 c) {
  vec3 over = max(c - 0.8, vec3(0.0));
  return min(c, vec3(0.8)) + 0.2 * (vec3(1.0) - exp(-over / 0.2));
}
vec3 Finish(vec3 linearColor, vec3 world) {
  vec3 c = pow(Shoulder(linearColor * uExposure), vec3(1.0 / 2.2));
  if (uFog.y > uFog.x) {
    float f = clamp((length(world - uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  return c;
}
)";

// The band code in vBand.y arrives as 0, 1/3, 2/3 or 1, and the thresholds 0.2, 0.5 and 0.9 lie
// between those values, so rounding in interpolation cannot change the case. For the cuts, r is 1
// at half a unit from the centre: a disc keeps r up to 1, a ring keeps 0.8 to 1. Points outside
// the shadow map count as lit, and the depth bias grows from 0.0015 facing the light to 0.0045 at
// grazing angles. A point light's range is a divisor and must be above zero; at half the range its
// strength is 0.5 squared, 0.25.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
in float vUnlit;
in vec2 vBand;
in vec2 vLocal;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uShadowOn;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform int uPointCount;
uniform vec4 uPointPosition[8];  // xyz, range
uniform vec3 uPointColor[8];     // linear colour times intensity
layout(location = 0) out vec4 fragColor;
float Shadow(float ndl) {
  if (uShadowOn < 0.5) return 1.0;
  vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (s.z >= 1.0 || s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0) return 1.0;
  s.z -= 0.0015 + 0.003 * (1.0 - ndl);
  // Four bilinear compares: a soft 3x3-texel edge.
  float sum = texture(uShadowMap, s + vec3(-0.5, -0.5, 0.0) * vec3(uShadowTexel, 0.0));
  sum += texture(uShadowMap, s + vec3(0.5, -0.5, 0.0) * vec3(uShadowTexel, 0.0));
  sum += texture(uShadowMap, s + vec3(-0.5, 0.5, 0.0) * vec3(uShadowTexel, 0.0));
  sum += texture(uShadowMap, s + vec3(0.5, 0.5, 0.0) * vec3(uShadowTexel, 0.0));
  return sum * 0.25;
}
void main() {
  vec3 base = ToLinear(vColor.rgb);
  if (vBand.y > 0.9) base *= 0.8 + 0.2 * sin(6.28318531 * vBand.x);
  // Shape cuts of blended flat sprites: coverage from the distance to the centre, one pixel soft.
  float cover = 1.0;
  if (vBand.y > 0.2 && vBand.y < 0.9) {
    float r = length(vLocal) * 2.0;
    float w = max(fwidth(r), 1e-4);
    cover = clamp((1.0 - r) / w + 0.5, 0.0, 1.0);
    if (vBand.y > 0.5) cover *= clamp((r - 0.8) / w + 0.5, 0.0, 1.0);
  }
  vec3 lit = base;
  if (vUnlit < 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 light = ambient + uLightColor * ndl * Shadow(ndl);
    for (int i = 0; i < 8; ++i) {
      if (i >= uPointCount) break;
      vec3 d = uPointPosition[i].xyz - vWorld;
      float dist = length(d);
      float k = clamp(1.0 - dist / uPointPosition[i].w, 0.0, 1.0);
      light += uPointColor[i] * (k * k) * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    lit = base * light;
  }
  fragColor = vec4(Finish(lit, vWorld), vColor.a * cover);
}
)";

// The lit pass compares against depth, which rasterisation writes by itself, so the colour is a
// constant. Nothing is discarded here: the disc and ring cuts of kLitFragment do not apply, and a
// mesh drawn with this body casts the shadow of its full geometry.
inline constexpr const char* kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Has to build the world position from the same three row products as kLitVertex and use the same
// uLightViewProj, or the stored depths would not line up with the vShadow coordinates looked up
// later. The locations 0, 2, 3 and 4 match kLitVertex too, so one instance layout can serve both
// passes; normal, colour and parameters are simply not read.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
uniform mat4 uLightViewProj;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  gl_Position = uLightViewProj * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

// The corner is turned and scaled in the quad's own plane first and only then spread along the
// camera's right and up axes, so the quad keeps facing the camera at any rotation. A quarter turn
// takes corner (0.5, 0) to (0, 0.5), from right to up. vCorner is passed on unrotated and doubled,
// so corners at 0.5 reach the fragment body as 1.
inline constexpr const char* kBillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec2 iRotationShape;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out float vShape;
out vec3 vWorld;
void main() {
  float c = cos(iRotationShape.x), s = sin(iRotationShape.x);
  vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * iPositionSize.w;
  vec3 world = iPositionSize.xyz + uCameraRight * r.x + uCameraUp * r.y;
  vCorner = aCorner * 2.0;
  vColor = iColor;
  vShape = iRotationShape.y;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Shape values below 0.5 give a soft blob whose alpha is the square of the distance left to the
// rim: halfway out, 0.5 becomes 0.25. Values from 0.5 to 1.5 give a disc with an edge about one
// pixel wide, and larger ones leave the whole quad filled. The floor under fwidth prevents a
// division by zero where d does not change between pixels.
inline constexpr const char* kBillboardFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vShape;
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = 1.0;
  if (vShape < 0.5) {
    a = clamp(1.0 - d, 0.0, 1.0);
    a *= a;
  } else if (vShape < 1.5) {
    a = clamp((1.0 - d) / max(fwidth(d), 1e-4), 0.0, 1.0);
  }
  if (a <= 0.0) discard;
  fragColor = vec4(Finish(ToLinear(vColor.rgb), vWorld), vColor.a * a);
}
)";

// Line vertices come in world space already, so there is no instance matrix, and the position
// doubles as vWorld for the fog distance in Finish.
inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// With exposure 1 and no fog, ToLinear and Finish cancel out for linear values up to 0.8. Brighter
// ones are eased down by the shoulder: a full 1.0 becomes about 0.93 linear and leaves as roughly
// 0.97.
inline constexpr const char* kLineFragment = R"(
in vec4 vColor;
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(Finish(ToLinear(vColor.rgb), vWorld), vColor.a); }
)";

// Interface: rounded rects, outlines, fills, images and distance-field text in one shader.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;    // position relative to the rect's centre
layout(location = 4) in vec4 aShape;    // half width, half height, corner radius, outline
layout(location = 5) in vec4 aMode;     // kind (0 rect, 1 image, 2 text), fill kind, amount, origin
layout(location = 6) in vec2 aRadial;   // radial fill: start (radians clockwise from up), direction
layout(location = 7) in float aCanvas;  // the canvas's row in the canvas table
// The canvas table: per canvas, its plane-to-clip matrix in four texels (columns), 256 canvases
// to a texture row. One draw covers every canvas that shares a texture and a depth mode.
uniform highp sampler2D uCanvases;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vMode;
out vec2 vRadial;
void main() {
  vRadial = aRadial;
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vMode = aMode;
  int slot = int(aCanvas + 0.5);
  ivec2 at = ivec2((slot % 256) * 4, slot / 256);
  mat4 canvas = mat4(texelFetch(uCanvases, at, 0), texelFetch(uCanvases, at + ivec2(1, 0), 0),
                     texelFetch(uCanvases, at + ivec2(2, 0), 0), texelFetch(uCanvases, at + ivec2(3, 0), 0));
  gl_Position = canvas * vec4(aPosition, 0.0, 1.0);
}
)";

// Text returns early: its texture holds a distance field with the glyph edge at 0.5. Other kinds
// apply the fill first, then a signed distance d to the rounded rect, negative inside. With a half
// width of 50, a pixel at x = 10 has u = 0.6 and is dropped by a fill of 0.5. The radial angle is
// 0 at the top and grows clockwise because y points down; mod brings it into one turn before the
// comparison. The radius is limited to the shorter half side, and an outline keeps only the band
// from d = -outline to 0.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vMode;
in vec2 vRadial;
uniform sampler2D uImage;
uniform sampler2D uFont;
layout(location = 0) out vec4 fragColor;
void main() {
  if (vMode.x > 1.5) {
    float s = texture(uFont, vUv).r;
    float w = max(fwidth(s) * 0.75, 1e-3);
    float a = smoothstep(0.5 - w, 0.5 + w, s);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
    return;
  }
  vec2 half_ = vShape.xy;
  // Fills cut the shape: 1 horizontal (origin 0 left, 1 right), 2 vertical (0 bottom, 1 top),
  // 3 radial (a pie from the start direction, clockwise or not). Item units, y down.
  if (vMode.y > 0.5 && vMode.y < 1.5) {
    float u = (vLocal.x + half_.x) / max(2.0 * half_.x, 1e-4);
    if (vMode.w > 0.5) u = 1.0 - u;
    if (u > vMode.z) discard;
  } else if (vMode.y > 1.5 && vMode.y < 2.5) {
    float v = (half_.y - vLocal.y) / max(2.0 * half_.y, 1e-4);
    if (vMode.w > 0.5) v = 1.0 - v;
    if (v > vMode.z) discard;
  } else if (vMode.y > 2.5) {
    float angle = atan(vLocal.x, -vLocal.y);
    float rel = (angle - vRadial.x) * vRadial.y;
    rel = mod(rel, 6.28318531);
    if (rel > vMode.z * 6.28318531) discard;
  }
  float r = min(vShape.z, min(half_.x, half_.y));
  vec2 q = abs(vLocal) - (half_ - vec2(r));
  float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
  float fw = max(fwidth(d), 1e-4);
  float a = clamp(0.5 - d / fw, 0.0, 1.0);
  if (vShape.w > 0.0) a *= clamp(0.5 + (d + vShape.w) / fw, 0.0, 1.0);
  vec4 c = vColor;
  if (vMode.x > 0.5) c *= texture(uImage, vUv);
  if (a * c.a <= 0.0) discard;
  fragColor = vec4(c.rgb, c.a * a);
}
)";

}  // namespace engine::shaders
