// Death tests run the code under test in a child process. WebAssembly under node has none: there
// a death test's body is left out (GoogleTest has no death-test matchers then) and the test is
// skipped, saying why:
//   #if GTEST_HAS_DEATH_TEST ... #else SKIP_WITHOUT_CHILD_PROCESSES(); #endif
#pragma once

#include <gtest/gtest.h>

#define SKIP_WITHOUT_CHILD_PROCESSES() \
    GTEST_SKIP() << "a death test needs a child process, and this build (WebAssembly under node) has none"
