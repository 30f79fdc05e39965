#include "app/UI/common/controls/my_tab_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_curves.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/ink_response.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    auto mix = [t](double x, double y) { return static_cast<float>(x + (y - x) * t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                            mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
}

TextStyle lerpStyle(const TextStyle& a, const TextStyle& b, double t) {
    TextStyle s = t < 0.5 ? a : b;
    s.fontSize = a.fontSize + (b.fontSize - a.fontSize) * t;
    s.fontWeight = static_cast<int>(std::lround(a.fontWeight + (b.fontWeight - a.fontWeight) * t));
    return s;
}

QRectF lerpRect(const QRectF& a, const QRectF& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(QPointF(mix(a.left(), b.left()), mix(a.top(), b.top())),
                  QPointF(mix(a.right(), b.right()), mix(a.bottom(), b.bottom())));
}

}  // namespace

// The row of tab boxes.
class MyTabBar::Strip : public QWidget {
  public:
    explicit Strip(MyTabBar* bar) : QWidget(bar) {}
};

// What a tab box holds: the label in its padding. It paints its share of the indicator over
// the box's ink and under the label, the order of a material surface, whose ink lies below
// everything on it: a hovered or pressed tab keeps its indicator in sight.
class MyTabBar::TabHolder : public QWidget {
  public:
    explicit TabHolder(MyTabBar* bar) : _bar(bar) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!_bar->_options.indicator || !_bar->_controller || _bar->_offsets.size() < 2) return;
        QPainter painter(this);
        painter.translate(-mapTo(_bar->_strip, QPoint()));
        _bar->_options.indicator->paint(painter, _bar->currentIndicatorRect(), layoutDirection());
    }

  private:
    MyTabBar* _bar;
};

