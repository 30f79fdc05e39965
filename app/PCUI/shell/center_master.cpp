/*
 * Shows one large panel at a time over the centre area of the window, as a route on the window's
 * navigator. CenterMaster measures the area, listens for requests and passes new content through
 * CenterPanel::of() and then show2(), in that order. A shared slot names the current panel and
 * owns it until show2() moves it to the navigator. hide() frees the slot before the closing fade
 * ends, so a new panel can open while the old one is still leaving.
 */
#include "app/PCUI/shell/center_master.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/escape_action.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/futu_open_panel.h"
#include "app/UI/common/routes/modal_route.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// The one centre panel of the window, and the one made but not yet shown.
struct CenterSlot : engine::Singleton<CenterSlot> {
    // Does not own the panel. Between of() and show2() it points at the object held by unshown;
    // after the push it points at the route the navigator took over.
    CenterPanel* instance = nullptr;
    std::unique_ptr<CenterPanel> unshown;
};

// Null when no engine is current, which lets the destructor and dispose() run then without
// touching the singleton.
CenterSlot* slot() {
    engine::Engine* current = engine::Engine::current();
    return current ? &CenterSlot::GetInstance() : nullptr;
}

}  // namespace

// The route's page: the content at the centre area's size, fading with the route.
class CenterPanel::Page : public QWidget {
  public:
    Page(QWidget* parent, QWidget* content, std::shared_ptr<Animation> animation)
        : QWidget(parent), content_(content), animation_(std::move(animation)) {
        setObjectName("centerPanelPage");
        setFont(Font::Font_DefaultSize_NormalWeight().font());
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, SkinMgr::Font());
        palette.setColor(QPalette::Text, SkinMgr::Font());
        setPalette(palette);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the content to the layout makes it a child of this page, so it is destroyed with
        // the page and no longer by ~CenterPanel().
        if (content_) layout->addWidget(content_);
        fade_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(fade_);
        if (animation_) {
            listener_ = animation_->addListener([this] { follow(); });
            // The opacity depends on direction as well as value, so a change of status must
            // recompute it even if the value stands still.
            statusListener_ = animation_->addStatusListener([this](AnimationStatus) { follow(); });
        }
        follow();
    }
    ~Page() override {
        if (!animation_) return;
        // The animation is shared and can outlive the page, while the listeners hold a bare this;
        // they have to go first.
        animation_->removeListener(listener_);
        animation_->removeStatusListener(statusListener_);
    }
    double opacity() const { return fade_->opacity(); }

  private:
    void follow() {
        const double t = animation_ ? animation_->value() : 1.0;
        const bool closing = animation_ && animation_->status() == AnimationStatus::reverse;
        const double opacity = opacityAt(t, closing);
        fade_->setOpacity(opacity);
        // At full opacity the effect is switched off, so the page paints directly instead of
        // through the effect's pixmap.
        fade_->setEnabled(opacity < 1.0);
    }

    QPointer<QWidget> content_;
    std::shared_ptr<Animation> animation_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    int listener_ = 0;
    int statusListener_ = 0;
};

CenterPanel::CenterPanel(QWidget* content, QSizeF disparity)
    : content_(content ? content : new QWidget), disparity_(disparity) {}

CenterPanel::~CenterPanel() {
    // A panel that was never shown still owns its content.
    if (content_ && !content_->parent()) delete content_.data();
    if (CenterSlot* s = slot(); s && s->instance == this) s->instance = nullptr;
}

CenterPanel* CenterPanel::instance() {
    CenterSlot* s = slot();
    return s ? s->instance : nullptr;
}

// Takes over the content. When a panel already exists, parentless content is deleted here, so the
// caller must not use its pointer after the call.
CenterPanel* CenterPanel::of(QWidget* content, QSizeF disparitySize) {
    CenterSlot& s = CenterSlot::GetInstance();
    if (s.instance) {
        if (content && !content->parent()) delete content;
        return s.instance;
    }
    s.unshown.reset(new CenterPanel(content, disparitySize));
    s.instance = s.unshown.get();
    return s.instance;
}

void CenterPanel::show2(QWidget* element) {
    CenterSlot& s = CenterSlot::GetInstance();
    // unshown is empty once the panel has been pushed, so a second call does nothing.
    if (!s.instance || !s.unshown || !element) return;
    Navigator* navigator = Navigator::of(element);
    if (!navigator) {
        LogUtils::e("centre panel: no route stack to show it on");
        // Dropping the panel also deletes its content, which has no parent yet, and leaves the
        // slot free for the next request.
        s.instance = nullptr;
        s.unshown.reset();
        return;
    }
    // Recorded before the push, since pageGeometry() places the page from this corner.
    s.instance->anchor_ = element->mapTo(element->window(), QPoint(0, 0));
    (void)navigator->push(std::move(s.unshown));
}

