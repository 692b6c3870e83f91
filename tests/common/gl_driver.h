// The OpenGL driver for tests that make real contexts: loaded once per test
// program, and let go of when the program's tests have run.
//
// The driver (Mesa's llvmpipe under Xvfb in CI) runs threads of its own for
// as long as the display connection stays open, whether or not a context
// lives. Left running at exit, they are stopped by the leak checker halfway
// through their teardown, and the checker itself crashes. So once every test
// has run (every context and window gone with its test), video is shut down:
// the display closes and the driver joins its threads before the leak check.
// The libraries stay mapped, so what the driver keeps for the process is
// still reachable from its globals and is no leak.
#pragma once

namespace test_support {

// Video and the OpenGL library, loaded at the first call and kept until
// every test has run; false when this machine has neither.
bool load_gl_driver();

}  // namespace test_support
