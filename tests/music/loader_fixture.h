// The loader tests' common start: the fake platform with the libraries that the sample
// image imports, and a fixture run once per image format that checks nothing is left held.
#pragma once

#include <gtest/gtest.h>

#include "fake_loader_platform.h"
#include "music/module_loader.h"
#include "pe_image_builder.h"

constexpr std::uintptr_t kFunctionAlpha = 0x7100;
constexpr std::uintptr_t kFunctionSeven = 0x7207;
constexpr std::uintptr_t kFunctionBeta = 0x7300;

// The fake platform, holding the functions that sampleImageSpec imports.
inline void initSamplePlatform() {
  initFakeLoaderPlatform();
  fakePlatform.libraries = {{"first.dll", {{"alpha", kFunctionAlpha}}, {{7, kFunctionSeven}}},
                            {"second.dll", {{"beta", kFunctionBeta}}, {}}};
}

// Parameter: true for PE32+, false for PE32.
class LoaderFormatTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    initSamplePlatform();
    spec = sampleImageSpec(wide(), fakeSlotBase(0));
  }

  void TearDown() override {
    EXPECT_EQ(fakePlatform.reservations, 0);
    EXPECT_EQ(fakePlatform.libraryLoads, 0);
  }

  bool wide() const { return GetParam(); }

  // A pointer-sized value of the mapped image.
  std::uint64_t pointerAt(const MappedModule* module, std::uint32_t rva) const {
    return wide() ? get64(module->codeBase + rva) : get32(module->codeBase + rva);
  }

  PeImageSpec spec;
};

inline std::string formatName(const testing::TestParamInfo<bool>& format) { return format.param ? "Pe32Plus" : "Pe32"; }
