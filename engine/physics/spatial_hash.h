#pragma once
// SpatialHash: the broad phase. Items are inserted into every grid cell their bounds touch;
// cells are hashed into buckets laid out by a counting sort, so rebuilding costs time
// linear in the number of entries and no allocation once the buffers have grown.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/shapes.h"

namespace Engine {

// The inclusive range of grid cells an Aabb touches.
struct CellRange {
  glm::ivec3 min{0};
  glm::ivec3 max{0};

  // Number of cells in the range.
  int64_t Count() const {
    const glm::i64vec3 size = glm::i64vec3(max - min) + glm::i64vec3(1);
    return size.x * size.y * size.z;
  }
};

class SpatialHash {
 public:
  // A grid of cubes with edges of cellSize world units. = 4
  explicit SpatialHash(float cellSize = 4.f) { SetCellSize(cellSize); }

  // Edge length of a cell; takes effect for ranges computed afterwards.
  void SetCellSize(float cellSize);
  float CellSize() const { return cellSize_; }
  // The cells touched by bounds (clamped to about a million cells from the origin per axis).
  CellRange CellsOf(const Aabb& bounds) const;

  // Forgets every entry.
  void Clear() { pending_.clear(); }
  // Adds item to every cell of the range (visible after Build).
  void Insert(uint32_t item, const CellRange& cells);
  // Sorts the inserted entries into their buckets.
  void Build();
  // Calls visit(item) for every item inserted into that cell, in insertion order.
  template <class F>
  void ForEachInCell(const glm::ivec3& cell, F&& visit) const {
    if (sorted_.empty()) return;
    const uint64_t key = Key(cell);
    const uint64_t bucket = Bucket(key);
    for (uint32_t i = bucketStart_[bucket], end = bucketStart_[bucket + 1]; i < end; ++i)
      if (sorted_[i].key == key) visit(sorted_[i].item);
  }
  // Number of (cell, item) entries after the last Build.
  size_t EntryCount() const { return sorted_.size(); }

 private:
  struct Entry {
    uint64_t key;
    uint32_t item;
  };
  static uint64_t Key(const glm::ivec3& cell);
  uint64_t Bucket(uint64_t key) const { return (key * 0x9E3779B97F4A7C15ULL) >> shift_; }

  float cellSize_ = 4.f;
  float inverseCellSize_ = 0.25f;
  std::vector<Entry> pending_;
  std::vector<Entry> sorted_;
  std::vector<uint32_t> bucketStart_;
  std::vector<uint32_t> scratch_;
  int shift_ = 60;
};

}  // namespace Engine
