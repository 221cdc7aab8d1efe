// The tests' main. A test whose code ends the process in its middle would count as passed, since
// CTest reads only the exit code, and its checks after that point would never run: such an end
// fails the test, saying so. (The game's own way out comes back to RunGame and ends nothing.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

void FailAnEndInsideATest() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return;
#if GTEST_HAS_DEATH_TEST
    // A death test's child is meant to end (GoogleTest's own test of that, only read here).
    if (testing::internal::InDeathTestChild()) return;
#endif
    std::fflush(stdout);
    std::fprintf(stderr, "FAILED: %s.%s ended the process before the test was over\n", test->test_suite_name(),
                 test->name());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::atexit(FailAnEndInsideATest);
    return RUN_ALL_TESTS();
}
