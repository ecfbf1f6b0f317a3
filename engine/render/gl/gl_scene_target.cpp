#include "engine/render/gl/gl_scene_target.h"

#include <string>

#include "engine/render/gl/gl_program.h"

namespace Engine::Gl {

namespace {

// One triangle that covers the screen, its texture coordinates 0..1 over the visible part.
constexpr const char* kCopyVertex = R"(
out vec2 vUv;
void main() {
  vUv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scene fills the lower-left part of the target (uUvScale of it); the last half texel
// is clamped so that filtering never reads past the drawn part.
constexpr const char* kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uUvScale;
uniform vec2 uUvMax;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, min(vUv * uUvScale, uUvMax)).rgb, 1.0); }
)";

}  // namespace

SceneTarget::SceneTarget() = default;

SceneTarget::~SceneTarget() { Release(); }

void SceneTarget::Release() {
  program_.reset();
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteTextures(1, &color_);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  framebuffer_ = color_ = depthStencil_ = vao_ = 0;
  size_ = used_ = glm::ivec2(0);
  failed_ = false;
}

bool SceneTarget::Prepare() {
  if (program_) return true;
  auto program = std::make_unique<GlProgram>();
  std::string error;
  if (!program->Build(kCopyVertex, kCopyFragment, error)) return false;
  program_ = std::move(program);
  glGenVertexArrays(1, &vao_);
  glGenFramebuffers(1, &framebuffer_);
  glGenTextures(1, &color_);
  glGenRenderbuffers(1, &depthStencil_);
  return true;
}

bool SceneTarget::Make(glm::ivec2 size) {
  if (!Prepare()) return false;
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
  if (complete) size_ = size;
  return complete;
}

bool SceneTarget::Begin(glm::ivec2 size) {
  if (failed_) return false;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
  // A smaller scene is drawn into part of the target it has: the scale changes while frames
  // miss their deadline, and making a target anew then would cost a frame far longer still.
  if ((size.x > size_.x || size.y > size_.y) && !Make(size)) {
    failed_ = true;
    return false;
  }
  used_ = size;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void SceneTarget::Finish(glm::ivec2 framebufferSize) {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
  glViewport(0, 0, framebufferSize.x, framebufferSize.y);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  program_->Use();
  program_->Set("uScene", 0);
  const glm::vec2 target(size_);
  program_->Set("uUvScale", glm::vec2(used_) / target);
  program_->Set("uUvMax", (glm::vec2(used_) - 0.5f) / target);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

}  // namespace Engine::Gl
