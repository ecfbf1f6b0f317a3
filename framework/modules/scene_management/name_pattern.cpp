/*
 * Turns pattern text into a flat program of steps and runs that program over a name as a set of
 * live states. The constructor hands the text to PatternCompiler, which first parses it into a
 * tree of Node and then flattens the tree into steps that refer to each other by index. Errors
 * surface as std::invalid_argument during construction, so Search only ever meets a finished
 * program. Search keeps its working state in locals and leaves the program untouched. Matching is
 * by byte, so a character of several UTF-8 bytes counts as several.
 */
#include "framework/modules/scene_management/name_pattern.h"

#include <cctype>
#include <memory>

namespace TessarinFramework::Modules::SceneManagement {

namespace {

using Bytes = std::bitset<256>;

// Both ends are included. The counter is an int because an unsigned char would wrap from 255 to 0
// and never pass a "to" of 255.
Bytes Range(unsigned char from, unsigned char to) {
  Bytes bytes;
  for (int c = from; c <= to; ++c) bytes.set(static_cast<std::size_t>(c));
  return bytes;
}

Bytes Digits() { return Range('0', '9'); }
Bytes WordChars() { return Range('a', 'z') | Range('A', 'Z') | Digits() | Range('_', '_'); }
// '\t' to '\r' is the unbroken ASCII run 9 to 13: tab, line feed, vertical tab, form feed and
// carriage return.
Bytes Spaces() { return Range(' ', ' ') | Range('\t', '\r'); }
Bytes AnyButLineEnd() { return ~(Range('\n', '\n') | Range('\r', '\r')); }

// The parsed pattern.
struct Node {
  // The kind decides which of the fields below mean anything; the others keep their defaults.
  enum Kind { Empty, Byte, AtStart, AtEnd, Concat, Alternative, Repeat } kind = Empty;
  Bytes bytes;                               // Byte
  std::vector<std::unique_ptr<Node>> parts;  // Concat, Alternative; Repeat: the one repeated
  int min = 0;
  int max = -1;  // Repeat: -1 without an upper bound
};

}  // namespace

// Reads the pattern by recursive descent and writes the program of NamePattern.
class PatternCompiler {
 public:
  // Keeps only a view, so the pattern text must stay alive until Compile returns.
  explicit PatternCompiler(std::string_view pattern) : pattern_(pattern) {}

  // Alternatives stops only at the end of the text or at a ')', so anything left over here is a
  // ')' with no group open. Found goes last because finished steps fall through to the next index.
  // The program is moved out, so call this once.
  std::vector<NamePattern::Step> Compile() {
    std::unique_ptr<Node> root = Alternatives();
    if (at_ < pattern_.size()) Fail("an unmatched ')'");
    Emit(*root);
    Add({NamePattern::Step::Found, {}, 0, 0});
    return std::move(program_);
  }

 private:
  // The position reported is the current at_, counted from 0, so move at_ only after the check
  // that may fail.
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::invalid_argument(what + " at position " + std::to_string(at_) + " of the pattern");
  }
  // Must be true before Peek, which does no bounds check.
  bool More() const { return at_ < pattern_.size(); }
  char Peek() const { return pattern_[at_]; }

  // Without a '|' the single sequence is returned as it is, so an Alternative node has at least
  // two parts. "a|" is legal: its second part is an empty sequence, which matches the empty text.
  std::unique_ptr<Node> Alternatives() {
    auto first = Sequence();
    if (!More() || Peek() != '|') return first;
    auto node = std::make_unique<Node>();
    node->kind = Node::Alternative;
    node->parts.push_back(std::move(first));
    while (More() && Peek() == '|') {
      ++at_;
      node->parts.push_back(Sequence());
    }
    return node;
  }

  // Leaves the '|' or ')' that ends it for the caller to read. With no atoms it gives a Concat
  // without parts, which emits no steps.
  std::unique_ptr<Node> Sequence() {
    auto node = std::make_unique<Node>();
    node->kind = Node::Concat;
    while (More() && Peek() != '|' && Peek() != ')') node->parts.push_back(Quantified(Atom()));
    return node;
  }

