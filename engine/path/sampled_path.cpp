/*
 * Turns a curve into evenly spaced world-space vertices and answers queries by distance, time or
 * nearest position. The constructor cuts the curve finely, measures it, then spreads the vertices
 * along that length. A distance query wraps its input, finds the segment and fraction with Locate,
 * and blends the two end vertices. On a closed path distances_ has one entry more than points_,
 * for the way back to the start, so segment i runs from distances_[i] to distances_[i + 1] on open
 * and closed paths alike.
 */
#include "engine/path/sampled_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {
// Vectors shorter than this are not normalised, as their direction would be mostly rounding error.
constexpr float kTinyPathLength = 1e-6f;
// Vertices walked after a hint: more than a fast car passes in a frame.
constexpr size_t kHintWindow = 64;
// Each segment is first cut into pieces this much finer than the vertex spacing, so that the
// arc length the vertices are spread along is accurate.
constexpr float kDenseFactor = 8.f;
constexpr int kMaxPiecesPerSegment = 200000;
// A path needing more points than these is refused rather than sampled: such a length comes
// from a wrong number, and the memory it would take could end the program.
constexpr size_t kMaxDensePoints = 4'000'000;
constexpr size_t kMaxVertices = 2'000'000;

[[noreturn]] void RefuseLength(double length, float spacing, size_t needed, size_t limit) {
  throw std::length_error("SampledPath: a path about " + std::to_string(length) + " long at spacing " +
                          std::to_string(spacing) + " needs " + std::to_string(needed) + " points; at most " +
                          std::to_string(limit) + " are made");
}
}  // namespace

// Builds a rotation that takes +Z to forward and +Y as near to up as that allows. A forward of
// almost no length counts as +Z.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float length = glm::length(forward);
  const glm::vec3 f = length > kTinyPathLength ? forward / length : glm::vec3(0.f, 0.f, 1.f);
  glm::vec3 r = glm::cross(up, f);
  // Forward runs along up, so their cross product vanishes. World Z serves instead, or X when
  // forward is itself close to Z.
  if (glm::length(r) < kTinyPathLength)
    r = glm::cross(std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), f);
  r = glm::normalize(r);
  // Taken from the other two axes, so the matrix is a pure rotation even when up is not square to
  // forward.
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

