#pragma once
// Small GL state helpers shared by the 3D and UI passes.
#include "engine/render/material.h"

namespace Engine::Gl {

// Turns the stencil test and writes on or off as the state says.
void ApplyStencil(const StencilState& state);
// Colour writes from an RGBA bit mask (8 R, 4 G, 2 B, 1 A).
void ApplyColorMask(int mask);

}  // namespace Engine::Gl
