/*
 * Runs the `track` subcommands and turns their outcome into an exit code. RunTrackTool picks the
 * command by its first word and hands the rest to New, Show or RunTrackTune; New and Show first
 * sort their words with Split. New builds a level from its knobs, or through NewDaily from a date,
 * and writes it as text. Show goes the other way: it loads a level, checks it, paints it onto a
 * Picture in layers and writes a PNG. Failures go to stderr, and Usage supplies code 2 for bad
 * command lines.
 */
#include "app/track_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "app/game_link.h"
#include "app/plain_text.h"
#include "app/track_tune.h"
#include "engine/render/png_writer.h"
#include "game/content/content_error.h"
#include "game/content/game_settings_asset.h"
#include "game/content/level_check.h"
#include "game/content/track_generator.h"
#include "game/daily/daily_track.h"
#include "game/scenes/level_geometry.h"

namespace Racer {

namespace {

namespace Content = TessarinFramework::Game::Content;
namespace Scenes = TessarinFramework::Game::Scenes;
namespace Daily = TessarinFramework::Game::Daily;

int Usage(const std::string& message) {
  std::fprintf(stderr, "racer: track: %s\n", message.c_str());
  return 2;
}

// "--key value" pairs after the command's own words; a message for anything else.
struct Arguments {
  // Words keep their order here, while options are stored under their full name, dashes included.
  // An option given twice keeps its last value.
  std::vector<std::string> positional;
  std::map<std::string, std::string> named;
};
// Returns nullopt on success, else the message for Usage. `out` may already hold the words before
// the bad one, so callers use it only after success.
std::optional<std::string> Split(const std::vector<std::string>& args, const std::vector<std::string>& keys,
                                 Arguments& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      out.positional.push_back(arg);
      continue;
    }
    if (std::find(keys.begin(), keys.end(), arg) == keys.end()) return "unknown option '" + arg + "'";
    if (i + 1 >= args.size()) return arg + " needs a value";
    // The value is taken without a look at its form, so it may begin with dashes itself. Moving
    // `i` here keeps the loop from reading the value again as a word of its own.
    out.named[arg] = args[++i];
  }
  return std::nullopt;
}

