/*
 * Tests NamePattern from three sides: its answers agree with std::regex_search over a grid of
 * patterns and names, its constructor throws std::invalid_argument for patterns it does not take,
 * and nested repetition on names of 5000 characters is still answered. A pattern is compiled when
 * the object is constructed, so refusals are expected there and not from Search.
 */
#include "framework/modules/scene_management/name_pattern.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace TessarinFramework::Modules::SceneManagement {
namespace {

// Within the language both accept, the matcher answers as the standard library's searching
// matcher does; each pattern is tried on every name.
TEST(NamePattern, AnswersAsARegularExpressionSearch) {
  // Both engines compile each of these, and std::regex throws on a pattern it cannot take. An
  // entry outside the shared syntax would end the test with an exception instead of a mismatch.
  const std::vector<std::string> patterns = {"Level\\d+Scene",
                                             "Level\\d+",
                                             "^Level\\d+Scene$",
                                             "^Level",
                                             "Scene$",
                                             "Le.el",
                                             "L(ev|ab)el",
                                             "^(?:Level|Track)\\d{1,2}$",
                                             "a{2}",
                                             "a{2,}",
                                             "a{0,1}b",
                                             "[A-Z][a-z]+\\d*",
                                             "[^0-9]+$",
                                             "[a\\-z]",
                                             "[\\d_]+",
                                             "\\w+\\s\\w+",
                                             "\\W",
                                             "\\S+",
                                             "\\D",
                                             "x*",
                                             "(a|b|\\w)*c",
                                             "((a|)*)*$",
                                             "a+?b",
                                             "\\.",
                                             "[]a]",
                                             "[.]",
                                             "^$",
                                             "ab|",
                                             "(a|b)+$",
                                             "[a-c-]",
                                             "\\(\\)",
                                             "^Level(\\d)?Scene$",
                                             "(?:)",
                                             "[^]x]",
                                             "\\t"};
  // Near misses tell similar patterns apart: Lebel fits Le.el but not L(ev|ab)el, and Labels does
  // the reverse. The empty name matters for patterns that can match nothing, such as x* and ^$.
  const std::vector<std::string> names = {
      "",    "Level1Scene", "Level12", "LevelScene", "level1scene", "Lebel", "Labels",     "Track7", "Track123",
      "aa",  "a",           "aab",     "b",          "x_y z",       "a-z",   "-",          "Scene",  "EntryPointScene",
      "a.b", "ab",          "()",      "9",          "]",           "x\ty",  "Level7Scene"};
  for (const std::string& pattern : patterns) {
    // One compiled pattern answers every name in turn, so anything a Search left behind in it
    // could show up as a mismatch on a later name.
    const NamePattern ours(pattern);
    const std::regex theirs(pattern);
    for (const std::string& name : names)
      EXPECT_EQ(ours.Search(name), std::regex_search(name, theirs)) << "/" << pattern << "/ on \"" << name << "\"";
  }
}

// What only a backtracking matcher can do, and what does not compile, is refused, saying why.
TEST(NamePattern, RefusesWhatItCannotMatchSafely) {
  const struct {
    const char* pattern;
    const char* says;
  } cases[] = {
      {"Level(\\d+", "unclosed '('"},
      {"Level\\d+)", "unmatched ')'"},
      {"[a-", "unclosed '['"},
      {"[z-a]", "end comes before its start"},
      {"*a", "nothing to repeat"},
      {"a{3,1}", "m below n"},
      {"a{x}", "not a number"},
      {"a{2", "unfinished count"},
      {"a{1001}", "above 1000"},
      {"(a)\\1", "escape \\1"},
      {"\\bLevel", "escape \\b"},
      {"(?=Level)", "look-around"},
      {"a\\", "at the end"},
      {"^*", "after an anchor"},
      {"((a{1000}){1000})", "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    try {
      NamePattern pattern(c.pattern);
      // Reached only when the constructor did not throw. The failure is recorded and the remaining
      // patterns are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
      // The size refusal is excused from naming a position. In its pattern each count is within
      // the limit of 1000, but nesting them asks for 1000 * 1000 = 1,000,000 copies of a.
      if (std::string(c.says) != "too large") {
        EXPECT_NE(std::string(error.what()).find("at position"), std::string::npos) << error.what();
      }
    }
  }
}

// Nested repetition that makes a backtracking search take exponential time is answered here
// in one pass over the name.
TEST(NamePattern, NestedRepetitionDoesNotExplode) {
  const std::string name(5000, 'a');
  // Nothing can follow the end of the name, so the x after $ rules out a match, and a backtracking
  // search would try every way of splitting the run before giving up.
  EXPECT_FALSE(NamePattern("((a|b|\\w)*)*$x").Search(name));
  EXPECT_FALSE(NamePattern("^(a+)+$b").Search(name + "!"));
  // A run of a's can be cut into ones and twos in very many ways, and any one of them is enough
  // here. The b added on the next line fits neither branch, so no cut reaches the end.
  EXPECT_TRUE(NamePattern("^(a|aa)*$").Search(name));
  EXPECT_FALSE(NamePattern("^(a|aa)*$").Search(name + "b"));
}

}  // namespace
}  // namespace TessarinFramework::Modules::SceneManagement
