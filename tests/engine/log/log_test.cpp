/*
 * Checks how a Log turns level, tag and message into a line and where that line goes: to a sink
 * function, to the captured lines, or to stderr when the sink is empty. The minimum level is
 * applied before either the sink or the capture sees a line.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

struct Received {
  LogLevel level;
  std::string tag;
  std::string message;
};

TEST(LogTest, FormatsLevelTagAndMessage) {
  const struct {
    LogLevel level;
    std::string expected;
  } cases[] = {
      {LogLevel::Debug, "[DEBUG] Storage: saved"},
      {LogLevel::Info, "[INFO] Storage: saved"},
      {LogLevel::Warning, "[WARN] Storage: saved"},
      {LogLevel::Error, "[ERROR] Storage: saved"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Log::Format(c.level, "Storage", "saved"), c.expected);
  }
}

TEST(LogTest, MinimumLevelFiltersSinkAndCapture) {
  Log log;
  std::vector<Received> received;
  log.SetSink([&](LogLevel level, std::string_view tag, std::string_view message) {
    // The views are copied into strings, since the text behind them need not outlive the call.
    received.push_back({level, std::string(tag), std::string(message)});
  });
  EXPECT_EQ(log.MinLevel(), LogLevel::Info);

  log.Debug("A", "dropped");
  log.Info("A", "kept");
  log.SetMinLevel(LogLevel::Warning);
  log.Info("A", "dropped");
  log.Error("B", "kept too");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].level, LogLevel::Info);
  EXPECT_EQ(received[1].tag, "B");
  EXPECT_EQ(received[1].message, "kept too");

  log.SetCapture(true);
  // The minimum is still Warning from above, so capture drops this line just as the sink would.
  log.Info("A", "dropped");
  log.Warning("C", "captured");
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"[WARN] C: captured"});
  EXPECT_EQ(received.size(), 2u) << "captured lines must not also reach the sink";

  log.ClearLines();
  log.SetCapture(false);
  log.Error("D", "to sink");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(received.size(), 3u);
}

TEST(LogTest, EmptySinkRestoresStderr) {
  Log log;
  // An empty function counts as no sink, not as one to be called.
  log.SetSink({});
  testing::internal::CaptureStderr();
  log.Warning("Storage", "disk full");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[WARN] Storage: disk full\n");
}

}  // namespace
}  // namespace Engine
