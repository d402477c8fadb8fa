/*
 * Checks that CLogger appends UTF-16 text to one file over several runs, whether or not it keeps
 * the file open, and that it carries on after the file is deleted or a write is cut short.
 */
#include "foundation/data/logger.h"

#include <gtest/gtest.h>

#include "foundation/text/encoding.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

TEST(Logger, AppendsUtf16EntriesAcrossRuns) {
    const test::TempDir dir;
    for (const bool keepOpen : {true, false}) {
        CLogger logger;
        // Without a file the line is merely remembered; it is not written once a file is set.
        logger.AppendLine(L"only remembered");
        EXPECT_EQ(logger.GetLastLine(), L"only remembered");
        logger.SetFile(dir.Wide(L"log"), keepOpen);
        logger.AppendLine(keepOpen ? L"录" : L"a\nb");
    }
    // The mark is written once, for the new file. Each run begins with a blank line, and a bare \n
    // inside an entry becomes \r\n.
    EXPECT_EQ(test::ReadFile(dir / "log"), WideToUtf16Le(L"\uFEFF\r\n录\r\n\r\na\r\nb\r\n"));
}

TEST(Logger, StartsAfreshWhenItsFileWasDeletedAndRecoversFromAFullDisk) {
    const test::TempDir dir;
    CLogger logger;
    logger.SetFile(dir.Wide(L"log"), false);
    ASSERT_TRUE(std::filesystem::remove(dir / "log"));
    {
        // The mark and the first line break take 2 + 4 = 6 bytes, so a limit of 7 cuts the letter
        // c between its two bytes. The next entry has to restore whole units, or the text after it
        // would be shifted by a byte.
        const test::FullDisk full(7);
        logger.AppendLine(L"cut");
    }
    logger.AppendLine(L"next");
    EXPECT_EQ(DecodeText(test::ReadFile(dir / "log")), L"\r\nc\r\nnext\r\n");
}

} // namespace
} // namespace mivo
