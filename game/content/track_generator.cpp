#include "game/content/track_generator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/content/level_check.h"
#include "game/content/portable_math.h"

namespace TessarinFramework::Game::Content {

using Scenes::LevelArrowZone;
using Scenes::LevelCar;
using Scenes::LevelFile;
using Scenes::LevelScenery;
using Scenes::LevelTurn;

namespace {

// ---- Sizes -------------------------------------------------------------------------------------

constexpr double kRoadWidth = 12.0;
// A stretch of the centre line bending tighter than this radius is a turn.
constexpr double kTurnRadius = 55.0;
// Turns closer than this (with the same direction) are one turn.
constexpr double kTurnMergeGap = 24.0;
constexpr double kTurnPadding = 3.0;
constexpr double kShortestTurn = 14.0;
// A turn bending further than this (degrees) is split: a turn's box is straight.
constexpr double kLongestTurnBend = 90.0;
// Parts of the road farther apart than this along the track keep at least kClearance apart.
constexpr double kClearance = 2.2 * kRoadWidth;
constexpr double kClearanceAlong = 6.0 * kRoadWidth;
// The shortest arrow zone worth showing: about a brake from full speed to the passage speed.
constexpr double kShortestArrowZone = 14.0;
constexpr int kTries = 64;

double Round(double value, double step) { return std::floor(value / step + 0.5) * step; }

struct Vec2 {
  double x = 0, z = 0;
};
Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.z + b.z}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.z - b.z}; }
Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.z * s}; }
double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.z * b.z; }
double Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
// Positive when b lies to the right of a (seen from above, +X right of +Z): the sign the
// level format gives right-hand turns.
double Cross(Vec2 a, Vec2 b) { return a.z * b.x - a.x * b.z; }

// ---- The centre line ---------------------------------------------------------------------------

// The closed curve the game draws through the anchors (automatic handles, as the engine's
// track curve makes them), in doubles and portable maths, sampled finely.
class CentreLine {
 public:
  explicit CentreLine(const std::vector<Vec2>& anchors) {
    const size_t n = anchors.size();
    std::vector<Vec2> in(n), out(n);
    for (size_t i = 0; i < n; ++i) {
      const Vec2 toPrev = anchors[(i + n - 1) % n] - anchors[i], toNext = anchors[(i + 1) % n] - anchors[i];
      const double prevLength = Length(toPrev), nextLength = Length(toNext);
      const Vec2 inward = toPrev * (-1.0 / prevLength), outward = toNext * (1.0 / nextLength);
      Vec2 tangent = inward + outward;
      const double tangentLength = Length(tangent);
      tangent = tangentLength > 1e-9 ? tangent * (1.0 / tangentLength) : outward;
      // The handle of a circular arc turning by phi: chord / (3 cos^2(phi / 4)); cos(phi / 4)
      // from cos(phi) by two half-angle steps.
      const double cosPhi = std::clamp(Dot(inward, outward), -1.0, 1.0);
      const double cosHalf = std::sqrt((1.0 + cosPhi) * 0.5);
      const double cosQuarterSquared = (1.0 + cosHalf) * 0.5;
      const double scale = 1.0 / (3.0 * cosQuarterSquared);
      in[i] = tangent * (-prevLength * scale);
      out[i] = tangent * (nextLength * scale);
    }
    for (size_t i = 0; i < n; ++i) {
      const Vec2 p0 = anchors[i], p1 = anchors[i] + out[i], p2 = anchors[(i + 1) % n] + in[(i + 1) % n],
                 p3 = anchors[(i + 1) % n];
      const int pieces = std::max(8, static_cast<int>(Length(p3 - p0) * 2.0));
      for (int k = 0; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces, u = 1.0 - t;
        points_.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
      }
    }
    distances_.push_back(0.0);
    for (size_t i = 1; i <= points_.size(); ++i)
      distances_.push_back(distances_.back() + Length(points_[i % points_.size()] - points_[i - 1]));
  }

  double Lap() const { return distances_.back(); }

