#include "TestPaths.h"

#include "PollixCheckoutPaths.h" // made by CMake in the build folder

namespace TestPaths {

QString sourceDir()
{
    return QStringLiteral(POLLIX_CHECKOUT_SOURCE_DIR);
}

QString binaryDir()
{
    return QStringLiteral(POLLIX_CHECKOUT_BINARY_DIR);
}

QString testDataDir()
{
    return sourceDir() + QStringLiteral("/tests/data");
}

} // namespace TestPaths
