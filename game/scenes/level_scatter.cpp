/*
 * Dresses a track by trying candidate pieces one after another and keeping those that fit. The
 * Scatter constructor turns the centre line into a flat polyline and the car-failing turns into
 * flight wedges; Run then works from the start line's dressing out to the rows. Make gives a
 * candidate its position, size and random look, and Place tests it and records it in a grid that
 * later candidates are tested against. One random sequence feeds it all, so the order of calls
 * decides the result. A separate check walks every theme's tables for kinds that have neither a
 * model nor a builder.
 */
#include "game/scenes/level_scatter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "game/scenes/level_props.h"
#include "game/scenes/level_theme.h"

namespace TessarinFramework::Game::Scenes {

namespace {

constexpr float kMargin = 1.f;
// The band of near pieces beyond the clearance, and of far ones.
constexpr float kNearBand = 6.f;
// Measured from the clearance plus the piece's own radius, like the near band. Rows cuts it into
// three: 8 to 19.2, 19.2 to 33.6 and 33.6 to 48.
constexpr float kFarFrom = 8.f, kFarTo = 48.f;
// The sparse outer band that fills the view towards the horizon.
constexpr float kOuterFrom = 50.f, kOuterTo = 110.f;
// A failing car's flight: this far along the turn's direction, widening outwards.
constexpr float kFlightLength = 36.f;
// With the spread below, the wedge reaches 5 beyond the clearance where the car leaves the road
// and 5 + 36 * 0.6 = 26.6 beyond it at the far end.
constexpr float kFlightWidth = 5.f;
constexpr float kFlightSpread = 0.6f;
// The stretch of a turn the barriers reach beyond, at both ends.
constexpr float kBarrierOverrun = 6.f;

// A small generator of our own, so the scatter is the same wherever it runs.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // A SplitMix64 step: the state moves on by a fixed amount and the mixing works on a copy.
  // Unsigned arithmetic wraps by definition, so large values give the same numbers on every
  // platform.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) * (1.f / 16777216.f); }
  float Range(float from, float to) { return from + (to - from) * Unit(); }

 private:
  uint64_t state_;
};

// Weighted pick: a roll in [0, total) is walked down the table, taking off each weight passed.
// With weights 3, 2 and 1.5 a Unit of 0.5 rolls 3.25; the first entry leaves 0.25, which is below
// 2, so the second is taken. It draws one number even for an empty table.
const ThemeProp* PickProp(const std::vector<ThemeProp>& table, Random& random) {
  float total = 0.f;
  for (const ThemeProp& p : table) total += p.weight;
  float at = random.Unit() * total;
  for (const ThemeProp& p : table) {
    if (at < p.weight) return &p;
    at -= p.weight;
  }
  // Rounding can leave the roll just past the last weight; the last entry then takes it. An empty
  // table gives nullptr.
  return table.empty() ? nullptr : &table.back();
}

// Projects p onto the segment and clamps to its ends; a segment of no length counts as the point
// a. From (0,0) to (10,0), the point (13,4) gives t = 1.3, clamped to 1, and a distance of 5.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::length(p - (a + ab * t));
}

// Drops the height: the y of a flat point is the world's z, here and in the grid code.
glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

// The stretch of road a failing car leaves from: a point, the way it heads, the outside.
struct FlightStart {
  // heading and outside are unit vectors at right angles, so InFlight can read dot products with
  // them as distances.
  glm::vec2 origin, heading, outside;
};