// The number must use up the whole text: "12abc" stops at the 'a' and is refused. Empty text needs
// its own test, since there the end pointer equals the end of the text. The finite test refuses
// "inf" and "nan", and also "1e99", which overflows a float to infinity.
std::optional<float> ParseFloat(const std::string& text) {
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::filesystem::path DefaultContent() { return RACER_CONTENT_DIR; }

// The result holds addresses inside `settings`, so the asset must outlive it. New keeps the asset
// in a local variable until the check is done.
Scenes::LevelCheckSettings CheckSettingsOf(const TessarinFramework::Game::Settings::GameSettingsAsset& settings) {
  return {&settings.carsSettings, &settings.aiSettings};
}

// ---- new -----------------------------------------------------------------------------------

// `track new --daily YYYY-MM-DD [--out FILE]`: the day's track, its knobs all from the date;
// without --out the level's text goes to standard output.
int NewDaily(Arguments& a) {
  // The map is sorted by name, so with several extra options the alphabetically first is reported:
  // --length before --seed.
  for (const auto& [key, value] : a.named)
    if (key != "--daily" && key != "--out")
      return Usage("new: --daily takes its knobs from the date; " + key + " cannot be given with it");
  const auto date = Daily::ParseDate(a.named["--daily"]);
  if (!date)
    return Usage("new: --daily: expected a date YYYY-MM-DD from " + std::to_string(Daily::kFirstDailyYear) + " to " +
                 std::to_string(Daily::kLastDailyYear) + ", got '" + a.named["--daily"] + "'");
  try {
    const Scenes::LevelFile level = Daily::DailyTrack(*date);
    if (!a.named.count("--out")) {
      std::fwrite(level.ToText().data(), 1, level.ToText().size(), stdout);
      // Output to stdout is buffered, so a failed write may only show at the flush. The summary
      // line is left out in this branch, which keeps the output pure level text.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const std::string out = a.named["--out"];
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << level.ToText();
    // A failed open leaves the stream in a failed state and the insertion keeps it so, which lets
    // one test cover both opening and writing.
    if (!file) {
      std::fprintf(stderr, "racer: track: new: %s cannot be written\n", out.c_str());
      return 1;
    }
    const Content::TrackParams params = Daily::DailyTrackParams(*date);
    std::printf("racer: track: %s: daily %s, theme %s, lap %.0f, %zu turns, %zu arrow zones\n", out.c_str(),
                Daily::FormatDate(*date).c_str(), params.theme.c_str(),
                static_cast<double>(Scenes::LevelCentreLine(level).Length()), level.turns.size(), level.arrows.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "racer: track: new: %s\n", e.what());
    return 1;
  }
  return 0;
}

int New(const std::vector<std::string>& args) {
  Arguments a;
  if (auto error = Split(args,
                         {"--seed", "--theme", "--length", "--turns", "--sharpness", "--ai", "--arrows", "--content",
                          "--out", "--daily"},
                         a))
    return Usage("new: " + *error);
  if (!a.positional.empty()) return Usage("new: unexpected '" + a.positional.front() + "'");
  // This comes before the test for --seed and --out, because a daily track needs neither.
  if (a.named.count("--daily")) return NewDaily(a);
  if (!a.named.count("--seed") || !a.named.count("--out")) return Usage("new: --seed and --out are needed");
  // Options that are not given leave the defaults of this struct in place.
  Content::TrackParams params;
  const auto seed = ParseWhole<uint64_t>(a.named["--seed"]);
  if (!seed) return Usage("new: --seed: '" + a.named["--seed"] + "' is not a whole number");
  params.seed = *seed;
  if (a.named.count("--theme")) params.theme = a.named["--theme"];
  // Each option is paired with the field it fills, so one parse and one message serve the three.
  // The first pair is spelled out to give the list its element type.
  for (auto [key, field] :
       {std::pair{"--length", &params.length}, {"--sharpness", &params.sharpness}, {"--arrows", &params.arrowLength}})
    if (a.named.count(key)) {
      const auto value = ParseFloat(a.named[key]);
      if (!value) return Usage(std::string("new: ") + key + ": '" + a.named[key] + "' is not a number");
      *field = *value;
    }
  if (a.named.count("--turns")) {
    const auto turns = ParseWhole<int>(a.named["--turns"]);
    if (!turns) return Usage("new: --turns: '" + a.named["--turns"] + "' is not a whole number");
    params.turns = *turns;
  }
  if (a.named.count("--ai")) {
    const std::string& text = a.named["--ai"];
    const size_t comma = text.find(',');
    const auto first = ParseWhole<int32_t>(text.substr(0, comma));
    // For "3,7" the comma is at 1, giving "3" and "7". Without a comma the first part is the whole
    // text and the second is nullopt, so a single id is refused.
    const auto second = comma == std::string::npos ? std::nullopt : ParseWhole<int32_t>(text.substr(comma + 1));
    if (!first || !second) return Usage("new: --ai: '" + text + "' is not two profile ids A,B");
    params.aiIds[0] = *first;
    params.aiIds[1] = *second;
  }
  // An empty string means the knobs are fine. Testing them before generation makes a bad knob a
  // command line error, code 2, and not a content error.
  if (const std::string problem = Content::CheckTrackParams(params); !problem.empty()) return Usage("new: " + problem);
  const std::filesystem::path content =
      a.named.count("--content") ? std::filesystem::path(a.named["--content"]) : DefaultContent();
  const std::string out = a.named["--out"];
  try {
    Scenes::LevelFile level = Content::GenerateTrack(params);
    level.source = out;
    const auto settings =
        TessarinFramework::Game::Settings::GameSettingsAsset::LoadFromFile(content / "settings" / "GameSettings.json");
    // The check runs before the output is opened, because opening truncates: a level with problems
    // leaves an existing file as it was.
    const std::vector<std::string> problems = Scenes::CheckLevel(level, CheckSettingsOf(settings));
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) return 3;
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << level.ToText();
    if (!file) {
      std::fprintf(stderr, "racer: track: new: %s cannot be written\n", out.c_str());
      return 1;
    }
    std::printf("racer: track: %s: seed %llu, theme %s, lap %.0f, %zu turns, %zu arrow zones\n", out.c_str(),
                static_cast<unsigned long long>(params.seed), params.theme.c_str(),
                static_cast<double>(Scenes::LevelCentreLine(level).Length()), level.turns.size(), level.arrows.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "racer: track: new: %s\n", e.what());
    return IsContentError(e) ? 3 : 1;
  }
  return 0;
}

// ---- show ----------------------------------------------------------------------------------

// An RGBA picture with the few drawing strokes the top view needs.
class Picture {
 public:
  // The buffer starts as zeros and the background is blended onto it, so a background with opacity
  // below 1 comes out darker.
  Picture(int width, int height, glm::vec4 background)
      : width_(width), height_(height), rgba_(size_t(width * height) * 4) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Put(x, y, background);
  }
  // Blends a colour with parts from 0 to 1 over the pixel, `w` being its opacity. White at 0.5
  // over a value of 100 gives 177.5, stored as 177. Points outside the picture are dropped, so
  // strokes may run over the edge without clipping of their own.
  void Put(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<uint8_t>(std::clamp(p[i] * (1.f - c.w) + c[i] * 255.f * c.w, 0.f, 255.f));
    p[3] = 255;
  }
  // Scans the square around the centre's pixel and keeps offsets within the radius, in pixels.
  // Radius 0.5 paints one pixel, radius 1.5 a block of 3 by 3.
  void Disc(glm::vec2 centre, float radius, glm::vec4 c) {
    const int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (float(dx * dx + dy * dy) <= radius * radius) Put(int(centre.x) + dx, int(centre.y) + dy, c);
  }
  const std::vector<uint8_t>& Pixels() const { return rgba_; }

 private:
  int width_, height_;
  std::vector<uint8_t> rgba_;
};

