#include "platform/kit/item_markers.h"

#include "platform/kit/accessibility.h"

namespace mivo::SOUI {
namespace {

class Marker : public SWindow {
public:
    Marker(SWindow& control, QAccessible::Role role) {
        setParent(&control);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        SetAccessibleRole(*this, role);
        show();
    }

private:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

void SItemMarkers::Update(const std::vector<Item>& items) {
    markers_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::unique_ptr<SWindow>& marker = markers_[i];
        if (!marker) {
            marker = std::make_unique<Marker>(control_, role_);
        }
        const bool newlySelected = items[i].selected && !marker->IsChecked();
        marker->SetWindowText(items[i].text);
        marker->setGeometry(items[i].rect);
        marker->SetCheck(items[i].selected);
        if (newlySelected && control_.hasFocus() && QAccessible::isActive()) {
            QAccessibleEvent announcement(marker.get(), QAccessible::Focus);
            QAccessible::updateAccessibility(&announcement);
        }
    }
}

} // namespace mivo::SOUI
