#pragma once
// GlRenderer: draws the World's scene through OpenGL ES 3.0 / GL 3.3 / WebGL 2.
//
// A frame (its Render hook, stage 9 of World::Step, then its ImmediateGui hook):
//   1. the cameras of CameraRenderOrder: the base camera clears as its flags say, each
//      overlay camera of its stack clears depth (and stencil) and draws over it;
//      each camera draws its opaque pass, then its transparent pass (draw_list.h), lit
//      with the scene's light and ambient colour and fogged by the active scene's fog,
//      then its particles (camera-facing quads, engine/particles); a base camera clearing to
//      the sky draws the scene's sky gradient first, and when the scene's sun casts shadows
//      the base camera first draws the lit opaque casters into the sun's shadow map
//      (shadow_view.h; made the first time a scene casts shadows), which its lit surfaces
//      then sample;
//   2. the screen-space canvases (engine/ui), sorted by canvas order, in batches;
//   3. in the ImmediateGui hook, after every component's OnImmediateGui: the labels.
// The renderer only reads the scene. It needs a current GL context: the window calls
// Initialize() after making one, and Shutdown() before destroying it; until Initialize
// succeeds Render draws nothing (so a headless World can own one harmlessly).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_environment.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_batches.h"

namespace Engine {

namespace Gl {
class GlMeshCache;
class GlProgram;
class SceneTarget;
}  // namespace Gl
class FontAtlas;

// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;  // every draw, the shadow map's included
  int64_t triangles = 0;
  int shadowDrawCalls = 0;  // of those, the ones into the shadow map
  int64_t shadowTriangles = 0;
  int cameras = 0;
  int meshUploads = 0;
};

class GlRenderer : public WorldSystem {
 public:
  explicit GlRenderer(World& world);
  ~GlRenderer() override;

  // Makes the shaders, textures and buffers in the current context; false (with the reason
  // logged) when the context cannot run them.
  bool Initialize();
  // Releases every GL object while the context is still current.
  void Shutdown();
  bool IsReady() const { return ready_; }
  // Side of the sun's shadow map in texels; 0 until a scene has cast shadows.
  int ShadowMapSize() const { return shadowMapSize_; }

  // The 3D scene's pixels per side as a fraction of the frame buffer's (0 < scale <= 1): below
  // one the cameras draw into a smaller target stretched over the screen, while the UI keeps
  // every pixel. = 1
  void SetSceneScale(float scale);
  float SceneScale() const { return sceneScale_; }

  // Off: the cameras still cull their scene and gather its particles, but make no GL call for
  // it (the frame shows the sky colour under the UI). For measuring what drawing the scene
  // costs; the game itself always draws it. = true
  void SetSceneDrawn(bool drawn) { sceneDrawn_ = drawn; }

  // Draw calls and triangles of the most recent frame (complete once World::Step returned).
  const RenderStats& FrameStats() const { return stats_; }

  // The frame buffer as RGBA8 (alpha forced to opaque), top row first; empty when not ready.
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;
  // Writes the frame buffer as a PNG; false (logged) when it cannot.
  bool SaveScreenshot(const std::string& path) const;

  const SpriteAtlas& Sprites() const { return sprites_; }
  // Adds sprites at run time (uploaded before the next frame).
  SpriteAtlas& MutableSprites() { return sprites_; }

  void Render() override;
  void ImmediateGui() override;

 private:
  struct MeshUniforms;
  glm::ivec2 FramebufferSize() const;
  void DrawCamera(const Camera& camera, bool isBase, const RenderEnvironment& env, glm::ivec2 fb);
  void DrawPass(const std::vector<DrawItem>& items, const CameraView& view, const RenderEnvironment& env,
                bool transparent);
  void DrawSky(const CameraView& view, const RenderEnvironment& env);
  // Fills the shadow map for a camera's view with the casters whose shadows can fall on what
  // the view draws (its draw list, built first); false when the scene's sun casts none.
  bool DrawShadowMap(const CameraView& view, const DrawList& seen, const RenderEnvironment& env);
  // A depth texture of size x size texels that the mesh shader's sampler compares against.
  unsigned MakeShadowTexture(int size);
  // Makes the full shadow map and its frame buffer the first time a scene's sun casts
  // shadows; false (said once) when this GL cannot.
  bool EnsureShadowMap();
  // Quads with the UI shader; inScene tests them against the scene's depth (particles).
  void DrawUiBatches(const std::vector<UiBatch>& batches, const glm::mat4& viewProj, bool inScene = false);
  void SyncTextures();

  World& world_;
  FontAtlas& fonts_;
  SpriteAtlas sprites_;
  std::unique_ptr<Gl::GlMeshCache> meshes_;
  std::unique_ptr<Gl::GlProgram> meshProgram_;
  std::unique_ptr<Gl::GlProgram> uiProgram_;
  std::unique_ptr<Gl::GlProgram> shadowProgram_;
  std::unique_ptr<Gl::GlProgram> skyProgram_;
  std::unique_ptr<MeshUniforms> meshUniforms_;
  std::unique_ptr<Gl::SceneTarget> sceneTarget_;
  float sceneScale_ = 1.f;
  bool sceneDrawn_ = true;
  unsigned shadowTexture_ = 0;  // the sun's depth, compared in the mesh shader (always bound)
  unsigned shadowFramebuffer_ = 0;
  int shadowMapSize_ = 0;         // 0: only the one-texel stand-in is made
  bool shadowMapFailed_ = false;  // this GL cannot make the map: no more tries
  unsigned skyVao_ = 0;           // no attributes: the sky's triangle comes from the vertex index
  bool shadowsThisCamera_ = false;
  glm::mat4 shadowViewProj_{1.f};
  glm::vec4 shadowSphere_{0.f, 0.f, 0.f, 1.f};
  unsigned spriteTexture_ = 0;
  unsigned glyphTexture_ = 0;
  uint64_t spriteVersion_ = 0;
  uint64_t glyphVersion_ = 0;
  unsigned uiVao_ = 0;
  unsigned uiVbo_ = 0;
  unsigned uiIbo_ = 0;
  size_t uiIndexQuads_ = 0;  // quads the shared index buffer covers
  bool ready_ = false;
  RenderStats stats_;
  DrawList drawList_;
  DrawList casters_;  // of the sun's shadow map
  std::vector<Renderer*> renderers_;
  std::vector<Weak<Renderer>> lastVisible_;  // marked visible last frame, to be cleared
  int64_t frames_ = 0;
};

}  // namespace Engine
