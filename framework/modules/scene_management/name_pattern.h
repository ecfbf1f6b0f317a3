#pragma once
// NamePattern: a scene-name pattern (a regular expression) matched in time linear in the
// name, whatever the pattern.
//
// Content writes the level-name patterns, so a pattern must never make the start hang: a
// backtracking matcher takes exponential time on patterns like "((a|b|\w)*)*$x". This one
// runs the pattern as a set of states over the name, one step per character, so a search
// costs at most (name length + 1) x (program size) steps.
//
// The language is the usual one, without what only backtracking can do: characters and
// escaped punctuation, ".", classes ("[a-z_]", "[^0-9]"), \d \w \s and their negations \D
// \W \S, \t \n \r \f \v, groups "(...)" and "(?:...)", alternation "|", the quantifiers
// * + ? {n} {n,} {n,m} (each optionally followed by "?", which changes nothing for a yes-or-
// no answer; n and m at most 1000), and the anchors ^ and $ (start and end of the name).
// Back references, look-arounds, word boundaries and other escapes are refused, and so is a
// pattern whose program would exceed 20,000 steps (a repeat of a repeat counts in full).
#include <bitset>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace TessarinFramework::Modules::SceneManagement {

class NamePattern {
 public:
  // Compiles pattern; throws std::invalid_argument saying what is wrong, and where, when it
  // is not in the language above.
  explicit NamePattern(std::string_view pattern);

  // True when the pattern matches somewhere in name (as a regular-expression search does).
  bool Search(std::string_view name) const;

  // The largest program a pattern may compile to.
  static constexpr std::size_t kMaxProgram = 20000;
  // The largest count in {n,m}.
  static constexpr int kMaxCount = 1000;

 private:
  struct Step {
    enum Kind { Byte, Split, Jump, AtStart, AtEnd, Found } kind;
    std::bitset<256> bytes;  // Byte: the characters it takes
    int next = 0;            // Split, Jump: where to go (Split: first of two)
    int other = 0;           // Split: the second way
  };
  friend class PatternCompiler;

  std::vector<Step> program_;
};

}  // namespace TessarinFramework::Modules::SceneManagement
