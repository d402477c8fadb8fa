#pragma once

#include "platform/kit/list_view.h"

namespace mivo::SOUI {

/// "listviewex": the list view of the program's layouts. It differs from the kit's only in its default style.
class SListViewEx : public SListView {};

} // namespace mivo::SOUI
