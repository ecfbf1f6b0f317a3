/*
 * Turns the command line into a RacerOptions or a single error message. ParseOptions walks the
 * arguments once, sending each option that takes a value to its handler in a table; the small
 * parsers above it return nothing on bad text, and the handler words the message. Rules about
 * pairs of options wait until all arguments are read, so the order on the command line does not
 * matter to them. The first error ends the parse, and the options read so far are dropped with it.
 * IsAcceptedFrameTime and IsAcceptedUntil stand apart from the text parsing, so values from
 * elsewhere can be held to the same limits.
 */
#include "app/options.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app/plain_text.h"
#include "engine/trace/trace.h"
#include "game/daily/daily_calendar.h"

namespace Racer {

namespace {

// Takes the text only if the whole of it is one finite number. std::stod throws on text that is no
// number or is out of range, and the catch turns that into nothing.
std::optional<double> ParseDouble(const std::string& text) {
  try {
    size_t used = 0;
    const double value = std::stod(text, &used);
    // std::stod stops at the first character it cannot use: "1.5s" gives used = 3 against a size
    // of 4 and is refused. It also reads "inf" and "nan", which isfinite turns away.
    if (used != text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

// "PATH@SECONDS": split at the last '@' so paths may contain one.
std::optional<std::pair<std::string, double>> ParseAt(const std::string& text) {
  const size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0) return std::nullopt;
  // With nothing after the '@', ParseDouble gets an empty text and returns nothing, so "a.png@" is
  // refused as well.
  auto seconds = ParseDouble(text.substr(at + 1));
  if (!seconds || *seconds < 0) return std::nullopt;
  return std::make_pair(text.substr(0, at), *seconds);
}

// Splits at commas and keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives
// one empty part. The caller therefore sees a stray comma as a name to judge.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // Without another comma the length is computed from npos and is larger than the text, so
    // substr stops at the end and gives the last part.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// "other" is accepted besides the categories the trace sink lists, so a category added to the sink
// is accepted here without a change.
bool IsTraceCategory(const std::string& name) {
  if (name == "other") return true;
  for (std::string_view category : Engine::TraceSink::Categories())
    if (category == name) return true;
  return false;
}

// Lists the same names that IsTraceCategory accepts. With "other" at the end, each category before
// it can carry its own ", ".
std::string TraceCategoryList() {
  std::string list;
  for (std::string_view category : Engine::TraceSink::Categories()) list += std::string(category) + ", ";
  return list + "other";
}

// "WxH", each side 16-8192 pixels.
std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto width = ParseWhole<int>(text.substr(0, x));
  auto height = ParseWhole<int>(text.substr(x + 1));
  // The limits themselves are accepted, so 16x8192 passes and 15x8192 does not. The numbers also
  // stand in the --window message.
  if (!width || !height || *width < 16 || *height < 16 || *width > 8192 || *height > 8192) return std::nullopt;
  return WindowSize{*width, *height};
}

// "T,R,B,L": four numbers of pixels, 0 or more.
std::optional<SafeAreaInsets> ParseInsets(const std::string& text) {
  float values[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = text.find(',', start);
    // The first three numbers must be followed by a comma and the fourth must not. "1,2,3" fails
    // at i = 2 for want of a comma, and "1,2,3,4,5" fails at i = 3 because one is left.
    if ((i < 3) == (comma == std::string::npos)) return std::nullopt;
    auto value = ParseDouble(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!value || *value < 0 || *value > 4096) return std::nullopt;
    values[i] = static_cast<float>(*value);
    // After the fourth number comma is npos and this wraps to 0, which does no harm because the
    // loop ends there.
    start = comma + 1;
  }
  return SafeAreaInsets{values[0], values[1], values[2], values[3]};
}

}  // namespace

bool IsAcceptedFrameTime(double seconds) {
  // Judged as the world takes it, a float: a replay keeps the float, the command line a double.
  const float step = static_cast<float>(std::clamp(seconds, -1.0, 2.0));
  // The limits are rounded to float like the value, so a time equal to a limit is accepted even
  // where rounding moves it. The clamp before it keeps huge values within what a float holds, and
  // its ends, -1 and 2, lie outside the accepted range, so clamping cannot make a bad time good.
  return step >= static_cast<float>(kMinFrameSeconds) && step <= static_cast<float>(kMaxFrameSeconds);
}

bool IsAcceptedUntil(const UntilCondition& until) {
  // A colon parts the name from the count on the command line, so a name holding one could not be
  // written there. A count of 0 would be met before the first frame.
  return !until.signal.empty() && until.signal.find(':') == std::string::npos && until.count >= 1;
}

// Parses in two passes over the rules: first each argument by itself, then the combinations. A
// repeated option replaces its earlier value, except for those that collect: --remote, --console,
// --screenshot, --layout and --trace-only add to what is there. The handlers write into o by
// reference, so they must not outlive this call.
std::variant<RacerOptions, std::string> ParseOptions(const std::vector<std::string>& args) {
  RacerOptions o;
  using Handler = std::function<std::optional<std::string>(const std::string&)>;
  // Returns the optional that handlers return, so a handler can refuse a value in one statement.
  auto bad = [](const std::string& option, const std::string& value, const char* expected) {
    return std::optional<std::string>(option + ": '" + value + "' is not " + expected);
  };
  // Options that take a value; each returns an error message or nothing.
  const std::map<std::string, Handler> valued = {
      {"--scene",
       [&](const std::string& v) -> std::optional<std::string> {
         // An empty value can arrive as "--scene=" or as an empty argument, so handlers for names
         // and paths check for it.
         if (v.empty()) return std::string("--scene: the scene name is empty");
         o.scene = v;
         return std::nullopt;
       }},
      {"--frames",
       [&](const std::string& v) -> std::optional<std::string> {
         auto n = ParseWhole<int64_t>(v);
         // 0 is a valid limit: a headless run then ends before its first step and still prints its
         // summary.
         if (!n || *n < 0) return bad("--frames", v, "a whole number of frames (0 or more)");
         o.frames = *n;
         return std::nullopt;
       }},
      {"--seconds",
       [&](const std::string& v) -> std::optional<std::string> {
         auto s = ParseDouble(v);
         if (!s || *s < 0) return bad("--seconds", v, "a number of seconds (0 or more)");
         o.seconds = *s;
         return std::nullopt;
       }},
      {"--dt",
       [&](const std::string& v) -> std::optional<std::string> {
         auto s = ParseDouble(v);
         // The check rounds to float first, while o.dt keeps the double as it was typed.
         if (!s || !IsAcceptedFrameTime(*s)) return bad("--dt", v, "a frame time in seconds (0.0001 to 1)");
         o.dt = *s;
         // Tells a given frame time from the default. A window run fixes its frame time only when
         // this is set, and --video-out uses it to find a conflicting --dt.
         o.dtGiven = true;
         return std::nullopt;
       }},
      {"--seed",
       [&](const std::string& v) -> std::optional<std::string> {
         auto n = ParseWhole<uint64_t>(v);
         if (!n) return bad("--seed", v, "a whole number (0 or more)");
         o.seed = *n;
         return std::nullopt;
       }},
      {"--data-dir",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--data-dir: the folder is empty");
         o.dataDir = v;
         return std::nullopt;
       }},
      {"--trace",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--trace: give a file path, or - for standard output");
         o.trace = v;
         return std::nullopt;
       }},
      {"--trace-only",
       [&](const std::string& v) -> std::optional<std::string> {
         for (const std::string& name : SplitList(v)) {
           // One unknown name refuses the whole list. The message is built from a temporary
           // string, which lives until bad has copied it.
           if (!IsTraceCategory(name))
             return bad("--trace-only", v, ("a comma-separated list of " + TraceCategoryList()).c_str());
           o.traceOnly.insert(name);
         }
         return std::nullopt;
       }},
      {"--input",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--input: the file path is empty");
         o.input = v;
         return std::nullopt;
       }},
      {"--content",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--content: the folder is empty");
         o.contentDir = v;
         return std::nullopt;
       }},
      {"--level",
       [&](const std::string& v) -> std::optional<std::string> {
         auto n = ParseWhole<int>(v);
         // The upper limit is also written out in this message and in the usage text, so a change
         // to the constant has to reach both.
         if (!n || *n < 1 || *n > kMaxLevelNumber) return bad("--level", v, "a level number (1 to 1000000)");
         o.level = *n;
         return std::nullopt;
       }},
      {"--bot",
       [&](const std::string& v) -> std::optional<std::string> {
         // InstallBot compares against these same names and installs no feed for "none". A new bot
         // needs its name here, in the message, in the usage text and in InstallBot.
         if (v != "hold" && v != "none" && v != "careful" && v != "human")
           return bad("--bot", v, "one of hold, none, careful, human");
         o.bot = v;
         return std::nullopt;
       }},
      {"--until",
       [&](const std::string& v) -> std::optional<std::string> {
         UntilCondition until;
         const size_t colon = v.find(':');
         // Without a colon, substr takes the whole text and the count keeps its default. "lap:3"
         // gives the signal "lap" and the count 3.
         until.signal = v.substr(0, colon);
         if (colon != std::string::npos) {
           auto n = ParseWhole<int>(v.substr(colon + 1));
           // Refused here rather than by IsAcceptedUntil, so that the message can speak of the
           // count. "lap:" fails here too if its empty count does not parse.
           if (!n || *n < 1) return bad("--until", v, "SIGNAL or SIGNAL:COUNT with a count of 1 or more");
           until.count = *n;
         }
         // The name was cut at the first colon and the count has been checked, so what this still
         // catches is an empty name, as in ":3".
         if (!IsAcceptedUntil(until)) return bad("--until", v, "SIGNAL or SIGNAL:COUNT");
         o.until = until;
         return std::nullopt;
       }},
      {"--remote",
       [&](const std::string& v) -> std::optional<std::string> {
         const size_t eq = v.find('=');
         // The split is at the first '=', so a value may hold more of them: "a=b=c" gives the key
         // "a" and the value "b=c". The key may not be empty but the value may.
         if (eq == std::string::npos || eq == 0) return bad("--remote", v, "KEY=VALUE");
         o.remote.emplace_back(v.substr(0, eq), v.substr(eq + 1));
         return std::nullopt;
       }},
      {"--console",
       [&](const std::string& v) -> std::optional<std::string> {
         // ParseAt splits at the last '@', so a label may contain one, just as a path may.
         auto at = ParseAt(v);
         if (!at) return bad("--console", v, "LABEL@SECONDS");
         o.console.push_back({at->first, at->second});
         return std::nullopt;
       }},
      {"--record",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--record: the file path is empty");
         o.record = v;
         return std::nullopt;
       }},
      {"--replay",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--replay: the file path is empty");
         o.replay = v;
         return std::nullopt;
       }},
      {"--audio-out",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--audio-out: the WAV file path is empty");
         o.audioOut = v;
         return std::nullopt;
       }},
      {"--audio-without",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--audio-without: the sound's name is empty (a sound row's name, e.g. lap)");
         o.audioWithout = v;
         return std::nullopt;
       }},
      {"--video-out",
       [&](const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return std::string("--video-out: the video file path is empty");
         o.videoOut = v;
         return std::nullopt;
       }},
      {"--screenshot",
       [&](const std::string& v) -> std::optional<std::string> {
         auto at = ParseAt(v);
         if (!at) return bad("--screenshot", v, "PATH@SECONDS");
         o.screenshots.push_back({at->first, at->second});
         return std::nullopt;
       }},
      {"--window",
       [&](const std::string& v) -> std::optional<std::string> {
         auto size = ParseWindowSize(v);
         if (!size) return bad("--window", v, "WIDTHxHEIGHT in pixels (16 to 8192 each)");
         o.window = size;
         return std::nullopt;
       }},
      {"--safe-area",
       [&](const std::string& v) -> std::optional<std::string> {
         // The order is top, right, bottom, left, and SafeAreaInsets is filled in that same order.
         auto insets = ParseInsets(v);
         if (!insets) return bad("--safe-area", v, "TOP,RIGHT,BOTTOM,LEFT in pixels");
         o.safeArea = insets;
         return std::nullopt;
       }},
      {"--layout",
       [&](const std::string& v) -> std::optional<std::string> {
         auto at = ParseAt(v);
         if (!at) return bad("--layout", v, "PATH@SECONDS");
         o.layouts.push_back({at->first, at->second});
         return std::nullopt;
       }},
  };
  // The body also moves i forward when an option takes the next argument as its value, so that
  // value is not read as an option.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only arguments that begin with "--" are split at '='. "--seed=5" becomes "--seed" with the
    // value 5, and "--remote=a=b" keeps "a=b" as its value because the first '=' is used.
    if (arg.rfind("--", 0) == 0) {
      if (const size_t eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    // Notes the bare option name, without its value, for the --replay check at the end. Values
    // taken by moving i do not land here.
    if (arg.rfind("--", 0) == 0) o.given.push_back(arg);
    // Does not return, so the remaining arguments are still parsed and an error among them is
    // reported instead of the help.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--headless" || arg == "--validate" || arg == "--dev" || arg == "--mute" ||
               arg == "--no-scene-draw") {
      // Without this "--headless=0" would switch the flag on. In the chain that follows, the last
      // branch takes whatever the others do not name, so a flag added to the condition alone would
      // set noSceneDraw.
      if (inlineValue) return arg + " takes no value";
      (arg == "--headless"   ? o.headless
       : arg == "--validate" ? o.validate
       : arg == "--dev"      ? o.dev
       : arg == "--mute"     ? o.mute
                             : o.noSceneDraw) = true;
    } else if (arg == "--daily") {
      // The date is optional: the next argument is it unless it is an option.
      o.daily = true;
      // An inline date leaves the next argument alone, so that one is parsed as usual.
      if (inlineValue) {
        o.dailyDate = *inlineValue;
      } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        // Moving i uses up the date. Before "--headless", or at the end of the line, no date is
        // taken and dailyDate stays empty, which later means today.
        o.dailyDate = args[++i];
      }
      // The install step dereferences the result of ParseDate without a test of its own, so a date
      // it cannot parse has to be stopped here.
      if (o.dailyDate && !TessarinFramework::Game::Daily::ParseDate(*o.dailyDate))
        return "--daily: '" + *o.dailyDate + "' is not a date YYYY-MM-DD from " +
               std::to_string(TessarinFramework::Game::Daily::kFirstDailyYear) + " to " +
               std::to_string(TessarinFramework::Game::Daily::kLastDailyYear);
    } else if (auto it = valued.find(arg); it != valued.end()) {
      std::string value;
      if (inlineValue) {
        value = *inlineValue;
      } else {
        // The next argument is taken whatever it looks like, unlike after --daily: "--scene
        // --headless" asks for a scene named "--headless".
        if (i + 1 >= args.size()) return arg + " needs a value";
        value = args[++i];
      }
      // A handler that returns nothing has already stored the value in o.
      if (auto error = it->second(value)) return *error;
    } else {
      // Shows the argument as typed, since arg has lost any "=value" by now.
      return "unknown option '" + args[i] + "' (see racer --help)";
    }
  }
  // From here on the rules look at the finished options. They run in order, and the first one
  // broken gives the message.
  if (o.frames && o.seconds) return std::string("--frames and --seconds cannot be used together");
  if (o.daily && o.scene) return std::string("--daily and --scene cannot be used together");
  if (o.daily && o.record) return std::string("--daily: a replay does not hold the daily race; leave out --record");
  // A filter without a trace would have no effect, so it is refused instead of being ignored.
  if (!o.traceOnly.empty() && !o.trace) return std::string("--trace-only: give --trace PATH|- too");
  // Both would drive the one finger, and only one feed can: refuse the pair rather than drop one.
  if (o.input && o.bot != "none")
    return "--input and --bot " + o.bot + " cannot be used together (both drive the finger; leave out one)";
  // Looks at --headless as given; --replay turns it on only further down and refuses --screenshot
  // through its own list.
  if (o.headless && !o.screenshots.empty())
    return std::string(
        "--screenshot: a headless run draws nothing; run in a window (xvfb-run where there is no display)");
  // Settles the frame time, window size and length of a video run. The refusals come first, then
  // the defaults are filled in.
  if (o.videoOut) {
    if (o.headless || o.replay)
      return std::string(
          "--video-out: a headless run draws nothing; run in a window (xvfb-run where there is no display)");
    // Every frame is one video frame: the game steps exactly that much per frame.
    const double frame = 1.0 / kVideoFramesPerSecond;
    // Compared as floats because the world steps in floats: at 30 frames a second, --dt
    // 0.0333333333 rounds to the same float as 1/30 and passes, while 0.033 is refused.
    if (o.dtGiven && static_cast<float>(o.dt) != static_cast<float>(frame))
      return "--video-out: the video has " + std::to_string(kVideoFramesPerSecond) +
             " frames per second, so every frame steps 1/" + std::to_string(kVideoFramesPerSecond) +
             " s; leave out --dt";
    o.dt = frame;
    // Set even when --dt was left out. Otherwise the window would step by real time and the game
    // would drift from the video's fixed frame rate.
    o.dtGiven = true;
    // The video size is only a default; a size from --window stays.
    if (!o.window) o.window = kVideoWindow;
    // Any one of the three limits is enough to end the run, so the default length applies only
    // when none was given. With --until alone, no time limit is added.
    if (!o.frames && !o.seconds && !o.until) o.seconds = kVideoDefaultSeconds;
  }
  // Goes by the names that were typed, because the fields cannot tell a default from the same
  // value given by hand. A new option is refused with --replay until it is added to this list.
  if (o.replay) {
    // The replay holds everything that shaped its run; only where the output goes is chosen here.
    for (const std::string& option : o.given)
      if (option != "--replay" && option != "--headless" && option != "--trace" && option != "--trace-only" &&
          option != "--audio-out" && option != "--audio-without" && option != "--mute")
        return "--replay: " + option + " cannot be combined with it (the replay holds the run's options)";
    // A replay runs headless whether or not --headless was given.
    o.headless = true;
  }
  return o;
}

