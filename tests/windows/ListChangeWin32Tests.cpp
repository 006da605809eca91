// The list's change event passes on each LVN_ITEMCHANGED the control sends, with the kind of
// change it names: text, image or state.
#include "ProgramIdentity.h"
#include "Widgets.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <array>
#include <commctrl.h>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::array<TListColumnDefinition, 2> Columns{{{"A", 60}, {"B", 60}}};

class ListChangeTest : public testing::Test {
protected:
    void SetUp() override {
        Application->Initialize({.Name = PROGRAM_NAME, .DesktopId = PROGRAM_ID});
        form = std::make_unique<TForm>(nullptr, TFormDefinition{.Caption = "Changes",
                                                                .ClientWidth = 200,
                                                                .ClientHeight = 150,
                                                                .Font = {"Tahoma", 11}});
        list = std::make_unique<TListView>(*form, TListViewDefinition{.Bounds = {4, 4, 190, 140},
                                                                      .Columns = Columns,
                                                                      .AccessibleName = "Rows"});
        const std::array<std::string_view, 1> subItems{"b"};
        for (const char* caption : {"one", "two"}) {
            list->AddItem(caption, subItems);
        }
        list->OnChange = [this](TObject*, TListItem* item, TItemChange change) {
            changes.emplace_back(item ? static_cast<int>(item->Index()) : -1, change);
        };
    }

    void TearDown() override {
        list.reset();
        form.reset();
        Application->Finalize();
    }

    HWND Window() const { return static_cast<HWND>(list->Handle()); }

    std::unique_ptr<TForm> form;
    std::unique_ptr<TListView> list;
    std::vector<std::pair<int, TItemChange>> changes;
};

} // namespace

TEST_F(ListChangeTest, SelectionComesAsStateChangesOfTheRowsInvolved) {
    list->Item(1).SetSelected(true);
    list->Item(0).SetSelected(true);
    ASSERT_FALSE(changes.empty());
    for (const auto& [row, change] : changes) {
        EXPECT_EQ(change, ctState);
        EXPECT_TRUE(row == 0 || row == 1) << row;
    }
    EXPECT_EQ(changes.back().first, 0);
}

TEST_F(ListChangeTest, ANewCaptionComesAsATextChange) {
    wchar_t text[] = L"uno";
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = 1;
    item.pszText = text;
    SendMessageW(Window(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(1, ctText));
}

TEST_F(ListChangeTest, ANewImageComesAsAnImageChange) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    item.iImage = 3;
    SendMessageW(Window(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(0, ctImage));
}
