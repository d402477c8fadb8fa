/*
 * Checks how a text buffer grows and shrinks, and how an object's error text is formatted and
 * cleared.
 */
#include "foundation/text/text_buf.h"

#include <gtest/gtest.h>

#include "foundation/system/unite_base.h"

namespace mivo {
namespace {

TEST(TextBuf, GrowsByDoublingOrToFitAText) {
    CTextBuf buffer;
    buffer.setText(std::wstring(259, L'x'));
    // 259 characters and the terminator fill 260; doubling gives 520, then 1040, the first to hold
    // 600.
    EXPECT_EQ(buffer.ensure(600), std::wstring(259, L'x'));
    EXPECT_EQ(buffer.getCapacity(), 1040);
    // Passing true clears the full capacity, not just the 600 asked for.
    EXPECT_EQ(std::wstring(buffer.ensure(600, true), 1040), std::wstring(1040, L'\0'));

    buffer.setText(std::wstring(2000, L'y') + L"abc");
    EXPECT_EQ(buffer.getCapacity(), 2004);
    // The source lies inside the buffer being replaced, so it must be copied before the old memory
    // goes.
    buffer.setText(buffer.getBuf() + 2000);
    EXPECT_STREQ(buffer.getBuf(), L"abc");
    EXPECT_EQ(buffer.getCapacity(), 4);

    buffer.release();
    EXPECT_STREQ(buffer.ensure(3), L"");
}

TEST(UniteBase, KeepsAnErrorTextThatCanBuildOnItself) {
    CUniteBase object;
    EXPECT_STREQ(object.errText(), L"");
    // Without further arguments the text is taken literally.
    object.setErrText(L"100%s");
    // The argument is the object's current error text, so the new text must be complete before the
    // old one is overwritten.
    object.setErrText(L"Err:%s,%d", object.getErrText(), 7);
    EXPECT_STREQ(object.errText(), L"Err:100%s,7");
    EXPECT_STREQ(object.infoText(), L"");
    object.clearErrText();
    EXPECT_STREQ(object.getErrText(), L"");
}

} // namespace
} // namespace mivo
