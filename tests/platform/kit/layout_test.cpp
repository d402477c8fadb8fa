/*
 * Builds small windows and menus from inline XML and checks the geometry, styles, colours and
 * problem reports that come of it. A window test hands its markup to Build, which registers it as
 * a resource and creates a host from it, and then finds windows by name in that host. Menu tests
 * load a menu from such a resource and read the pixels of a grabbed picture. The rig gathers
 * reported problems until a test takes them, so a test of good markup can end by checking that
 * there were none.
 */
#include <gmock/gmock.h>

#include <tuple>

#include "platform/kit/menu.h"
#include "support/ui/ui_rig.h"

namespace mivo::SOUI {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class LayoutTest : public testing::Test {
protected:
    // Replaces the host of the previous call, so a reference from an earlier Build no longer
    // holds. With an empty `host` the window has no size of its own and takes it from its content.
    SHostWnd& Build(const std::string& root, const std::string& host = "width='200' height='100'") {
        host_.emplace(rig_.AddResource("LAYOUT:test", "<host " + host + ">" + root + "</host>"));
        host_->Create();
        return *host_;
    }

    // Needs an earlier Build and a name that its markup holds, since the result is dereferenced.
    SWindow& Named(std::string_view name) { return *host_->FindChildByName(name); }

    // Declared before the host, so that it is destroyed after it.
    test::UiRig rig_;
    std::optional<SHostWnd> host_;
};

std::string Describe(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

TEST_F(LayoutTest, PlacesChildren) {
    // Each case puts `child` between two siblings in a 200x100 host. In the first, x is 5 padding
    // + 20 sibling + 4 interval + 1 left extend = 30, and the height is 100 - 10 padding - 2 - 4
    // extend = 84. In the second, 180 is left beside the fixed 20 and is shared 1:2, so the child
    // starts at 60 and is 120 wide. A sibling of height 300 leaves a filling child a height of 0,
    // not a negative one.
    const struct {
        std::string root, before, child, after, expected;
    } cases[] = {
        {"layout='hbox' padding='5' interval='4'", "size='20,10'", "size='30,-2' extend='1,2,3,4'", "", "30,7 30x84"},
        {"layout='hbox' gravity='center'", "width='0' weight='1'", "size='0,20' weight='2'", "width='20'",
         "60,40 120x20"},
        {"layout='hbox' justify='right'", "size='50,1' visible='0'", "size='30,10'", "width='20'", "150,0 30x10"},
        {"layout='vbox'", "size='1,50'", "size='-2,-2'", "height='10'", "0,50 200x40"},
        {"layout='vbox' gravity='center'", "", "size='30,10' layout_gravity='right'", "", "170,0 30x10"},
        {"layout='vbox'", "height='300'", "size='-2,-2' maxWidth='50'", "", "0,300 50x0"},
        {"padding='10'", "", "pos='5,5,-5,-0'", "", "15,15 170x75"},
        {"", "pos='0,0,-0,40'", "pos='-30,[2,@20,@0x10'", "", "170,42 20x16"},
        {"", "", "pos='|0,|0' offset='-0.5,-0.5' size='40dp,20'", "", "80,40 40x20"},
        {"gravity='center'", "", "size='40,20'", "", "80,40 40x20"},
    };
    // In `pos`, a negative number counts from the far edge, and -0 is that edge itself: with
    // padding 10, '5,5,-5,-0' spans 15 to 185 and 15 to 90. '[2' counts from the previous sibling,
    // 40 + 2 = 42, and '@' gives a size, also in hex. '|0' is the middle, from which an offset of
    // -0.5 moves the window back by half its size: 100 - 20 = 80.
    for (const auto& [root, before, child, after, expected] : cases) {
        Build("<root " + root + "><window " + before + "/><window name='x' " + child + "/><window " + after +
              "/></root>");
        EXPECT_EQ(Describe(Named("x").geometry()), expected) << root << " / " << child;
    }
    EXPECT_THAT(rig_.TakeProblems(), ElementsAre());
}

TEST_F(LayoutTest, AnAutomaticSizeFollowsTheTextAndWrapsEvenOneLongWord) {
    SHostWnd& host = Build("<root padding='3'><text name='x' multiLines='1' maxWidth='120'>a</text></root>", "");
    // Kept as a value, because the host's own size changes below.
    const QSize oneLine = host.GetWindowRect().size();
    EXPECT_EQ(oneLine, Named("x").size() + QSize(6, 6));

    Named("x").SetWindowText(std::wstring(60, L'm'));
    // The new size arrives only once events are pumped, not within SetWindowText.
    ASSERT_TRUE(rig_.PumpUntil([&] { return host.GetWindowRect().height() > 3 * oneLine.height(); }));
    // At most the text's maxWidth of 120 plus 3 padding on each side. More than 100 shows that the
    // word was broken near the limit and not earlier.
    EXPECT_THAT(host.GetWindowRect().width(), testing::AllOf(testing::Gt(100), testing::Le(126)));
}

TEST_F(LayoutTest, OwnAttributesWinOverClassesAndTextStyleIsInherited) {
    const auto styles = ParseXml(
        "<style><class name='base' size='10,20' colorText='#102030' font='size:30'/>"
        "<class name='wide' class='base' width='50'/></style>",
        "test");
    rig_.App().GetUiDef().styles.Init(styles.document_element());
    Build("<root><window name='x' HEIGHT='7' class='wide'><text name='y' font='bold:1'/></window></root>");

    // The 50 of 'wide' beats the 10 of the class it builds on, and the window's own height beats
    // the class's 20. The attribute's name is matched whatever its case.
    EXPECT_EQ(Named("x").size(), QSize(50, 7));
    // The text has no colour of its own and gets its parent's, for hovering too, but not when
    // disabled.
    EXPECT_EQ(Named("y").GetTextColor(kFrameHover), QColor(0x10, 0x20, 0x30));
    EXPECT_NE(Named("y").GetTextColor(kFrameDisabled), QColor(0x10, 0x20, 0x30));
    // Fonts merge part by part: the size comes from the parent's class, the weight from the text
    // itself.
    EXPECT_EQ(Named("y").font().pixelSize(), 30);
    EXPECT_TRUE(Named("y").font().bold());
}

TEST_F(LayoutTest, FaultsAreReportedAndTheRestIsBuilt) {
    // A layout that includes itself must end in a report and not in endless recursion. The case
    // below names it in other letter case, which must not hide the loop.
    rig_.AddResource("LAYOUT:loop", "<include><include src='LAYOUT:loop'/></include>");
    const std::pair<std::string, std::string> cases[] = {
        {"<nothing/>", "unknown element nothing"},
        {"<window bogus='1'/>", "unknown attribute bogus"},
        {"<window size='1'/>", "bad value size"},
        {"<window width='12px'/>", "bad value width"},
        {"<window colorText='#12345'/>", "bad value colorText"},
        {"<window colorText='@color/nothing'/>", "bad value colorText"},
        {"<window pos='1,2,3'/>", "bad value pos"},
        {"<window font='size:0'/>", "bad value font"},
        {"<window accel='nothing'/>", "bad value accel"},
        {"<window skin='nothing'/>", "unknown skin nothing"},
        {"<window class='nothing'/>", "bad value class"},
        {"<include src='LAYOUT:nothing'/>", "missing resource LAYOUT:nothing"},
        {"<include src='layout:LOOP'/>", "cannot include"},
    };
    for (const auto& [element, report] : cases) {
        // The sibling after the faulty element proves that building went on.
        EXPECT_TRUE(Build("<root>" + element + "<text name='x'/></root>").FindChildByName("x")) << element;
        EXPECT_THAT(rig_.TakeProblems(), testing::Contains(HasSubstr(report))) << element;
    }
    // Malformed XML is different: nothing is built from it, so there is no window at all.
    EXPECT_FALSE(Build("<root><text></root>").IsWindow());
    EXPECT_THAT(rig_.TakeProblems(), testing::Contains(HasSubstr("malformed XML in LAYOUT:test")));
}

TEST_F(LayoutTest, SkinsDrawTheFrameOfEachState) {
    const auto skins = ParseXml(
        "<skin><rect name='s' fill='#FF0000|#00FF00|#0000FF'/>"
        "<svg name='tinted' src='SVG:block' color='#123456|#654321'/></skin>",
        "test");
    rig_.AddResource("SVG:block", "<svg viewBox='0 0 1 1'><rect width='1' height='1' fill='currentColor'/></svg>");
    rig_.App().GetUiDef().skins.Init(skins.document_element());
    Build("<root><window name='x' size='8,8' skin='s'/><img name='y' size='8,8' skin='tinted' iconIndex='1'/></root>");
    // Samples the middle of an 8x8 window and masks out the alpha.
    const auto color = [&](std::string_view name) { return Named(name).grab().toImage().pixel(4, 4) & 0xFFFFFF; };

    // iconIndex 1 picks the second colour, which takes the place of currentColor in the drawing.
    EXPECT_EQ(color("y"), 0x654321U);
    EXPECT_EQ(color("x"), 0xFF0000U);
    Named("x").SetCheck(true);
    EXPECT_EQ(color("x"), 0x0000FFU);
    // The window is still checked, so this also shows that the disabled state goes before the
    // checked one.
    Named("x").EnableWindow(false);
    EXPECT_EQ(color("x"), 0xFF0000U);
}

TEST_F(LayoutTest, AMenuTakesItsLookFromItsAttributes) {
    const auto skins = ParseXml(
        "<skin><rect name='item' fill='#FF0000|#00FF00'/>"
        "<svg name='icons' src='SVG:block' color='#123456'/></skin>",
        "test");
    rig_.AddResource("SVG:block", "<svg viewBox='0 0 1 1'><rect width='1' height='1' fill='currentColor'/></svg>");
    rig_.App().GetUiDef().skins.Init(skins.document_element());
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(
        rig_.AddResource("SMENU:test",
                         "<menu itemSkin='item' iconSkin='icons' itemHeight='40' iconMargin='4' textMargin='8' "
                         "iconSize='20,20' colorText='#000000' colorSelText='#0000FF' font='size:20,bold:1'>"
                         "<item id='1' icon='0'>HH</item><item id='2' icon='0'>HH</item></menu>")));
    QMenu& qMenu = menu.GetQMenu();
    // Makes the second item the selected one, so one picture shows both states.
    qMenu.setActiveAction(qMenu.actions().at(1));
    const QImage picture = qMenu.grab().toImage();
    const auto count = [&](const QRect& area, QRgb colour) {
        int found = 0;
        // The bounds are inclusive, as QRect's right() is left() + width() - 1.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                found += (picture.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
            }
        }
        return found;
    };

    for (const auto& [index, background, text] : {std::tuple{0, 0xFF0000U, 0x000000U}, {1, 0x00FF00U, 0x0000FFU}}) {
        const QRect item = qMenu.actionGeometry(qMenu.actions().at(index));
        EXPECT_EQ(item.height(), 40);
        const int middle = item.center().y();
        // Two pixels in lies within the icon margin of 4, where only the background is drawn.
        EXPECT_EQ(picture.pixel(item.left() + 2, middle) & 0xFFFFFF, background) << index;
        // The icon starts after its margin of 4 and is centred in height: (40 - 20) / 2 = 10. Each
        // of its 400 pixels must have the skin's colour.
        EXPECT_EQ(count({item.left() + 4, item.top() + 10, 20, 20}, 0x123456), 20 * 20) << index;
        // The text margin covers columns 24 to 31, after 4 of margin and 20 of icon.
        EXPECT_EQ(count({item.left() + 24, item.top(), 8, item.height()}, background), 8 * item.height())
            << "nothing between the icon and the text";
        // Only pixels of the exact colour count, so blended glyph edges don't.
        EXPECT_GT(count({item.left() + 32, item.top(), item.width() - 32, item.height()}, text), 20) << index;
    }
}