void CenterPanel::hide() {
    CenterSlot& s = CenterSlot::GetInstance();
    CenterPanel* panel = s.instance;
    // A panel whose page has not been built is left alone.
    if (!panel || !panel->pageContext_) return;
    s.instance = nullptr;
    panel->pageContext_ = nullptr;
    // Only this route goes, never whatever is on top of the stack.
    Navigator* navigator = panel->navigator();
    if (!navigator || !panel->isActive()) return;
    if (navigator->top() == panel) {
        navigator->pop();
    } else {
        // With another route on top, a pop would close that one, so this route is taken out from
        // beneath it.
        navigator->removeRoute(panel);
    }
}

bool CenterPanel::shows(const QWidget* content) {
    const CenterPanel* shown = instance();
    return content && shown && shown->content() == content;
}

QWidget* CenterPanel::takeEscape(QWidget* content) {
    // The nearest modal scope above the content wins. The parent chain must already be in place,
    // so a call before the content is in its route attaches to the content alone.
    QWidget* keys = content;
    for (QWidget* above = content->parentWidget(); above; above = above->parentWidget()) {
        if (qobject_cast<ModalScopeWidget*>(above)) {
            keys = above;
            break;
        }
    }
    EscapeAction::attach(keys);
    return keys;
}

// At a value of 0.4 the page has opacity 0.4 while opening and 0.6 while closing; at 0.8 a closing
// page is still at 1. The clamp keeps values outside 0 to 1 from leaving that range.
double CenterPanel::opacityAt(double value, bool closing) {
    const double t = std::clamp(value, 0.0, 1.0);
    // Closing runs the interval [0, 2/3] of the curve: the first third stays fully visible.
    return closing ? std::min(1.0, t * 1.5) : t;
}

QWidget* CenterPanel::buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                                std::shared_ptr<Animation>) {
    auto* page = new Page(parent, content_, std::move(animation));
    pageContext_ = page;
    return page;
}

// An anchor at or left of 0 becomes 1, and one at or above 0 moves below the caption bar. An area
// of 1400 x 900 with a disparity of 100 x 100 gives a page of 1300 x 800. Fractions are rounded
// outwards, so the page covers the whole rectangle.
QRect CenterPanel::pageGeometry(QSize area, QWidget*) const {
    const double left = anchor_.x() <= 0 ? 1 : anchor_.x();
    const double top = anchor_.y() <= 0 ? CaptionPanel::Height() : anchor_.y();
    const QSizeF size(area.width() - disparity_.width(), area.height() - disparity_.height());
    return QRectF(QPointF(left, top), size).toAlignedRect();
}

void CenterPanel::dispose() {
    // Frees the slot for a route that ends without hide(). The comparison matters after hide(): a
    // newer panel may hold the slot by then and must keep it.
    if (CenterSlot* s = slot(); s && s->instance == this) s->instance = nullptr;
    PopupRoute::dispose();
}

CenterMaster::CenterMaster(QWidget* content, QWidget* parent) : QWidget(parent) {
    setObjectName("centerMaster");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content) layout->addWidget(content);
    delegate_.layoutChange = [this](QSizeF size, QPointF offset) {
        size_ = size;
        offset_ = offset;
    };
    observers_.push_back(observe(topics::kShowSetting, this, [this](bool show) {
        if (!show) {
            CenterPanel::hide();
            return;
        }
        // Checked before the factory is called, so no settings panel is built just to be thrown
        // away.
        if (CenterPanel::instance()) return;
        SettingsPanelFactory* settings =
            engine::PortRegistry::current().optional<SettingsPanelFactory>();
        if (!settings) return;
        open(settings->settingsPanel());
    }));
    observers_.push_back(observe(topics::kHideCenterPanel, this, [] { CenterPanel::hide(); }));
    observers_.push_back(observe(topics::kDaraDedov, this, [this](int tag) {
        if (CenterPanel::instance()) return;
        // While login is not allowed the request ends in a message and is not kept for later.
        if (!FuturesManager::GetInstance().allowLogin) {
            GlobalDialogs::ShowInfo(S().futuConnecting().toStdString());
            return;
        }
        open(new FutuOpenPanel(static_cast<NFuturesAccountMaster_Tag>(tag)));
    }));
}

CenterMaster::~CenterMaster() = default;

void CenterMaster::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    delegate_.place(QSizeF(event->size()));
}

// The disparity is what the bars around the area take: a 1200 x 800 window with a 1100 x 700
// centre gives 100 x 100. size_ comes from the latest resize event.
void CenterMaster::open(QWidget* content) {
    const QSize window = this->window()->size();
    const QSizeF disparity(window.width() - size_.width(), window.height() - size_.height());
    CenterPanel::of(content, disparity);
    CenterPanel::show2(this);
}

}  // namespace quillon