// Used for one Run. It keeps references to the level, the centre line and the models, which must
// outlive it.
class Scatter {
 public:
  Scatter(const LevelFile& level, const Engine::SampledPath& centre, const ModelLibrary& models)
      : level_(level),
        centre_(centre),
        look_(LookOf(level.theme)),
        clear_(ScatterClearance(level.track)),
        library_(models),
        random_(static_cast<uint64_t>(static_cast<uint32_t>(level.scatterSeed)) * 0x100000001B3ull +
                static_cast<uint64_t>(level.theme ? static_cast<int>(*level.theme) + 1 : 0)) {
    const auto& points = centre.Points();
    // Every fifth sample is enough for the distance tests and keeps ClearOfRoad, which walks the
    // whole line for each candidate, cheaper.
    for (size_t i = 0; i < points.size(); i += 5) line_.push_back(Flat(points[i]));
    // Without this point the stretch between the last kept sample and the first would go untested
    // on a closed lap.
    if (centre.IsClosed() && !points.empty()) line_.push_back(Flat(points.front()));
    for (const LevelTurn& turn : level.turns) {
      if (turn.isIgnorePassageSpeed) continue;
      // A wedge every 3 along the turn, so that together they cover it. The side chosen below must
      // agree with the one in Barriers.
      for (float d = turn.from; d <= turn.to; d += 3.f) {
        const glm::vec2 heading = glm::normalize(Flat(centre.GetDirectionAtDistance(d)));
        const glm::vec2 right{heading.y, -heading.x};  // cross(up, forward) on the ground
        flights_.push_back({Flat(centre.GetPointAtDistance(d)), heading, turn.driftAngle > 0.f ? -right : right});
      }
    }
  }

  // Earlier steps claim ground that later ones are then refused, so this order is also the order
  // of priority. Swapping steps also changes the random numbers each one gets.
  std::vector<ScatterPiece> Run() {
    if (!level_.theme || centre_.Length() <= 0.f) return {};
    Barriers();
    StartLine();
    Lamps();
    Rows();
    return pieces_;
  }

