/*
 * Turns score JSON into a flat Score, or into one message that says what is wrong. ParseScore
 * hands the parsed tree to Read, which takes instruments, patterns, sections and the order in that
 * sequence, because each stage looks up names gathered by an earlier one. The small readers check
 * types and ranges and report through Fail, whose exception ends the read at the first problem and
 * is caught in ParseScore. Patterns and sections live only inside Read; notes with absolute steps
 * are what leaves it.
 */
#include "engine/audio/score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Engine::Audio {

namespace {

using Json = nlohmann::json;

// A read that failed: the message names the place.
struct ScoreError {
  std::string message;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ScoreError{where + ": " + what}; }

float Number(const Json& object, const char* key, float fallback, float low, float high, const std::string& where) {
  if (!object.contains(key)) return fallback;
  const Json& v = object[key];
  if (!v.is_number()) Fail(where + "." + key, "must be a number");
  const float x = v.get<float>();
  // Put as a negated test so that NaN, which fails both comparisons, is refused too. Only values
  // from the JSON are checked; a fallback is returned as it stands.
  if (!(x >= low && x <= high))
    Fail(where + "." + key, "is " + v.dump() + ", outside " + std::to_string(low) + " .. " + std::to_string(high));
  return x;
}

int Integer(const Json& object, const char* key, int fallback, int low, int high, const std::string& where) {
  if (!object.contains(key)) return fallback;
  const Json& v = object[key];
  if (!v.is_number_integer()) Fail(where + "." + key, "must be a whole number");
  const int x = v.get<int>();
  if (x < low || x > high)
    Fail(where + "." + key,
         "is " + std::to_string(x) + ", outside " + std::to_string(low) + " .. " + std::to_string(high));
  return x;
}

// The reference points into the parsed tree, so it is good only while that tree lives. The message
// can word objects, lists and strings; another type would be reported as a string.
const Json& Member(const Json& object, const char* key, Json::value_t type, const std::string& where) {
  if (!object.contains(key)) Fail(where, std::string("has no \"") + key + "\"");
  const Json& v = object[key];
  if (v.type() != type)
    Fail(where + "." + key, std::string("must be ") + (type == Json::value_t::object  ? "an object"
                                                       : type == Json::value_t::array ? "a list"
                                                                                      : "a string"));
  return v;
}

// Spelling must match exactly, case included. The list of names built during the search is used
// only when nothing matches, so "sin" for a wave is answered with sine, triangle, saw, square.
template <typename Enum>
Enum Choice(const Json& object, const char* key, Enum fallback, const std::vector<std::pair<const char*, Enum>>& names,
            const std::string& where) {
  if (!object.contains(key)) return fallback;
  const Json& v = object[key];
  std::string allowed;
  for (const auto& [name, value] : names) {
    if (v.is_string() && v.get<std::string>() == name) return value;
    allowed += std::string(allowed.empty() ? "" : ", ") + name;
  }
  Fail(where + "." + key, "is " + v.dump() + "; one of " + allowed + " is expected");
}

// The fallbacks for the numbers are the values a fresh Instrument holds, so those defaults stay in
// score.h. Fields are read for every kind, even where playback ignores them, such as a kick's
// wave.
Instrument ReadInstrument(const std::string& name, const Json& j) {
  const std::string where = "instruments." + name;
  if (!j.is_object()) Fail(where, "must be an object");
  Instrument in;
  in.name = name;
  in.kind = Choice(j, "kind", InstrumentKind::Tone,
                   {{"tone", InstrumentKind::Tone},
                    {"kick", InstrumentKind::Kick},
                    {"snare", InstrumentKind::Snare},
                    {"hat", InstrumentKind::Hat}},
                   where);
  in.wave = Choice(j, "wave", OscillatorWave::Saw,
                   {{"sine", OscillatorWave::Sine},
                    {"triangle", OscillatorWave::Triangle},
                    {"saw", OscillatorWave::Saw},
                    {"square", OscillatorWave::Square}},
                   where);
  in.volume = Number(j, "volume", in.volume, 0.f, 2.f, where);
  in.pan = Number(j, "pan", in.pan, -1.f, 1.f, where);
  in.attack = Number(j, "attack", in.attack, 0.f, 5.f, where);
  in.decay = Number(j, "decay", in.decay, 0.001f, 10.f, where);
  in.sustain = Number(j, "sustain", in.sustain, 0.f, 1.f, where);
  in.release = Number(j, "release", in.release, 0.001f, 5.f, where);
  in.cutoff = Number(j, "cutoff", in.cutoff, 40.f, 20000.f, where);
  in.cutoffEnvelope = Number(j, "cutoffEnvelope", in.cutoffEnvelope, 0.f, 20.f, where);
  in.resonance = Number(j, "resonance", in.resonance, 0.3f, 10.f, where);
  in.detune = Number(j, "detune", in.detune, 0.f, 100.f, where);
  in.pitch = Number(j, "pitch", in.pitch, 0.f, 20000.f, where);
  return in;
}

struct Pattern {
  int instrument = 0;
  int steps = 0;
  std::vector<ScoreNote> notes;  // steps from the pattern's start
};

// Splits the steps on white space, one token to a step. With 4 steps to a bar, "A2 - . A2" gives a
// note at step 0 of length 2 and one at step 3 of length 1.
Pattern ReadPattern(const std::string& name, const Json& j, const std::map<std::string, int>& instruments,
                    int stepsPerBar) {
  const std::string where = "patterns." + name;
  if (!j.is_object()) Fail(where, "must be an object");
  const std::string instrument = Member(j, "instrument", Json::value_t::string, where).get<std::string>();
  const auto found = instruments.find(instrument);
  if (found == instruments.end()) Fail(where + ".instrument", "names \"" + instrument + "\", which is no instrument");
  Pattern p;
  p.instrument = found->second;
  std::istringstream tokens(Member(j, "steps", Json::value_t::string, where).get<std::string>());
  std::string token;
  // The note a "-" would lengthen; null at the start and after a rest. It points into p.notes,
  // whose storage a push_back may move, so it is set again right after each push.
  ScoreNote* open = nullptr;
  for (int step = 0; tokens >> token; ++step) {
    p.steps = step + 1;
    if (token == "-") {
      if (!open) Fail(where + ".steps", "step " + std::to_string(step + 1) + " holds a note, but none sounds");
      ++open->length;
      continue;
    }
    if (token == ".") {
      open = nullptr;
      continue;
    }
    ScoreNote note;
    note.step = step;
    note.instrument = p.instrument;
    if (token == "x" || token == "X") {
      // The frequency stays 0 here, which StartNote reads as the instrument's own pitch. Named
      // notes keep the default velocity of 1, as loud as X.
      note.velocity = token == "X" ? 1.f : 0.7f;
    } else if (auto hz = NoteFrequency(token)) {
      note.frequency = *hz;
    } else {
      Fail(where + ".steps", "step " + std::to_string(step + 1) + " is \"" + token +
                                 "\"; a note (C4, F#3, Bb2), x, X, - or . is expected");
    }
    p.notes.push_back(note);
    open = &p.notes.back();
  }
  // No steps at all is refused too: Read advances through a section by each pattern's steps, and a
  // length of 0 could keep that loop from ending. With 16-step bars, 32 passes and 20 does not.
  if (p.steps == 0 || p.steps % stepsPerBar != 0)
    Fail(where + ".steps", "has " + std::to_string(p.steps) + " steps; a whole number of bars of " +
                               std::to_string(stepsPerBar) + " is expected");
  return p;
}

Score Read(const Json& root) {
  if (!root.is_object()) Fail("score", "must be an object");
  Score s;
  s.name = root.value("name", "");
  s.tempo = Number(root, "tempo", s.tempo, 30.f, 300.f, "score");
  s.beatsPerBar = Integer(root, "beatsPerBar", s.beatsPerBar, 1, 16, "score");
  s.stepsPerBeat = Integer(root, "stepsPerBeat", s.stepsPerBeat, 1, 8, "score");
  s.gain = Number(root, "gain", s.gain, 0.f, 4.f, "score");

  std::map<std::string, int> instrumentIndex;
  for (const auto& [name, j] : Member(root, "instruments", Json::value_t::object, "score").items()) {
    instrumentIndex[name] = static_cast<int>(s.instruments.size());
    s.instruments.push_back(ReadInstrument(name, j));
  }
  if (s.instruments.empty()) Fail("score.instruments", "is empty");

  // Sections keep pointers to these patterns. A std::map leaves its elements in place as it grows,
  // and none is removed, so the pointers hold until Read returns.
  std::map<std::string, Pattern> patterns;
  for (const auto& [name, j] : Member(root, "patterns", Json::value_t::object, "score").items())
    patterns[name] = ReadPattern(name, j, instrumentIndex, s.StepsPerBar());

  struct Section {
    int bars = 0;
    std::vector<std::vector<const Pattern*>> tracks;
  };
  std::map<std::string, Section> sections;
  for (const auto& [name, j] : Member(root, "sections", Json::value_t::object, "score").items()) {
    const std::string where = "sections." + name;
    if (!j.is_object()) Fail(where, "must be an object");
    Section section;
    // Integer would hand back its fallback of 0 unchecked, so a missing length has to be caught
    // first.
    if (!j.contains("bars")) Fail(where, "has no \"bars\"");
    section.bars = Integer(j, "bars", 0, 1, 1000, where);
    int t = 0;
    for (const Json& track : Member(j, "tracks", Json::value_t::array, where)) {
      const std::string at = where + ".tracks[" + std::to_string(t++) + "]";
      // An empty track must stop here, because the layout below takes a remainder by the track's
      // size.
      if (!track.is_array() || track.empty()) Fail(at, "must be a list of pattern names");
      auto& names = section.tracks.emplace_back();
      for (const Json& n : track) {
        const auto found = n.is_string() ? patterns.find(n.get<std::string>()) : patterns.end();
        if (found == patterns.end()) Fail(at, n.dump() + " is no pattern");
        names.push_back(&found->second);
      }
    }
    sections[name] = std::move(section);
  }

  const Json& order = Member(root, "order", Json::value_t::array, "score");
  if (order.empty()) Fail("score.order", "is empty");
  const std::string loopFrom = Member(root, "loopFrom", Json::value_t::string, "score").get<std::string>();
  bool loopFound = false;
  const int64_t stepsPerBar = s.StepsPerBar();
  for (const Json& n : order) {
    const auto found = n.is_string() ? sections.find(n.get<std::string>()) : sections.end();
    if (found == sections.end()) Fail("score.order", n.dump() + " is no section");
    // Only the first match counts, and it is taken before this section's steps are added. With
    // 16-step bars and a 4-bar intro, the order intro, verse, chorus, verse looping from verse
    // gives loopStep 64.
    if (!loopFound && found->first == loopFrom) {
      loopFound = true;
      s.loopStep = s.totalSteps;
    }
    s.sections.emplace_back(found->first, s.totalSteps);
    const int64_t sectionSteps = found->second.bars * stepsPerBar;
    for (const auto& track : found->second.tracks) {
      int64_t at = 0;
      for (size_t i = 0; at < sectionSteps; i = (i + 1) % track.size()) {
        for (ScoreNote note : track[i]->notes) {
          if (at + note.step >= sectionSteps) break;
          // Cuts a held note at the section's end, and must run before the step becomes absolute.
          // In a section of 16 steps, a note at step 14 of length 4 keeps 2.
          note.length = static_cast<int>(std::min<int64_t>(note.length, sectionSteps - at - note.step));
          note.step += s.totalSteps + at;
          s.notes.push_back(note);
        }
        at += track[i]->steps;
      }
    }
    s.totalSteps += sectionSteps;
  }
  if (!loopFound) Fail("score.loopFrom", "names \"" + loopFrom + "\", which is not in the order");
  // Notes were gathered track by track, while the sequencer walks them in time and finds the loop
  // point by binary search. Being stable, the sort keeps notes of one step in track order.
  std::stable_sort(s.notes.begin(), s.notes.end(),
                   [](const ScoreNote& a, const ScoreNote& b) { return a.step < b.step; });
  return s;
}

}  // namespace

// A4 becomes (4 + 1) * 12 + 9 = 69, hence 440 Hz; C4 is 60, nine semitones lower, about 261.6 Hz.
// Cb4 comes to 59, the same as B3, so accidentals may cross an octave. Only the letter may be in
// either case; a flat is a small b.
std::optional<float> NoteFrequency(std::string_view name) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  // The length is tested first, so "C#" is turned away before its absent digit would be read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  const int midi = (name[i] - '0' + 1) * 12 + semitone;
  return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f);
}

ScoreResult ParseScore(std::string_view json) {
  const Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return {std::nullopt, "not valid JSON"};
  try {
    return {Read(root), {}};
  } catch (const ScoreError& e) {
    return {std::nullopt, e.message};
  }
}

}  // namespace Engine::Audio