  Vec2 PointAt(double s) const {
    s -= Lap() * std::floor(s / Lap());
    const size_t i =
        static_cast<size_t>(std::upper_bound(distances_.begin(), distances_.end(), s) - distances_.begin());
    const size_t a = std::min(i, distances_.size() - 1) - 1;
    const double span = distances_[a + 1] - distances_[a];
    const double t = span > 0 ? (s - distances_[a]) / span : 0.0;
    const Vec2 p = points_[a], q = points_[(a + 1) % points_.size()];
    return p + (q - p) * t;
  }
  Vec2 DirectionAt(double s) const {
    const Vec2 d = PointAt(s + 0.5) - PointAt(s - 0.5);
    return d * (1.0 / Length(d));
  }
  // Signed curvature (1 / radius; positive bending right) over a short window.
  double CurvatureAt(double s) const {
    constexpr double h = 5.0;
    return Cross(DirectionAt(s - h), DirectionAt(s + h)) / (2.0 * h);
  }
  // Distance along the line of the sample closest to a point.
  double ClosestDistance(Vec2 p) const {
    double best = 1e300, at = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
      const double d = Dot(points_[i] - p, points_[i] - p);
      if (d < best) best = d, at = distances_[i];
    }
    return at;
  }
  double DistanceTo(Vec2 p) const { return Length(PointAt(ClosestDistance(p)) - p); }

 private:
  std::vector<Vec2> points_;
  std::vector<double> distances_;
};

// True when no two parts of the road far apart along the track come near each other.
bool KeepsClear(const CentreLine& line) {
  const double lap = line.Lap(), step = 2.0;
  std::vector<Vec2> samples;
  for (double s = 0; s < lap; s += step) samples.push_back(line.PointAt(s));
  for (size_t i = 0; i < samples.size(); ++i)
    for (size_t j = i + 1; j < samples.size(); ++j) {
      const double along = std::min(double(j - i), double(samples.size() - (j - i))) * step;
      if (along > kClearanceAlong && Length(samples[i] - samples[j]) < kClearance) return false;
    }
  return true;
}

// ---- The shape ---------------------------------------------------------------------------------

// Corners at sorted angles around the origin, each at its own radius: a simple polygon.
std::vector<Vec2> Polygon(PortableRandom& random, const TrackParams& params) {
  const int n = params.turns;
  const double stretch = random.Between(1.0, 1.6), spin = random.Between(0.0, 2.0 * kPi);
  std::vector<Vec2> corners;
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * kPi * (i + random.Between(-0.3, 0.3)) / n + spin;
    // Now and then a corner drawn in towards the middle makes an S-bend.
    const double radius = random.Unit() < 0.2 ? random.Between(0.45, 0.6) : random.Between(0.75, 1.0);
    corners.push_back({PortableCos(angle) * radius * stretch, PortableSin(angle) * radius});
  }
  return corners;
}

// Three anchors round each corner (its start, a point towards the corner, its end) and a
// few along each straight; sharper corners cut less of their edges.
std::vector<Vec2> RoundedAnchors(const std::vector<Vec2>& corners, double sharpness, double spacing) {
  const size_t n = corners.size();
  const double cut = 0.42 - 0.3 * sharpness, pull = 0.35 + 0.35 * sharpness;
  std::vector<Vec2> anchors;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 prev = corners[(i + n - 1) % n], corner = corners[i], next = corners[(i + 1) % n];
    const Vec2 start = corner + (prev - corner) * cut, end = corner + (next - corner) * cut;
    const Vec2 middle = (start + end) * 0.5 + (corner - (start + end) * 0.5) * pull;
    anchors.push_back(start);
    anchors.push_back(middle);
    anchors.push_back(end);
    // The straight to the next corner's start.
    const Vec2 nextStart = next + (corner - next) * cut;
    const int between = static_cast<int>(Length(nextStart - end) / spacing);
    for (int k = 1; k <= between; ++k) anchors.push_back(end + (nextStart - end) * (double(k) / (between + 1)));
  }
  return anchors;
}

// ---- Turns ------------------------------------------------------------------------------------

struct Stretch {
  double from = 0, to = 0;
  int sign = 0;
  double peak = 0;  // the largest curvature in it
};

