/*
 * Paints and closes a full-window picture browser and opens it in one of two ways.
 * showPhotoBrowser pushes a dialog route whose page fades through an opacity effect,
 * pushPhotoBrowser a fading page route; both go through pushBrowserRoute, which needs the
 * navigator of the caller's window. Inside the browser the gallery reports page changes, the
 * stored page number drives the counter and the dots, and a repaint of the overlay shows them. A
 * tap, the close button and the shortcut notice all meet in close(), which pops only the browser's
 * own route.
 */
#include "app/UI/common/pictures/my_photo_browser.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/routes/fade_route.h"
#include "app/UI/common/routes/page_route_builder.h"

namespace quillon {
namespace {

constexpr double kTop = 20;
constexpr double kBarHeight = 30;
constexpr double kCloseRight = 10;
constexpr double kCloseSize = 30;
constexpr char32_t kCloseGlyph = 58681;
constexpr double kDotRadius = 3.5;
constexpr double kDotSpace = 3.5;
constexpr double kDotsHeight = 50;
constexpr double kMaxScaleFactor = 1.5;

}  // namespace

// The counter and the dots, painted over the pictures; clicks go through to them.
class MyPhotoBrowser::Decor : public QWidget {
  public:
    explicit Decor(MyPhotoBrowser* browser) : QWidget(browser), _browser(browser) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (_browser->counterVisible()) {
            const TextStyle style =
                MyTextStyle{.color = QColor(Qt::white), .fontSize = Font::FONT_SIZE_16()}.resolve();
            painter.setFont(style.font());
            painter.setPen(style.color);
            painter.drawText(_browser->counterRect(), Qt::AlignCenter, _browser->counterText());
        }
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < _browser->pictures().size() && _browser->counterVisible(); ++i) {
            painter.setBrush(_browser->dotColor(i));
            painter.drawEllipse(_browser->dotRect(i));
        }
    }

  private:
    MyPhotoBrowser* _browser;
};

MyPhotoBrowser::MyPhotoBrowser(QStringList pictures, int index, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), _pictures(std::move(pictures)), _index(index) {
    // This attribute tells Qt that the widget covers all its pixels itself, so paintEvent must go
    // on filling the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The gallery opens on its first page whatever index the caller keeps.
    _gallery = new PhotoViewGallery(
        static_cast<int>(_pictures.size()),
        [this](int i) {
            return PhotoViewGalleryPageOptions{
                .source = _pictures[i],
                .maxScale = PhotoViewComputedScale::covered * kMaxScaleFactor,
                .onTap = [this] { close(); },
            };
        },
        0,
        [this](int page) {
            // _decor is assigned only after the gallery is built, so this callback must not run
            // from inside the gallery's constructor.
            _currentPage = page;
            _decor->update();
        },
        this);
    _decor = new Decor(this);
    _close = new MyIconButton(
        kCloseSize, kCloseSize, Qt::transparent, Qt::transparent, [this] { close(); },
        {.iconD = kCloseGlyph, .iconSize = kCloseSize, .iconNomalColor = SkinMgr::Orange()}, this);
    _close->setCursor(Qt::PointingHandCursor);
    addNotify(topics::kShortcutOpenStockByStr, [this] { close(); });
    initState();
}

QString MyPhotoBrowser::counterText() const {
    return QStringLiteral("%1/%2").arg(_currentPage + 1).arg(_pictures.size());
}

QRectF MyPhotoBrowser::counterRect() const {
    return {0, UiScale::pxF(kTop), static_cast<double>(width()), UiScale::pxF(kBarHeight)};
}

QRectF MyPhotoBrowser::dotsRect() const {
    const double h = counterVisible() ? UiScale::pxF(kDotsHeight) : 0;
    return {0, height() - h, static_cast<double>(width()), h};
}

// Each dot sits in a slot of its diameter plus a space on both sides, and the slots are centred as
// a group. With unscaled sizes a slot is 14 wide: five dots in a window 1000 wide start at 465, so
// the first dot spans 468.5 to 475.5.
QRectF MyPhotoBrowser::dotRect(int index) const {
    const double r = UiScale::pxF(kDotRadius);
    const double space = UiScale::pxF(kDotSpace);
    const double step = 2 * r + 2 * space;
    const QRectF row = dotsRect();
    const double left = row.center().x() - step * _pictures.size() / 2;
    return {left + index * step + space, row.center().y() - r, 2 * r, 2 * r};
}

