// The file primitives' tests, or one of their child modes (file_test_support.h).
#include <gtest/gtest.h>

#include <cwchar>

#include "file_test_support.h"

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wcscmp(argv[1], L"--child") == 0) return wintest::runChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