MyTabBar::MyTabBar(std::vector<QWidget*> tabs, TabController* controller, TabBarOptions options,
                   QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _strip(new Strip(this)) {
    _scrollAnimation.setDuration(kScrollDurationMs);
    _scrollAnimation.setEasingCurve(easeCurve());
    engine::connectBound(&_scrollAnimation, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { jumpTo(v.toDouble()); });
    if (controller == nullptr) LogUtils::e("MyTabBar: a tab controller is required");
    _controller = controller;
    _updateTabController();
    setTabs(std::move(tabs));
}

MyTabBar::~MyTabBar() {
    for (auto& link : _controllerLinks)
        disconnect(link);
}

void MyTabBar::_updateTabController() {
    for (auto& link : _controllerLinks)
        disconnect(link);
    _controllerLinks.clear();
    if (!_controller) return;
    _controllerLinks.push_back(connect(_controller, &TabController::animationTick, this,
                                       [this] { _handleTabControllerAnimationTick(); }));
    _controllerLinks.push_back(connect(_controller, &TabController::changed, this,
                                       [this] { _handleTabControllerTick(); }));
    _currentIndexOpt = _controller->index();
    _currentIndex = _controller->index();
}

void MyTabBar::setController(TabController* controller) {
    if (controller == _controller) return;
    _controller = controller;
    _updateTabController();
    _applyStyles();
    _strip->update();
}

void MyTabBar::setOptions(TabBarOptions options) {
    _options = std::move(options);
    _layoutStrip();
    _applyStyles();
}

void MyTabBar::setTabs(std::vector<QWidget*> tabs) {
    // Surplus boxes go from the end; the first ones keep their identity.
    while (_tabKeys.size() > tabs.size()) {
        delete _tabKeys.back();
        _tabKeys.pop_back();
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (i >= _tabKeys.size()) {
            InkResponseConfig config;
            const int index = static_cast<int>(i);
            config.onTap = [this, index] { _handleTap(index); };
            config.mouseCursor = [](InkCursorStates) { return Qt::PointingHandCursor; };
            config.takesInitialFocus = false;
            auto* box = new InkResponse(nullptr, std::move(config), _strip);
            box->setFocusPolicy(Qt::TabFocus);
            _tabKeys.push_back(box);
        }
        auto* holder = new TabHolder(this);
        auto* layout = new QHBoxLayout(holder);
        const QMargins& p = _options.labelPadding;
        layout->setContentsMargins(
            p.left(), p.top(), p.right(),
            p.bottom() + static_cast<int>(std::lround(_options.indicatorWeight)));
        layout->addWidget(tabs[i], 0, Qt::AlignVCenter);
        _tabKeys[i]->setChild(holder);
        _tabKeys[i]->show();
    }
    _tabs = std::move(tabs);
    _layoutStrip();
    _applyStyles();
}

QWidget* MyTabBar::tabBox(int index) const {
    if (index < 0 || index >= tabCount()) return nullptr;
    return _tabKeys[static_cast<std::size_t>(index)];
}

QSize MyTabBar::sizeHint() const {
    return {static_cast<int>(std::ceil(_tabStripWidth)),
            UiScale::px(kTabHeight) + static_cast<int>(std::lround(_options.indicatorWeight))};
}

QSize MyTabBar::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void MyTabBar::_layoutStrip() {
    // The preferred height until the owner gives the bar its own (the users' rows are lower).
    const int height = this->height() > 0 ? this->height() : sizeHint().height();
    double x = 0;
    _offsets.clear();
    for (InkResponse* box : _tabKeys) {
        const int w = box->sizeHint().width();
        _offsets.push_back(x);
        box->setGeometry(static_cast<int>(x), 0, w, height);
        x += w;
    }
    if (!_tabKeys.empty()) _offsets.push_back(x);
    _tabStripWidth = x;
    _strip->setGeometry(static_cast<int>(-std::lround(_scroll)), 0,
                        std::max(static_cast<int>(std::ceil(x)), width()), height);
    updateGeometry();
    _strip->update();
}

double MyTabBar::maxScrollExtent() const {
    return std::max(0.0, _tabStripWidth - width());
}

double MyTabBar::centerOf(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return (_offsets[i] + _offsets[i + 1]) / 2;
}

double MyTabBar::_tabScrollOffset(int index, double viewport, double minExtent,
                                  double maxExtent) const {
    if (index < 0 || index > maxTabIndex()) return std::clamp(_scroll, minExtent, maxExtent);
    double centre = centerOf(index);
    if (layoutDirection() == Qt::RightToLeft) centre = _tabStripWidth - centre;
    return std::clamp(centre - viewport / 2, minExtent, maxExtent);
}

double MyTabBar::_tabCenteredScrollOffset(int index) const {
    return _tabScrollOffset(index, width(), 0, maxScrollExtent());
}

void MyTabBar::jumpTo(double offset) {
    _scroll = offset;
    _strip->move(static_cast<int>(-std::lround(offset)), 0);
}

void MyTabBar::_scrollToCurrentIndex() {
    _scrollAnimation.stop();
    _scrollAnimation.setStartValue(_scroll);
    _scrollAnimation.setEndValue(_tabCenteredScrollOffset(_currentIndex));
    _scrollAnimation.start();
}

void MyTabBar::_scrollToControllerValue() {
    const std::optional<double> leading =
        _currentIndex > 0 ? std::optional(_tabCenteredScrollOffset(_currentIndex - 1))
                          : std::nullopt;
    const double middle = _tabCenteredScrollOffset(_currentIndex);
    const std::optional<double> trailing =
        _currentIndex < maxTabIndex() ? std::optional(_tabCenteredScrollOffset(_currentIndex + 1))
                                      : std::nullopt;
    const double i = _controller->index();
    const double v = _controller->animationValue();
    double offset = middle;
    if (v == i - 1) {
        offset = leading.value_or(middle);
    } else if (v == i + 1) {
        offset = trailing.value_or(middle);
    } else if (v < i) {
        offset = leading ? middle + (*leading - middle) * (i - v) : middle;
    } else if (v > i) {
        offset = trailing ? middle + (*trailing - middle) * (v - i) : middle;
    }
    jumpTo(offset);
}

void MyTabBar::_handleTabControllerAnimationTick() {
    if (!_controller->indexIsChanging()) {
        _currentIndex = _controller->index();
        _scrollToControllerValue();
    }
    _applyStyles();
    _strip->update();
}

void MyTabBar::_handleTabControllerTick() {
    if (_controller->index() != _currentIndex) {
        _currentIndex = _controller->index();
        _scrollToCurrentIndex();
    }
    _applyStyles();
    _strip->update();
}

void MyTabBar::_handleTap(int index) {
    if (_controller) _controller->animateTo(index);
    if (_options.onTap) _options.onTap(index);
}

void MyTabBar::resizeEvent(QResizeEvent*) {
    _layoutStrip();
    if (!_seenNonZeroViewport) {
        _seenNonZeroViewport = width() > 0;
        if (_seenNonZeroViewport) jumpTo(_tabCenteredScrollOffset(_currentIndex));
    } else {
        jumpTo(std::clamp(_scroll, 0.0, maxScrollExtent()));
    }
}

void MyTabBar::wheelEvent(QWheelEvent* event) {
    // Qt's positive y turns the wheel away from the user, which scrolls back.
    const double dy = -static_cast<double>(event->angleDelta().y());
    const double step = UiScale::pxF(kWheelStep);
    _scrollAnimation.stop();
    if (dy > 0) {
        jumpTo(std::min(_scroll + step, maxScrollExtent()));
    } else {
        jumpTo(std::max(_scroll - step, 0.0));
    }
    event->accept();
}

double MyTabBar::_indexChangeProgress() const {
    const double v = _controller->animationValue();
    const double i = _controller->index();
    const double p = _controller->previousIndex();
    if (!_controller->indexIsChanging()) return std::clamp(std::abs(i - v), 0.0, 1.0);
    return std::abs(v - i) / std::abs(i - p);
}

double MyTabBar::_dragValue(int index) const {
    const double v = std::clamp(_controller->animationValue(), 0.0,
                                static_cast<double>(std::max(0, _controller->length() - 1)));
    return std::clamp(std::abs(v - index), 0.0, 1.0);
}

TextStyle MyTabBar::_labelStyle() const {
    return _options.labelStyle.value_or(Font::Font_DefaultSize_BoldWeight());
}

TextStyle MyTabBar::_unselectedStyle() const {
    return _options.unselectedLabelStyle.value_or(Font::Font_DefaultSize_NormalWeight());
}

MyTabBar::TabStyleValue MyTabBar::_styleFor(bool selected, double t) const {
    const QColor label = _options.labelColor.value_or(SkinMgr::Orange());
    const QColor unselected = _options.unselectedLabelColor.value_or(SkinMgr::Font());
    if (selected)
        return {lerpColor(label, unselected, t), lerpStyle(_labelStyle(), _unselectedStyle(), t)};
    return {lerpColor(unselected, label, t), lerpStyle(_unselectedStyle(), _labelStyle(), t)};
}

void MyTabBar::_applyStyles() {
    const int count = static_cast<int>(_tabs.size());
    std::vector<TabStyleValue> styles(static_cast<std::size_t>(count), _styleFor(false, 0));
    auto set = [&](int index, TabStyleValue value) {
        if (index >= 0 && index < count) styles[static_cast<std::size_t>(index)] = std::move(value);
    };
    if (_controller) {
        if (_controller->indexIsChanging()) {
            const double t = _indexChangeProgress();
            set(_currentIndex, _styleFor(true, t));
            set(_controller->previousIndex(), _styleFor(false, t));
        } else {
            set(_currentIndex, _styleFor(true, _dragValue(_currentIndex)));
            if (_currentIndex > 0)
                set(_currentIndex - 1, _styleFor(false, 1 - _dragValue(_currentIndex - 1)));
            if (_currentIndex < count - 1) {
                set(_currentIndex + 1, _styleFor(false, 1 - _dragValue(_currentIndex + 1)));
            }
        }
    }
    bool sizesChanged = false;
    for (int i = 0; i < count; ++i) {
        QWidget* tab = _tabs[static_cast<std::size_t>(i)];
        const auto& value = styles[static_cast<std::size_t>(i)];
        QPalette palette = tab->palette();
        palette.setColor(QPalette::WindowText, value.color);
        palette.setColor(QPalette::Text, value.color);
        tab->setPalette(palette);
        const QFont font = value.style.font();
        if (tab->font() != font) {
            tab->setFont(font);
            sizesChanged = true;
        }
    }
    if (sizesChanged) _layoutStrip();
}

QColor MyTabBar::tabLabelColor(int index) const {
    return _tabs.at(static_cast<std::size_t>(index))->palette().color(QPalette::WindowText);
}

QFont MyTabBar::tabLabelFont(int index) const {
    return _tabs.at(static_cast<std::size_t>(index))->font();
}

QRectF MyTabBar::indicatorRect(double height, int index) const {
    const auto i = static_cast<std::size_t>(index);
    double left = _offsets[i];
    double right = _offsets[i + 1];
    if (layoutDirection() == Qt::RightToLeft) std::swap(left, right);
    return QRectF(left, 0, right - left, height);
}

QRectF MyTabBar::currentIndicatorRect() const {
    if (!_controller || _offsets.size() < 2) return {};
    const double height = _strip->height();
    const double i = _controller->index();
    const double v = _controller->animationValue();
    const bool ltr = i > v;
    const int last = maxTabIndex();
    const int from = std::clamp(static_cast<int>(ltr ? std::floor(v) : std::ceil(v)), 0, last);
    const int to = std::clamp(ltr ? from + 1 : from - 1, 0, last);
    return lerpRect(indicatorRect(height, from), indicatorRect(height, to), std::abs(v - from));
}

}  // namespace quillon
