/*
 * Turns shader source into a linked program and remembers where its uniforms are. Build compiles
 * both stages, links them and only then replaces the program it holds, so a failed build leaves
 * the earlier one in place. Location fills a cache that each successful Build empties.
 */
#include "engine/render/gl/gl_program.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Engine::Gl {

bool ContextIsEs() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::strstr(version, "OpenGL ES") != nullptr;
}

bool DrainErrors(const char* where) {
  bool any = false;
  // One glGetError call may report just one of several pending errors, hence the loop.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    std::fprintf(stderr, "[WARN] Render: GL error 0x%04x at %s\n", e, where);
    any = true;
  }
  return any;
}

namespace {

// GLSL ES fragment shaders have no default float precision, so it is declared here. The version
// line must come first, so bodies must not carry their own.
std::string Prefix(bool fragment) {
  if (ContextIsEs())
    return fragment ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 300 es\n";
  return "#version 330 core\n";
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte is kept, so data() is a valid C string even for an empty log.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const std::string& vertexBody, const std::string& fragmentBody, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, Prefix(false) + vertexBody, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, Prefix(true) + fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(program);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = program;
  // Locations belong to one linked program and mean nothing in the next.
  locations_.clear();
  return true;
}

GLint GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, name);
  // A result of -1 is cached too, so a missing uniform is looked up once.
  locations_.emplace(name, loc);
  return loc;
}

}  // namespace Engine::Gl
