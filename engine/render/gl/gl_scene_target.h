#pragma once
// SceneTarget: the 3D scene drawn with fewer pixels than the screen has. The renderer draws
// its cameras into this colour, depth and stencil target of a reduced size, then stretches it
// over the frame buffer (bilinear) and draws the UI on top at the screen's own density.
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/gl/gl_api.h"

namespace Engine::Gl {

class GlProgram;

class SceneTarget {
 public:
  SceneTarget();
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Makes the program that stretches the target over the screen, if it is not made yet
  // (false when it cannot be). The renderer's set-up calls it: made on the first change of
  // scale instead, its compile would hold a frame in the middle of play.
  bool Prepare();
  // Binds a target for a scene of this size, remembering the frame buffer bound before. The
  // target is made anew only when it is too small: a smaller scene uses its lower-left part. false when this GL cannot
  // make one: the scene is then drawn into the frame buffer as it is (and no other attempt is made until Release).
  bool Begin(glm::ivec2 size);
  // Binds the frame buffer of Begin again and draws the target over the whole of it.
  void Finish(glm::ivec2 framebufferSize);
  // Deletes the GL objects (while the context is current; after a loss they are gone anyway).
  void Release();

 private:
  bool Make(glm::ivec2 size);

  std::unique_ptr<GlProgram> program_;
  GLuint framebuffer_ = 0;
  GLuint color_ = 0;
  GLuint depthStencil_ = 0;
  GLuint vao_ = 0;      // no attributes: the covering triangle comes from the vertex index
  glm::ivec2 size_{0};  // the target's own size
  glm::ivec2 used_{0};  // the part the scene of this frame is drawn into
  GLint previous_ = 0;
  bool failed_ = false;
};

}  // namespace Engine::Gl
