#pragma once
// SampledPath: a track curve sampled into evenly spaced vertices in world space, with the
// queries the cars and the race need.
//
// Points between vertices are interpolated linearly, so distances are measured along the
// vertex polyline: GetClosestDistanceAlongPath(GetPointAtDistance(d)) gives d back (up to
// float rounding). Lookups at a distance are a binary search over the cumulative lengths,
// O(log n), or a walk over the few vertices after a follower's hint; the closest-point
// search projects onto every vertex segment, O(n), which is exact
// and keeps it robust where the track passes close to itself.
//
// Orientation: forward is the interpolated tangent, up is the path's up direction (the
// world up of its object) made perpendicular to forward. Rotations follow the engine's
// axes: rotation * (0, 0, 1) = forward, rotation * (0, 1, 0) = up, rotation * (1, 0, 0) = right.
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/path/path_end_mode.h"
#include "engine/path/track_curve.h"

namespace Engine {

class SampledPath {
 public:
  // An empty path: length 0, every point is the origin.
  SampledPath() = default;
  // Samples path, transformed by localToWorld, into vertices about spacing apart (world
  // units; the last gap is made equal to the others). = 0.1
  // A path too long for its spacing (more than two million vertices) is refused with a
  // std::length_error instead of being sampled.
  SampledPath(const TrackCurve& path, const glm::mat4& localToWorld, float spacing = 0.1f);

  // Length along the vertices (a closed path includes the closing segment).
  float Length() const { return length_; }
  bool IsClosed() const { return closed_; }
  size_t VertexCount() const { return points_.size(); }
  const std::vector<glm::vec3>& Points() const { return points_; }
  // Distance from the start to vertex index.
  float DistanceAtVertex(size_t index) const { return distances_.at(index); }
  // The up direction the rotations are built around.
  const glm::vec3& Up() const { return up_; }

  // The point at a distance from the start. = loop
  glm::vec3 GetPointAtDistance(float distance, PathEndMode end = PathEndMode::Loop) const;
  // The unit direction of travel at a distance.
  glm::vec3 GetDirectionAtDistance(float distance, PathEndMode end = PathEndMode::Loop) const;
  // The unit up vector (perpendicular to the direction) at a distance.
  glm::vec3 GetNormalAtDistance(float distance, PathEndMode end = PathEndMode::Loop) const;
  // The orientation at a distance: forward along the path, up from the path's up.
  glm::quat GetRotationAtDistance(float distance, PathEndMode end = PathEndMode::Loop) const;
  // Where the last lookup of a follower landed. A follower moves a few vertices a frame, so
  // its next lookup starts there instead of searching the whole path; the results are the
  // same with or without it, and a hint from another path is merely no help.
  struct Hint {
    size_t vertex = 0;
  };
  // The point and the orientation at a distance from one lookup (the same values as the two
  // calls above); a follower placed every frame needs both.
  void GetPoseAtDistance(float distance, glm::vec3& point, glm::quat& rotation, PathEndMode end = PathEndMode::Loop,
                         Hint* hint = nullptr) const;
  // The same at a time t, the fraction of the length (1 is the end, 1.5 half way round again).
  glm::vec3 GetPointAtTime(float t, PathEndMode end = PathEndMode::Loop) const;
  glm::vec3 GetDirectionAtTime(float t, PathEndMode end = PathEndMode::Loop) const;
  glm::quat GetRotationAtTime(float t, PathEndMode end = PathEndMode::Loop) const;

  // Distance along the path (in [0, Length]) of the path's point closest to position.
  float GetClosestDistanceAlongPath(const glm::vec3& position) const;
  // The path's point closest to position.
  glm::vec3 GetClosestPointOnPath(const glm::vec3& position) const;
  // Time (fraction of the length) of the path's point closest to position.
  float GetClosestTimeOnPath(const glm::vec3& position) const;

  // A distance brought into [0, Length] as the instruction says.
  float WrapDistance(float distance, PathEndMode end) const;

 private:
  struct Location {
    size_t from = 0, to = 0;  // vertex indices
    float fraction = 0.f;     // 0 at from, 1 at to
  };
  Location Locate(float distance, PathEndMode end, Hint* hint = nullptr) const;
  glm::quat RotationAt(const Location& at) const;
  glm::vec3 DirectionAt(const Location& at) const;
  size_t SegmentCount() const;

  std::vector<glm::vec3> points_;
  std::vector<glm::vec3> tangents_;
  std::vector<float> distances_;  // cumulative, one per vertex plus the closing one when closed
  glm::vec3 up_{0.f, 1.f, 0.f};
  float length_ = 0.f;
  bool closed_ = true;
};

// The rotation whose forward (+Z) is forward and whose up (+Y) is as near to up as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up);

}  // namespace Engine
