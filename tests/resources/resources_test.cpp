/*
 * Loads the resources built into the program and fails where one is broken, then checks control
 * ids and the English texts. A rig holds the application. Tests pick resources by the start of
 * their names, parse them as XML, build or draw what they describe, and then ask the rig for the
 * problems reported meanwhile. The translation tests work on the same base with English loaded on
 * top, and put resource texts and string literals from the source tree through one shared check.
 */
#include <gmock/gmock.h>

#include <QRegularExpression>
#include <set>

#include "platform/kit/artwork.h"
#include "platform/kit/buttons.h"
#include "platform/kit/menu.h"
#include "platform/os/file_io.h"
#include "shell/main_window/control_registry.h"
#include "support/ui/ui_rig.h"
#include "uikit/windows/dlg_base_wnd.h"
#include "uikit/windows/program_resources.h"
#include "uikit/windows/resource_loader.h"
#include "uikit/windows/theme.h"

namespace mivo::SOUI {
namespace {

using testing::IsEmpty;

class ResourcesTest : public testing::Test {
protected:
    // Members are built before the constructor's body runs, so the rig is ready here, and the
    // controls are registered before a test creates a window from a layout.
    ResourcesTest() { RegisterControls(rig_.App()); }

    /// The resources whose type starts like this.
    static std::set<std::string_view> Named(std::string_view start) {
        std::set<std::string_view> names;
        for (const Resource& resource : ProgramResources()) {
            if (resource.name.starts_with(start)) {
                names.insert(resource.name);
            }
        }
        // A start that matches nothing fails here. Otherwise a test looping over the result would
        // pass without having checked anything.
        EXPECT_THAT(names, testing::Not(IsEmpty())) << start;
        return names;
    }

    // Nodes and attribute texts are only handles into the document, so a caller keeps the document
    // in a variable for as long as it uses them.
    pugi::xml_document Load(std::string_view name) { return rig_.App().GetResources().LoadXml(name); }

    /// A button that is only a picture has nothing but its tip to tell a screen reader.
    static void ExpectPictureButtonsNamed(const SWindow& window, std::string_view layout) {
        // A button counts as a picture when it has a skin and no minimum width. Either a text or a
        // tip is enough to pass.
        if (dynamic_cast<const SButton*>(&window) && window.GetStyle().skin && window.GetLayoutParams().minWidth == 0) {
            EXPECT_FALSE(window.GetWindowText().empty() && window.GetToolTipText().empty())
                << layout << ": " << window.GetName();
        }
        for (const SWindow* child : window.GetChildren()) {
            ExpectPictureButtonsNamed(*child, layout);
        }
    }

    test::UiRig rig_;
};

TEST_F(ResourcesTest, EveryLayoutLoadsInEveryTheme) {
    // A layout with an include at its top has no host of its own to make a window from, so it is
    // put into this empty one.
    const auto blank = rig_.AddResource("TEST:blank", "<host width='800' height='600'><root/></host>");
    // Holds copies, because the attribute texts die with each layout's document. std::less<>
    // allows the lookup by string_view further down.
    std::set<std::string, std::less<>> included;
    for (const std::string_view name : Named("LAYOUT")) {
        const pugi::xml_document layout = Load(name);
        for (const pugi::xpath_node& source : layout.select_nodes("//include/@src")) {
            included.insert(source.attribute().value());
        }
    }
    for (const wchar_t* theme : {L"panda", L"dark", L"default"}) {
        SetThemeName(theme);
        LoadTheme();
        for (const std::string_view name : Named("LAYOUT")) {
            if (included.contains(name)) {
                continue; // It may use the classes of the layouts that include it.
            }
            const pugi::xml_document layout = Load(name);
            SDlgBaseWnd host(layout.child("include") ? blank : name);
            // Ends the whole test on failure, as the steps below work on the root of a created
            // window.
            ASSERT_TRUE(host.Create()) << name;
            if (layout.child("include")) {
                host.GetRoot()->IncludeLayout(name);
            }
            // Templates are built straight under the root, before the checks, so that their
            // controls are named, laid out and painted like the rest.
            for (const pugi::xpath_node& row : layout.select_nodes("//template")) {
                host.GetRoot()->CreateChildren(row.node());
            }
            ExpectPictureButtonsNamed(*host.GetRoot(), name);
            host.UpdateLayout();
            // The picture is thrown away. Painting is what matters, as it brings out problems that
            // creation and layout do not, before they are asked for below.
            host.GetRoot()->grab();
            EXPECT_THAT(rig_.TakeProblems(), IsEmpty()) << name;
        }
    }
}

TEST_F(ResourcesTest, EverySkinPictureAndMenuLoads) {
    const pugi::xml_document skins = Load("UIDEFGLOBAL:global_skin");
    for (const pugi::xml_node skin : skins.document_element()) {
        // The skin itself is not looked at: a failure to load has to show among the rig's problems
        // at the end of the test.
        GetSkin(skin.attribute("name").value());
    }
    std::set<std::string_view> pictures = Named("SVG:");
    pictures.merge(Named("ICON:"));
    for (const pugi::xpath_node& source : skins.select_nodes("//@src")) {
        // One src may list several pictures: "a|b" gives two entries. The set drops those already
        // found among the resource names.
        std::ranges::copy(SplitValue(source.attribute().value(), '|'), std::inserter(pictures, pictures.end()));
    }
    for (const std::string_view picture : pictures) {
        EXPECT_FALSE(RenderSvg(picture, {24, 24}).isNull()) << picture;
    }
    for (const std::string_view menu : Named("SMENU")) {
        EXPECT_TRUE(SMenu().LoadMenu(menu)) << menu;
    }
    EXPECT_THAT(rig_.TakeProblems(), IsEmpty());
}

TEST_F(ResourcesTest, EveryControlNameHasOneIdOfItsOwn) {
    EXPECT_TRUE(std::ranges::is_sorted(NamedIdTable(), {}, &NamedId::name));
    std::set<int> ids;
    for (const NamedId& entry : NamedIdTable()) {
        // The second of two names that share an id fails here, since insert then reports that
        // nothing was added.
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.name;
    }
    for (const std::string_view name : Named("LAYOUT")) {
        const pugi::xml_document layout = Load(name);
        // The name of a class element is left out, as it is not looked up as a control's.
        for (const pugi::xpath_node& found : layout.select_nodes("//*[@name and not(self::class)]")) {
            const int id = rig_.App().FindNamedId(found.node().attribute("name").value());
            const int explicitId = found.node().attribute("id").as_int();
            // Without an id attribute explicitId is 0, and the name must be known to the
            // application. With id="7" the name must lead to 7 as well.
            EXPECT_TRUE(explicitId == 0 ? id != 0 : id == explicitId) << found.node().attribute("name").value();
        }
    }
}

class EnglishTest : public ResourcesTest {
protected:
    // The base class is constructed first, so the application exists by the time the translations
    // are loaded.
    EnglishTest() { EXPECT_TRUE(LoadTranslations("en", "LANG", "en", "LANGGLOBAL")); }

