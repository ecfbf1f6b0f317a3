/*
 * Parses small JSON scores and checks the flat list of timed notes, the note frequencies and the
 * error texts that come out. One good piece serves both sides: it is parsed as it stands for the
 * note list, and each error case makes a single edit to a copy of it, so a change to the piece
 * affects both tests.
 */
#include "engine/audio/score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Engine::Audio {
namespace {

// A small piece: two bars of intro, a one-bar verse, 4 steps a bar (two beats of two steps),
// looping back to the verse.
constexpr const char* kPiece = R"({
  "tempo": 120, "beatsPerBar": 2, "stepsPerBeat": 2,
  "instruments": {"bass": {"wave": "square", "volume": 0.4}, "kick": {"kind": "kick"}},
  "patterns": {
    "thump": {"instrument": "kick", "steps": "X . x ."},
    "line":  {"instrument": "bass", "steps": "A2 - - . C3 . E3 -"}
  },
  "sections": {
    "intro": {"bars": 2, "tracks": [["thump"]]},
    "verse": {"bars": 1, "tracks": [["thump"], ["line"]]}
  },
  "order": ["intro", "verse"], "loopFrom": "verse"
})";

TEST(ScoreTest, APieceIsFlattenedIntoNotesWithTheirStepsAndTheLoop) {
  const ScoreResult result = ParseScore(kPiece);
  ASSERT_TRUE(result.score) << result.error;
  const Score& s = *result.score;
  EXPECT_EQ(s.StepsPerBar(), 4);
  // Three bars of 4 steps; the loop starts after the intro's two bars, at step 8.
  EXPECT_EQ(s.totalSteps, 12);
  EXPECT_EQ(s.loopStep, 8);
  // 60 / 120 s a beat over 2 steps is 0.25 s, and the loop's 12 - 8 = 4 steps last 1 s.
  EXPECT_DOUBLE_EQ(s.SecondsPerStep(), 0.25);
  EXPECT_DOUBLE_EQ(s.LoopSeconds(), 1.0);
  struct Expected {
    int64_t step;
    int length;
    float frequency;
    float velocity;
  };
  // The intro's two bars of kicks, then the verse: its kick and the line cut at the
  // section's end (the 8-step line in a 4-step section keeps its first half).
  const Expected expected[] = {{0, 1, 0.f, 1.f}, {2, 1, 0.f, 0.7f},  {4, 1, 0.f, 1.f},  {6, 1, 0.f, 0.7f},
                               {8, 1, 0.f, 1.f}, {8, 3, 110.f, 1.f}, {10, 1, 0.f, 0.7f}};
  // Stops here on a different count, since the loop below indexes expected by the parsed notes.
  // The one-bar kick pattern repeats to fill the intro, "X" has velocity 1 and "x" 0.7, drums have
  // frequency 0, and each "-" lengthens the note before it: "A2 - -" is 3 steps.
  ASSERT_EQ(s.notes.size(), std::size(expected));
  for (size_t i = 0; i < s.notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.notes[i].step, expected[i].step);
    EXPECT_EQ(s.notes[i].length, expected[i].length);
    EXPECT_NEAR(s.notes[i].frequency, expected[i].frequency, 0.01f);
    EXPECT_FLOAT_EQ(s.notes[i].velocity, expected[i].velocity);
  }
}

TEST(ScoreTest, NoteNamesGiveEqualTemperedFrequencies) {
  // Each semitone is a factor of 2^(1/12) from A4: A2 is two octaves down, 440 / 4 = 110 Hz, and
  // Bb2 one semitone above that.
  const std::pair<const char*, float> cases[] = {{"A4", 440.f},    {"A2", 110.f},    {"C4", 261.63f},
                                                 {"C#3", 138.59f}, {"Bb2", 116.54f}, {"G#5", 830.61f}};
  // A name that fails to parse becomes 0 Hz and fails the comparison instead of throwing.
  for (const auto& [name, hz] : cases) EXPECT_NEAR(NoteFrequency(name).value_or(0.f), hz, 0.01f) << name;
  // These lack a letter from A to G, lack an octave, or have one that is not a single digit.
  for (const char* bad : {"", "H2", "A", "A#", "Ab10", "x", "a-1"}) EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

TEST(ScoreTest, BadScoresSayWhatIsWrongAndWhere) {
  struct Case {
    std::string from, to;  // one edit of the good piece
    std::string error;
  };
  // The messages count steps from 1 but tracks from 0, so tracks[1] is the verse's second track.
  const Case cases[] = {
      {"\"tempo\": 120", "\"tempo\": 1000", "score.tempo: is 1000"},
      {"\"wave\": \"square\"", "\"wave\": \"noise\"", "instruments.bass.wave: is \"noise\"; one of sine, triangle"},
      {"\"steps\": \"X . x .\"", "\"steps\": \"X . x\"",
       "patterns.thump.steps: has 3 steps; a whole number of bars of 4"},
      {"\"steps\": \"X . x .\"", "\"steps\": \". - x .\"",
       "patterns.thump.steps: step 2 holds a note, but none sounds"},
      {"A2 - - .", "H2 - - .", "patterns.line.steps: step 1 is \"H2\""},
      {"\"instrument\": \"kick\"", "\"instrument\": \"drum\"",
       "patterns.thump.instrument: names \"drum\", which is no instrument"},
      {"[[\"thump\"], [\"line\"]]", "[[\"thump\"], [\"lines\"]]", "sections.verse.tracks[1]: \"lines\" is no pattern"},
      {"\"order\": [\"intro\", \"verse\"]", "\"order\": [\"intro\", \"chorus\"]",
       "score.order: \"chorus\" is no section"},
      {"\"loopFrom\": \"verse\"", "\"loopFrom\": \"outro\"",
       "score.loopFrom: names \"outro\", which is not in the order"},
      {"\"intro\": {\"bars\": 2,", "\"intro\": {", "sections.intro: has no \"bars\""},
      {"\"tempo\"", "tempo", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = kPiece;
    // Only the first match is edited. The assertion catches an edit whose text no longer occurs in
    // the piece, which would otherwise parse the good score unchanged.
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    const ScoreResult result = ParseScore(text);
    EXPECT_FALSE(result.score);
    // Only part of the message is compared, so its wording may go on after the expected text.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
}

}  // namespace
}  // namespace Engine::Audio
