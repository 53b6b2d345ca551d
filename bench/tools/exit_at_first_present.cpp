// Preloaded (LD_PRELOAD) into an SDL program to end it, exit code 0, as soon as its first
// frame is presented: a timer outside the process then measures process start to first
// frame, the same way for the demo and for the bare program.
#include <dlfcn.h>
#include <unistd.h>

struct SDL_Renderer;

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  const auto present = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (present != nullptr) {
    present(renderer);
  }
  _exit(0);
}
