// Texts of the main screen's forms, built the way the shell builds them, with made-up
// words; and the start state of every main-screen effect with those texts in place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/globals.h"
#include "assets/catalogue.h"
#include "effects/backdrop.h"
#include "effects/extra_line.h"
#include "effects/guest_line.h"
#include "effects/name_scroller.h"
#include "effects/page_typewriter.h"
#include "gfx/services.h"

// Eight pieces of 12 spaces and a chunk, then 27 spaces: 322 characters, 7 markers.
inline std::string makeNameText() {
  const std::vector<std::string> names = {"ROBIN OAK", "ROBIN OAK", "JAY", "KITE",
                                          "KINGFISHER WREN", "OWL HERON"};
  std::string text = std::string(12, ' ') + std::string(18, ' ') + "-TEA-";
  for (const std::string& name : names) {
    text += std::string(12, ' ') + "#" + std::string(20, ' ') + name;
  }
  return text + std::string(12, ' ') + "#" + std::string(27, ' ');
}

// 41 spaces, then seven captions padded to 40 characters, each followed by a marker.
inline std::string makeRoleText() {
  const std::vector<std::string> captions = {"Code and Sound", "Fonts",      "Logo (Art)",
                                             "Tunes",          "Scroll Text", "Coding Rules",
                                             "Final touch"};
  std::string text(41, ' ');
  for (const std::string& caption : captions) {
    text += caption + std::string(40 - caption.size(), ' ') + "#";
  }
  return text;
}

// Printable characters of the given set, in a repeating pattern, n characters long.
inline std::string makeFiller(const std::string& set, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += set[(i * 7) % set.size()];
  }
  return text;
}

// 40 spaces and an 8031-character block: 55 leading and 36 trailing spaces.
inline std::string makeExtraText() {
  const std::string block = std::string(55, ' ') +
                            makeFiller("Hello there, <friends>! (Mind the 42/7 gap?) ", 7940) +
                            std::string(36, ' ');
  return std::string(40, ' ') + block;
}

// 44 spaces and 8150 characters of the guest font's set, ending in a single space.
inline std::string makeGuestText() {
  return std::string(44, ' ') + makeFiller("Hi all! (from 2017) it's <fun> - ok? +1.", 8149) + " ";
}

// Every main-screen effect in its start state, with the texts above and their limits,
// in the order the shell sets them up.
inline void startMainScreenEffects() {
  initShellGlobals();
  initBackdrop();
  initNameLine();
  nameText = makeNameText();
  nameTextOriginal = nameText;
  nameLine.limit = textLength(nameText);
  initRoleLine();
  roleText = makeRoleText();
  roleTextOriginal = roleText;
  extraText = makeExtraText();
  initExtraLine();
  extraLine.limit = textLength(extraText);
  initPageTypewriter();
  initGuestLine();
  guestText = makeGuestText();
  guestLine.limit = textLength(guestText);
}

// The pieces of an embedded item of zero-terminated pieces.
inline std::vector<std::string> cataloguePieces(std::span<const std::uint8_t> item) {
  std::vector<std::string> pieces(1);
  for (const std::uint8_t byte : item) {
    if (byte == 0) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(static_cast<char>(byte));
    }
  }
  pieces.pop_back();
  return pieces;
}

// The main-screen effects in their start state with the embedded texts, joined by the
// shell's rules; false when the texts are not embedded.
inline bool startWithCatalogueTexts() {
  const std::vector<std::string> names = cataloguePieces(assets::namePieces());
  const std::vector<std::string> roles = cataloguePieces(assets::roleText());
  const std::vector<std::string> guests = cataloguePieces(assets::guestPieces());
  if (names.size() != 7 || roles.size() != 1 || guests.empty() || assets::extraTextBlock().empty()) {
    return false;
  }
  startMainScreenEffects();
  nameText.clear();
  for (const std::size_t piece : {0u, 1u, 1u, 2u, 3u, 4u, 5u, 6u}) {
    nameText += std::string(12, ' ') + names[piece];
  }
  nameText += std::string(27, ' ');
  nameTextOriginal = nameText;
  nameLine.limit = textLength(nameText);
  roleText = roles.front();
  roleTextOriginal = roleText;
  const auto extra = assets::extraTextBlock();
  extraText = std::string(40, ' ') + std::string(extra.begin(), extra.end());
  extraLine.limit = textLength(extraText);
  guestText = std::string(44, ' ');
  for (const std::string& piece : guests) {
    guestText += piece;
  }
  guestLine.limit = textLength(guestText);
  return true;
}
