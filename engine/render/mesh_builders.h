#pragma once
// Procedural meshes for scenery, cars, the track and markers.
//
// Every builder returns a new mesh centred as described, in its own units, with normals
// (flat for hard edges, smooth for round ones), uvs and vertex colours (white unless a
// colour is given). The renderer multiplies vertex colours by the material colour.
//
// Sections:
//   MakeBox, MakePlane, MakeQuad           boxes and flat pieces
//   MakeCylinder, MakeCone, MakeSphere     round pieces
//   MakeRibbon                             a strip along a polyline (the track)
//   MakeExtrudedOutline, MakeChevronArrow  flat outlines with a thickness (arrows)
//   MakeTree, MakeSimpleCar                composed scenery and cars
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/mesh.h"

namespace Engine {

// A box of the given full size centred on the origin; 24 vertices, flat faces.
MeshPtr MakeBox(glm::vec3 size = glm::vec3(1.f), glm::vec4 color = glm::vec4(1.f));

// A flat rectangle in the XZ plane facing +Y, centred, split into cellsX x cellsZ quads.
MeshPtr MakePlane(glm::vec2 size = glm::vec2(10.f), int cellsX = 1, int cellsZ = 1, glm::vec4 color = glm::vec4(1.f));

// A flat rectangle in the XY plane facing -Z (towards a camera looking along +Z), centred.
MeshPtr MakeQuad(glm::vec2 size = glm::vec2(1.f), glm::vec4 color = glm::vec4(1.f));

// A cylinder along Y centred on the origin; smooth sides, flat caps when asked.
MeshPtr MakeCylinder(float radius = 0.5f, float height = 1.f, int segments = 16, bool caps = true,
                     glm::vec4 color = glm::vec4(1.f));

// A cone along Y: base at y = 0, apex at y = height; with a base cap.
MeshPtr MakeCone(float radius = 0.5f, float height = 1.f, int segments = 16, glm::vec4 color = glm::vec4(1.f));

// A UV sphere centred on the origin with rings (latitude) and segments (longitude).
MeshPtr MakeSphere(float radius = 0.5f, int rings = 8, int segments = 12, glm::vec4 color = glm::vec4(1.f));

// Options of a ribbon along a polyline.
struct RibbonOptions {
  float width = 1.f;              // full width across the path
  bool closed = false;            // the last point joins the first
  float uvLengthPerRepeat = 1.f;  // distance along the path per v = 0..1
  glm::vec3 up{0.f, 1.f, 0.f};    // surface normal where no per-point ups are given
  glm::vec4 color{1.f};
};

// A flat strip following points: its centre line is the polyline, it extends width/2 to
// either side (right = cross(up, tangent)), u runs 0 (left) to 1 (right), v along the path.
// ups, when given, is the surface normal at each point (banked tracks). Fewer than two
// points give an empty mesh.
MeshPtr MakeRibbon(const std::vector<glm::vec3>& points, const RibbonOptions& options = {},
                   const std::vector<glm::vec3>& ups = {});

// A closed outline in the XZ plane (x right, z forward) extruded upwards by height: a top
// face, a bottom face and side walls. The outline is split into convex pieces by the
// caller: each entry of pieces is a convex polygon given by indices into outline.
MeshPtr MakeExtrudedOutline(const std::vector<glm::vec2>& outline, const std::vector<std::vector<int>>& pieces,
                            float height, glm::vec4 color = glm::vec4(1.f));

// A chevron (an arrow head without a shaft) lying flat, pointing +Z, centred on the origin:
// width across, length along Z, armThickness the depth of each arm along Z, height upwards.
MeshPtr MakeChevronArrow(float width = 1.f, float length = 0.6f, float armThickness = 0.25f, float height = 0.02f,
                         glm::vec4 color = glm::vec4(1.f));

// A simple tree standing on y = 0: a cylinder trunk and a cone crown, in vertex colours.
MeshPtr MakeTree(float height = 4.f, float crownRadius = 1.2f, glm::vec4 trunkColor = {0.45f, 0.3f, 0.18f, 1.f},
                 glm::vec4 crownColor = {0.18f, 0.55f, 0.22f, 1.f});

// A toy car standing on y = 0, facing +Z: body, cabin and four wheels, in vertex colours;
// about 2 units long.
MeshPtr MakeSimpleCar(glm::vec4 bodyColor = {0.9f, 0.15f, 0.1f, 1.f});

}  // namespace Engine
