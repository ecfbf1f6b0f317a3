/*
 * Two GLSL vertex and fragment pairs held as raw strings. The mesh pair carries world position and
 * normal to the fragment stage, which applies tint, texture, light and fog in that order. The UI
 * pair carries a per-vertex mode that picks between sprite and glyph sampling. The out names of a
 * vertex body must match the in names of its fragment body.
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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Fog is mixed in after lighting, so the light does not tint the fog colour, and alpha is
// untouched by both. A fog range of 10 to 30 at depth 15 keeps (30 - 15) / 20 = 0.75 of the
// surface colour. The fract call tiles a texture inside uUvRect.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec2 uFogRange;
uniform vec3 uFogColor;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uTextured;
uniform vec4 uUvRect;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = uColor * vColor;
  if (uTextured != 0) c *= texture(uTexture, mix(uUvRect.xy, uUvRect.zw, fract(vUv)));
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    c.rgb *= uAmbient + uLightColor * diffuse * 0.8;
  }
  if (uFog != 0) {
    float depth = dot(vWorld - uCameraPos, uCameraForward);
    float keep = clamp((uFogRange.y - depth) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    c.rgb = mix(uFogColor, c.rgb, keep);
  }
  fragColor = c;
}
)";

// Location 1 is the uv here but the normal in the mesh shader, so the two vertex layouts are not
// interchangeable.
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

// A discarded fragment also leaves the stencil buffer alone, so clipped pixels do not become part
// of a mask.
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