SampledPath::SampledPath(const TrackCurve& path, const glm::mat4& localToWorld, float spacing) {
  closed_ = path.IsClosed();
  spacing = std::max(spacing, 1e-3f);
  const glm::vec3 up = glm::mat3(localToWorld) * glm::vec3(0.f, 1.f, 0.f);
  // A matrix that flattens the up axis to nothing leaves up_ at its initial value.
  if (glm::length(up) > kTinyPathLength) up_ = glm::normalize(up);
  // Paths on unmoved objects are the common case; their points need no transform.
  const bool identity = localToWorld == glm::mat4(1.f);
  auto toWorld = [&](const glm::vec3& p) { return identity ? p : glm::vec3(localToWorld * glm::vec4(p, 1.f)); };
  if (path.AnchorCount() == 0) return;
  if (path.SegmentCount() == 0) {
    points_ = {toWorld(path.GetAnchor(0).position)};
    tangents_ = {glm::vec3(0.f, 0.f, 1.f)};
    // The extra entry of closed paths is kept here too, though SegmentCount() gives 0 for a single
    // vertex.
    distances_ = closed_ ? std::vector<float>{0.f, 0.f} : std::vector<float>{0.f};
    return;
  }

  // How finely each segment is cut, from the length of its control polygon.
  std::vector<int> segmentPieces(path.SegmentCount());
  // Starts at 1 for the curve's final point, which is added after the segment loop.
  size_t densePoints = 1;
  double polygonLength = 0.0;
  for (size_t s = 0; s < path.SegmentCount(); ++s) {
    const auto c = path.SegmentControlPoints(s);
    // The control polygon is never shorter than its curve, so this errs towards finer cutting. A
    // polygon length of 10 at spacing 0.1 gives 800 pieces.
    const float estimate = glm::length(toWorld(c[1]) - toWorld(c[0])) + glm::length(toWorld(c[2]) - toWorld(c[1])) +
                           glm::length(toWorld(c[3]) - toWorld(c[2]));
    // In float, as the pieces have always been counted; clamped before the cast to int.
    const float wanted = std::ceil(estimate / spacing * kDenseFactor);
    // An infinite or NaN count becomes the largest one; clamp alone would pass a NaN on to the
    // cast.
    segmentPieces[s] = static_cast<int>(std::clamp(std::isfinite(wanted) ? static_cast<double>(wanted) : 1e18, 8.0,
                                                   static_cast<double>(kMaxPiecesPerSegment)));
    densePoints += static_cast<size_t>(segmentPieces[s]);
    polygonLength += estimate;
  }
  // Tested before the reserve below, so a refused path allocates no dense points.
  if (densePoints > kMaxDensePoints) RefuseLength(polygonLength, spacing, densePoints, kMaxDensePoints);

  // A fine polyline of the curve in world space, and its running arc length.
  std::vector<glm::vec3> dense;
  dense.reserve(densePoints);
  for (size_t s = 0; s < path.SegmentCount(); ++s) {
    const auto c = path.SegmentControlPoints(s);
    const int pieces = segmentPieces[s];
    // Stops short of t = 1, because the next segment begins at that point and a repeat would add a
    // piece of no length.
    for (int k = 0; k < pieces; ++k) {
      // TrackCurve::Evaluate's formula on this segment's control points, found once above.
      const float t = static_cast<float>(k) / static_cast<float>(pieces);
      const float u = 1.f - t;
      dense.push_back(toWorld(u * u * u * c[0] + 3.f * u * u * t * c[1] + 3.f * u * t * t * c[2] + t * t * t * c[3]));
    }
  }
  dense.push_back(toWorld(path.Evaluate(path.SegmentCount() - 1, 1.f)));
  // Summed in double, since a float total over so many short pieces would lose precision.
  std::vector<double> arc(dense.size(), 0.0);
  for (size_t j = 1; j < dense.size(); ++j) arc[j] = arc[j - 1] + glm::length(dense[j] - dense[j - 1]);
  const double total = arc.back();
  // All points coincide, so the path shrinks to one vertex, as with a lone anchor.
  if (total < kTinyPathLength) {
    points_ = {dense.front()};
    tangents_ = {glm::vec3(0.f, 0.f, 1.f)};
    distances_ = closed_ ? std::vector<float>{0.f, 0.f} : std::vector<float>{0.f};
    return;
  }

  // Vertices at equal arc-length steps.
  const double wantedGaps = total / spacing;
  // Written as a negation so that a NaN length is refused as well.
  if (!(wantedGaps < static_cast<double>(kMaxVertices)))
    RefuseLength(total, spacing, std::isfinite(wantedGaps) ? static_cast<size_t>(wantedGaps) : SIZE_MAX, kMaxVertices);
  // Rounding to whole gaps makes the vertices end exactly at the path's end: length 10.04 at
  // spacing 0.1 gives 100 gaps of 0.1004. A closed path needs at least 3 for a vertex to have two
  // different neighbours.
  const size_t gaps = std::max<size_t>(closed_ ? 3 : 1, static_cast<size_t>(std::llround(wantedGaps)));
  // On a closed path the last gap leads back to vertex 0, which is not stored twice.
  const size_t count = closed_ ? gaps : gaps + 1;
  points_.reserve(count);
  // Carried from vertex to vertex: s only grows, so one pass over the dense points serves them
  // all. The walk stops while j + 1 is still a valid index.
  size_t j = 0;
  for (size_t k = 0; k < count; ++k) {
    // The last vertex of an open path takes the total itself, so rounding cannot leave it short of
    // the end.
    const double s = k + 1 == count && !closed_ ? total : total * static_cast<double>(k) / static_cast<double>(gaps);
    while (j + 2 < dense.size() && arc[j + 1] < s) ++j;
    const double piece = arc[j + 1] - arc[j];
    const float f = piece > 0.0 ? static_cast<float>(std::clamp((s - arc[j]) / piece, 0.0, 1.0)) : 0.f;
    points_.push_back(glm::mix(dense[j], dense[j + 1], f));
  }

  tangents_.resize(count);
  // The direction at a vertex comes from its neighbours on both sides. Closed paths wrap, so with
  // 100 vertices vertex 0 uses 1 and 99; the ends of an open path use their single neighbour.
  for (size_t k = 0; k < count; ++k) {
    glm::vec3 d;
    if (closed_)
      d = points_[(k + 1) % count] - points_[(k + count - 1) % count];
    else
      d = points_[std::min(k + 1, count - 1)] - points_[k == 0 ? 0 : k - 1];
    const float length = glm::length(d);
    // Neighbours that coincide, as at a hairpin's tip, give no direction, so the previous one is
    // carried on.
    tangents_[k] = length > kTinyPathLength ? d / length : (k > 0 ? tangents_[k - 1] : glm::vec3(0.f, 0.f, 1.f));
  }

  // Measured again along the straight lines between vertices, because queries interpolate along
  // those. The resulting length_ can be slightly below the arc length found above.
  distances_.reserve(count + 1);
  distances_.push_back(0.f);
  double running = 0.0;
  for (size_t k = 1; k < count; ++k) {
    running += glm::length(points_[k] - points_[k - 1]);
    distances_.push_back(static_cast<float>(running));
  }
  if (closed_) {
    running += glm::length(points_.front() - points_.back());
    distances_.push_back(static_cast<float>(running));
  }
  length_ = distances_.back();
}