  // Loops so that quantifiers stack, each wrapping what came before: "a{2}{3}" becomes a repeat of
  // a repeat and needs six a's. Counted either returns true or throws, so a '{' never reaches the
  // final else.
  std::unique_ptr<Node> Quantified(std::unique_ptr<Node> atom) {
    while (More()) {
      int min = 0;
      int max = -1;
      const char c = Peek();
      if (c == '*') {
        ++at_;
      } else if (c == '+') {
        min = 1;
        ++at_;
      } else if (c == '?') {
        max = 1;
        ++at_;
      } else if (c == '{' && Counted(min, max)) {
      } else {
        break;
      }
      if (atom->kind == Node::AtStart || atom->kind == Node::AtEnd) Fail("a quantifier after an anchor");
      if (More() && Peek() == '?') ++at_;  // lazy: the same yes or no
      auto repeat = std::make_unique<Node>();
      repeat->kind = Node::Repeat;
      repeat->min = min;
      repeat->max = max;
      repeat->parts.push_back(std::move(atom));
      atom = std::move(repeat);
    }
    return atom;
  }

  // Reads {n}, {n,} or {n,m} at the current '{'. A '{' that does not start one is an error
  // (a literal brace must be escaped), so a typo never silently becomes text.
  bool Counted(int& min, int& max) {
    // "{3}" gives min 3 and max 3, "{2,}" gives 2 and -1, "{2,5}" gives 2 and 5.
    ++at_;
    min = Number();
    max = min;
    if (More() && Peek() == ',') {
      ++at_;
      max = More() && Peek() == '}' ? -1 : Number();
    }
    if (!More() || Peek() != '}') Fail("an unfinished count {n,m}");
    ++at_;
    if (max != -1 && max < min) Fail("a count {n,m} with m below n");
    return true;
  }

  int Number() {
    if (!More() || !std::isdigit(static_cast<unsigned char>(Peek()))) Fail("a count that is not a number");
    int value = 0;
    while (More() && std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = value * 10 + (Peek() - '0');
      // Checked after each digit, so value stays below 10,010 and cannot overflow however many
      // digits follow.
      if (value > NamePattern::kMaxCount) Fail("a count above " + std::to_string(NamePattern::kMaxCount));
      ++at_;
    }
    return value;
  }

  // Sequence calls this only with a character left that is neither '|' nor ')'. Characters with no
  // case of their own, such as ']' or '}', stand for themselves.
  std::unique_ptr<Node> Atom() {
    auto node = std::make_unique<Node>();
    node->kind = Node::Byte;
    const char c = Peek();
    switch (c) {
      case '(': {
        ++at_;
        if (More() && Peek() == '?') {
          if (at_ + 1 < pattern_.size() && pattern_[at_ + 1] == ':') {
            at_ += 2;
          } else {
            Fail("a look-around or other (? group, which names need not");
          }
        }
        // Nothing is captured, so "(...)" and "(?:...)" both yield just the inner tree.
        node = Alternatives();
        if (!More() || Peek() != ')') Fail("an unclosed '('");
        ++at_;
        return node;
      }
      case '[':
        ++at_;
        node->bytes = Class();
        return node;
      case '.':
        ++at_;
        node->bytes = AnyButLineEnd();
        return node;
      case '^':
        ++at_;
        node->kind = Node::AtStart;
        return node;
      case '$':
        ++at_;
        node->kind = Node::AtEnd;
        return node;
      case '\\':
        ++at_;
        node->bytes = Escape(/*inClass=*/false);
        return node;
      case '*':
      case '+':
      case '?':
      case '{':
        // Fail never returns, so this does not run on into the default case.
        Fail(std::string("a quantifier '") + c + "' with nothing to repeat");
      default:
        ++at_;
        node->bytes.set(static_cast<unsigned char>(c));
        return node;
    }
  }