int Show(const std::vector<std::string>& args) {
  Arguments a;
  if (auto error = Split(args, {"--png", "--size"}, a)) return Usage("show: " + *error);
  if (a.positional.size() != 1 || !a.named.count("--png")) return Usage("show: expected FILE --png OUT");
  int size = 900;
  if (a.named.count("--size")) {
    const auto s = ParseWhole<int>(a.named["--size"]);
    // The lower limit keeps the scale positive: 64 pixels less two margins of 24 still leave 16
    // for the track.
    if (!s || *s < 64 || *s > 8192) return Usage("show: --size: expected 64 to 8192 pixels");
    size = *s;
  }
  try {
    const Scenes::LevelFile level = Scenes::LevelFile::LoadFromFile(a.positional.front());
    // No settings are passed to this check, so showing a level needs no content folder.
    if (const auto problems = Scenes::CheckLevel(level); !problems.empty()) {
      for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
      return 3;
    }
    const Engine::SampledPath line = Scenes::LevelCentreLine(level);
    const float lap = line.Length(), half = level.track.width * 0.5f;
    // The bounds start inside out, so the first point sets both. Half the road's width is added
    // around each point to keep the road's edges within the picture.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : line.Points()) {
      lo = glm::min(lo, glm::vec2(p.x, p.z) - half);
      hi = glm::max(hi, glm::vec2(p.x, p.z) + half);
    }
    // Pixels per world unit, chosen so that the longer side fills the size. Bounds of 400 by 200
    // at size 900 give 852 / 400 = 2.13, and a picture of about 900 by 474.
    const float margin = 24.f, scale = (size - 2 * margin) / std::max(hi.x - lo.x, hi.y - lo.y);
    const int width = int(std::ceil((hi.x - lo.x) * scale + 2 * margin)),
              height = int(std::ceil((hi.y - lo.y) * scale + 2 * margin));
    // Seen from above with +Z up the picture and +X to the right.
    auto at = [&](const glm::vec3& p) {
      // Rows count downwards in the picture, so z is taken away from the bottom edge.
      return glm::vec2(margin + (p.x - lo.x) * scale, height - margin - (p.z - lo.y) * scale);
    };
    Picture picture(width, height, level.groundColor.value_or(glm::vec4(0.36f, 0.62f, 0.3f, 1.f)));
    // Half a pixel of travel between discs, so that a band has no gaps at any scale.
    const float step = 0.5f / scale;
    auto band = [&](float from, float to, float radius, glm::vec4 colour) {
      for (float d = from; d <= to; d += step) picture.Disc(at(line.GetPointAtDistance(d)), radius * scale, colour);
    };
    // Later strokes cover earlier ones, so the order from here on is the stacking order: scenery
    // lies lowest and the cars on top.
    for (const Scenes::LevelScenery& piece : level.scenery) {
      glm::vec4 colour = piece.kind == "Tree" ? glm::vec4(0.13f, 0.4f, 0.15f, 1.f) : piece.color;
      picture.Disc(at(Scenes::LevelPoint(piece.position)), std::max(1.5f, 1.6f * piece.scale * scale), colour);
    }
    // Kerbs show where the turns are, red on the outside of the road.
    for (const Scenes::LevelTurn& turn : level.turns) band(turn.from, turn.to, half + 2.f, {0.85f, 0.1f, 0.1f, 1.f});
    // The road covers the middle of the wider kerb bands and leaves 2 units of red showing on each
    // side.
    band(0.f, lap, half, level.track.color);
    for (const Scenes::LevelArrowZone& zone : level.arrows)
      band(zone.from, zone.to, half * 0.35f, {1.f, 0.85f, 0.1f, 1.f});
    for (const Scenes::LevelTurn& turn : level.turns) band(turn.from, turn.to, half * 0.2f, {1.f, 0.35f, 0.3f, 1.f});
    // Chevrons along the way show the driving direction.
    for (float d = 30.f; d < lap; d += 60.f)
      for (float k = 0.f; k < 3.f; k += 0.5f) {
        // Both arms start at the tip at `d` and trail back as `k` grows: at k = 2 the discs lie 2
        // units behind and 1.8 to either side. The direction is taken at the tip, so it stays the
        // same for the whole chevron.
        const glm::vec3 p = line.GetPointAtDistance(d - k), ahead = line.GetDirectionAtDistance(d);
        const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), ahead) * (k * 0.9f);
        picture.Disc(at(p + side), 0.35f * scale + 0.5f, {1, 1, 1, 0.8f});
        picture.Disc(at(p - side), 0.35f * scale + 0.5f, {1, 1, 1, 0.8f});
      }
    // The start line, chequered across the road.
    {
      const glm::vec3 p = line.GetPointAtDistance(level.startLine.distance);
      const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), line.GetDirectionAtDistance(level.startLine.distance));
      const glm::vec3 ahead = line.GetDirectionAtDistance(level.startLine.distance);
      for (float s = -half; s <= half; s += 0.25f)
        for (float r = 0.f; r < 2.f; r += 0.25f) {
          // Squares are one unit wide, in two rows. Adding `half` counts columns from the road's
          // edge and keeps the sum from going negative, where % could give -1.
          const bool white = (int(std::floor(s + half)) + int(std::floor(r))) % 2 == 0;
          picture.Disc(at(p + side * s + ahead * r), 0.5f, white ? glm::vec4(1.f) : glm::vec4(0, 0, 0, 1));
        }
    }
    for (const Scenes::LevelCar& car : level.cars) {
      // Cars are placed at distance 0 of the centre line, not at the start line's distance, and
      // moved sideways by their lane.
      const glm::vec3 p =
          line.GetPointAtDistance(0.f) + glm::cross(glm::vec3(0, 1, 0), line.GetDirectionAtDistance(0.f)) * car.lane;
      picture.Disc(at(p), std::max(2.f, 1.4f * scale), car.color);
    }
    if (!Engine::WritePng(a.named["--png"], width, height, picture.Pixels())) {
      std::fprintf(stderr, "racer: track: show: %s cannot be written\n", a.named["--png"].c_str());
      return 1;
    }
    std::printf("racer: track: %s: lap %.0f, %zu turns, %zu arrow zones\n", a.positional.front().c_str(),
                static_cast<double>(lap), level.turns.size(), level.arrows.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "racer: track: show: %s\n", e.what());
    return IsContentError(e) ? 3 : 1;
  }
  return 0;
}

}  // namespace

int RunTrackTool(const std::vector<std::string>& args) {
  const std::string command = args.empty() ? "" : args.front();
  // With no words at all the offset stays 0, since stepping past the end of an empty vector is
  // undefined. The empty command then falls through to the usage message.
  const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (command == "new") return New(rest);
  if (command == "show") return Show(rest);
  if (command == "tune") return RunTrackTune(rest);
  return Usage("expected new, show or tune (see racer --help)");
}

}  // namespace Racer
