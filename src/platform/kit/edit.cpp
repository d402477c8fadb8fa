#include "platform/kit/edit.h"

#include <QContextMenuEvent>
#include <QRegularExpressionValidator>

#include "platform/kit/accessibility.h"
#include "platform/kit/menu.h"

namespace mivo::SOUI {
namespace {

constexpr int kLongestText = 32767;

/// The ids of the menu's items.
enum MenuCommand { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };

const QValidator* NumberValidator() {
    static const QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("[0-9.,-]*")));
    return &validator;
}

} // namespace

SEdit::SEdit() {
    BindAttribute("cueText", cueText_);
    BindAttribute("cueColor", cueColor_);
    BindAttribute("maxBuf", maxLength_);
    BindAttribute("readOnly", readOnly_);
    BindAttribute("number", number_);
    BindAttribute("notifyChange", notifyChange_);
    SetAccessibleRole(*this, QAccessible::Grouping);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(&editor_);
    setCursor(Qt::IBeamCursor);
    editor_.setFrame(false);
    editor_.installEventFilter(this);
    connect(&editor_, &QLineEdit::textEdited, this, &SEdit::OnEdited);
}

SEdit::~SEdit() {
    editor_.removeEventFilter(this);
    editor_.disconnect(this);
}

void SEdit::SetWindowText(std::wstring_view text) {
    // Setting the same text would still move the caret and forget what can be undone.
    if (const QString wanted = ToQString(text); wanted != editor_.text()) {
        editor_.setText(wanted);
        if (!editor_.hasFocus()) {
            editor_.home(false);
        }
    }
}

void SEdit::SetCueText(std::wstring text) {
    cueText_ = std::move(text);
    OnAttributeChanged();
}

TextRange SEdit::GetSel() const {
    const int caret = editor_.cursorPosition();
    return editor_.hasSelectedText() ? TextRange{editor_.selectionStart(), editor_.selectionEnd()}
                                     : TextRange{caret, caret};
}

void SEdit::SetSel(TextRange range) {
    const auto inText = [length = static_cast<int>(editor_.text().size())](int position) {
        return position < 0 ? length : std::min(position, length);
    };
    editor_.setCursorPosition(inText(range.start));
    editor_.setSelection(inText(range.start), inText(range.end) - inText(range.start));
}

QSize SEdit::MeasureContent(QSize) const {
    return editor_.sizeHint();
}

void SEdit::OnAttributeChanged() {
    // This moves the caret, and a tip may be set while the user types.
    if (const int limit = maxLength_ > 0 ? maxLength_ : kLongestText; limit != editor_.maxLength()) {
        editor_.setMaxLength(limit);
    }
    editor_.setReadOnly(readOnly_);
    editor_.setValidator(number_ ? NumberValidator() : nullptr);
    editor_.setAlignment(GetStyle().textFormat.alignment);
    editor_.setFocusPolicy(focusPolicy());
    editor_.setPlaceholderText(ToQString(cueText_));
    editor_.setAccessibleName(ToQString(cueText_.empty() ? GetToolTipText() : cueText_));

    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, GetTextColor(kFrameNormal));
    colors.setColor(QPalette::Disabled, QPalette::Text, GetTextColor(kFrameDisabled));
    colors.setColor(QPalette::PlaceholderText, GetCueColor(true));
    colors.setColor(QPalette::Disabled, QPalette::PlaceholderText, GetCueColor(false));
    editor_.setPalette(colors);
}

void SEdit::OnEdited() {
    if (notifyChange_) {
        EventRENotify changed;
        FireEvent(changed);
    }
}

bool SEdit::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu) {
        ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        update();
        OnFocusChanged(type == QEvent::FocusIn);
    }
    return false;
}

/// The padding belongs to the field too.
void SEdit::mousePressEvent(QMouseEvent* event) {
    editor_.setCursorPosition(editor_.cursorPositionAt(editor_.mapFromParent(event->position().toPoint())));
}

/// Qt's own menu would be in English, whatever the program's language.
void SEdit::ShowMenu(QPoint screenPos) {
    const bool selected = editor_.hasSelectedText();
    const std::map<int, std::pair<bool, std::function<void()>>> commands = {
        {kUndo, {editor_.isUndoAvailable(), [this] { editor_.undo(); }}},
        {kCut, {selected && !readOnly_, [this] { editor_.cut(); }}},
        {kCopy, {selected, [this] { editor_.copy(); }}},
        {kPaste, {!readOnly_, [this] { editor_.paste(); }}},
        {kDelete, {selected && !readOnly_, [this] { editor_.del(); }}},
        {kSelectAll, {!editor_.text().isEmpty(), [this] { editor_.selectAll(); }}},
    };
    menu_ = std::make_unique<SMenu>();
    menu_->LoadMenu("XML:SYS_XML_EDITMENU");
    for (QAction* action : menu_->GetQMenu().actions()) {
        if (const auto command = commands.find(action->data().toInt()); command != commands.end()) {
            const auto& [possible, perform] = command->second;
            action->setEnabled(possible);
            connect(action, &QAction::triggered, this, perform);
        }
    }
    menu_->GetQMenu().popup(screenPos);
}

} // namespace mivo::SOUI