// The stretches bending tighter than kTurnRadius, merged, padded, split where they bend far,
// with `from` in [0, lap) and none crossing the lap's end when the line starts on a straight.
std::vector<Stretch> FindTurns(const CentreLine& line) {
  const double lap = line.Lap(), step = 1.0, threshold = 1.0 / kTurnRadius;
  std::vector<Stretch> runs;
  for (double s = 0; s < lap; s += step) {
    const double k = line.CurvatureAt(s);
    const int sign = std::abs(k) >= threshold ? (k > 0 ? 1 : -1) : 0;
    if (sign == 0) continue;
    if (!runs.empty() && runs.back().sign == sign && s - runs.back().to <= kTurnMergeGap) {
      runs.back().to = s;
      runs.back().peak = std::max(runs.back().peak, std::abs(k));
    } else {
      runs.push_back({s, s, sign, std::abs(k)});
    }
  }
  // A run through the lap's end is one run.
  if (runs.size() > 1 && runs.front().sign == runs.back().sign &&
      runs.front().from + lap - runs.back().to <= kTurnMergeGap) {
    runs.front().from = runs.back().from - lap;
    runs.front().peak = std::max(runs.front().peak, runs.back().peak);
    runs.pop_back();
  }
  std::vector<Stretch> turns;
  for (Stretch run : runs) {
    run.from -= kTurnPadding;
    run.to += kTurnPadding;
    if (run.to - run.from < kShortestTurn) {
      const double grow = (kShortestTurn - (run.to - run.from)) * 0.5;
      run.from -= grow;
      run.to += grow;
    }
    // The bend of the stretch, in degrees, from its curvature.
    double bend = 0;
    for (double s = run.from; s < run.to; s += step) bend += std::abs(line.CurvatureAt(s)) * step;
    bend *= 180.0 / kPi;
    const int parts = std::max(1, static_cast<int>(std::ceil(bend / kLongestTurnBend)));
    const double length = (run.to - run.from) / parts;
    for (int p = 0; p < parts; ++p)
      turns.push_back({run.from + p * length, run.from + (p + 1) * length, run.sign, run.peak});
  }
  return turns;
}

// ---- Decisions with room to spare ------------------------------------------------------------

// The level check measures a turn's shape in the engine's float maths, whose sine and arc
// cosine round differently from build to build. A try is kept only when every such measure
// of it lies well inside the check's limits as measured here in portable maths, so the
// check's verdict cannot depend on the build; the margins are far wider than the two
// measures ever differ (hundredths of a degree).
//
// The check refuses a turn whose road bends more than 80 degrees from the line between its
// ends: kept here below 76.
constexpr double kCosOfBendFromChord = 0.24192189559966773;  // cos(76 degrees)
// It refuses a drift against the road's bend once the bend reaches 10 degrees: kept here
// only when the bend is below 6 degrees, or agrees with the drift and is at least 6 degrees
// and well short of a half turn, where the bend's sign flips.
constexpr double kCosOfSmallBend = 0.99452189536827329;     // cos(6 degrees)
constexpr double kSinOfSmallBend = 0.10452846326765347;     // sin(6 degrees)
constexpr double kCosOfLargestBend = -0.93969262078590838;  // cos(160 degrees)

bool TurnShapeIsClear(const CentreLine& line, double from, double to, int sign) {
  const Vec2 chord = line.PointAt(to) - line.PointAt(from);
  if (Length(chord) < 2.0) return false;
  const Vec2 along = chord * (1.0 / Length(chord));
  for (double d = from; d <= to; d += 0.25)
    if (Dot(line.DirectionAt(d), along) < kCosOfBendFromChord) return false;
  const Vec2 first = line.DirectionAt(from), last = line.DirectionAt(to);
  const double cosBend = Dot(first, last), sinBend = Cross(first, last);
  if (cosBend >= kCosOfSmallBend) return true;
  return cosBend > kCosOfLargestBend && sinBend * sign >= kSinOfSmallBend;
}

// The middle of the longest straight between turns, along the line; -1 without turns.
double StartOfLongestStraight(const std::vector<Stretch>& turns, double lap) {
  if (turns.empty()) return 0;
  double best = -1, at = 0;
  for (size_t i = 0; i < turns.size(); ++i) {
    const double end = turns[i].to, next = turns[(i + 1) % turns.size()].from + (i + 1 == turns.size() ? lap : 0);
    if (next - end > best) best = next - end, at = end;
  }
  return at;
}

// ---- Themes ------------------------------------------------------------------------------------

struct Piece {
  Scenes::LevelSceneryKind kind;
  glm::vec4 color;
  double weight;
};
struct Theme {
  std::string_view name;
  glm::vec4 ground, fog, road;
  float fogEnd;
  std::vector<Piece> pieces;
};

