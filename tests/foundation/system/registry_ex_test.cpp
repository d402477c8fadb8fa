#include "foundation/system/registry_ex.h"

#include <gmock/gmock.h>

#include "platform/os/folders.h"
#include "support/unprivileged.h"

namespace mivo {
namespace {

auto Fails(const char* text) {
    return testing::ThrowsMessage<std::runtime_error>(testing::StrEq(text));
}

class Registry : public testing::Test {
protected:
    Registry() {
        os::Key created;
        root.Create("Software/Mivo", created);
        registry.Key(L"software\\MIVO").SetValueName(L"v");
    }
    // Each test starts from an empty key, whatever the order.
    ~Registry() override { CRegistryEx::DelSubHKeyRecurse(root, L"Software/Mivo"); }

    os::Key root = os::Key::Root(os::ConfigScope::User);
    CRegistryEx registry{root, L""};
};

TEST_F(Registry, ValuesKeepTheirTypeAndContent) {
    EXPECT_EQ(registry.GetDword(7), 7U);
    EXPECT_EQ(registry.GetSz(L"none"), L"none");
    EXPECT_EQ(registry.GetBinary(nullptr), nullptr);

    registry.SetSz(L"录\n音");
    EXPECT_EQ(CRegistryEx(root, L"Software/Mivo", L"V").GetSz(L""), L"录\n音");
    EXPECT_THAT([&] { registry.GetBinary(nullptr); }, Fails("Err:type not match(1),v,CRegistryEx::GetBinary"));

    registry.SetDword(0xFFFF000A);
    EXPECT_EQ(registry.GetDword(0), 0xFFFF000A);
    EXPECT_THAT([&] { registry.GetSz(L""); }, Fails("Err:type not match(4),v,CRegistryEx::GetSz"));

    std::size_t size = 0;
    registry.SetBinary("\0\n\xFF", 3);
    const std::uint8_t* data = registry.GetBinary(&size);
    EXPECT_THAT(std::vector(data, data + size), testing::ElementsAre(0, '\n', 0xFF));
    EXPECT_THAT([&] { registry.GetDword(0); }, Fails("Err:3 != 4,v,CRegistryEx::GetDword"));

    EXPECT_TRUE(registry.DeleteValue() && registry.DeleteValue());
    EXPECT_EQ(registry.GetDword(7), 7U);
}

TEST_F(Registry, ATextOfAnyLengthReadsAsItsNumber) {
    for (const unsigned number : {1, 12, 123, 12345}) {
        registry.SetSz(std::to_wstring(number));
        EXPECT_EQ(registry.GetDword(0), number);
    }
    registry.SetSz(L"");
    EXPECT_EQ(registry.GetDword(7), 7U);
}

TEST_F(Registry, AMissingKeyIsAnErrorAndIsNotCreated) {
    EXPECT_THAT([&] { registry.Key(L"Other"); }, Fails("Err:2,Other,CRegistryEx::Key"));
    EXPECT_THAT([&] { registry.GetSz(L""); }, Fails("Err:hKey is null,v,CRegistryEx::GetSz"));
    EXPECT_THAT([&] { registry.SetDword(1); }, Fails("Err:2,v,CRegistryEx::SetRegData"));
    EXPECT_THAT([&] { registry.DelSubHKey(L"a"); }, Fails("Err:hKey ==NULL,CRegistryEx::DelSubHKey"));
    EXPECT_FALSE(registry.DeleteValue());
}

TEST_F(Registry, OnlyTheRecursiveDeleteTakesAKeyWithContent) {
    registry.SetDword(1);
    EXPECT_THROW(CRegistryEx::DelSubHKey(root, L"Software/Mivo"), std::runtime_error);
    EXPECT_EQ(registry.GetDword(0), 1U);
    EXPECT_EQ(CRegistryEx::DelSubHKeyRecurse(root, L"Software/Mivo"), 0);
    EXPECT_EQ(CRegistryEx::DelSubHKeyRecurse(root, L"Software/Mivo"), ENOENT);
    EXPECT_EQ(CRegistryEx::DelSubHKey(root, L"Software"), 0);
}

TEST_F(Registry, AKeyThatCannotBeWrittenOpensForReadingOnly) {
    namespace fs = std::filesystem;
    registry.SetDword(5);
    const fs::path folder = os::ConfigHome() / "mivo-recorder/keys/software/mivo";
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    test::RunUnprivileged([&] {
        CRegistryEx readOnly(root, L"Software/Mivo", L"v");
        EXPECT_EQ(readOnly.GetDword(0), 5U);
        EXPECT_THAT([&] { readOnly.SetDword(1); }, Fails("Err:13,v,CRegistryEx::SetRegData"));
        EXPECT_FALSE(readOnly.DeleteValue());
        EXPECT_THROW(CRegistryEx::DelSubHKeyRecurse(root, L"Software/Mivo"), std::runtime_error);
    });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(registry.DeleteValue());
}

TEST_F(Registry, NamesCannotLeaveTheirKey) {
    EXPECT_THROW(registry.Key(L"../.."), std::runtime_error);
    registry.Key(L"Software/Mivo").SetValueName(L"../v").SetDword(1);
    EXPECT_EQ(registry.GetDword(0), 1U);
    EXPECT_EQ(CRegistryEx(root, L"Software", L"v").GetDword(0), 0U);
}

} // namespace
} // namespace mivo
