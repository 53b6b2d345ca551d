// PNG frames through libpng, WAV sound as a plain RIFF file.
#include "tools/capture/picture_files.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

}  // namespace

bool writeFramePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = pixels[static_cast<std::size_t>(y) * width + x];
      row[3 * x] = static_cast<std::uint8_t>(colour >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(colour);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writeStereoWav(const std::string& path, const std::vector<std::int16_t>& samples) {
  constexpr std::uint32_t kRate = 44100;
  constexpr std::uint32_t kChannels = 2;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
  std::vector<std::uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  putLittle(header, 36 + dataBytes, 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLittle(header, 16, 4);
  putLittle(header, 1, 2); // PCM
  putLittle(header, kChannels, 2);
  putLittle(header, kRate, 4);
  putLittle(header, kRate * kChannels * 2, 4);
  putLittle(header, kChannels * 2, 2);
  putLittle(header, 16, 2);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  putLittle(header, dataBytes, 4);

  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return false;
  }
  std::vector<std::uint8_t> data;
  data.reserve(dataBytes);
  for (const std::int16_t sample : samples) {
    putLittle(data, static_cast<std::uint16_t>(sample), 2);
  }
  return std::fwrite(header.data(), 1, header.size(), file.get()) == header.size() &&
         std::fwrite(data.data(), 1, data.size(), file.get()) == data.size();
}