const std::vector<Theme>& Themes() {
  using K = Scenes::LevelSceneryKind;
  static const std::vector<Theme> themes = {
      {"meadow",
       {0.36f, 0.62f, 0.3f, 1},
       {0.75f, 0.85f, 0.95f, 1},
       {0.32f, 0.33f, 0.36f, 1},
       320,
       {{K::Tree, {0.6f, 0.6f, 0.6f, 1}, 0.75},
        {K::Rock, {0.5f, 0.5f, 0.48f, 1}, 0.15},
        {K::Box, {0.8f, 0.8f, 0.75f, 1}, 0.05},
        {K::Cone, {0.6f, 0.6f, 0.6f, 1}, 0.05}}},
      {"desert",
       {0.86f, 0.7f, 0.46f, 1},
       {0.96f, 0.86f, 0.7f, 1},
       {0.38f, 0.33f, 0.3f, 1},
       300,
       {{K::Rock, {0.85f, 0.62f, 0.4f, 1}, 0.35},
        {K::Rock, {0.66f, 0.42f, 0.28f, 1}, 0.3},
        {K::Tree, {0.6f, 0.6f, 0.6f, 1}, 0.15},
        {K::Box, {0.72f, 0.5f, 0.3f, 1}, 0.1},
        {K::Cone, {1, 0.45f, 0.05f, 1}, 0.1}}},
      {"dusk",
       {0.36f, 0.5f, 0.3f, 1},
       {0.98f, 0.74f, 0.58f, 1},
       {0.27f, 0.27f, 0.31f, 1},
       320,
       {{K::Tree, {0.6f, 0.6f, 0.6f, 1}, 0.55},
        {K::Box, {0.9f, 0.9f, 0.92f, 1}, 0.15},
        {K::Box, {0.2f, 0.35f, 0.75f, 1}, 0.1},
        {K::Rock, {0.45f, 0.42f, 0.4f, 1}, 0.1},
        {K::Cone, {1, 0.45f, 0.05f, 1}, 0.1}}},
      {"snow",
       {0.9f, 0.93f, 0.97f, 1},
       {0.84f, 0.88f, 0.95f, 1},
       {0.3f, 0.32f, 0.36f, 1},
       260,
       {{K::Tree, {0.6f, 0.6f, 0.6f, 1}, 0.6},
        {K::Rock, {0.55f, 0.57f, 0.62f, 1}, 0.2},
        {K::Rock, {0.45f, 0.47f, 0.52f, 1}, 0.1},
        {K::Cone, {1, 0.4f, 0.05f, 1}, 0.1}}},
      // Boxes as the town's blocks, among its trees.
      {"town",
       {0.42f, 0.58f, 0.34f, 1},
       {0.84f, 0.88f, 0.94f, 1},
       {0.3f, 0.31f, 0.34f, 1},
       300,
       {{K::Box, {0.86f, 0.8f, 0.7f, 1}, 0.3},
        {K::Box, {0.72f, 0.36f, 0.3f, 1}, 0.2},
        {K::Tree, {0.6f, 0.6f, 0.6f, 1}, 0.35},
        {K::Cone, {1, 0.45f, 0.05f, 1}, 0.15}}},
  };
  return themes;
}

const Theme* FindTheme(std::string_view name) {
  for (const Theme& theme : Themes())
    if (theme.name == name) return &theme;
  return nullptr;
}

// ---- The level ---------------------------------------------------------------------------------

std::vector<float> Flat(Vec2 p) { return {static_cast<float>(Round(p.x, 0.01)), static_cast<float>(Round(p.z, 0.01))}; }
std::vector<float> Raised(Vec2 p, double y) {
  return {static_cast<float>(Round(p.x, 0.01)), static_cast<float>(Round(y, 0.01)),
          static_cast<float>(Round(p.z, 0.01))};
}

std::vector<LevelCar> Cars(const TrackParams& params) {
  const Scenes::LevelCarEffect smoke{{0.f, 0.2f, -1.2f}, {1.f, 1.f, 1.f, 0.8f}};
  const Scenes::LevelCarEffect glow{{0.f, 0.6f, 0.f}, {1.f, 0.45f, 0.1f, 0.9f}};
  LevelCar player{"PlayerCar", Scenes::LevelDriver::Player, 0,           std::nullopt, 0.f,
                  true,        {0.95f, 0.75f, 0.1f, 1.f},   "hatchback", 10.f,         {smoke},
                  {glow}};
  LevelCar first{"EnemyCar1",
                 Scenes::LevelDriver::Computer,
                 1,
                 params.aiIds[0],
                 -4.f,
                 true,
                 {0.85f, 0.15f, 0.12f, 1.f},
                 "sports",
                 10.f,
                 {smoke},
                 {glow}};
  LevelCar second{"EnemyCar2",
                  Scenes::LevelDriver::Computer,
                  2,
                  params.aiIds[1],
                  4.f,
                  false,
                  {0.15f, 0.35f, 0.9f, 1.f},
                  "pickup",
                  10.f,
                  {smoke},
                  {}};
  return {player, first, second};
}

