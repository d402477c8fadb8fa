/*
 * Checks two logs. CLogFile collects text in memory and appends it to a file on Flush, while
 * CLogFileEx formats an entry and writes it at once, provided it is switched on. Both return false
 * on failure and keep the reason as a text.
 */
#include "foundation/data/log_file.h"

#include <gmock/gmock.h>

#include <thread>

#include "foundation/text/encoding.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

TEST(LogFile, AppendsWhatItCollectedAsBareUtf16) {
    const test::TempDir folder;
    const std::uint16_t items[] = {0x1, 0xAB};
    CLogFile log;
    // The first Flush writes the text and empties the collection. The next appends "01 ab" and a
    // line end, so the file has neither a mark nor a repeated entry.
    EXPECT_TRUE(log.addInfo(L"%s%d", L"音", 1) && log.addInfoTemp(L"not kept") && log.Flush(folder.Wide(L"log")));
    EXPECT_TRUE(log.addHex(items, 2, true, L" ") && log.Flush(folder.Wide(L"log")));
    EXPECT_EQ(test::ReadFile(folder / "log"), WideToUtf16Le(L"音101 ab\n"));
}

TEST(LogFile, FailedFormatsAndWritesAreFalse) {
    CLogFile log;
    // An empty result is a success, so it must not be mistaken for a failed format.
    EXPECT_TRUE(log.addInfo(L"%s", L""));
    EXPECT_FALSE(log.addInfo(L"%d", L"text"));
    EXPECT_EQ(log.GetText(), L"");
    EXPECT_EQ(log.GetTempText(), L"Err:_vsctprintf,CLogFile::addInfo");

    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"文件名称不能为空!"},
        {L"/missing/log", L"错误，日志文件不能被打开"},
        {L"/dev/full", L"错误，日志文件(/dev/full)写入失败"},
    };
    // /dev/full can be opened but refuses what is written. The entry is dropped after a failed
    // Flush too, so it does not turn up in the next one.
    for (const auto& [path, error] : cases) {
        log.addInfo(L"entry");
        EXPECT_FALSE(log.Flush(path));
        EXPECT_STREQ(log.getErrText(), error);
        EXPECT_EQ(log.GetText(), L"");
    }
}

TEST(LogFileEx, WritesWholeDatedEntriesWhileSwitchedOn) {
    const test::TempDir folder;
    const auto path = folder / "a/b/log";
    CLogFileEx log;
    ASSERT_TRUE(log.SetFile(folder.Wide(L"a/b"), L"log"));
    // Writing while switched off counts as success and creates no file.
    EXPECT_TRUE(log.Write(L"off"));
    EXPECT_FALSE(exists(path));

    log.SetEnabled(true);
    // Run by two threads whose scope joins them, which gives 2 * 20 = 40 entries. The pattern must
    // match the whole file, so an entry broken up by the other thread would fail it.
    const auto write = [&] {
        for (int i = 0; i < 20; ++i) {
            log.Write(L"100%% %d", i);
        }
    };
    { const std::jthread first(write), second(write); }
    EXPECT_THAT(WideToUtf8(Utf16LeToWide(test::ReadFile(path))),
                testing::MatchesRegex("(\\[Date [0-9]{8}#[-0-9]{8}\\]\n100% [0-9]+\n){40}"));
    EXPECT_EQ(log.ClearLogFile(), 0);
    EXPECT_EQ(file_size(path), 0U);
    EXPECT_TRUE(log.DeleteLogFile());
    EXPECT_FALSE(log.DeleteLogFile());
}

TEST(LogFileEx, FailuresAreFalseWithAReason) {
    CLogFileEx log;
    log.SetEnabled(true);
    EXPECT_FALSE(log.SetFile(L"/dev/null/folder", L"log"));
    EXPECT_STREQ(log.getErrText(), L"Error:创建日志文件夹失败!/dev/null/folder");
    // With an empty folder the name is used as the whole path.
    ASSERT_TRUE(log.SetFile(L"", L"/dev/full"));
    EXPECT_FALSE(log.Write(L"%s"));
    EXPECT_FALSE(log.Write(L"entry"));
    EXPECT_STREQ(log.getErrText(), L"错误，日志文件(/dev/full)写入失败");
}

} // namespace
} // namespace mivo
