/*
 * Keeps a chain of cubic Bezier segments and evaluates points and derivatives on it. An automatic
 * anchor's handles depend on where its neighbours are, so edits to the anchors end in
 * RefreshHandles, which recomputes the automatic handles of the whole chain. Evaluation then only
 * reads the stored offsets, through SegmentControlPoints. Free handles stay untouched until
 * SetAutomatic hands the anchor back.
 */
#include "engine/path/track_curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float kTinyCurveLength = 1e-6f;

// Vectors no longer than kTinyCurveLength give the fallback, so coinciding points never lead to a
// division by zero.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float length = glm::length(v);
  return length > kTinyCurveLength ? v / length : fallback;
}
}  // namespace

TrackCurve::TrackCurve(const std::vector<glm::vec3>& anchors, bool closed) : closed_(closed) {
  for (const glm::vec3& p : anchors) anchors_.push_back({p, {}, {}, HandleMode::Automatic});
  RefreshHandles();
}

size_t TrackCurve::SegmentCount() const {
  if (anchors_.size() < 2) return 0;
  return closed_ ? anchors_.size() : anchors_.size() - 1;
}

void TrackCurve::SetClosed(bool closed) {
  closed_ = closed;
  RefreshHandles();
}

void TrackCurve::AddAnchor(const glm::vec3& position) { InsertAnchor(anchors_.size(), position); }

void TrackCurve::InsertAnchor(size_t index, const glm::vec3& position) {
  // An index past the end is clamped and so appends, whereas RemoveAnchor ignores one and
  // MoveAnchor throws through at().
  index = std::min(index, anchors_.size());
  anchors_.insert(anchors_.begin() + static_cast<std::ptrdiff_t>(index),
                  Anchor{position, {}, {}, HandleMode::Automatic});
  RefreshHandles();
}

void TrackCurve::RemoveAnchor(size_t index) {
  if (index >= anchors_.size()) return;
  anchors_.erase(anchors_.begin() + static_cast<std::ptrdiff_t>(index));
  RefreshHandles();
}

void TrackCurve::MoveAnchor(size_t index, const glm::vec3& position) {
  anchors_.at(index).position = position;
  RefreshHandles();
}

// No refresh is needed here: neighbours derive their handles from this anchor's position, never
// from its handles.
void TrackCurve::SetHandles(size_t index, const glm::vec3& handleIn, const glm::vec3& handleOut) {
  Anchor& a = anchors_.at(index);
  a.handleIn = handleIn;
  a.handleOut = handleOut;
  a.mode = HandleMode::Free;
}

void TrackCurve::SetAutomatic(size_t index) {
  anchors_.at(index).mode = HandleMode::Automatic;
  RefreshHandles();
}

void TrackCurve::RefreshHandles() {
  const size_t n = anchors_.size();
  for (size_t i = 0; i < n; ++i) {
    Anchor& a = anchors_[i];
    if (a.mode != HandleMode::Automatic) continue;
    const bool hasPrev = closed_ ? n > 1 : i > 0;
    const bool hasNext = closed_ ? n > 1 : i + 1 < n;
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: with i = 0
    // and n = 4 it gives 3.
    const glm::vec3 toPrev = hasPrev ? anchors_[(i + n - 1) % n].position - a.position : glm::vec3(0.f);
    const glm::vec3 toNext = hasNext ? anchors_[(i + 1) % n].position - a.position : glm::vec3(0.f);
    const float prevLength = glm::length(toPrev);
    const float nextLength = glm::length(toNext);
    const glm::vec3 inward =
        prevLength > kTinyCurveLength ? -toPrev / prevLength : glm::vec3(0.f);  // direction of arrival
    const glm::vec3 outward = nextLength > kTinyCurveLength ? toNext / nextLength : glm::vec3(0.f);
    // The sum vanishes where the path doubles straight back, and then the outgoing direction is
    // used. At an open end one direction is zero, so the other decides alone.
    const glm::vec3 tangent = SafeNormalize(inward + outward, outward != glm::vec3(0.f) ? outward : inward);
    // For a circular arc turning by angle phi at the anchor, the best cubic handle is
    // chord / (3 cos^2(phi / 4)); on a straight line that is the usual third of the chord.
    float scale = 1.f / 3.f;
    // Four anchors on a unit circle turn by 90 degrees: scale is about 0.3905, and the chord of
    // 1.4142 gives handles of about 0.552. Even a full reversal gives c * c = 0.5, so the divisor
    // stays well above zero.
    if (prevLength > kTinyCurveLength && nextLength > kTinyCurveLength) {
      // Rounding can push the dot product just past 1, where acos would return NaN.
      const float phi = std::acos(std::clamp(glm::dot(inward, outward), -1.f, 1.f));
      const float c = std::cos(phi * 0.25f);
      scale = 1.f / (3.f * c * c);
    }
    a.handleIn = -tangent * (prevLength * scale);
    a.handleOut = tangent * (nextLength * scale);
  }
}

std::array<glm::vec3, 4> TrackCurve::SegmentControlPoints(size_t segment) const {
  // The modulo closes the loop: with four anchors, segment 3 runs from anchor 3 to anchor 0. At
  // least one anchor must exist.
  const Anchor& a = anchors_.at(segment % anchors_.size());
  const Anchor& b = anchors_.at((segment + 1) % anchors_.size());
  return {a.position, a.position + a.handleOut, b.position + b.handleIn, b.position};
}

glm::vec3 TrackCurve::Evaluate(size_t segment, float t) const {
  const auto p = SegmentControlPoints(segment);
  const float u = 1.f - t;
  return u * u * u * p[0] + 3.f * u * u * t * p[1] + 3.f * u * t * t * p[2] + t * t * t * p[3];
}

glm::vec3 TrackCurve::Derivative(size_t segment, float t) const {
  const auto p = SegmentControlPoints(segment);
  const float u = 1.f - t;
  return 3.f * u * u * (p[1] - p[0]) + 6.f * u * t * (p[2] - p[1]) + 3.f * t * t * (p[3] - p[2]);
}

}  // namespace Engine
