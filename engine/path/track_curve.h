#pragma once
// TrackCurve: a chain of cubic Bezier segments through anchors, open or closed, in the local
// space of the object that holds it (TrackPath).
//
// Each anchor has two handles, stored as offsets from the anchor: handleIn shapes the segment
// arriving at it, handleOut the one leaving it. Automatic anchors (the default) get handles
// along the bisector of the neighbouring chords, sized so that anchors spread evenly on a
// circle give (very nearly) that circle; free anchors keep the handles they were given.
#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace Engine {

class TrackCurve {
 public:
  enum class HandleMode { Automatic, Free };
  struct Anchor {
    glm::vec3 position{0.f};
    glm::vec3 handleIn{0.f};   // offset from position, towards the previous anchor
    glm::vec3 handleOut{0.f};  // offset from position, towards the next anchor
    HandleMode mode = HandleMode::Automatic;
  };

  // An empty path (no anchors).
  TrackCurve() = default;
  // A path through the given points with automatic handles. = closed
  explicit TrackCurve(const std::vector<glm::vec3>& anchors, bool closed = true);

  size_t AnchorCount() const { return anchors_.size(); }
  // Segments between anchors: as many as anchors when closed, one fewer when open.
  size_t SegmentCount() const;
  bool IsClosed() const { return closed_; }
  void SetClosed(bool closed);
  const Anchor& GetAnchor(size_t index) const { return anchors_.at(index); }
  const std::vector<Anchor>& Anchors() const { return anchors_; }

  // Appends an automatic anchor.
  void AddAnchor(const glm::vec3& position);
  // Inserts an automatic anchor before index (index == count appends).
  void InsertAnchor(size_t index, const glm::vec3& position);
  void RemoveAnchor(size_t index);
  // Moves an anchor (its handles move with it).
  void MoveAnchor(size_t index, const glm::vec3& position);
  // Gives an anchor its own handles (offsets from it); the anchor becomes free.
  void SetHandles(size_t index, const glm::vec3& handleIn, const glm::vec3& handleOut);
  // Returns an anchor to automatic handles.
  void SetAutomatic(size_t index);

  // The four control points of a segment: anchor, its out handle, next in handle, next anchor.
  std::array<glm::vec3, 4> SegmentControlPoints(size_t segment) const;
  // The point of a segment at parameter t in [0, 1].
  glm::vec3 Evaluate(size_t segment, float t) const;
  // The derivative of a segment at t (direction of travel, not normalised).
  glm::vec3 Derivative(size_t segment, float t) const;

 private:
  void RefreshHandles();

  std::vector<Anchor> anchors_;
  bool closed_ = true;
};

}  // namespace Engine
