// Numbered objects: one number space each for sprites, quads and images. A number >= 0
// is a slot the caller chooses; -1 asks for a free number, handed out above every fixed
// number the demo uses.
#pragma once

#include <limits>
#include <utility>
#include <unordered_map>

#include "gfx/services.h"

constexpr SpriteNo kFirstFreeNumber = 1 << 30;

template <typename T>
struct NumberedObjects {
  std::unordered_map<SpriteNo, T> objects;
  SpriteNo nextFreeNumber = kFirstFreeNumber;
};

template <typename T>
T* findObject(NumberedObjects<T>& registry, SpriteNo number) {
  const auto found = registry.objects.find(number);
  return found == registry.objects.end() ? nullptr : &found->second;
}

// The number to make a new object under: the given one, freed first, or a free one for
// -1; 0 for a number below -1.
template <typename T>
SpriteNo claimNumber(NumberedObjects<T>& registry, SpriteNo number) {
  if (number >= 0) {
    registry.objects.erase(number);
    return number;
  }
  if (number != -1) {
    return 0;
  }
  while (registry.objects.count(registry.nextFreeNumber) != 0) {
    registry.nextFreeNumber = registry.nextFreeNumber == std::numeric_limits<SpriteNo>::max()
                                  ? kFirstFreeNumber
                                  : registry.nextFreeNumber + 1;
  }
  return registry.nextFreeNumber;
}

// Stores object under a number from claimNumber and returns the number (nonzero; fixed
// number 0 is reported as 1, since 0 means failure to the caller).
template <typename T>
int storeObject(NumberedObjects<T>& registry, SpriteNo number, T&& object) {
  registry.objects.insert_or_assign(number, std::move(object));
  if (number == registry.nextFreeNumber && number >= kFirstFreeNumber) {
    registry.nextFreeNumber = number == std::numeric_limits<SpriteNo>::max() ? kFirstFreeNumber
                                                                             : number + 1;
  }
  return number == 0 ? 1 : number;
}

template <typename T>
void clearObjects(NumberedObjects<T>& registry) {
  registry.objects.clear();
  registry.nextFreeNumber = kFirstFreeNumber;
}
