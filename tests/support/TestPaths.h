#pragma once

#include <QString>

// Where the checkout, its test data and the build folder lie. The paths are known to this one
// source file alone, never to a compile line: two checkouts of one commit (a worktree, CI's clean
// clone) then compile every test file alike and share the compiler's cache.
namespace TestPaths {
QString sourceDir();
QString binaryDir();
QString testDataDir();
} // namespace TestPaths