 private:
  // side is 1 for the right of the driving direction and -1 for the left; offset runs from the
  // centre line to the piece's centre, so callers add the radius themselves. Pieces stand on y = 0
  // whatever the road's height.
  glm::vec3 Beside(float distance, float side, float offset) const {
    const glm::vec3 forward = centre_.GetDirectionAtDistance(distance);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), forward));
    glm::vec3 p = centre_.GetPointAtDistance(distance) + right * (side * offset);
    p.y = 0.f;
    return p;
  }
  // Yaw (degrees) that turns +Z towards the road from a point beside it.
  float FacingRoad(float distance, float side) const {
    const glm::vec3 forward = centre_.GetDirectionAtDistance(distance);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), forward));
    // atan2 takes x before z because yaw 0 faces +Z. On a road heading +Z, a piece on the right
    // looks towards -X and gets -90.
    const glm::vec3 towards = -right * side;
    return glm::degrees(std::atan2(towards.x, towards.z));
  }
  // The quarter turn taken off brings +X, not +Z, onto the road's direction: a road heading +Z
  // gives -90.
  float AlongRoad(float distance) const {
    const glm::vec3 forward = centre_.GetDirectionAtDistance(distance);
    // +X of the piece along the road.
    return glm::degrees(std::atan2(forward.x, forward.z)) - 90.f;
  }

  // The radius is part of the distance needed, so it is the footprint's edge that stays clear, not
  // just its centre.
  bool ClearOfRoad(glm::vec2 p, float radius) const {
    const float need = clear_ + radius;
    for (size_t i = 1; i < line_.size(); ++i)
      if (SegmentDistance(p, line_[i - 1], line_[i]) < need) return false;
    return true;
  }
  // The wedge is widened by the radius on every side. For a radius of 1, at 10 along the heading,
  // the blocked band runs from -1 to clear_ + 5 + 6 + 1 outwards.
  bool InFlight(glm::vec2 p, float radius) const {
    for (const FlightStart& f : flights_) {
      const glm::vec2 v = p - f.origin;
      const float along = glm::dot(v, f.heading);
      if (along < -radius || along > kFlightLength + radius) continue;
      const float out = glm::dot(v, f.outside);
      if (out > -radius && out < clear_ + kFlightWidth + along * kFlightSpread + radius) return true;
    }
    return false;
  }
  // z goes through uint32_t so that a negative cell does not spread its sign bits over the half
  // that holds x.
  int64_t CellKey(int x, int z) const { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
  static constexpr float kCell = 8.f;
  // A piece is listed only in the cell of its centre, so the search must reach as far as the
  // largest radius placed. For radius 1.5 against 4.2, 5.7 / 8 rounds up to 1 and the reach is 2,
  // a block of 5 by 5 cells. The extra cell also covers the 0.3 gap.
  bool Overlaps(glm::vec2 p, float radius) const {
    const int cx = static_cast<int>(std::floor(p.x / kCell)), cz = static_cast<int>(std::floor(p.y / kCell));
    const int reach = 1 + static_cast<int>(std::ceil((radius + maxRadius_) / kCell));
    for (int x = cx - reach; x <= cx + reach; ++x)
      for (int z = cz - reach; z <= cz + reach; ++z) {
        auto it = grid_.find(CellKey(x, z));
        if (it == grid_.end()) continue;
        for (size_t index : it->second) {
          const ScatterPiece& other = pieces_[index];
          if (glm::length(p - Flat(other.position)) < radius + other.radius + 0.3f) return true;
        }
      }
    return false;
  }
  // Adds the piece if it keeps to the rules; dressing may stand in a failing car's way.
  bool Place(ScatterPiece piece, bool dressing = false) {
    if (!Known(piece.kind)) return false;
    const glm::vec2 p = Flat(piece.position);
    // Tests come before any recording, so a refused piece leaves the grid as it was; only the
    // random numbers drawn for it are spent.
    if (!ClearOfRoad(p, piece.radius) || Overlaps(p, piece.radius)) return false;
    if (!dressing && InFlight(p, piece.radius)) return false;
    const int cx = static_cast<int>(std::floor(p.x / kCell)), cz = static_cast<int>(std::floor(p.y / kCell));
    // The index the piece is about to get, so this must come before the push_back. Indices stay
    // valid when pieces_ reallocates.
    grid_[CellKey(cx, cz)].push_back(pieces_.size());
    maxRadius_ = std::max(maxRadius_, piece.radius);
    pieces_.push_back(piece);
    return true;
  }
  // Takes three random numbers whatever the kind, even where the caller then overwrites yaw or
  // shade. Adding or dropping a draw shifts every later piece of every level.
  ScatterPiece Make(std::string_view kind, float distance, float side, float offset, float scale) {
    ScatterPiece piece;
    piece.kind = kind;
    piece.distance = distance;
    piece.position = Beside(distance, side, offset);
    piece.scale = scale;
    piece.radius = RadiusOf(kind) * scale;
    piece.variant = static_cast<int>(random_.Next() % 4);
    piece.shade = random_.Range(0.88f, 1.08f);
    piece.yaw = random_.Range(0.f, 360.f);
    return piece;
  }
  // An unknown kind counts as radius 1 just to let the sums go on; Place turns it down.
  float RadiusOf(std::string_view kind) {
    const PropModel* model = library_.Find(kind);
    return model ? model->radius : 1.f;
  }
  bool Known(std::string_view kind) { return library_.Find(kind) != nullptr; }

  void Barriers() {
    for (const LevelTurn& turn : level_.turns) {
      if (turn.isIgnorePassageSpeed) continue;
      const float side = turn.driftAngle > 0.f ? -1.f : 1.f;
      const float barrierRadius = RadiusOf(kBarrierKind);
      const float offset = clear_ + barrierRadius + 0.1f;
      float first = -1.f, last = -1.f;
      // The step is one rail's length. With a footprint of 1.8, neighbours need 1.8 + 1.8 + 0.3 =
      // 3.9, just under the 4 between them. A turn from 100 to 120 tries nine rails, from 94 to
      // 126.
      for (float d = turn.from - kBarrierOverrun; d <= turn.to + kBarrierOverrun; d += kBarrierLength) {
        ScatterPiece piece = Make(kBarrierKind, d, side, offset, 1.f);
        piece.yaw = AlongRoad(d);
        piece.shade = 1.f;
        // A refused rail leaves a gap, and the run goes on after it.
        if (!Place(piece, true)) continue;
        if (first < 0.f) first = d;
        last = d;
      }
      if (first < 0.f) continue;
      for (float d : {first - kBarrierLength, last + kBarrierLength}) {
        ScatterPiece stack = Make(kTyreStackKind, d, side, clear_ + RadiusOf(kTyreStackKind) + 0.3f, 1.f);
        Place(stack, true);
      }
    }
  }

  void StartLine() {
    const float start = level_.startLine.distance;
    // The grandstand on whichever side has room, facing the road just past the line.
    for (float side : {1.f, -1.f}) {
      // The right side is tried first; if neither side has room there is no grandstand.
      ScatterPiece stand = Make(kGrandstandKind, start + 24.f, side, clear_ + RadiusOf(kGrandstandKind) + 0.5f, 1.f);
      stand.yaw = FacingRoad(start + 24.f, side);
      stand.shade = 1.f;
      if (Place(stand)) break;
    }
    // With the line at 100 the pairs stand at 86, 92, 98, 104 and 110. Flags come after the
    // grandstand, so one that would touch it is left out.
    for (float d = start - 14.f; d <= start + 10.f; d += 6.f)
      for (float side : {-1.f, 1.f}) {
        ScatterPiece flag = Make(kFlagKind, d, side, clear_ + RadiusOf(kFlagKind) + 0.2f, 1.f);
        flag.shade = 1.f;
        Place(flag);
      }
  }

  void Lamps() {
    // Zero means a theme without lamps, and would also keep the loop below from ever advancing.
    if (look_.lampSpacing <= 0.f) return;
    float side = 1.f;
    // Posts alternate sides: a spacing of 24 puts them at 12, 36 and 60, so those on one side are
    // 48 apart.
    for (float d = look_.lampSpacing * 0.5f; d < centre_.Length(); d += look_.lampSpacing, side = -side) {
      ScatterPiece lamp = Make(kLampPostKind, d, side, clear_ + RadiusOf(kLampPostKind) + 0.1f, 1.f);
      lamp.yaw = FacingRoad(d, side);
      lamp.shade = 1.f;
      Place(lamp);
    }
  }

  void Row(const std::vector<ThemeProp>& table, float d, float side, float from, float to, float grow) {
    const ThemeProp* prop = PickProp(table, random_);
    if (!prop) return;
    const float scale = random_.Range(prop->minScale, prop->maxScale) * grow;
    // Shifts of up to 0.4 of the spacing either way break up the grid, while neighbouring steps
    // keep their order.
    const float along = d + random_.Range(-0.4f, 0.4f) * look_.spacing;
    // Made at offset 0 first, since the real offset needs the radius, which depends on the kind
    // and its scale.
    ScatterPiece piece = Make(prop->kind, along, side, 0.f, scale);
    const float offset = clear_ + piece.radius + random_.Range(from, to);
    piece.position = Beside(along, side, offset);
    // Kinds with a front look at the road, give or take 8 degrees; the others keep their random
    // yaw. A new kind with a front has to be named here.
    if (prop->kind == "house" || prop->kind == "shop" || prop->kind == "tower" || prop->kind == "Bench")
      piece.yaw = FacingRoad(along, side) + random_.Range(-8.f, 8.f);
    Place(piece);
  }

  // Each step tries five pieces a side, and a sixth, enlarged one in the outer band on every other
  // step. Near pieces go first and so get the ground. A refused piece is not tried again, which
  // thins the rows where space is tight.
  void Rows() {
    int row = 0;
    for (float d = look_.spacing * 0.5f; d < centre_.Length(); d += look_.spacing, ++row)
      for (float side : {-1.f, 1.f}) {
        Row(look_.nearProps, d, side, 0.f, kNearBand * 0.5f, 1.f);
        Row(look_.nearProps, d, side, kNearBand * 0.5f, kNearBand, 1.f);
        Row(look_.farProps, d, side, kFarFrom, kFarTo * 0.4f, 1.f);
        Row(look_.farProps, d, side, kFarTo * 0.4f, kFarTo * 0.7f, 1.f);
        Row(look_.farProps, d, side, kFarTo * 0.7f, kFarTo, 1.f);
        if (row % 2 == 0) Row(look_.farProps, d, side, kOuterFrom, kOuterTo, 1.3f);
      }
  }

  const LevelFile& level_;
  const Engine::SampledPath& centre_;
  const ThemeLook& look_;
  float clear_;
  PropLibrary library_;
  Random random_;
  std::vector<glm::vec2> line_;
  std::vector<FlightStart> flights_;
  std::vector<ScatterPiece> pieces_;
  // Cell key to indices into pieces_.
  std::unordered_map<int64_t, std::vector<size_t>> grid_;
  // Must grow with each piece placed, or Overlaps would search too few cells.
  float maxRadius_ = 0.f;
};

}  // namespace

