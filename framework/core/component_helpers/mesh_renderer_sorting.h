#pragma once
// MeshRendererSorting: the sorting order of its object's mesh renderer, set once before
// its first frame update (see RendererSorting).
#include "engine/render/mesh_renderer.h"
#include "framework/core/component_helpers/renderer_sorting.h"

namespace TessarinFramework::Core::ComponentHelpers {

class MeshRendererSorting : public RendererSorting<Engine::MeshRenderer> {};

}  // namespace TessarinFramework::Core::ComponentHelpers