// A raw string, so quotes and line breaks stand as they are printed; the text must not contain a
// closing parenthesis directly followed by a double quote, which would end it. Limits and defaults
// are written out by hand here, so a change to a constant, an option or an exit code has to be
// repeated in this text.
std::string UsageText() {
  return R"(racer: a one-finger racing game.
usage: racer [options]
  --headless              run without a window (fixed frame time)
  --scene NAME            start from this scene instead of the boot scene
  --frames N | --seconds S  stop after N frames or S seconds of game time
  --dt SECONDS            game time per frame, 0.0001 to 1 (default 1/60 headless; in a
                          window the real time of each frame unless given)
  --seed N                random seed (default 1)
  --data-dir DIR          folder of the stored settings and logs
                          (default $TESSARIN_DATA_DIR, else $XDG_DATA_HOME/tessarin-racer)
  --trace PATH|-          write every signal and SDK call as JSON lines
  --trace-only LIST       keep only these kinds of trace row (comma-separated: signal, sound,
                          haptics, scene, sdk, console, page, music, other)
  --input FILE            pointer events: [{"time":T,"pointer":"down"|"up","x":X,"y":Y}]
                          (x, y in pixels from the window's bottom-left; not with --bot)
  --level N               start from level N (1 to 1000000) as if it were stored
  --daily [YYYY-MM-DD]    start with the daily race of that date (default: today, local);
                          CONTINUE on its finish screen goes on to the stored level
  --bot hold|none|careful|human  drive the player's car (human: a new player who
                          reads the arrows late, content/settings/HumanBot.json)
  --until SIGNAL[:COUNT]  stop once SIGNAL has fired COUNT times (exit 4 if time runs out)
  --remote KEY=VALUE      override a remote-configuration value (repeatable)
  --console LABEL@SECONDS press a debug-console action (repeatable; needs --dev in release)
  --screenshot PATH@SECONDS  write a PNG of the frame at that game time (repeatable;
                          needs a window)
  --window WxH            the window's size in pixels (default 540x960); headless, the
                          screen size the UI is laid out for (default 720x1280)
  --safe-area T,R,B,L     a phone's safe-area insets in pixels: the UI keeps inside them
  --layout PATH@SECONDS   write the laid-out texts and buttons (JSON boxes) at that game
                          time (repeatable; texts measured by the font, headless too)
  --audio-out FILE.wav    render the run's whole sound mix, offline, to a 16-bit 48 kHz WAV
                          (headless runs are otherwise silent)
  --audio-without NAME    the run's sound with one one-shot left silent (NAME as in its
                          {"sound": NAME} rows, which stay): what the mix holds without it
  --mute                  no sound in this run
  --no-scene-draw         a window draws the UI but none of the 3D scene (the game, its
                          sound and its frames run as ever): what drawing the scene costs
  --video-out FILE.mp4    a video of the window run for a store page: 30 frames per second
                          (every frame steps 1/30 s), H.264 with the run's mix in AAC, by
                          ffmpeg (exit 2 without it); window 1080x1920 unless --window is
                          given, 20 s of game time when no --frames, --seconds or --until
  --content DIR           content folder (default: the one built in)
  --validate              check all content and exit (0 if valid, 3 if not)
  --dev                   enable the development tools (in a window, F9 saves a replay
                          of the run so far into the data folder)
  --record FILE           write a replay of the run (windowed or headless) to FILE
  --replay FILE           play a replay headless, frame for frame (with --trace PATH|-,
                          --audio-out FILE.wav or --mute)

racer sim [--levels LIST] [--seeds LIST] [--bot careful|human|hold|all] [--jobs N]
          [--json FILE] [--csv FILE] [--svg FILE] [--remote K=V ...] [--content DIR]
                          many headless races on all cores: how a bot fares on every
                          level (LIST: A-B, A,B,C or a mix; default every race, seeds 1-100)
racer track new --seed N [--theme meadow|desert|dusk|snow|town] [--length L] [--turns K]
          [--sharpness S] [--ai A,B] [--arrows LENGTH] [--content DIR] --out FILE
                          generate a race level (a closed track, its turns, arrow zones,
                          start line, cars and theme) that passes --validate
racer track show FILE --png OUT [--size PIXELS]
                          a top view of a level: road, turns (red), arrow zones (yellow),
                          start line, grid and driving direction
racer track tune FILE --target-win-rate W [--bot human] [--seeds LIST] [--jobs N]
                          bisect the level's computer pace (GameSettings.json) and then its
                          arrow zones on simulated races until the bot wins W % +- 3
exit codes: 0 done, 2 bad command line or replay (or an output path that cannot be
            written), 3 content error, 4 --until not reached, 5 an output file could not be
            written during or at the end of the run
)";
}

}  // namespace Racer
