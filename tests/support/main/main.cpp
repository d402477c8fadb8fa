#include <gmock/gmock.h>

#include "support/private_home.h"

int main(int argc, char** argv) {
    const mivo::test::PrivateHome home;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
