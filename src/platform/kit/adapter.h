#pragma once

#include <pugixml.hpp>
#include <span>
#include <string>
#include <vector>

namespace mivo::SOUI {

class SWindow;

/// A list view, as its adapter sees it.
class ILvDataSetObserver {
public:
    virtual void OnChanged() = 0;
    /// The rows are stale, but may wait until they are painted.
    virtual void OnInvalidated() = 0;
    virtual void OnItemChanged(int index) = 0;
    virtual void OnAdapterDestroyed() = 0;

protected:
    ~ILvDataSetObserver() = default;
};

/// The data behind a list view. The view doesn't own it, and either of the two may go first. UI thread only.
class SAdapterBase {
public:
    SAdapterBase() = default;
    SAdapterBase(const SAdapterBase&) = delete;
    SAdapterBase& operator=(const SAdapterBase&) = delete;
    virtual ~SAdapterBase();

    virtual int GetCount() const = 0;

    /// Fills `row` with the item. A new row is empty: build it with `row.InitFromXml(rowTemplate)`. Rows are reused
    /// for other items of the same view type, so subscribe to their controls only when building them.
    virtual void GetView(int index, SWindow& row, pugi::xml_node rowTemplate) = 0;

    virtual int GetViewType(int /*index*/) const { return 0; }
    /// Called when a view takes the adapter.
    virtual void InitByTemplate(pugi::xml_node /*rowTemplate*/) {}

    void RegisterDataSetObserver(ILvDataSetObserver& observer) { observers_.push_back(&observer); }
    void UnregisterDataSetObserver(ILvDataSetObserver& observer) { std::erase(observers_, &observer); }

    void NotifyDataSetChanged() const;
    void NotifyDataSetInvalidated() const;
    void NotifyItemDataChanged(int index) const;

private:
    std::vector<ILvDataSetObserver*> observers_;
};

enum class SortFlag { kNone, kUp, kDown };

/// The data behind a list with columns.
class IMcAdapter : public SAdapterBase {
public:
    /// The name of the row template's child that stands in the column.
    virtual std::string GetColumnName(int column) const = 0;
    virtual bool IsColumnVisible(int column) const = 0;

    /// The header of `column` was clicked. True after sorting; `flags` then says what each column's header shows.
    virtual bool OnSort(int column, std::span<SortFlag> flags) = 0;
};

} // namespace mivo::SOUI
