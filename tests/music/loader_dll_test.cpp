// Maps the real test DLL with the Linux platform: two mappings at once (the second one
// relocated), exports called through the Windows x64 convention, its worker thread ended by
// the detach, waveOut playback through the host's stand-ins, and nothing left behind.
#include <gtest/gtest.h>

#include "gfx/headless/headless_control.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "music/host_handles.h"
#include "music/host_libraries.h"
#include "music/linux_virtual_memory.h"
#include "music/loader_platform.h"
#include "music/module_loader.h"

#ifndef LOADER_TEST_MODULE
#define LOADER_TEST_MODULE ""  // no cross compiler: the tests skip
#endif

namespace {

using AddNumbers = std::int32_t(WIN32_ABI*)(std::int32_t, std::int32_t);
using TextEntry = const char*(WIN32_ABI*)();
using CountEntry = std::int32_t(WIN32_ABI*)();
using PlayEntry = std::int32_t(WIN32_ABI*)(std::int32_t);

std::vector<std::uint8_t> readTestModule() {
  std::ifstream in(LOADER_TEST_MODULE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint64_t preferredBase(const std::vector<std::uint8_t>& image) {
  std::uint32_t lfanew = 0;
  std::uint64_t imageBase = 0;
  std::memcpy(&lfanew, image.data() + 0x3C, 4);
  std::memcpy(&imageBase, image.data() + lfanew + 24 + 24, 8);
  return imageBase;
}

template <typename Entry>
Entry exported(const MappedModule* module, const char* name) {
  void* address = findExport(module, name);
  EXPECT_NE(address, nullptr) << name;
  return reinterpret_cast<Entry>(address);
}

bool inside(const MappedModule* module, const void* address) {
  const auto* byte = static_cast<const std::uint8_t*>(address);
  return byte >= module->codeBase && byte < module->codeBase + (64u << 20);
}

bool waitFor(const auto& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

class LoaderDll : public testing::Test {
 protected:
  void SetUp() override {
    initModuleLoader();
    if (std::strlen(LOADER_TEST_MODULE) == 0) {
      GTEST_SKIP() << "no mingw-w64 cross compiler to build the test DLL";
    }
    image = readTestModule();
    ASSERT_FALSE(image.empty()) << LOADER_TEST_MODULE;
    reservations = linuxReservationCount();
    handles = openHostHandles();
  }

  void expectNothingLeft() {
    EXPECT_EQ(runningHostThreads(), 0);
    EXPECT_EQ(openHostHandles(), handles);
    EXPECT_EQ(hostLibraryLoads(), 0);
    EXPECT_EQ(linuxReservationCount(), reservations);
  }

  std::vector<std::uint8_t> image;
  std::size_t reservations = 0;
  std::size_t handles = 0;
};

TEST_F(LoaderDll, MapsTwiceAtOnceWithTheSecondRelocated) {
  MappedModule* first = mapModule(image);
  MappedModule* second = mapModule(image);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uint64_t>(first->codeBase), preferredBase(image));
  EXPECT_NE(second->codeBase, first->codeBase);
  for (const MappedModule* module : {first, second}) {
    EXPECT_EQ(module->attached, 1);
    EXPECT_EQ(module->libraryCount, 2);
    EXPECT_EQ(exported<AddNumbers>(module, "addNumbers")(2, 40), 42);
    const char* greeting = exported<TextEntry>(module, "greetingText")();
    EXPECT_TRUE(inside(module, greeting));
    EXPECT_STREQ(greeting, "mapped from memory");
  }
  const auto bumpFirst = exported<CountEntry>(first, "bumpCounter");
  const auto bumpSecond = exported<CountEntry>(second, "bumpCounter");
  EXPECT_EQ(bumpFirst(), 1);
  EXPECT_EQ(bumpFirst(), 2);
  EXPECT_EQ(bumpSecond(), 1);
  EXPECT_EQ(findExport(first, "addnumbers"), nullptr);
  unmapModule(second);
  unmapModule(first);
  expectNothingLeft();
}

TEST_F(LoaderDll, DetachEndsTheModulesThread) {
  MappedModule* module = mapModule(image);
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(exported<CountEntry>(module, "startWorker")(), 1);
  const auto ticks = exported<CountEntry>(module, "workerTickCount");
  EXPECT_TRUE(waitFor([&] { return ticks() >= 3; }));  // it sleeps through the ordinal import
  EXPECT_EQ(runningHostThreads(), 1);
  unmapModule(module);
  expectNothingLeft();
}

TEST_F(LoaderDll, PlaysThroughTheWaveOutStandIns) {
  headlessReset();
  headlessSetSoundAvailable(false);
  MappedModule* module = mapModule(image);
  ASSERT_NE(module, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(exported<PlayEntry>(module, "playSilence")(6), 6);
  // With no sound device the buffers (10 ms each) still come back at real time.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  unmapModule(module);
  expectNothingLeft();
}

}  // namespace
