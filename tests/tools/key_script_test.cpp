// The capture tool's key script and frame list.
#include <gtest/gtest.h>

#include "tools/capture/key_script.h"

namespace {

TEST(KeyScript, ParsesSingleFramesAndRanges) {
  const auto script = parseKeyScript("F2@5,SPACE@400-420,M@900,ESC@1000,F1@2");
  ASSERT_TRUE(script);
  ASSERT_EQ(script->size(), 5u);
  EXPECT_TRUE(isKeyHeld(*script, 60, 5));
  EXPECT_FALSE(isKeyHeld(*script, 60, 6));
  EXPECT_FALSE(isKeyHeld(*script, 57, 399));
  EXPECT_TRUE(isKeyHeld(*script, 57, 400));
  EXPECT_TRUE(isKeyHeld(*script, 57, 420));
  EXPECT_FALSE(isKeyHeld(*script, 57, 421));
  EXPECT_TRUE(isKeyHeld(*script, 50, 900));
  EXPECT_TRUE(isKeyHeld(*script, 1, 1000));
  EXPECT_TRUE(isKeyHeld(*script, 59, 2));
}

TEST(KeyScript, RefusesMalformedScripts) {
  for (const char* bad : {"F3@5", "F2", "F2@", "F2@0", "F2@9-3", "F2@5x", "SPACE@-4", "M@5,,F1@2", "F2@5,"}) {
    EXPECT_FALSE(parseKeyScript(bad)) << bad;
  }
}

TEST(FrameList, ParsesNumbersAndRefusesTheRest) {
  EXPECT_EQ(parseFrameList("10,300,2000"), (std::vector<int>{10, 300, 2000}));
  EXPECT_FALSE(parseFrameList("10,x"));
  EXPECT_FALSE(parseFrameList("0"));
  EXPECT_FALSE(parseFrameList("10,"));
}

}  // namespace