QColor MyPhotoBrowser::dotColor(int index) const {
    return index == _currentPage ? QColor(Qt::white) : QColor(Qt::gray);
}

// Walks the navigator's history for the route whose widget is the browser or contains it. A modal
// route is matched by its scope, a page route by its page.
Route* MyPhotoBrowser::ownRoute() const {
    Navigator* navigator = Navigator::of(const_cast<MyPhotoBrowser*>(this));
    if (navigator == nullptr) return nullptr;
    for (const auto& route : navigator->history()) {
        QWidget* page = nullptr;
        if (auto* modal = dynamic_cast<ModalRoute*>(route.get())) page = modal->scope();
        if (auto* plain = dynamic_cast<PageRouteBuilder*>(route.get())) page = plain->page();
        if (page && (page == this || page->isAncestorOf(this))) return route.get();
    }
    return nullptr;
}

void MyPhotoBrowser::close() {
    // Only its own route, once: a tap and a shortcut arriving together, or a browser lying
    // under another screen, must not pop a route of someone else.
    if (_closing) return;
    Route* route = ownRoute();
    // Leaving here does not set _closing, so a browser covered by another route can still be
    // closed once it is on top again.
    if (route == nullptr || !route->isCurrent()) return;
    _closing = true;
    route->navigator()->pop();
}

void MyPhotoBrowser::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void MyPhotoBrowser::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    _gallery->setGeometry(rect());
    _decor->setGeometry(rect());
    // The stacking order matters: the dots and counter lie over the gallery, and the button is
    // raised last so that it stays above both.
    _decor->raise();
    const QSize close = _close->sizeHint();
    _close->move(width() - UiScale::px(kCloseRight) - close.width(), UiScale::px(kTop));
    _close->raise();
}

PhotoBrowserDialogRoute::PhotoBrowserDialogRoute(QStringList pictures)
    : _pictures(std::move(pictures)) {}

QWidget* PhotoBrowserDialogRoute::buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                                            std::shared_ptr<Animation>) {
    auto* browser = new MyPhotoBrowser(_pictures);
    browser->setParent(parent);
    _browser = browser;
    // The fade is an opacity effect only while it runs: a window under X keeps the frame it
    // showed when such an effect stays installed on the page, even disabled.
    QPointer<MyPhotoBrowser> page(browser);
    auto follow = [page, animation] {
        if (!page) return;
        const double t = std::clamp(animation->value(), 0.0, 1.0);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
        // Setting a null effect deletes the old one. When the value drops below 1 again, as on a
        // fade-out, a new effect is made below.
        if (t >= 1.0) {
            if (fade) page->setGraphicsEffect(nullptr);
            return;
        }
        if (!fade) {
            fade = new QGraphicsOpacityEffect(page);
            page->setGraphicsEffect(fade);
        }
        fade->setOpacity(t);
    };
    // Run once before listening, so that the first frame already has the animation's current
    // opacity.
    follow();
    const int id = animation->addListener(follow);
    // The listener holds a shared pointer to the animation that stores it; removing it with the
    // browser ends that cycle.
    QObject::connect(browser, &QObject::destroyed,
                     [animation, id] { animation->removeListener(id); });
    return browser;
}

QRect PhotoBrowserDialogRoute::pageGeometry(QSize area, QWidget*) const {
    return {QPoint(0, 0), area};
}

namespace {

// Takes a factory so that no route or browser is created when there is no navigator; the caller
// then gets a future already completed with an empty value. The factory runs before this returns,
// which lets the callers' lambdas capture by reference.
engine::Future<QVariant> pushBrowserRoute(QWidget* context,
                                          const std::function<std::unique_ptr<Route>()>& make) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (navigator == nullptr) {
        LogUtils::e("photo browser: no window to open in");
        return engine::Future<QVariant>::ready(QVariant());
    }
    return navigator->push(make());
}

}  // namespace

engine::Future<QVariant> showPhotoBrowser(QWidget* context, QStringList pictures) {
    return pushBrowserRoute(
        context, [&] { return std::make_unique<PhotoBrowserDialogRoute>(std::move(pictures)); });
}

engine::Future<QVariant> pushPhotoBrowser(QWidget* context, QStringList pictures) {
    return pushBrowserRoute(context, [&] {
        return std::make_unique<FadeRoute>(new MyPhotoBrowser(std::move(pictures)));
    });
}

}  // namespace quillon
