// writeFixed on the real output stream of a child: the field is the caller's
// width, also beyond the 255 characters of a formatted text.
#include <string>

#include <gtest/gtest.h>

#include "console/TextStream.h"
#include "console/formatFixed.h"
#include "runtime/runtime.h"
#include "support/extendedBridge.h"
#include "support/processes.h"

namespace {

struct WriteRow {
    long double value;
    int32_t width;
    int32_t decimals;
    std::string written;
};

TEST(WriteFixed, FieldOfTheCallersWidth)
{
    const WriteRow rows[] = {
        {123.456L, 300, 2, std::string(294, ' ') + "123.46"},
        {123.456L, 256, 2, std::string(250, ' ') + "123.46"},
        {123.456L, 255, 2, std::string(249, ' ') + "123.46"},
        {-1e36L, 400, 216, std::string(145, ' ') + "-1" + std::string(36, '0') + "." + std::string(216, '0')},
        // The mantissa follows the held width: 18 digits.
        {1e300, 500, -1, std::string(474, ' ') + " 1.00000000000000005E+0300"},
        {-std::numeric_limits<long double>::infinity(), 260, 2, std::string(256, ' ') + "-Inf"},
        {6.0L, -1, 2, "6.00"},
        {6.0L, 5, 2, " 6.00"},
    };
    for (const WriteRow& row : rows) {
        SCOPED_TRACE(row.written.substr(row.written.find_first_not_of(' ')));
        ProcessResult result = runChild({}, [&] {
            startProgram();
            writeFixed(outputStream, toExtended(row.value), row.width, row.decimals);
            flushStatement(outputStream);
            closeStandardStreams();
        });
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output, row.written);
    }
}

// The result is the stream, so that a statement goes on with it.
TEST(WriteFixed, StatementGoesOnWithTheStream)
{
    ProcessResult result = runChild({}, [] {
        startProgram();
        TextStream& stream = writeFixed(writeString(outputStream, "SK ", 0), 6, 5, 2);
        writeFixed(writeString(stream, "TK ", 0), 1e300, 5, 2);
        flushStatement(stream);
        closeStandardStreams();
    });
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "SK  6.00TK  1.0E+0300");
}

}  // namespace
