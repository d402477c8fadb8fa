/*
 * Passes an adapter's news to its observers in the order of their registration.
 */
#include "platform/kit/adapter.h"

#include <utility>

namespace mivo::SOUI {

SAdapterBase::~SAdapterBase() {
    // The list is emptied first, so an observer may unregister itself in the call without
    // disturbing this loop.
    for (ILvDataSetObserver* observer : std::exchange(observers_, {})) {
        observer->OnAdapterDestroyed();
    }
}

void SAdapterBase::NotifyDataSetChanged() const {
    for (ILvDataSetObserver* observer : observers_) {
        observer->OnChanged();
    }
}

void SAdapterBase::NotifyDataSetInvalidated() const {
    for (ILvDataSetObserver* observer : observers_) {
        observer->OnInvalidated();
    }
}

void SAdapterBase::NotifyItemDataChanged(int index) const {
    for (ILvDataSetObserver* observer : observers_) {
        observer->OnItemChanged(index);
    }
}

} // namespace mivo::SOUI