  // The characters of one escape after its backslash.
  Bytes Escape(bool inClass) {
    if (!More()) Fail("a '\\' at the end");
    const char c = Peek();
    ++at_;
    Bytes bytes;
    switch (c) {
      case 'd':
        return Digits();
      case 'D':
        return ~Digits();
      case 'w':
        return WordChars();
      case 'W':
        return ~WordChars();
      case 's':
        return Spaces();
      case 'S':
        return ~Spaces();
      case 't':
        bytes.set('\t');
        return bytes;
      case 'n':
        bytes.set('\n');
        return bytes;
      case 'r':
        bytes.set('\r');
        return bytes;
      case 'f':
        bytes.set('\f');
        return bytes;
      case 'v':
        bytes.set('\v');
        return bytes;
      default:
        break;
    }
    if (std::isalnum(static_cast<unsigned char>(c))) {
      // Steps back so that the reported position is that of the refused letter or digit.
      --at_;
      Fail(std::string("the escape \\") + c + (inClass ? " in a class" : "") +
           ", which names need not (back references, word boundaries and the like are not supported)");
    }
    bytes.set(static_cast<unsigned char>(c));  // escaped punctuation stands for itself
    return bytes;
  }

  // A class after its '[', up to and with its ']'.
  Bytes Class() {
    // '^' negates only as the first character; in "[a^]" it is an ordinary member.
    bool negated = false;
    if (More() && Peek() == '^') {
      negated = true;
      ++at_;
    }
    Bytes bytes;
    // As in the usual syntax, a ']' always closes: "[]" takes nothing and "[^]" anything.
    for (;;) {
      if (!More()) Fail("an unclosed '['");
      if (Peek() == ']') break;
      // One member: a character (perhaps the start of a range) or an escape.
      const bool escaped = Peek() == '\\';
      int low = -1;
      if (escaped) {
        ++at_;
        const Bytes one = Escape(/*inClass=*/true);
        // A set such as \d cannot start a range, so a '-' after it is read as the next member:
        // "[\d-z]" takes digits, '-' and 'z'.
        if (one.count() != 1) {
          bytes |= one;
          continue;
        }
        // Exactly one bit is set here; its index is the character.
        for (int c = 0; c < 256; ++c)
          if (one.test(static_cast<std::size_t>(c))) low = c;
      } else {
        low = static_cast<unsigned char>(Peek());
        ++at_;
      }
      // A '-' right before the ']' is a plain member, so "[a-]" takes 'a' and '-'.
      if (at_ + 1 < pattern_.size() && Peek() == '-' && pattern_[at_ + 1] != ']') {
        ++at_;
        int high = static_cast<unsigned char>(Peek());
        ++at_;
        if (high == '\\') {
          const Bytes one = Escape(/*inClass=*/true);
          if (one.count() != 1) Fail("a range ending in a class escape");
          for (int c = 0; c < 256; ++c)
            if (one.test(static_cast<std::size_t>(c))) high = c;
        }
        if (high < low) Fail("a range whose end comes before its start");
        bytes |= Range(static_cast<unsigned char>(low), static_cast<unsigned char>(high));
      } else {
        bytes.set(static_cast<std::size_t>(low));
      }
    }
    ++at_;
    return negated ? ~bytes : bytes;
  }

  // Returns the new step's index so that Emit can fill in its targets later. The limit is checked
  // before growing: "(a{1000}){1000}" would need a million steps and stops at 20,000.
  int Add(NamePattern::Step step) {
    if (program_.size() >= NamePattern::kMaxProgram)
      throw std::invalid_argument("a pattern too large to match (above " + std::to_string(NamePattern::kMaxProgram) +
                                  " steps once its repeats are counted out)");
    program_.push_back(step);
    return static_cast<int>(program_.size()) - 1;
  }
  int Here() const { return static_cast<int>(program_.size()); }

