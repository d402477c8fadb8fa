/*
 * Binds the element names used in layouts to control classes, with one RegisterWindow call for
 * each. Some controls also create their own parts by these names, so a name is shared between this
 * list and the code that asks for it. The registration has to run before a layout that uses the
 * names is built.
 */
#include "uikit/controls/extended_controls.h"

#include "platform/kit/application.h"
#include "uikit/controls/calendar_ex.h"
#include "uikit/controls/combo_box_ex.h"
#include "uikit/controls/ctrl_edit_ex.h"
#include "uikit/controls/ctrl_icon_ex.h"
#include "uikit/controls/date_time_picker_ex.h"
#include "uikit/controls/header_ctrl_ex.h"
#include "uikit/controls/hot_key_ctrl_ex.h"
#include "uikit/controls/image_wnd_ex.h"
#include "uikit/controls/list_box_ex.h"
#include "uikit/controls/list_view_ex.h"
#include "uikit/controls/mc_list_view_ex.h"
#include "uikit/controls/slider_bar_ex.h"
#include "uikit/controls/stars_rating.h"
#include "uikit/controls/tab_ctrl_ex.h"
#include "uikit/controls/timer_wnd.h"
#include "uikit/controls/wke_webkit.h"

namespace mivo::SOUI {

void RegisterExtendedControls(SApplication& application) {
    application.RegisterWindow<SListViewEx>("listviewex");
    application.RegisterWindow<SMCListViewEx>("mclistviewex");
    application.RegisterWindow<SHeaderCtrlEx>("header2");
    // Its constructor asks for the list as "listboxEx", so that name must be registered too before
    // a combo box is created.
    application.RegisterWindow<SComboBoxEx>("comboboxEx");
    application.RegisterWindow<SListBoxEx>("listboxEx");
    application.RegisterWindow<STimerWnd>("timerWnd");
    application.RegisterWindow<SCtrlIConEx>("iconex");
    application.RegisterWindow<SSliderBarEx>("sliderbarEx");
    application.RegisterWindow<STabCtrlEx>("tabctrlex");
    application.RegisterWindow<STabPageEx>("pageex");
    application.RegisterWindow<SCtrlEditEx>("edit2");
    application.RegisterWindow<SHotKeyCtrlEx>("hotkeyex");
    // Creates its calendar by the name "calendarex2". If that name does not yield a MySCalendarEx,
    // the picker's CreateChildren returns false.
    application.RegisterWindow<SDateTimePickerEx>("dateTimePickerEx");
    application.RegisterWindow<MySCalendarEx>("calendarex2");
    application.RegisterWindow<SStarsRating>("starsrating");
    application.RegisterWindow<SWkeWebkit>("wkeWebkit");
    application.RegisterWindow<SImageWndEx>("imgex");
}

} // namespace mivo::SOUI
