/*
 * Keeps the list of first-run guide pictures and works out where on the screen each one goes. Init
 * builds the list from a constant table and gives its rows anchor keys; a screen then attaches a
 * widget by picture index, and getPositionByIndex goes from picture to key to widget at the moment
 * it is asked. The id counter, the key-to-widget map and the list live in two singletons, so Init
 * has to run before an attach by index can have an effect.
 */
#include "app/DataBase/settings/guide_data.h"

#include <QPointer>
#include <QWidget>
#include <unordered_map>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/core/engine.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// Ids start at 1 and go up with each new key. QPointer turns null when its widget is destroyed, so
// a lookup after that gives null and not a dangling pointer.
struct AnchorRegistry : engine::Singleton<AnchorRegistry> {
    std::int64_t nextId = 1;
    std::unordered_map<std::int64_t, QPointer<QWidget>> widgets;
};

struct GuideState : engine::Singleton<GuideState> {
    std::vector<GuideItem> vtShowcase;
};

struct GuideRow {
    const char* image;
    GuideAlignment alignment;
    int width;
    int height;
    // The picture whose key this one shares; -1 for a key of its own.
    int sharesKeyOf;
};

constexpr GuideRow kGuide[] = {
    {"img/showcase/showcase1.png", GuideAlignment::topLeft, 536, 378, -1},
    {"img/showcase/showcase2.png", GuideAlignment::topCenter, 287, 89, -1},
    {"img/showcase/showcase3.png", GuideAlignment::topCenter, 137, 109, -1},
    {"img/showcase/showcase4.png", GuideAlignment::topLeft, 646, 240, -1},
    {"img/showcase/showcase5.png", GuideAlignment::center, 402, 554, -1},
    {"img/showcase/showcase6.png", GuideAlignment::topLeft, 570, 240, 3},
};

}  // namespace

AnchorKey::AnchorKey() : id_(AnchorRegistry::GetInstance().nextId++) {}

void AnchorKey::attach(QWidget* widget) const {
    AnchorRegistry::GetInstance().widgets[id_] = widget;
}

QWidget* AnchorKey::widget() const {
    const auto& widgets = AnchorRegistry::GetInstance().widgets;
    const auto it = widgets.find(id_);
    return it == widgets.end() ? nullptr : it->second.data();
}

void GuideData::Init() {
    auto& items = GuideState::GetInstance().vtShowcase;
    items.clear();
    for (const GuideRow& row : kGuide) {
        GuideItem item{row.image, row.alignment, QSize(row.width, row.height), AnchorKey()};
        // The index must name an earlier row, because items holds only the rows pushed so far.
        // From a fresh counter the rows draw ids 1 to 6, and the sixth then takes id 4 from row 3,
        // so one widget serves both pictures.
        if (row.sharesKeyOf >= 0) item.key = items[static_cast<std::size_t>(row.sharesKeyOf)].key;
        items.push_back(std::move(item));
    }
}

const std::vector<GuideItem>& GuideData::vtShowcase() {
    return GuideState::GetInstance().vtShowcase;
}

AnchorKey GuideData::getKeyByIndex(std::size_t i) {
    // An index past the end throws std::out_of_range here, whereas attach and getPositionByIndex
    // quietly accept one.
    return vtShowcase().at(i).key;
}

void GuideData::attach(std::size_t i, QWidget* widget) {
    if (i < vtShowcase().size()) vtShowcase()[i].key.attach(widget);
}

QPoint GuideData::getPositionByIndex(std::size_t i) {
    const auto& items = vtShowcase();
    if (i >= items.size()) return {};
    const GuideItem& item = items[i];
    const QWidget* element = item.key.widget();
    if (!element) return {};
    QPoint p = element->mapToGlobal(QPoint(0, 0));
    switch (item.alignment) {
        case GuideAlignment::topCenter:
            // Centres the picture over the widget: a widget 400 wide and a picture 287 wide give a
            // shift of 56. A picture wider than its widget gets a negative shift, to the left.
            p.rx() += (element->width() - item.size.width()) / 2;
            break;
        case GuideAlignment::center:
            // The result is the widget's own midpoint; the picture's size plays no part in it.
            p += QPoint(element->width() / 2, element->height() / 2);
            break;
        case GuideAlignment::topLeft:
            break;
    }
    return p;
}

void GuideData::updateShowcase() {
    if (!SettingData::GetInstance().showcase) return;
    engine::Engine& engine = engine::Engine::requireCurrent();
    engine.post([] { post(topics::kUpdateShowcase); });
}

}  // namespace quillon
