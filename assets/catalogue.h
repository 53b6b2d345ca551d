// The embedded items: every picture, text, tune file, module and the replay component,
// carried inside the executable as read-only bytes. One accessor per item returns its
// address and length; an item that is not carried returns an empty span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace assets {

// Pictures (BMP files).
std::span<const std::uint8_t> menuPagePicture();
std::span<const std::uint8_t> skyPicture();
std::span<const std::uint8_t> grassPicture1();
std::span<const std::uint8_t> grassPicture2();
std::span<const std::uint8_t> grassPicture3();
std::span<const std::uint8_t> landscapePicture();
std::span<const std::uint8_t> logoPicture();
std::span<const std::uint8_t> bigFontPicture();
std::span<const std::uint8_t> menuLinePicture();
std::span<const std::uint8_t> roleFontPicture();
std::span<const std::uint8_t> extraFontPicture();
std::span<const std::uint8_t> guestFontPicture();
std::span<const std::uint8_t> documentFontPicture();
std::span<const std::uint8_t> wingedFigurePicture();
std::span<const std::uint8_t> welcomeCaptionPicture();
std::span<const std::uint8_t> coderCreditPicture();
std::span<const std::uint8_t> bootScreenPicture();
std::span<const std::uint8_t> startScreenPicture();

// Texts. The three piece lists hold zero-terminated pieces.
std::span<const std::uint8_t> namePieces();
std::span<const std::uint8_t> roleText();
std::span<const std::uint8_t> guestPieces();
std::span<const std::uint8_t> extraTextBlock();
std::span<const std::uint8_t> documentTextBlock();

// Sound and code.
std::span<const std::uint8_t> tuneFile();
std::span<const std::uint8_t> trackerModule();
std::span<const std::uint8_t> replayComponentImage();

}  // namespace assets
