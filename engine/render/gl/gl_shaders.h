/*
 * GLSL source held as constant strings, in vertex and fragment pairs for lit or unlit meshes, the
 * sun's depth map, the sky and the UI. The shadow pair has to run before the mesh pair, whose
 * fragment stage compares against the depths it left. Both must be given the same uModel and
 * uShadowViewProj, or surfaces are tested against depths of other places. Within a pair the stages
 * are joined by the names and types of their in and out variables, so a rename has to be made on
 * both sides. Attribute locations are fixed here and the vertex arrays have to follow them.
 */
#pragma once
// Shader bodies of the GL back-end (the version line is added per context by GlProgram).
namespace Engine::Gl::Shaders {

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
  vShadow = (uShadowViewProj * world).xyz * 0.5 + 0.5;
  gl_Position = uViewProj * world;
}
)";

// Lit surfaces: the sun (dimmed in the sun's shadow map), a hemisphere of ambient light
// (sky colour from above, ground colour from below), then linear fog along the view.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform int uFog;
uniform vec2 uFogRange;
uniform vec3 uFogColor;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uTextured;
uniform vec4 uUvRect;
uniform sampler2D uTexture;
uniform int uShadows;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;     // one texel of the map, in texture coordinates
uniform vec4 uShadowSphere;    // centre and radius of what the map covers
uniform float uShadowStrength;
out vec4 fragColor;

// The share of the sun reaching this point: four bilinear comparisons spread over a
// texel and a half give a soft edge three texels wide.
float Sunlight(float slope) {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  p.z -= 0.0008 + 0.0025 * slope;
  vec2 d = uShadowTexel * 0.75;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z));
  // Faded out towards the edge of the covered sphere, so its end is never a line.
  float edge = length(vWorld - uShadowSphere.xyz) / uShadowSphere.w;
  float fade = clamp((edge - 0.8) * 5.0, 0.0, 1.0);
  return mix(1.0 - uShadowStrength * (1.0 - lit * 0.25), 1.0, fade);
}

void main() {
  vec4 c = uColor * vColor;
  if (uTextured != 0) c *= texture(uTexture, mix(uUvRect.xy, uUvRect.zw, fract(vUv)));
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    float facing = dot(n, -uLightDir);
    float diffuse = max(facing, 0.0);
    float sun = diffuse > 0.0 ? Sunlight(1.0 - clamp(facing, 0.0, 1.0)) : 1.0;
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    c.rgb *= ambient + uLightColor * diffuse * sun * 0.8;
  }
  if (uFog != 0) {
    float depth = dot(vWorld - uCameraPos, uCameraForward);
    float keep = clamp((uFogRange.y - depth) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    c.rgb = mix(uFogColor, c.rgb, keep);
  }
  fragColor = c;
}
)";

// The sun's depth: positions only.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uShadowViewProj;
void main() { gl_Position = uShadowViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// The body is empty because the depth write takes its value from gl_Position; no colour is
// produced.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// The sky behind everything: a full-screen triangle at the far plane; each pixel's view ray
// picks its colour between the horizon and the zenith, with a glow around the sun.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vRay;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 nearPoint = uInverseViewProj * vec4(corner, -1.0, 1.0);
  vec4 farPoint = uInverseViewProj * vec4(corner, 1.0, 1.0);
  vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The ray is normalised per pixel because interpolation changes its length. Below the horizon up
// clamps to 0, giving the plain horizon colour; the square root makes the zenith colour come in
// quickly, so up = 0.25 is already half way. uLightDir points the way the light travels, hence the
// minus, and must have unit length for the powers to hold. At toSun = 0.99 the wide glow still
// adds about 0.18 of the light colour, while the tight one has all but vanished.
inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
  vec3 ray = normalize(vRay);
  float up = clamp(ray.y, 0.0, 1.0);
  vec3 c = mix(uHorizon, uZenith, sqrt(up));
  float toSun = max(dot(ray, -uLightDir), 0.0);
  c += uLightColor * (pow(toSun, 64.0) * 0.35 + pow(toSun, 900.0) * 0.8);
  fragColor = vec4(c, 1.0);
}
)";

// The locations differ from those of kMeshVertex (1 is the uv here, not the normal), so the two
// need separate vertex layouts. aMode travels per vertex, which lets sprites and glyphs share one
// draw; all three corners of a triangle should carry the same value, as it is interpolated.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Glyphs use the red channel as coverage only, so their colour comes wholly from the vertex. With
// w = 0.1, a distance of 0.45 gives alpha 0, 0.5 gives a half and 0.55 gives 1; the lower limit on
// w prevents a division by zero where the field is flat. Discarded pixels also leave the stencil
// buffer untouched, so a clip of 0 keeps fully transparent parts of a sprite out of a stencil
// mask.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
uniform float uAlphaClip;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (vMode < 0.5) {
    c *= texture(uSprites, vUv);
  } else {
    // Distance field: 0.5 on the outline; the screen-space rate of change sets the
    // width of the smooth edge, so glyphs stay crisp at every size.
    float d = texture(uGlyphs, vUv).r;
    float w = max(fwidth(d), 0.001);
    c.a *= clamp((d - 0.5) / w + 0.5, 0.0, 1.0);
  }
  if (c.a <= uAlphaClip) discard;
  fragColor = c;
}
)";

}  // namespace Engine::Gl::Shaders
