/*
 * Maps bounds to grid cells and groups the items by hashed cell in one flat array. Insert only
 * queues an entry per covered cell; Build must follow before the sorted table reflects them. An
 * item spanning several cells appears once in each, so a reader may meet it repeatedly.
 */
#include "engine/physics/spatial_hash.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr int kCellLimit = (1 << 20) - 1;

int CellCoordinate(float world, float inverseCellSize) {
  const float cell = std::floor(world * inverseCellSize);
  if (!(cell > -kCellLimit)) return -kCellLimit;  // also catches NaN
  if (cell > kCellLimit) return kCellLimit;
  return static_cast<int>(cell);
}
}  // namespace

void SpatialHash::SetCellSize(float cellSize) {
  cellSize_ = std::max(cellSize, 1e-3f);
  inverseCellSize_ = 1.f / cellSize_;
}

CellRange SpatialHash::CellsOf(const Aabb& b) const {
  CellRange r;
  for (int k = 0; k < 3; ++k) {
    r.min[k] = CellCoordinate(b.min[k], inverseCellSize_);
    // Inverted bounds still cover one cell per axis.
    r.max[k] = std::max(r.min[k], CellCoordinate(b.max[k], inverseCellSize_));
  }
  return r;
}

uint64_t SpatialHash::Key(const glm::ivec3& cell) {
  // The shift makes coordinates positive: the limits -1048575 and 1048575 become 1 and 2097151,
  // which fits 21 bits.
  auto part = [](int v) { return static_cast<uint64_t>(v + kCellLimit + 1) & 0x1FFFFFULL; };
  return part(cell.x) | (part(cell.y) << 21) | (part(cell.z) << 42);
}

void SpatialHash::Insert(uint32_t item, const CellRange& cells) {
  for (int z = cells.min.z; z <= cells.max.z; ++z)
    for (int y = cells.min.y; y <= cells.max.y; ++y)
      for (int x = cells.min.x; x <= cells.max.x; ++x) pending_.push_back({Key({x, y, z}), item});
}

void SpatialHash::Build() {
  int bits = 4;
  while ((size_t{1} << bits) < pending_.size() * 2 && bits < 30) ++bits;
  shift_ = 64 - bits;
  const size_t buckets = size_t{1} << bits;
  bucketStart_.assign(buckets + 1, 0);
  // Counts go one slot further on, so the running sum turns 2, 0, 3 into starts 0, 2, 2, 5.
  for (const Entry& e : pending_) ++bucketStart_[Bucket(e.key) + 1];
  for (size_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  sorted_.resize(pending_.size());
  // Counting sort, stable: entries of a bucket keep their insertion order.
  std::vector<uint32_t>& next = scratch_;
  // The copy advances while placing entries; bucketStart_ must stay intact.
  next.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (const Entry& e : pending_) sorted_[next[Bucket(e.key)]++] = e;
}

}  // namespace Engine
