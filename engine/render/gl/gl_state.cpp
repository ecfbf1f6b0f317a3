/*
 * Translates the engine's stencil settings and colour mask into GL context state. That state stays
 * in force until the next call changes it, so a draw that depends on it has to apply its own
 * settings first.
 */
#include "engine/render/gl/gl_state.h"

#include "engine/render/gl/gl_api.h"

namespace Engine::Gl {
namespace {

GLenum CompareFunction(StencilCompare c) {
  switch (c) {
    case StencilCompare::Never:
      return GL_NEVER;
    case StencilCompare::Less:
      return GL_LESS;
    case StencilCompare::Equal:
      return GL_EQUAL;
    case StencilCompare::LessEqual:
      return GL_LEQUAL;
    case StencilCompare::Greater:
      return GL_GREATER;
    case StencilCompare::NotEqual:
      return GL_NOTEQUAL;
    case StencilCompare::GreaterEqual:
      return GL_GEQUAL;
    case StencilCompare::Disabled:
    case StencilCompare::Always:
      // Disabled gets here when only a pass operation is set, since that alone makes the state
      // active. The test must then pass everywhere for the operation to run.
      return GL_ALWAYS;
  }
  return GL_ALWAYS;
}

GLenum Operation(StencilOperation op) {
  switch (op) {
    case StencilOperation::Keep:
      return GL_KEEP;
    case StencilOperation::Zero:
      return GL_ZERO;
    case StencilOperation::Replace:
      return GL_REPLACE;
    case StencilOperation::IncrementSaturate:
      return GL_INCR;
    case StencilOperation::DecrementSaturate:
      return GL_DECR;
    case StencilOperation::Invert:
      return GL_INVERT;
    case StencilOperation::IncrementWrap:
      return GL_INCR_WRAP;
    case StencilOperation::DecrementWrap:
      return GL_DECR_WRAP;
  }
  return GL_KEEP;
}

}  // namespace

void ApplyStencil(const StencilState& s) {
  if (!s.Active()) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  // The stencil in the material numbering compares reference against buffer: the GL
  // function reads "reference <op> (stencil & mask)", which is the same order.
  glStencilFunc(CompareFunction(s.compare), s.reference, static_cast<GLuint>(s.readMask));
  // The arguments are stencil fail, depth fail and pass, so a fragment rejected by either test
  // leaves the buffer as it was.
  glStencilOp(GL_KEEP, GL_KEEP, Operation(s.passOperation));
  glStencilMask(static_cast<GLuint>(s.writeMask));
}

// A mask of 14 (8 + 4 + 2) writes red, green and blue and keeps the stored alpha; 0 writes no
// colour.
void ApplyColorMask(int mask) { glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0); }

}  // namespace Engine::Gl
