/*
 * Draws a frame with GL: the scene camera by camera, then the screen UI, and in a separate hook
 * the immediate labels. Initialize must succeed before anything draws. Render collects renderers
 * and cameras, and DrawCamera runs the shadow map, the opaque pass, the sky, the transparent pass
 * and the particles in that order. The passes share GL state, so they set what they need and put
 * back masks that a later clear would obey. Textures and the UI index buffer live across frames
 * and are refreshed when their source changes or grows.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/font_system.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_scene_target.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_state.h"
#include "engine/render/gl/screenshot.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_batches.h"
#include "engine/render/shadow_view.h"
#include "engine/ui/immediate_gui.h"

namespace Engine {

// Uniform locations of the mesh program, resolved once.
struct GlRenderer::MeshUniforms {
  // The order matters: Initialize fills this struct by position, and since the members are all
  // GLint a swapped pair would still compile.
  GLint model, viewProj, normalMatrix, color, lit, lightDir, lightColor, ambient, fog, fogRange, fogColor, cameraPos,
      cameraForward, textured, uvRect, texture, groundAmbient, shadows, shadowMap, shadowViewProj, shadowTexel,
      shadowSphere, shadowStrength;
};

namespace {

constexpr const char* kTag = "Render";
// Side of the sun's shadow map in texels.
constexpr int kShadowMapSize = 1024;
// Texture units of the mesh program.
constexpr int kSpriteUnit = 0;
// The two samplers need different units, because GL refuses a draw in which samplers of different
// types share one.
constexpr int kShadowUnit = 1;

GLuint MakeTexture(GLint internalFormat, GLenum format, int w, int h, const void* pixels) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Rows are tightly packed. With the default alignment of 4, a one-byte format 5 texels wide
  // would be read as 8 bytes a row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  // No mipmaps are made, and the default minifying filter needs them; without this the texture
  // would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

}  // namespace

GlRenderer::GlRenderer(World& world)
    : world_(world),
      fonts_(world.System<FontSystem>().Atlas()),
      meshes_(std::make_unique<Gl::GlMeshCache>()),
      sceneTarget_(std::make_unique<Gl::SceneTarget>()) {
  // Made first so its ImmediateGui hook (which publishes the frame's labels) runs before
  // ours: the labels drawn are then those of the same frame.
  world.System<Ui::ImmediateGuiSystem>();
}

// Deletes GL objects, so the context must still be current here.
GlRenderer::~GlRenderer() { Shutdown(); }

// Builds the programs, textures and UI buffers once; a second call after success returns at once.
// Needs a current GL context.
bool GlRenderer::Initialize() {
  if (ready_) return true;
  std::string error;
  meshProgram_ = std::make_unique<Gl::GlProgram>();
  uiProgram_ = std::make_unique<Gl::GlProgram>();
  shadowProgram_ = std::make_unique<Gl::GlProgram>();
  skyProgram_ = std::make_unique<Gl::GlProgram>();
  if (!meshProgram_->Build(Gl::Shaders::kMeshVertex, Gl::Shaders::kMeshFragment, error) ||
      !uiProgram_->Build(Gl::Shaders::kUiVertex, Gl::Shaders::kUiFragment, error) ||
      !shadowProgram_->Build(Gl::Shaders::kShadowVertex, Gl::Shaders::kShadowFragment, error) ||
      !skyProgram_->Build(Gl::Shaders::kSkyVertex, Gl::Shaders::kSkyFragment, error)) {
    world_.GetLog().Error(kTag, "shaders do not build on this GL (" + error + ")");
    // Dropping all four makes Shutdown return early and lets a later call start over.
    meshProgram_.reset();
    uiProgram_.reset();
    shadowProgram_.reset();
    skyProgram_.reset();
    return false;
  }
  Gl::GlProgram& m = *meshProgram_;
  meshUniforms_ =
      std::make_unique<MeshUniforms>(MeshUniforms{m.Location("uModel"),         m.Location("uViewProj"),
                                                  m.Location("uNormalMatrix"),  m.Location("uColor"),
                                                  m.Location("uLit"),           m.Location("uLightDir"),
                                                  m.Location("uLightColor"),    m.Location("uAmbient"),
                                                  m.Location("uFog"),           m.Location("uFogRange"),
                                                  m.Location("uFogColor"),      m.Location("uCameraPos"),
                                                  m.Location("uCameraForward"), m.Location("uTextured"),
                                                  m.Location("uUvRect"),        m.Location("uTexture"),
                                                  m.Location("uGroundAmbient"), m.Location("uShadows"),
                                                  m.Location("uShadowMap"),     m.Location("uShadowViewProj"),
                                                  m.Location("uShadowTexel"),   m.Location("uShadowSphere"),
                                                  m.Location("uShadowStrength")});
  // Until a scene's sun casts shadows the mesh shader's sampler gets a one-texel map: a
  // comparing sampler must always find a depth texture, and 4 MB of depth for a scene that
  // never casts a shadow (a menu, a level without a theme) would be wasted.
  shadowTexture_ = MakeShadowTexture(1);
  // Zero says the full map is not made yet, so EnsureShadowMap will build it on first need.
  shadowMapSize_ = 0;
  // Holds no attributes: DrawSky draws three vertices without buffers, but a core context still
  // wants a vertex array bound.
  glGenVertexArrays(1, &skyVao_);

  spriteTexture_ = MakeTexture(GL_RGBA8, GL_RGBA, sprites_.Width(), sprites_.Height(), sprites_.Pixels().data());
  spriteVersion_ = sprites_.Version();
  glyphTexture_ = MakeTexture(GL_R8, GL_RED, fonts_.Width(), fonts_.Height(), fonts_.Pixels().data());
  glyphVersion_ = fonts_.Version();

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // This binding is stored in uiVao_, and DrawUiBatches relies on that when it fills the index
  // buffer without binding it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, mode)));
  glBindVertexArray(0);
  sceneTarget_->Prepare();  // a failure shows when the scene is first drawn smaller

  ready_ = !Gl::DrainErrors("renderer set-up");
  if (!ready_)
    world_.GetLog().Error(kTag, "GL reported errors while setting up the renderer");
  else
    world_.GetLog().Info(kTag, std::string("drawing with ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return ready_;
}

void GlRenderer::Shutdown() {
  // A set-up that ended in GL errors is not ready but still owns its objects, so the program
  // pointer is checked too.
  if (!ready_ && !meshProgram_) return;
  meshes_->Clear();
  sceneTarget_->Release();
  meshProgram_.reset();
  uiProgram_.reset();
  shadowProgram_.reset();
  skyProgram_.reset();
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  shadowFramebuffer_ = shadowTexture_ = skyVao_ = 0;
  shadowMapSize_ = 0;
  shadowMapFailed_ = false;
  if (spriteTexture_) glDeleteTextures(1, &spriteTexture_);
  if (glyphTexture_) glDeleteTextures(1, &glyphTexture_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
  spriteTexture_ = glyphTexture_ = uiVao_ = uiVbo_ = uiIbo_ = 0;
  // Must go back to zero with the buffer: a later set-up makes an empty one, and DrawUiBatches
  // would otherwise take it for already filled.
  uiIndexQuads_ = 0;
  ready_ = false;
}

// Used for both the one-texel map and the full one. The texels are left undefined; DrawShadowMap
// clears the full map before drawing into it.
unsigned GlRenderer::MakeShadowTexture(int size) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Compared in the sampler, with bilinear blending of the four nearest results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A lookup passes, meaning lit, when the point's depth is not greater than the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  return texture;
}

// Makes the full map on first need and remembers the outcome either way, so neither the work nor
// the error message is repeated each frame.
bool GlRenderer::EnsureShadowMap() {
  if (shadowMapSize_ == kShadowMapSize) return true;
  if (shadowMapFailed_) return false;
  const GLuint map = MakeShadowTexture(kShadowMapSize);
  // The scene may be drawing into sceneTarget_, so the current framebuffer is noted and put back.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    // The scene is drawn without shadows rather than not at all; said once.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &map);
    shadowMapFailed_ = true;
    world_.GetLog().Error(kTag, "the shadow map cannot be made on this GL; drawing without shadows");
    return false;
  }
  // The one-texel map is given up only after the new framebuffer proved complete; on failure it
  // stays for the mesh shader to sample.
  glDeleteTextures(1, &shadowTexture_);
  shadowTexture_ = map;
  shadowFramebuffer_ = framebuffer;
  shadowMapSize_ = kShadowMapSize;
  world_.GetLog().Info(kTag, "the sun's shadow map is made: " + std::to_string(kShadowMapSize) + " x " +
                                 std::to_string(kShadowMapSize) + " texels of depth");
  return true;
}

void GlRenderer::SetSceneScale(float scale) { sceneScale_ = std::clamp(scale, 0.05f, 1.f); }

glm::ivec2 GlRenderer::FramebufferSize() const {
  glm::vec2 s = world_.GetInput().ScreenSize();
  // Rounds to the nearest pixel, 719.6 to 720, and never gives less than 1, so a screen of size
  // zero still has a usable viewport.
  return {std::max(1, static_cast<int>(s.x + 0.5f)), std::max(1, static_cast<int>(s.y + 0.5f))};
}

// Uploads a whole atlas again when its version moved. It writes into the storage made by
// Initialize, so the atlas must keep its size, and it changes the texture bound on the active
// unit.
void GlRenderer::SyncTextures() {
  if (sprites_.Version() != spriteVersion_) {
    glBindTexture(GL_TEXTURE_2D, spriteTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, sprites_.Width(), sprites_.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    sprites_.Pixels().data());
    spriteVersion_ = sprites_.Version();
  }
  if (fonts_.Version() != glyphVersion_) {
    glBindTexture(GL_TEXTURE_2D, glyphTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, fonts_.Width(), fonts_.Height(), GL_RED, GL_UNSIGNED_BYTE,
                    fonts_.Pixels().data());
    glyphVersion_ = fonts_.Version();
  }
}

// Runs one frame: forget last frame's visibility, collect, draw the scene, then the canvas UI. It
// leaves the screen-sized viewport in place and does nothing until Initialize has succeeded.
void GlRenderer::Render() {
  if (!ready_) return;
  stats_ = RenderStats{};
  ++frames_;
  const int uploadsBefore = meshes_->UploadCount();
  const glm::ivec2 fb = FramebufferSize();
  const RenderEnvironment env = GatherRenderEnvironment(world_);

  // The flags are cleared before drawing, as DrawPass sets them again for what it draws. Weak
  // entries let renderers destroyed since then drop out.
  for (const Weak<Renderer>& r : lastVisible_)
    if (Renderer* live = r.Get()) live->SetVisibleByRenderer(false);
  lastVisible_.clear();
  renderers_ = CollectRenderers(world_);

  // The scene at its own scale (fewer pixels than the screen), the UI at the screen's.
  const glm::ivec2 reduced = glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(fb) * sceneScale_)));
  // At scale 0.5 a 1280 x 720 screen gives 640 x 360. At full size, or when Begin fails, the scene
  // is drawn at fb's size instead.
  const bool intoTarget = reduced != fb && sceneTarget_->Begin(reduced);
  const glm::ivec2 scene = intoTarget ? reduced : fb;

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, scene.x, scene.y);
  // glClear obeys the write masks, so they are opened before any clearing.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  Gl::ApplyColorMask(15);
  const std::vector<Camera*> cameras = CameraRenderOrder(world_);
  if (cameras.empty() || cameras.front()->ClearFlags() == CameraClearFlags::Nothing ||
      cameras.front()->ViewportRect() != glm::vec4(0.f, 0.f, 1.f, 1.f)) {
    // Nothing (or not everything) is cleared by a camera: start from the sky, not from
    // whatever the previous frame left.
    glClearColor(env.skyColor.x, env.skyColor.y, env.skyColor.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  // With scene drawing off the cameras issue no GL calls, so the picture is cleared to the sky
  // here and the UI is drawn over that.
  if (!sceneDrawn_) {
    glClearColor(env.skyColor.x, env.skyColor.y, env.skyColor.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  // Cameras get the scene's size as their screen, so their pixel rects fit the reduced target too.
  // The first is the base.
  for (size_t i = 0; i < cameras.size(); ++i) DrawCamera(*cameras[i], i == 0, env, scene);
  stats_.cameras = static_cast<int>(cameras.size());
  if (intoTarget) sceneTarget_->Finish(fb);

  // Screen-space UI over everything, in its own stencil space.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, fb.x, fb.y);
  glStencilMask(0xFF);
  // Scene materials may have left stencil values that would cut into the UI's masks.
  glClear(GL_STENCIL_BUFFER_BIT);
  std::vector<UiBatch> ui = BuildCanvasBatches(world_, fonts_, sprites_);
  DrawUiBatches(ui, glm::ortho(0.f, float(fb.x), 0.f, float(fb.y), -1.f, 1.f));

  if (frames_ % 300 == 0) meshes_->Sweep();
  stats_.meshUploads = meshes_->UploadCount() - uploadsBefore;
}

// Draws the labels over what is already there and clears nothing; no label system or no labels
// means no GL work.
void GlRenderer::ImmediateGui() {
  if (!ready_) return;
  auto* gui = world_.FindSystem<Ui::ImmediateGuiSystem>();
  if (!gui || gui->Labels().empty()) return;
  const glm::ivec2 fb = FramebufferSize();
  glViewport(0, 0, fb.x, fb.y);
  std::vector<UiBatch> labels = BuildLabelBatches(gui->Labels(), fonts_, float(fb.y));
  DrawUiBatches(labels, glm::ortho(0.f, float(fb.x), 0.f, float(fb.y), -1.f, 1.f));
}

// Draws one camera into its own rect. An empty rect skips the camera. Only the base clears colour
// and gets a shadow map.
void GlRenderer::DrawCamera(const Camera& camera, bool isBase, const RenderEnvironment& env, glm::ivec2 fb) {
  const CameraView view = CameraView::From(camera, glm::vec2(fb));
  const glm::ivec4 rect(glm::round(view.pixelRect));
  if (rect.z <= 0 || rect.w <= 0) return;
  BuildDrawList(renderers_, view, drawList_);
  if (!sceneDrawn_) {
    // The CPU's share of the camera's work still runs; only the GL calls are left out.
    BuildParticleBatches(world_, view, env, sprites_);
    return;
  }
  // Runs before the viewport and scissor are set, since it can change both.
  shadowsThisCamera_ = isBase && DrawShadowMap(view, drawList_, env);
  glViewport(rect.x, rect.y, rect.z, rect.w);
  glScissor(rect.x, rect.y, rect.z, rect.w);
  // glClear ignores the viewport; the scissor is what confines the clear to the camera's rect.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  Gl::ApplyColorMask(15);
  GLbitfield clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (isBase) {
    switch (camera.ClearFlags()) {
      case CameraClearFlags::Sky:
        glClearColor(env.skyColor.x, env.skyColor.y, env.skyColor.z, 1.f);
        clear |= GL_COLOR_BUFFER_BIT;
        break;
      case CameraClearFlags::SolidColor: {
        glm::vec4 c = camera.BackgroundColor();
        glClearColor(c.x, c.y, c.z, 1.f);
        clear |= GL_COLOR_BUFFER_BIT;
        break;
      }
      case CameraClearFlags::DepthOnly:
        break;
      case CameraClearFlags::Nothing:
        clear = 0;
        break;
    }
  }
  // Overlay cameras always start from a clear depth so they draw over the base camera.
  if (clear) glClear(clear);
  glDisable(GL_SCISSOR_TEST);

  DrawPass(drawList_.opaque, view, env, false);
  // The sky after the solid scene, only where it left the cleared depth: the pixels it covers
  // fail the depth test before the sky's shader runs.
  if (isBase && camera.ClearFlags() == CameraClearFlags::Sky && env.skyGradient) {
    glEnable(GL_SCISSOR_TEST);
    DrawSky(view, env);
    glDisable(GL_SCISSOR_TEST);
  }
  DrawPass(drawList_.transparent, view, env, true);
  // Particles are blended over the finished scene in world space, tested against its depth.
  DrawUiBatches(BuildParticleBatches(world_, view, env, sprites_), view.viewProjection, true);
  shadowsThisCamera_ = false;
}

void GlRenderer::DrawSky(const CameraView& view, const RenderEnvironment& env) {
  skyProgram_->Use();
  skyProgram_->Set("uInverseViewProj", glm::inverse(view.viewProjection));
  skyProgram_->Set("uHorizon", glm::vec3(env.skyColor));
  skyProgram_->Set("uZenith", glm::vec3(env.skyZenith));
  skyProgram_->Set("uLightDir", env.lightDirection);
  skyProgram_->Set("uLightColor", env.lightColor);
  // At the far plane: it shows where the depth is still the cleared one.
  glEnable(GL_DEPTH_TEST);
  // The cleared depth is also the far plane's, so a strict less-than would reject the sky
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  Gl::ApplyColorMask(15);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
  ++stats_.triangles;
}

// Draws the depth of shadow casters as the light sees them and stores the matrix and sphere that
// DrawPass sends to the mesh shader. The list in seen must already be built for this camera.
// Returns false when there is nothing to sample, and DrawPass then turns shadows off.
bool GlRenderer::DrawShadowMap(const CameraView& view, const DrawList& seen, const RenderEnvironment& env) {
  // The map is asked for last, so a scene with no shadow distance or strength never makes it.
  if (env.shadowDistance <= 0.f || env.shadowStrength <= 0.f || !EnsureShadowMap()) return false;
  const ShadowView shadow = MakeShadowView(view, env.lightDirection, env.shadowDistance, kShadowMapSize);
  shadowViewProj_ = shadow.viewProjection;
  shadowSphere_ = glm::vec4(shadow.center, shadow.radius);

  // A caster matters only where its shadow can land on something drawn: the lowest thing the
  // view draws is as far as the light needs to be followed.
  float floor = std::numeric_limits<float>::max();
  for (const std::vector<DrawItem>* pass : {&seen.opaque, &seen.transparent})
    for (const DrawItem& item : *pass) floor = std::min(floor, item.bounds.min.y);
  // The soft edge reads the map a texel and a half around each point.
  const float margin = 2.f * shadow.texelSize;
  // A copy of the camera's view, so its culling mask stays: a layer the camera does not draw casts
  // no shadow for it.
  CameraView sun = view;
  sun.viewProjection = shadow.viewProjection;
  sun.forward = env.lightDirection;
  // Steps back from the centre against the light: with centre (0, 0, 0), light (0, -1, 0) and
  // radius 50 it is (0, 50, 0). Caster depths are measured from here.
  sun.position = shadow.center - env.lightDirection * shadow.radius;
  // casters_ is kept apart from drawList_, which the passes still have to draw. The filter runs
  // after a box has passed the light's own frustum test.
  BuildDrawList(renderers_, sun, casters_, [&](const MeshBounds& box) {
    return CastsIntoView(view, shadow, env.lightDirection, floor, box.min, box.max, margin);
  });

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both sides: thin pieces (a sign, a flat roof) cast too; the offset keeps lit faces
  // from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light, more on slopes: 1.5 times the slope plus 2 of the
  // smallest depth steps.
  glPolygonOffset(1.5f, 2.f);
  shadowProgram_->Use();
  shadowProgram_->Set("uShadowViewProj", shadow.viewProjection);
  const GLint modelLocation = shadowProgram_->Location("uModel");
  const Mesh* boundMesh = nullptr;
  // Transparent casters are not drawn, so see-through things throw no shadow.
  for (const DrawItem& item : casters_.opaque) {
    const Material& m = *item.material;
    if (m.Shader() != ShaderKind::Lit || m.ColorMask() != 15 || m.Stencil().Active()) continue;
    // Get may upload and leave no vertex array bound, so it must come before the bind.
    const Gl::GpuMesh* gpu = meshes_->Get(item.renderer->GetMesh());
    if (!gpu) continue;
    if (item.mesh != boundMesh) {
      glBindVertexArray(gpu->vao);
      boundMesh = item.mesh;
    }
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, &item.model[0][0]);
    const SubMesh range = item.mesh->GetSubMesh(item.slot);
    // The last argument is a byte offset into the bound index buffer: indexStart 300 gives 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(range.indexStart) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    ++stats_.shadowDrawCalls;
    stats_.triangles += range.indexCount / 3;
    stats_.shadowTriangles += range.indexCount / 3;
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Later passes go on in the framebuffer the scene was using; viewport and scissor are left for
  // DrawCamera to set.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return true;
}

// Draws one sorted pass. Camera and light uniforms are sent once, material and mesh state when it
// changes from the item before, and the model matrices for each item.
void GlRenderer::DrawPass(const std::vector<DrawItem>& items, const CameraView& view, const RenderEnvironment& env,
                          bool transparent) {
  if (items.empty()) return;
  const MeshUniforms& u = *meshUniforms_;
  meshProgram_->Use();
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
  glUniform3f(u.lightDir, env.lightDirection.x, env.lightDirection.y, env.lightDirection.z);
  glUniform3f(u.lightColor, env.lightColor.x, env.lightColor.y, env.lightColor.z);
  glUniform3f(u.ambient, env.ambient.x, env.ambient.y, env.ambient.z);
  glUniform1i(u.fog, env.fog ? 1 : 0);
  glUniform2f(u.fogRange, env.fogStart, env.fogEnd);
  glUniform3f(u.fogColor, env.fogColor.x, env.fogColor.y, env.fogColor.z);
  glUniform3f(u.cameraPos, view.position.x, view.position.y, view.position.z);
  glUniform3f(u.cameraForward, view.forward.x, view.forward.y, view.forward.z);
  glUniform3f(u.groundAmbient, env.groundAmbient.x, env.groundAmbient.y, env.groundAmbient.z);
  glUniform1i(u.texture, kSpriteUnit);
  glUniform1i(u.shadowMap, kShadowUnit);
  glUniform1i(u.shadows, shadowsThisCamera_ ? 1 : 0);
  glUniformMatrix4fv(u.shadowViewProj, 1, GL_FALSE, &shadowViewProj_[0][0]);
  glUniform2f(u.shadowTexel, 1.f / kShadowMapSize, 1.f / kShadowMapSize);
  glUniform4f(u.shadowSphere, shadowSphere_.x, shadowSphere_.y, shadowSphere_.z, shadowSphere_.w);
  glUniform1f(u.shadowStrength, env.shadowStrength);
  // The shadow map is always bound: a sampler of a comparing type must find a depth texture.
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0 + kSpriteUnit);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Transparent items are tested but do not write depth, so one does not hide another behind it.
  glDepthMask(transparent ? GL_FALSE : GL_TRUE);
  if (transparent) {
    glEnable(GL_BLEND);
    // Alpha uses its own factors so an opaque target stays opaque: source 0.5 over 1 gives 0.5 + 1
    // x 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  const Material* boundMaterial = nullptr;
  const Mesh* boundMesh = nullptr;
  for (const DrawItem& item : items) {
    const Gl::GpuMesh* gpu = meshes_->Get(item.renderer->GetMesh());
    if (!gpu) continue;
    if (item.material != boundMaterial) {
      const Material& m = *item.material;
      glm::vec4 c = m.Color();
      glUniform4f(u.color, c.x, c.y, c.z, c.w);
      glUniform1i(u.lit, m.Shader() == ShaderKind::Lit ? 1 : 0);
      // No texture name, or a name the atlas lacks, draws the plain colour.
      const Sprite* sprite = m.Texture().empty() ? nullptr : sprites_.Find(m.Texture());
      glUniform1i(u.textured, sprite ? 1 : 0);
      if (sprite) glUniform4f(u.uvRect, sprite->uv.x, sprite->uv.y, sprite->uv.z, sprite->uv.w);
      Gl::ApplyStencil(m.Stencil());
      Gl::ApplyColorMask(m.ColorMask());
      boundMaterial = item.material;
    }
    if (item.mesh != boundMesh) {
      glBindVertexArray(gpu->vao);
      boundMesh = item.mesh;
    }
    glUniformMatrix4fv(u.model, 1, GL_FALSE, &item.model[0][0]);
    const glm::mat3 linear(item.model);
    // Keeps normals at right angles under uneven scale: a scale of (2, 1, 1) turns into (0.5, 1,
    // 1) for normals.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
    // Our eye space flips Z, which turns outward faces clockwise on screen; a mirroring
    // model matrix flips them back.
    glFrontFace(glm::determinant(linear) < 0.f ? GL_CCW : GL_CW);
    const SubMesh range = item.mesh->GetSubMesh(item.slot);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(range.indexStart) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += range.indexCount / 3;
    // A renderer drawn by several slots or cameras enters lastVisible_ once.
    if (!item.renderer->IsVisible()) {
      item.renderer->SetVisibleByRenderer(true);
      lastVisible_.emplace_back(item.renderer);
    }
  }
  glBindVertexArray(0);
  glDisable(GL_STENCIL_TEST);
  Gl::ApplyColorMask(15);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
}

// Draws quads in batch order for the canvas, the labels and, with inScene set, the particles. Only
// the last are tested against the scene's depth; none write it.
void GlRenderer::DrawUiBatches(const std::vector<UiBatch>& batches, const glm::mat4& viewProj, bool inScene) {
  if (batches.empty()) return;
  // Building the batches may have added glyphs or sprites, so the atlases are synced now, and
  // before the binds below, because syncing binds textures itself.
  SyncTextures();
  uiProgram_->Use();
  uiProgram_->Set("uViewProj", viewProj);
  uiProgram_->Set("uSprites", 0);
  uiProgram_->Set("uGlyphs", 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, glyphTexture_);
  glActiveTexture(GL_TEXTURE0);
  if (inScene) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(uiVao_);
  // Unlike the index buffer, this binding is not part of the vertex array and must be made for the
  // uploads below.
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);

  // One index buffer for quads, grown as needed: batches only upload their vertices.
  size_t largest = 0;
  for (const UiBatch& b : batches) largest = std::max(largest, b.QuadCount());
  // Grows to the largest batch, with at least 1024 quads, and never shrinks within a set-up. Quad
  // 1 gets indices 4, 5, 6, 4, 6, 7: two triangles sharing a diagonal.
  if (largest > uiIndexQuads_) {
    size_t quads = std::max<size_t>(largest, 1024);
    std::vector<uint32_t> indices;
    indices.reserve(quads * 6);
    for (uint32_t q = 0; q < quads; ++q)
      indices.insert(indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    uiIndexQuads_ = quads;
  }
  GLint alphaClip = uiProgram_->Location("uAlphaClip");
  for (const UiBatch& b : batches) {
    Gl::ApplyStencil(b.state.stencil);
    Gl::ApplyColorMask(b.state.colorMask);
    glUniform1f(alphaClip, b.state.alphaClip);
    // Each batch replaces the buffer's contents, so its vertices start at 0 and the shared indices
    // fit.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(UiVertex)), b.vertices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.QuadCount() * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int64_t>(b.QuadCount() * 2);
  }
  glBindVertexArray(0);
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  Gl::ApplyColorMask(15);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Before set-up it returns no bytes and sizes of 0, which SaveScreenshot takes as failure.
std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
  width = height = 0;
  if (!ready_) return {};
  const glm::ivec2 fb = FramebufferSize();
  return Gl::ReadFramebuffer(fb.x, fb.y, width, height);
}

bool GlRenderer::SaveScreenshot(const std::string& path) const {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels = ReadPixels(w, h);
  if (pixels.empty()) {
    world_.GetLog().Error(kTag, "screenshot " + path + ": nothing to read (the renderer is not set up)");
    return false;
  }
  if (!WritePng(path, w, h, pixels)) {
    world_.GetLog().Error(kTag, "screenshot " + path + ": the file cannot be written (check the folder exists)");
    return false;
  }
  // The frame and its game time say exactly what the picture shows (a mark is written on the
  // first frame at or after it, which after a slow frame can be well past it).
  char when[96];
  // snprintf cuts the text to fit the 96 bytes; the path is added as a string afterwards, so its
  // length does not matter.
  std::snprintf(when, sizeof when, "screenshot of frame %lld (game time %.4f s) written to ",
                static_cast<long long>(world_.GetTime().FrameCount()), world_.GetTime().TimeSinceStart());
  world_.GetLog().Info(kTag, when + path);
  return true;
}

}  // namespace Engine