std::vector<LevelScenery> Scenery(PortableRandom& random, const CentreLine& line, const Theme& theme) {
  double total = 0;
  for (const Piece& piece : theme.pieces) total += piece.weight;
  std::vector<LevelScenery> scenery;
  const int count = static_cast<int>(line.Lap() / 14.0);
  for (int i = 0; i < count; ++i) {
    const double s = random.Between(0, line.Lap()), side = random.Unit() < 0.5 ? -1.0 : 1.0;
    const double offset = kRoadWidth * 0.5 + random.Between(5.0, 30.0);
    const Vec2 d = line.DirectionAt(s);
    const Vec2 p = line.PointAt(s) + Vec2{d.z, -d.x} * (side * offset);
    double pick = random.Unit() * total;
    const Piece* piece = &theme.pieces.back();
    for (const Piece& candidate : theme.pieces)
      if ((pick -= candidate.weight) < 0) {
        piece = &candidate;
        break;
      }
    const double scale = Round(random.Between(0.8, 1.6), 0.1), yaw = Round(random.Between(-180, 180), 1);
    // Pieces stay off every part of the road, also where it comes back near.
    if (line.DistanceTo(p) < kRoadWidth * 0.5 + 4.0) continue;
    LevelScenery entry;
    entry.kind = std::string(Scenes::kLevelSceneryKindNames[static_cast<size_t>(piece->kind)]);
    entry.position = Flat(p);
    entry.yaw = static_cast<float>(yaw);
    entry.scale = static_cast<float>(scale);
    entry.color = piece->color;
    scenery.push_back(std::move(entry));
  }
  return scenery;
}

// The level's look: the theme of the same name (the generator's themes are the level format's).
void SetTheme(LevelFile& level, std::string_view name) {
  for (size_t i = 0; i < std::size(Scenes::kLevelThemeNames); ++i)
    if (Scenes::kLevelThemeNames[i] == name) level.theme = static_cast<Scenes::LevelTheme>(i);
}

}  // namespace

std::string CheckTrackParams(const TrackParams& params) {
  if (!FindTheme(params.theme)) {
    std::string names;
    for (std::string_view name : kTrackThemes) names += (names.empty() ? "" : ", ") + std::string(name);
    return "--theme: expected one of " + names + ", got '" + params.theme + "'";
  }
  if (!(params.length >= 200.f && params.length <= 5000.f)) return "--length: expected 200 to 5000";
  if (params.turns < 3 || params.turns > 16) return "--turns: expected 3 to 16";
  if (!(params.sharpness >= 0.f && params.sharpness <= 1.f)) return "--sharpness: expected 0 to 1";
  if (!(params.arrowLength >= kShortestArrowZone && params.arrowLength <= 200.f))
    return "arrow zones: expected a length from 14 to 200";
  return {};
}

std::vector<LevelArrowZone> ArrowZonesFor(const std::vector<LevelTurn>& turns, float lap, float length) {
  std::vector<LevelArrowZone> zones;
  for (size_t i = 0; i < turns.size(); ++i) {
    const double end = turns[i].from - 1.0;
    // Room back to the turn before (or to the lap's start for the first turn).
    const double room = i == 0 ? std::max(0.5, turns.back().to - double(lap) + 1.0) : turns[i - 1].to + 1.0;
    const double from = std::max(end - length, room);
    if (end - from < kShortestArrowZone) continue;
    LevelArrowZone zone;
    zone.from = static_cast<float>(Round(from, 0.1));
    zone.to = static_cast<float>(Round(end, 0.1));
    zones.push_back(zone);
  }
  return zones;
}

