/*
 * Checks printf-like formatting into wide and narrow strings and the size texts. It then repeats
 * some of this, along with writing and reading an ini file, under a locale whose decimal separator
 * is a comma.
 */
#include "foundation/text/format.h"

#include <gtest/gtest.h>

#include <clocale>

#include "foundation/data/file_ini.h"
#include "foundation/files/file_contents.h"
#include "foundation/text/size_text.h"
#include "support/process.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

TEST(Format, FollowsPrintf) {
    EXPECT_EQ(FormatWString(L"%d|%5d|%-3d|%03d|%.3d|%+d|100%%", -1, 2, 3, -4, 5, 6), L"-1|    2|3  |-04|005|+6|100%");
    EXPECT_EQ(FormatWString(L"%u %08X %x %c", -1, 0xBEEFU, 255, L'录'), L"4294967295 0000BEEF ff 录");
    EXPECT_EQ(FormatWString(L"%I64i %llu", INT64_MIN, UINT64_MAX), L"-9223372036854775808 18446744073709551615");
    EXPECT_EQ(FormatWString(L"0x%p|%p", std::uintptr_t{0x7F12AB}, UINTPTR_MAX), L"0x00000000007F12AB|FFFFFFFFFFFFFFFF");
    EXPECT_EQ(FormatWString(L"%f %.2f %6.1f %g", 0.5, 1.005F, -2.26, 1e-7), L"0.500000 1.00   -2.3 1e-07");
    // Wide and narrow text both fit %s. Width and precision count characters, so %4s pads two
    // characters with two spaces and %.1s keeps one whole character.
    EXPECT_EQ(FormatWString(L"%s|%s|%4s|%.1s", L"录", std::string("音"), L"录音", L"录音"), L"录|音|  录音|录");
    EXPECT_EQ(FormatString("%2$s %1$d", 1, L"录"), "录 1");
    // An argument is not read as a format, and the result may be long.
    EXPECT_EQ(FormatWString(L"%s", std::wstring(5000, L'%')), std::wstring(5000, L'%'));
    // 301 digits, the point and six decimals make 308.
    EXPECT_EQ(FormatWString(L"%f", 1e300).size(), 308U);
}

TEST(Format, GivesNothingForAFormatThatDoesNotFitItsValues) {
    for (const wchar_t* format :
         {L"a%", L"a%y", L"a%n", L"a%s", L"a%d%d", L"a%2$d", L"a%0$d", L"a%99999999999999999999d"}) {
        EXPECT_EQ(FormatWString(format, 1), L"") << format;
    }
}

TEST(SizeText, ScalesAndStopsAtItsLargestUnit) {
    EXPECT_EQ(FormatByteSize(0), L"0.00B");
    EXPECT_EQ(FormatByteSize(1023), L"1023.00B");
    EXPECT_EQ(FormatByteSize(1536), L"1.50KB");
    // 2^41 bytes are 2048 GB; this function has no larger unit, while the compact one goes on to
    // TB.
    EXPECT_EQ(FormatByteSize(1ULL << 41), L"2048.00GB");
    EXPECT_EQ(FormatSize(1 << 20), L"1.00 MB");
    EXPECT_EQ(FormatCompactSize(0), L"0B");
    EXPECT_EQ(FormatCompactSize(1536), L"1.5KB");
    // 1000000 / 1024 is 976.5625, rounded to three decimals. Trailing zeros are dropped, as in
    // 1.5KB.
    EXPECT_EQ(FormatCompactSize(1000000), L"976.563KB");
    EXPECT_EQ(FormatCompactSize(1ULL << 51), L"2048TB");
}

TEST(GermanLocale, ChangesNoNumberAndIsLeftAlone) {
    const test::TempDir dir;
    // Builds the locale in the temporary folder, so the test does not need it installed.
    test::RunCommand({"localedef", "-i", "de_DE", "-f", "ISO-8859-1", dir / "de_DE"});
    {
        // For this call only: while the variable is set, each newlocale() of glibc leaks a copy of it.
        const test::ScopedVariable locales("LOCPATH", dir.Path());
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE"), nullptr);
    }
    // Makes sure the comma is really in force; otherwise the checks below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    // The locale's Latin-1 charset has no 录, so a conversion that went through the locale would
    // lose it.
    EXPECT_EQ(FormatWString(L"%d %.1f %s", 1234567, 1234.5, "录"), L"1234567 1234.5 录");
    EXPECT_EQ(FormatByteSize(1536), L"1.50KB");
    CFileIni ini;
    ini.SetFile(dir.Wide(L"设置.ini"));
    ini.SetSection(L"s");
    EXPECT_TRUE(ini.WriteDouble(L"gain", 0.5));
    EXPECT_EQ(ini.GetDouble(L"gain"), 0.5);
    std::wstring text;
    EXPECT_TRUE(ReadTextFile(ini.GetFile(), text));
    EXPECT_EQ(text, L"[s]\r\ngain=0.500000\r\n");
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "de_DE");
    // The locale belongs to the whole process, so later tests need it set back.
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace mivo
