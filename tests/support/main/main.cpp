/*
 * Runs the tests with a private home in place, then the end steps, and fails on sanitizer reports
 * of children too.
 */
#include <gmock/gmock.h>

#include <cstdlib>

#include "support/private_home.h"
#include "support/process.h"
#include "support/program_end.h"

int main(int argc, char** argv) {
    const mivo::test::PrivateHome home;
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    mivo::test::RunProgramEndSteps();
    return result == 0 && mivo::test::SanitizerReportsOfChildren() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
