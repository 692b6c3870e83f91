/*
 * Thin wrappers over SDL's OpenGL calls: the framebuffer request, context creation on an OpenGL
 * window, making current, extension lookup and swaps. Most of them accept a null window and then
 * do nothing or return false or zero.
 */
#include "platform/gl_context.h"

#include <SDL.h>

namespace platform {

void gl_request_framebuffer(int depth) {
  // Only the low byte of depth decides, so 16 gives 5-6-5 and 32 gives 8-8-8 with 8 alpha bits.
  const bool low = (depth & 255) == 16;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, low ? 5 : 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, low ? 6 : 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, low ? 5 : 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, (depth & 255) == 32 ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool gl_window_capable(SDL_Window* window) {
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

void* gl_create_context(SDL_Window* window) {
  if (!gl_window_capable(window)) return nullptr;
  // Without a profile or a version of 3 or more SDL makes a legacy context,
  // which is the compatibility profile, on the window's own format.
  return SDL_GL_CreateContext(window);
}

bool gl_make_current(SDL_Window* window, void* context) {
  // SDL reports success as 0.
  return SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) == 0;
}

void gl_delete_context(void* context) {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool gl_has_extension(const char* name) { return SDL_GL_ExtensionSupported(name) == SDL_TRUE; }

void* gl_proc_address(const char* name) { return SDL_GL_GetProcAddress(name); }

void gl_framebuffer_bits(int* red, int* alpha) {
  *red = 0;
  *alpha = 0;
  // The outputs are zeroed first, so a query that fails leaves 0.
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, red);
  SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, alpha);
}

void gl_swap(SDL_Window* window) {
  if (window) SDL_GL_SwapWindow(window);
}

void gl_drawable_size(SDL_Window* window, int* w, int* h) {
  *w = 0;
  *h = 0;
  if (window) SDL_GL_GetDrawableSize(window, w, h);
}

bool window_visible(SDL_Window* window) {
  if (!window) return false;
  const uint32_t flags = SDL_GetWindowFlags(window);
  // The shown flag must be set and neither the hidden nor the minimised flag.
  return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

}  // namespace platform