// A negative kerb width counts as none. A road 8 wide with kerbs of 0.5 gives 4 + 0.5 + 1 = 5.5.
float ScatterClearance(const LevelTrack& track) {
  return track.width * 0.5f + std::max(0.f, track.kerbWidth) + kMargin;
}

// The pieces outlive the Scatter: their kind names view constants and the theme tables, which last
// as long as the program.
std::vector<ScatterPiece> ScatterScenery(const LevelFile& level, const Engine::SampledPath& centre,
                                         const ModelLibrary& models) {
  return Scatter(level, centre, models).Run();
}

std::vector<std::string> MissingSceneryModels(const ModelLibrary& models, const std::filesystem::path& propsDir) {
  // Each kind with the themes that place it, in the order the themes are listed.
  std::map<std::string_view, std::vector<std::string_view>> users;
  for (size_t t = 0; t < std::size(kLevelThemeNames); ++t) {
    const ThemeLook& look = LookOf(static_cast<LevelTheme>(t));
    std::vector<std::string_view> kinds = {kBarrierKind, kTyreStackKind, kGrandstandKind, kFlagKind, kGantryKind};
    if (look.lampSpacing > 0.f) kinds.push_back(kLampPostKind);
    for (const std::vector<ThemeProp>* table : {&look.nearProps, &look.farProps})
      for (const ThemeProp& prop : *table) kinds.push_back(prop.kind);
    for (std::string_view kind : kinds) {
      std::vector<std::string_view>& themes = users[kind];
      // A theme's kinds are handled together, so looking at the last name is enough to list it
      // once for a kind in both tables, such as "rock".
      if (themes.empty() || themes.back() != look.name) themes.push_back(look.name);
    }
  }
  const PropLibrary library(models);
  std::vector<std::string> problems;
  for (const auto& [kind, themes] : users) {
    const std::filesystem::path file = propsDir / (std::string(kind) + ".glb");
    std::error_code error;
    // The error_code form does not throw; if the check itself fails, the file counts as absent.
    if (library.Knows(kind) || std::filesystem::exists(file, error)) continue;
    std::string names;
    // Three names join as "meadow, desert and snow", two as "meadow and desert".
    for (size_t i = 0; i < themes.size(); ++i)
      names += (i == 0 ? "" : i + 1 == themes.size() ? " and " : ", ") + std::string(themes[i]);
    problems.push_back(file.string() + ": missing; the scenery of the " + names +
                       (themes.size() == 1 ? " theme" : " themes") + " is made of it");
  }
  return problems;
}

}  // namespace TessarinFramework::Game::Scenes
