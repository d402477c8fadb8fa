/*
 * Fills the application's table of layout elements with the kit's own controls. SApplication's
 * constructor calls it, so these names exist before the program can register its own, and a later
 * registration of the same name takes its place. Several names may share one class, since each
 * name brings its own default style.
 */
#include "platform/kit/builtin_windows.h"

#include "platform/kit/application.h"
#include "platform/kit/buttons.h"
#include "platform/kit/caption.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/edit.h"
#include "platform/kit/header_ctrl.h"
#include "platform/kit/hot_key_ctrl.h"
#include "platform/kit/icon_wnd.h"
#include "platform/kit/image_wnd.h"
#include "platform/kit/list_view.h"
#include "platform/kit/scroll_view.h"
#include "platform/kit/slider_bar.h"
#include "platform/kit/tab_ctrl.h"
#include "platform/kit/text_view.h"

namespace mivo::SOUI {

void RegisterBuiltinWindows(SApplication& application) {
    // These four are the same plain window and differ by style: "hr" starts with "default.hr",
    // "text" with "default.text".
    application.RegisterWindow<SWindow>("window");
    application.RegisterWindow<SWindow>("text");
    application.RegisterWindow<SWindow>("hr");
    application.RegisterWindow<SWindow>("page");
    application.RegisterWindow<STextView>("textview");
    application.RegisterWindow<STabCtrl>("tabctrl");
    application.RegisterWindow<SCaption>("caption");
    application.RegisterWindow<SImageWnd>("img");
    application.RegisterWindow<SGifPlayer>("gifplayer");
    // The three button elements behave alike in code. A window keeps its element's name as its
    // class name, which tells them apart.
    application.RegisterWindow<SButton>("button");
    application.RegisterWindow<SButton>("imgbtn");
    application.RegisterWindow<SButton>("link");
    application.RegisterWindow<SCheckBox>("check");
    application.RegisterWindow<SRadioBox>("radio");
    application.RegisterWindow<SProgress>("progress");
    application.RegisterWindow<SSliderBar>("sliderbar");
    application.RegisterWindow<SIconWnd>("icon");
    application.RegisterWindow<SEdit>("edit");
    application.RegisterWindow<SHotKeyCtrl>("hotkey");
    application.RegisterWindow<SScrollView>("scrollview");
    application.RegisterWindow<SListBox>("listbox");
    application.RegisterWindow<SComboBox>("combobox");
    application.RegisterWindow<SHeaderCtrl>("header");
    application.RegisterWindow<SListView>("listview");
}

} // namespace mivo::SOUI
