/*
 * Feeds a list with numbered rows built from its XML template, and keeps what the list and its
 * buttons do for a test to read. Rows are reused: a first fill builds the children and subscribes
 * to the button, later fills only set the text and the index.
 */
#pragma once

#include <algorithm>
#include <numeric>

#include "platform/kit/window.h"
#include "uikit/controls/mc_adapter_base_ex.h"

namespace mivo::test {

/// Numbered rows for a list. The template's "txt_name" shows "录音 7", and its "btn_remove" notes its row in `clicked`.
class SampleRows : public SOUI::SMcAdapterBaseEx {
public:
    explicit SampleRows(int count) : numbers(count) { std::iota(numbers.begin(), numbers.end(), 0); }

    int GetCount() const override { return static_cast<int>(numbers.size()); }
    std::string GetColumnName(int column) const override { return "col" + std::to_string(column + 1); }

    void GetView(int index, SOUI::SWindow& row, pugi::xml_node rowTemplate) override {
        if (row.GetChildren().empty()) {
            ++rowsBuilt;
            row.InitFromXml(rowTemplate);
            row.FindChildByName("btn_remove")->Subscribe<SOUI::EventCmd>([this](const SOUI::EventCmd& click) {
                // The index is read at the click, not at the subscription, because the row may
                // have been refilled for another index since.
                clicked.push_back(static_cast<int>(click.sender->GetUserData()));
            });
        }
        // After one sort of three rows, index 0 shows "录音 2", while its button still notes 0.
        row.FindChildByName("txt_name")->SetWindowText(L"录音 " + std::to_wstring(numbers.at(index)));
        row.FindChildByName("btn_remove")->SetUserData(index);
    }

    bool MoveSelected(int index, Selection& /*selection*/) override {
        drops.push_back(index);
        return true;
    }

    /// Each click turns the order round.
    bool OnSort(int column, std::span<SOUI::SortFlag> flags) override {
        std::ranges::reverse(numbers);
        flags[column] = SOUI::SortFlag::kDown;
        return true;
    }

    std::vector<int> numbers;
    std::vector<int> clicked;
    std::vector<int> drops;
    int rowsBuilt = 0;
};

} // namespace mivo::test
