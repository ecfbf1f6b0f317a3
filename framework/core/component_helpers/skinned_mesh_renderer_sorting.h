#pragma once
// SkinnedMeshRendererSorting: the sorting order of its object's skinned mesh renderer,
// set once before its first frame update (see RendererSorting).
#include "engine/render/mesh_renderer.h"
#include "framework/core/component_helpers/renderer_sorting.h"

namespace TessarinFramework::Core::ComponentHelpers {

class SkinnedMeshRendererSorting : public RendererSorting<Engine::SkinnedMeshRenderer> {};

}  // namespace TessarinFramework::Core::ComponentHelpers