  // Byte and anchor steps continue at the next index, so emitting parts one after another is
  // enough to chain them. Targets are kept as indexes because program_ may move in memory as it
  // grows.
  void Emit(const Node& node) {
    switch (node.kind) {
      case Node::Empty:
        return;
      case Node::Byte:
        Add({NamePattern::Step::Byte, node.bytes, 0, 0});
        return;
      case Node::AtStart:
        Add({NamePattern::Step::AtStart, {}, 0, 0});
        return;
      case Node::AtEnd:
        Add({NamePattern::Step::AtEnd, {}, 0, 0});
        return;
      case Node::Concat:
        for (const auto& part : node.parts) Emit(*part);
        return;
      // "a|b" becomes 0 Split(1,3), 1 a, 2 Jump 4, 3 b. The jumps are patched last, once the index
      // after the final part is known.
      case Node::Alternative: {
        std::vector<int> jumps;
        for (std::size_t i = 0; i + 1 < node.parts.size(); ++i) {
          const int split = Add({NamePattern::Step::Split, {}, 0, 0});
          program_[split].next = Here();
          Emit(*node.parts[i]);
          jumps.push_back(Add({NamePattern::Step::Jump, {}, 0, 0}));
          program_[split].other = Here();
        }
        Emit(*node.parts.back());
        for (const int jump : jumps) program_[jump].next = Here();
        return;
      }
      case Node::Repeat: {
        const Node& body = *node.parts.front();
        // The required copies are written out in full. "a{2,}" becomes 0 a, 1 a, 2 Split(3,5), 3
        // a, 4 Jump 2.
        for (int i = 0; i < node.min; ++i) Emit(body);
        if (node.max == -1) {
          const int split = Add({NamePattern::Step::Split, {}, 0, 0});
          program_[split].next = Here();
          Emit(body);
          const int jump = Add({NamePattern::Step::Jump, {}, 0, 0});
          program_[jump].next = split;
          program_[split].other = Here();
          return;
        }
        // Each optional copy may be skipped, and skipping one skips the rest: "a{1,3}" becomes 0
        // a, 1 Split(2,5), 2 a, 3 Split(4,5), 4 a. With max equal to min no split is added.
        std::vector<int> splits;
        for (int i = node.min; i < node.max; ++i) {
          const int split = Add({NamePattern::Step::Split, {}, 0, 0});
          program_[split].next = Here();
          splits.push_back(split);
          Emit(body);
        }
        for (const int split : splits) program_[split].other = Here();
        return;
      }
    }
  }

  std::string_view pattern_;
  std::size_t at_ = 0;
  std::vector<NamePattern::Step> program_;
};

NamePattern::NamePattern(std::string_view pattern) : program_(PatternCompiler(pattern).Compile()) {}

bool NamePattern::Search(std::string_view name) const {
  // The live states before each character; a state is added once per position, so every
  // step of the program is visited at most once per character.
  const std::size_t size = program_.size();
  std::vector<int> current, next, stack;
  // Holds the last position at which each state was added, so it needs no clearing between
  // characters. The start value is no real position.
  std::vector<std::size_t> seen(size, static_cast<std::size_t>(-1));
  bool found = false;
  // Adds state and every state reachable from it without reading a character.
  const auto add = [&](std::vector<int>& list, int state, std::size_t position) {
    stack.push_back(state);
    while (!stack.empty()) {
      const int s = stack.back();
      stack.pop_back();
      // Also ends loops that read nothing, such as the one in "(a*)*".
      if (seen[static_cast<std::size_t>(s)] == position) continue;
      seen[static_cast<std::size_t>(s)] = position;
      const Step& step = program_[static_cast<std::size_t>(s)];
      switch (step.kind) {
        case Step::Byte:
          list.push_back(s);
          break;
        case Step::Split:
          stack.push_back(step.other);
          stack.push_back(step.next);
          break;
        case Step::Jump:
          stack.push_back(step.next);
          break;
        case Step::AtStart:
          if (position == 0) stack.push_back(s + 1);
          break;
        case Step::AtEnd:
          if (position == name.size()) stack.push_back(s + 1);
          break;
        case Step::Found:
          found = true;
          break;
      }
    }
  };
  for (std::size_t position = 0;; ++position) {
    // States carried over from the previous character were marked with this same position, so the
    // start state is not added twice.
    add(current, 0, position);  // a search may start at any character
    if (found) return true;
    // Must come before name[position] is read. An empty name still gets the add above, so "^$"
    // matches it.
    if (position == name.size()) return false;
    next.clear();
    const auto c = static_cast<unsigned char>(name[position]);
    // The lists hold only Byte states, and Found is the last step, so s + 1 is a valid index.
    for (const int s : current)
      if (program_[static_cast<std::size_t>(s)].bytes.test(c)) add(next, s + 1, position + 1);
    if (found) return true;
    std::swap(current, next);
  }
}

}  // namespace TessarinFramework::Modules::SceneManagement