LevelFile GenerateTrack(const TrackParams& params) {
  if (const std::string problem = CheckTrackParams(params); !problem.empty()) throw std::runtime_error(problem);
  const Theme& theme = *FindTheme(params.theme);
  PortableRandom random(params.seed * 0x2545F4914F6CDD1Dull + 0x1234567ull);
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // The shape at about its size, then scaled to the lap asked for.
    std::vector<Vec2> corners = Polygon(random, params);
    const double guess = params.length / (2.0 * kPi * 0.8);
    for (Vec2& c : corners) c = c * guess;
    std::vector<Vec2> anchors = RoundedAnchors(corners, params.sharpness, 35.0);
    const double scale = params.length / CentreLine(anchors).Lap();
    for (Vec2& a : anchors) a = {Round(a.x * scale, 0.01), Round(a.z * scale, 0.01)};
    CentreLine line(anchors);
    if (!KeepsClear(line)) continue;
    std::vector<Stretch> turns = FindTurns(line);
    if (turns.size() < 2) continue;
    // The lap starts just after a turn, so the grid faces the longest straight.
    const double straight = StartOfLongestStraight(turns, line.Lap()) + 8.0;
    size_t first = 0;
    double nearest = 1e300;
    for (size_t i = 0; i < anchors.size(); ++i) {
      double along = line.ClosestDistance(anchors[i]) - straight;
      along -= line.Lap() * std::floor(along / line.Lap());
      if (along < nearest) nearest = along, first = i;
    }
    std::rotate(anchors.begin(), anchors.begin() + static_cast<std::ptrdiff_t>(first), anchors.end());
    line = CentreLine(anchors);
    turns = FindTurns(line);
    // The start line's volume reaches about 25 past the lap's start; turns keep clear of it
    // and of the lap's end.
    if (std::any_of(turns.begin(), turns.end(),
                    [&](const Stretch& t) { return t.from < 40.0 || t.to > line.Lap() - 4.0; }))
      continue;

    // The turns as the level writes them, to a tenth.
    if (!std::all_of(turns.begin(), turns.end(), [&](const Stretch& t) {
          return TurnShapeIsClear(line, Round(t.from, 0.1), Round(t.to, 0.1), t.sign);
        }))
      continue;

    LevelFile level;
    for (const Vec2& a : anchors) level.track.anchors.push_back(Flat(a));
    level.track.width = static_cast<float>(kRoadWidth);
    level.track.color = theme.road;
    level.startLine.distance = 5.f;
    for (const Stretch& t : turns) {
      LevelTurn turn;
      turn.from = static_cast<float>(Round(t.from, 0.1));
      turn.to = static_cast<float>(Round(t.to, 0.1));
      // Tighter turns throw the cars wider.
      const double drift = std::clamp(12.0 + t.peak * 600.0, 14.0, 30.0);
      turn.driftAngle = static_cast<float>(t.sign * Round(drift, 1));
      level.turns.push_back(turn);
    }
    level.arrows = ArrowZonesFor(level.turns, static_cast<float>(line.Lap()), params.arrowLength);
    level.cars = Cars(params);
    level.scenery = Scenery(random, line, theme);
    // The whole track from high up behind the start, then the grid.
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    for (const Vec2& a : anchors)
      minX = std::min(minX, a.x), maxX = std::max(maxX, a.x), minZ = std::min(minZ, a.z), maxZ = std::max(maxZ, a.z);
    const Vec2 centre{(minX + maxX) * 0.5, (minZ + maxZ) * 0.5};
    const double extent = std::max(maxX - minX, maxZ - minZ);
    const Vec2 start = line.PointAt(0), ahead = line.DirectionAt(0);
    level.previewShots.push_back({Raised(centre - Vec2{0, extent * 0.9}, extent * 0.75), Raised(centre, 0), 2.f});
    level.previewShots.push_back(
        {Raised(start - ahead * 28.0 + Vec2{ahead.z, -ahead.x} * 14.0, 10.0), Raised(start + ahead * 20.0, 0), 1.5f});
    level.fogEndDistance = theme.fogEnd;
    level.fogColor = theme.fog;
    level.groundColor = theme.ground;
    SetTheme(level, theme.name);
    // As the game reads it back: entries without a name take their default ones. Every
    // choice above was made in portable maths with room to spare, so the check passes in
    // every build; were it ever to refuse, trying on would make a build-dependent track, so
    // that is an error instead.
    LevelFile read = LevelFile::AsReadBack(std::move(level), "generated");
    if (const std::vector<std::string> problems = Scenes::CheckLevel(read); !problems.empty())
      throw std::logic_error("seed " + std::to_string(params.seed) +
                             " made a track the level check refuses: " + problems.front());
    return read;
  }
  throw std::runtime_error("no clear track came out of seed " + std::to_string(params.seed) + " in " +
                           std::to_string(kTries) + " tries; try other knobs");
}

}  // namespace TessarinFramework::Game::Content