size_t SampledPath::SegmentCount() const {
  if (points_.size() < 2) return 0;
  return closed_ ? points_.size() : points_.size() - 1;
}

float SampledPath::WrapDistance(float distance, PathEndMode end) const {
  const float length = length_;
  if (!(length > 0.f) || !std::isfinite(distance)) return 0.f;
  switch (end) {
    case PathEndMode::Loop: {
      // fmod keeps the sign: on a length of 100, -30 stays -30 and becomes 70.
      float d = std::fmod(distance, length);
      if (d < 0.f) d += length;
      // A tiny negative distance plus the length can round up to the length itself, which on a
      // loop is the start.
      return d >= length ? 0.f : d;
    }
    case PathEndMode::Reverse: {
      // One there-and-back trip is twice the length. On a length of 100, 130 folds to 70, and -30
      // becomes 170 and then 30.
      float d = std::fmod(distance, 2.f * length);
      if (d < 0.f) d += 2.f * length;
      if (d > length) d = 2.f * length - d;
      return std::clamp(d, 0.f, length);
    }
    case PathEndMode::Stop:
      break;
  }
  return std::clamp(distance, 0.f, length);
}

SampledPath::Location SampledPath::Locate(float distance, PathEndMode end, Hint* hint) const {
  Location at;
  const size_t segments = SegmentCount();
  if (segments == 0) return at;
  const float d = WrapDistance(distance, end);
  // The last vertex at or below d. A follower is a few vertices past its last lookup, so
  // walking on from there reads one or two cache lines instead of a whole search's.
  size_t below = 0;
  bool found = false;
  // A hint beyond the end of the table or past d, as after a loop returns to its start, is ignored
  // in favour of the search.
  if (hint && hint->vertex < distances_.size() && distances_[hint->vertex] <= d) {
    size_t i = hint->vertex;
    const size_t stop = std::min(i + kHintWindow, distances_.size() - 1);
    while (i < stop && distances_[i + 1] <= d) ++i;
    // False when the window ran out before reaching d; the search then takes over.
    found = i + 1 == distances_.size() || distances_[i + 1] > d;
    below = i;
  }
  if (!found) {
    // The first entry above d, less one: with distances 0, 1, 2, 3 and d = 1.5 that is entry 1,
    // and the fraction becomes 0.5.
    const auto upper = std::upper_bound(distances_.begin(), distances_.end(), d);
    below = static_cast<size_t>(std::max<std::ptrdiff_t>(upper - distances_.begin() - 1, 0));
  }
  // A d equal to the full length falls on the last entry, which begins no segment; it becomes the
  // last segment at fraction 1.
  const size_t index = std::min(below, segments - 1);
  at.from = index;
  at.to = (index + 1) % points_.size();
  const float piece = distances_[index + 1] - distances_[index];
  at.fraction = piece > 0.f ? std::clamp((d - distances_[index]) / piece, 0.f, 1.f) : 0.f;
  if (hint) hint->vertex = index;
  return at;
}