    static bool HasChinese(const QString& text) { return text.contains(QRegularExpression(R"(\p{Han})")); }

    // Keeps the letter of each placeholder, in order: "%-5.2f of %d" gives f, d. A translation may
    // change widths, but not the types or their order, which have to fit the arguments passed.
    static QStringList Placeholders(const QString& text) {
        QStringList found;
        for (const auto& match : QRegularExpression(R"(%[-\d.]*([a-zA-Z]))").globalMatch(text)) {
            found << match.captured(1);
        }
        return found;
    }

    static void ExpectTranslated(std::string_view source, std::string_view context, std::string_view origin) {
        // Texts without a Chinese character pass unchecked, so callers can hand over any attribute
        // or literal, even an empty one.
        if (HasChinese(ToQString(source))) {
            const QString english = ToQString(Translate(ResolveText(source), context));
            EXPECT_FALSE(english.isEmpty() || HasChinese(english)) << origin << ": " << source;
            EXPECT_TRUE(Placeholders(english) == Placeholders(ToQString(source))) << origin << ": " << source;
        }
    }
};

TEST_F(EnglishTest, CoversTheResources) {
    for (const std::string_view type : {"LAYOUT", "SMENU", "UIDEFGLOBAL", "XML"}) {
        for (const std::string_view name : Named(type)) {
            const pugi::xml_document document = Load(name);
            const std::string_view context = document.document_element().attribute("trCtx").value();
            // Takes attributes and text nodes alike. For a text node attribute() is null, which
            // decides below where the text is read from.
            for (const pugi::xpath_node& text : document.select_nodes("//@* | //text()")) {
                ExpectTranslated(text.attribute() ? text.attribute().value() : Trimmed(text.node().value()), context,
                                 name);
            }
        }
    }
}

/// A text often reaches Translate through a constant or a table, so every text of a file that shows any counts.
TEST_F(EnglishTest, CoversTheCode) {
    // Comments and character literals are matched only to be consumed, so that a quote inside
    // them, as in '"', does not open a string. They leave the captured group empty. A string is
    // taken whole, so slashes inside it do not start a comment.
    const QRegularExpression token(R"re(//.*|'(?:\\.|[^'\\\n])'|"((?:\\.|[^"\\\n])*)")re");
    const QRegularExpression ownContext(R"re(kContext = "(\w+)")re");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MIVO_SOURCE_DIR)) {
        const std::string path = entry.path().lexically_relative(MIVO_SOURCE_DIR);
        // What cannot be read counts as empty text and yields no literals.
        const QString code = ToQString(os::ReadFile(entry.path()).value_or(""));
        if (path.starts_with("shell/") || path.starts_with("features/") || code.contains(u"Translate(") ||
            code.contains(u"tip_dialog.h")) {
            ++files;
            // The first context named in a file holds for all its literals; without one the
            // context is empty.
            const std::string context = ownContext.match(code).captured(1).toStdString();
            for (const auto& match : token.globalMatch(code)) {
                ExpectTranslated(match.captured(1).toStdString(), context, path);
            }
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace mivo::SOUI
