#pragma once
// The OpenGL entry points the back-end uses: the OpenGL ES 3.0 set, which a desktop GL 3.3
// core context offers under the same names (the system GL library exports them) and which
// WebGL 2 offers in the browser. Shaders are written once and prefixed per context.
#include <GLES3/gl3.h>

namespace Engine::Gl {

// True when the current context is OpenGL ES / WebGL (shaders then start "#version 300 es").
bool ContextIsEs();

// Logs and clears pending GL errors; returns true when there were any (debug aid).
bool DrainErrors(const char* where);

}  // namespace Engine::Gl
