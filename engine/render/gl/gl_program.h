#pragma once
// GlProgram: one linked shader program with cached uniform locations.
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

#include "engine/render/gl/gl_api.h"

namespace Engine::Gl {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links the two stages; each body is prefixed with the version line (and
  // default precision) of the current context. false with the compiler's log in error.
  bool Build(const std::string& vertexBody, const std::string& fragmentBody, std::string& error);
  bool IsValid() const { return id_ != 0; }
  void Use() const { glUseProgram(id_); }

  // The location of a uniform (-1 when the program has none by that name).
  GLint Location(const char* name);
  void Set(const char* name, int value) { glUniform1i(Location(name), value); }
  void Set(const char* name, float value) { glUniform1f(Location(name), value); }
  void Set(const char* name, const glm::vec2& v) { glUniform2f(Location(name), v.x, v.y); }
  void Set(const char* name, const glm::vec3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
  void Set(const char* name, const glm::vec4& v) { glUniform4f(Location(name), v.x, v.y, v.z, v.w); }
  void Set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(Location(name), 1, GL_FALSE, &m[0][0]); }
  void Set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(Location(name), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace Engine::Gl
