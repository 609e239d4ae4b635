/*
 * Hands argument lists straight to the parser, without starting the program, and checks the filled
 * options, the error text for bad input and the help text. An empty error string means the
 * arguments were accepted.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  auto r =
      ParseCommandLine({"--headless", "--level", "3", "--frames", "120", "--until-end", "--replay", "r.json",
                        "--screenshot-every", "10", "shots", "--stats", "--data-dir", "/tmp/d"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.level, 3);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_TRUE(r.options.untilEnd);
  EXPECT_EQ(r.options.replayFile, "r.json");
  // One option fills two fields: 10 goes to screenshotEvery and the next argument to
  // screenshotDir.
  EXPECT_EQ(r.options.screenshotEvery, 10);
  EXPECT_EQ(r.options.screenshotDir, "shots");
  EXPECT_TRUE(r.options.stats);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
}

TEST(CommandLine, RejectsBadInputWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  // In the --screenshot-every case the number is there but the folder is missing, which counts as
  // a missing value.
  const Case cases[] = {
      {{"--level"}, "--level needs a value"}, {{"--level", "0"}, "at least 1"},
      {{"--frames", "ten"}, "got 'ten'"},     {{"--screenshot-every", "5"}, "needs a value"},
      {{"--fly"}, "unknown option '--fly'"},
  };
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
  }
}

TEST(CommandLine, HelpListsEveryOption) {
  // The list is kept by hand, so a new option is checked only once it is added here.
  for (const char* flag : {"--headless", "--frames", "--scene", "--level", "--until-end", "--replay",
                           "--record", "--screenshot", "--screenshot-every", "--debug-overlay", "--stats",
                           "--content", "--data-dir", "--dump-scene", "--version", "--help"})
    EXPECT_NE(HelpText().find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace app