TEST_F(LayoutTest, AMenuCentresItsTextWhenAskedTo) {
    // The text's inked columns of the first item, as the left and right edge's distance from the item's own edges.
    const auto margins = [&](std::string_view align) {
        SMenu menu;
        EXPECT_TRUE(menu.LoadMenu(rig_.AddResource(
            "SMENUEX:centred", "<menuRoot " + std::string(align) +
                                   " colorText='#000000' font='size:20'><menuItem id='1'>HH</menuItem></menuRoot>")));
        QMenu& qMenu = menu.GetQMenu();
        // Gives the item room to spare. In an item as narrow as its text, both alignments would
        // look alike.
        qMenu.setMinimumWidth(200);
        const QImage picture = qMenu.grab().toImage();
        const QRect item = qMenu.actionGeometry(qMenu.actions().at(0));
        // Starts with the edges swapped, so that the first inked pixel sets both.
        int left = item.right();
        int right = item.left();
        for (int y = item.top(); y <= item.bottom(); ++y) {
            for (int x = item.left(); x <= item.right(); ++x) {
                if ((picture.pixel(x, y) & 0xFFFFFF) == 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::pair{left - item.left(), item.right() - right};
    };

    const auto [centredLeft, centredRight] = margins("align='center'");
    // Allows for an odd remainder and for the uneven space around glyphs.
    EXPECT_LE(std::abs(centredLeft - centredRight), 2) << centredLeft << " and " << centredRight;
    const auto [plainLeft, plainRight] = margins("");
    EXPECT_GT(plainRight - plainLeft, 40) << "text that isn't centred starts at the left";
    EXPECT_TRUE(rig_.TakeProblems().empty());
}

} // namespace
} // namespace mivo::SOUI
