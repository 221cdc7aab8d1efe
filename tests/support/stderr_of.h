// What code under test writes on stderr, taken in the test program itself. Under node (the web
// build) a program's stderr cannot be taken back: the code runs, and there is no text to check.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

inline std::optional<std::string> StderrOf(const std::function<void()>& code) {
#if defined(__EMSCRIPTEN__)
    code();
    return std::nullopt;
#else
    testing::internal::CaptureStderr();
    code();
    return testing::internal::GetCapturedStderr();
#endif
}