glm::vec3 SampledPath::DirectionAt(const Location& at) const {
  if (tangents_.empty()) return glm::vec3(0.f, 0.f, 1.f);
  const glm::vec3 d = glm::mix(tangents_[at.from], tangents_[at.to], at.fraction);
  const float length = glm::length(d);
  // Opposite tangents can cancel out halfway, so the segment's first one is used.
  return length > kTinyPathLength ? d / length : tangents_[at.from];
}

glm::quat SampledPath::RotationAt(const Location& at) const { return LookRotation(DirectionAt(at), up_); }

glm::vec3 SampledPath::GetPointAtDistance(float distance, PathEndMode end) const {
  if (points_.empty()) return glm::vec3(0.f);
  const Location at = Locate(distance, end);
  return glm::mix(points_[at.from], points_[at.to], at.fraction);
}

glm::vec3 SampledPath::GetDirectionAtDistance(float distance, PathEndMode end) const {
  return DirectionAt(Locate(distance, end));
}

glm::vec3 SampledPath::GetNormalAtDistance(float distance, PathEndMode end) const {
  return RotationAt(Locate(distance, end)) * glm::vec3(0.f, 1.f, 0.f);
}

glm::quat SampledPath::GetRotationAtDistance(float distance, PathEndMode end) const {
  return RotationAt(Locate(distance, end));
}

// Does one lookup for both results, where separate point and rotation calls would do two. The hint
// is read and then updated, so a follower should keep its own between calls.
void SampledPath::GetPoseAtDistance(float distance, glm::vec3& point, glm::quat& rotation, PathEndMode end,
                                    Hint* hint) const {
  if (points_.empty()) {
    point = glm::vec3(0.f);
    rotation = RotationAt(Location{});
    return;
  }
  const Location at = Locate(distance, end, hint);
  point = glm::mix(points_[at.from], points_[at.to], at.fraction);
  rotation = RotationAt(at);
}

// Time is a fraction of the length, not seconds: 0.25 on a path 80 long is distance 20. Values
// outside 0 to 1 follow the end mode.
glm::vec3 SampledPath::GetPointAtTime(float t, PathEndMode end) const { return GetPointAtDistance(t * length_, end); }

glm::vec3 SampledPath::GetDirectionAtTime(float t, PathEndMode end) const {
  return GetDirectionAtDistance(t * length_, end);
}

glm::quat SampledPath::GetRotationAtTime(float t, PathEndMode end) const {
  return GetRotationAtDistance(t * length_, end);
}

// Tests every segment, so the cost grows with the vertex count. On a tie the earliest segment
// wins.
float SampledPath::GetClosestDistanceAlongPath(const glm::vec3& position) const {
  const size_t segments = SegmentCount();
  if (segments == 0) return 0.f;
  float best = std::numeric_limits<float>::max();
  float bestDistance = 0.f;
  for (size_t i = 0; i < segments; ++i) {
    const glm::vec3& a = points_[i];
    const glm::vec3 ab = points_[(i + 1) % points_.size()] - a;
    const float lengthSq = glm::dot(ab, ab);
    // Projects the position onto the segment's line and clamps to its ends; a segment of no length
    // counts as its first point.
    const float f = lengthSq > 0.f ? std::clamp(glm::dot(position - a, ab) / lengthSq, 0.f, 1.f) : 0.f;
    const glm::vec3 offset = position - (a + ab * f);
    const float distSq = glm::dot(offset, offset);
    if (distSq < best) {
      best = distSq;
      bestDistance = distances_[i] + f * (distances_[i + 1] - distances_[i]);
    }
  }
  // The end of a closed path is its start, so that place is reported as 0 rather than as the full
  // length.
  if (closed_ && bestDistance >= length_) bestDistance = 0.f;
  return bestDistance;
}

glm::vec3 SampledPath::GetClosestPointOnPath(const glm::vec3& position) const {
  // Stop leaves the distance as it is, since it already lies within the path.
  return GetPointAtDistance(GetClosestDistanceAlongPath(position), PathEndMode::Stop);
}

float SampledPath::GetClosestTimeOnPath(const glm::vec3& position) const {
  return length_ > 0.f ? GetClosestDistanceAlongPath(position) / length_ : 0.f;
}

}  // namespace Engine
