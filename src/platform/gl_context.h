// OpenGL contexts on SDL windows for renderer 1: the framebuffer request made
// before an OpenGL-capable window is created, a compatibility context on it,
// extension entry points and buffer swaps.
#pragma once

struct SDL_Window;

namespace platform {

// Asks for a double-buffered RGBA framebuffer on windows created from now on
// with SDL_WINDOW_OPENGL: 8 bits per channel with 8 alpha bits at a colour
// depth of 32, 5-6-5 without alpha at 16, 8-8-8 without alpha otherwise.
// Call it before the window is created; the context uses that window's format.
void gl_request_framebuffer(int depth);

// True when the window was created OpenGL-capable.
bool gl_window_capable(SDL_Window* window);

// A compatibility context on the window, made current; null on failure.
void* gl_create_context(SDL_Window* window);
// Makes the context current on the window; both null releases the current one.
bool gl_make_current(SDL_Window* window, void* context);
void gl_delete_context(void* context);

// For the current context.
bool gl_has_extension(const char* name);
void* gl_proc_address(const char* name);
// Bits of red and of alpha of the current context's framebuffer.
void gl_framebuffer_bits(int* red, int* alpha);

void gl_swap(SDL_Window* window);
// The window's drawable size in pixels.
void gl_drawable_size(SDL_Window* window, int* w, int* h);

// The window is shown and not minimised.
bool window_visible(SDL_Window* window);

}  // namespace platform
