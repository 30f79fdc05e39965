#include "app/PCUI/watchlist/watch_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/DataBase/favorites/favorites_data.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/UI/common/basics/ui_scale.h"
#include "engine/core/bound.h"

namespace quillon {

ClickText::ClickText(QString text, QFont font, QColor color, std::function<void()> onClick,
                     QWidget* parent, Qt::Alignment align)
    : QWidget(parent),
      text_(std::move(text)),
      font_(std::move(font)),
      color_(color),
      onClick_(std::move(onClick)),
      align_(align) {
    if (onClick_) setCursor(Qt::PointingHandCursor);
}

void ClickText::setText(QString text) {
    text_ = std::move(text);
    updateGeometry();
    update();
}

void ClickText::setColor(QColor color) {
    color_ = color;
    update();
}

void ClickText::setBackground(QColor color, double radius) {
    background_ = color;
    radius_ = radius;
    update();
}

void ClickText::click() {
    if (onClick_) onClick_();
}

QSize ClickText::sizeHint() const {
    const QFontMetrics m(font_);
    return {m.horizontalAdvance(text_) + 2, m.height() + 4};
}

void ClickText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (background_.isValid()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius_, radius_);
        p.fillPath(path, background_);
    }
    p.setFont(font_);
    p.setPen(color_);
    const QRect area = contentsRect();
    p.drawText(area, static_cast<int>(align_),
               QFontMetrics(font_).elidedText(text_, Qt::ElideRight, area.width()));
}

void ClickText::mousePressEvent(QMouseEvent* event) {
    if (onClick_) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ClickText::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

TabStrip::TabStrip(Style style, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), onSelect_(std::move(onSelect)) {
    setCursor(Qt::PointingHandCursor);
}

void TabStrip::setTabs(std::vector<QString> tabs, int selected) {
    tabs_ = std::move(tabs);
    selected_ = selected;
    setOffset(offset_);
    showTab(selected_);
    update();
}

int TabStrip::naturalWidth() const {
    int w = contentsMargins().left() + contentsMargins().right();
    const int gap = UiScale::px(style_.spacing);
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
        const QFont& f = i == selected_ ? style_.selected : style_.normal;
        w += QFontMetrics(f).horizontalAdvance(tabs_[static_cast<std::size_t>(i)]) + (i ? gap : 0);
    }
    return w;
}

bool TabStrip::overflows() const {
    return naturalWidth() > width();
}

QRect TabStrip::tabArea() const {
    if (!overflows()) return rect();
    const int a = UiScale::px(kArrowWidth);
    return {a, 0, std::max(0, width() - 2 * a), height()};
}

QRect TabStrip::leftArrow() const {
    return overflows() ? QRect(0, 0, UiScale::px(kArrowWidth), height()) : QRect();
}

QRect TabStrip::rightArrow() const {
    const int a = UiScale::px(kArrowWidth);
    return overflows() ? QRect(width() - a, 0, a, height()) : QRect();
}

int TabStrip::room() const {
    return overflows() ? std::max(0, naturalWidth() - tabArea().width()) : 0;
}

void TabStrip::setOffset(int offset) {
    offset_ = std::clamp(offset, 0, room());
    update();
}

QRect TabStrip::tabRect(int index) const {
    int x = tabArea().left() + contentsMargins().left() - offset_;
    const int gap = UiScale::px(style_.spacing);
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
        const QFont& f = i == selected_ ? style_.selected : style_.normal;
        const int w = QFontMetrics(f).horizontalAdvance(tabs_[static_cast<std::size_t>(i)]);
        if (i == index) return {x, 0, w, height()};
        x += w + gap;
    }
    return {};
}

void TabStrip::showTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    const QRect area = tabArea();
    const QRect r = tabRect(index);
    if (r.left() < area.left())
        setOffset(offset_ - (area.left() - r.left()));
    else if (r.right() > area.right())
        setOffset(offset_ + (r.right() - area.right()));
}

void TabStrip::scrollBy(bool forward) {
    const QRect area = tabArea();
    // The first tab cut or hidden on that side.
    if (forward) {
        for (int i = 0; i < static_cast<int>(tabs_.size()); ++i)
            if (tabRect(i).right() > area.right()) return showTab(i);
    } else {
        for (int i = static_cast<int>(tabs_.size()) - 1; i >= 0; --i)
            if (tabRect(i).left() < area.left()) return showTab(i);
    }
}

void TabStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setOffset(offset_);
    showTab(selected_);
}

void TabStrip::wheelEvent(QWheelEvent* event) {
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    setOffset(offset_ - delta / 4);
}

void TabStrip::press(int index) {
    if (index >= 0 && index < static_cast<int>(tabs_.size()) && onSelect_) onSelect_(index);
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (overflows()) {
        // Dim where nothing more lies.
        const QFont arrow = style_.normal;
        p.setFont(arrow);
        QColor more = SkinMgr::Font();
        QColor none = SkinMgr::LightFont();
        none.setAlpha(90);
        p.setPen(offset_ > 0 ? more : none);
        p.drawText(leftArrow(), Qt::AlignCenter, QStringLiteral("‹"));
        p.setPen(offset_ < room() ? more : none);
        p.drawText(rightArrow(), Qt::AlignCenter, QStringLiteral("›"));
    }
    p.setClipRect(tabArea());
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
        const bool sel = i == selected_;
        p.setFont(sel ? style_.selected : style_.normal);
        p.setPen(sel ? SkinMgr::Orange() : SkinMgr::Font());
        const QRect r = tabRect(i);
        p.drawText(r, Qt::AlignCenter, tabs_[static_cast<std::size_t>(i)]);
        if (sel && style_.underlineWidth > 0) {
            const double h = UiScale::pxF(style_.underlineHeight);
            p.fillRect(QRectF(r.center().x() - style_.underlineWidth / 2, height() - h,
                              style_.underlineWidth, h),
                       SkinMgr::Orange());
        }
    }
}

void TabStrip::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (leftArrow().contains(at)) return scrollBy(false);
    if (rightArrow().contains(at)) return scrollBy(true);
    if (!tabArea().contains(at)) return;
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i)
        if (tabRect(i).contains(at)) {
            press(i);
            return;
        }
}

namespace {

// The panel's background under its content.
class PanelBackground : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintPanelGround(p, rect());
    }
};

}  // namespace

void paintPanelGround(QPainter& p, const QRect& box) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(path, SkinMgr::Panel());
    p.setPen(SkinMgr::Line());
    p.drawPath(path);
}

FloatingPanel::FloatingPanel(QWidget* content, double width, double height, QWidget* parent)
    : BasePopupPanel(parent), content_(content), width_(width), height_(height) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bg = new PanelBackground(this);
    auto* inner = new QVBoxLayout(bg);
    inner->setContentsMargins(0, 0, 0, 0);
    content->setParent(bg);
    inner->addWidget(content);
    layout->addWidget(bg);
    bg->setFixedSize(UiScale::px(width), UiScale::px(height));
}

FloatingPanel::~FloatingPanel() {
    if (auto gone = std::move(onGone_)) gone();
}

void FloatingPanel::showCentred(QWidget* context) {
    // Placed by its top-left corner: the window's edges only ever push a panel up or left.
    QWidget* top = context->window();
    show(context,
         QPointF((top->width() - UiScale::px(width_)) / 2.0,
                 (top->height() - UiScale::px(height_)) / 2.0),
         width_, height_);
}

void FloatingPanel::showAt(QWidget* context, QPointF windowPos) {
    show(context, windowPos, width_, height_);
}

void PreparedText::set(const std::string& from, const QString& shownText, const QFont& f) {
    source = from;
    shown = shownText;
    font = f;
    text.setText(shownText);
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), f);
}

void PreparedText::update(const std::string& from, const QFont& f) {
    if (from != source || f != font) set(from, QString::fromStdString(from), f);
}

void PreparedText::update(const QString& from, const QFont& f) {
    if (from != shown || f != font) set({}, from, f);
}

void PreparedText::draw(QPainter& p, const QRect& box, Qt::Alignment align,
                        const QFontMetrics& m) const {
    const double width = text.size().width();
    const double x = align & Qt::AlignRight     ? box.x() + box.width() - width
                     : align & Qt::AlignHCenter ? box.x() + (box.width() - width) / 2.0
                                                : box.x();
    const double y = align & Qt::AlignTop ? box.y() : box.y() + (box.height() - m.height()) / 2.0;
    p.drawStaticText(QPointF(x, y), text);
}

QFont sizedFont(double size, int weight) {
    QFont f = Font::Font_DefaultSize_NormalWeight().font();
    f.setPixelSize(static_cast<int>(size));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

void afterFrame(QObject* owner, std::function<void()> call) {
    auto* timer = new engine::Timer(owner);
    timer->setSingleShot(true);
    QObject::connect(timer, &engine::Timer::timeout, owner, [timer, call = std::move(call)] {
        timer->deleteLater();
        call();
    });
    timer->start(0);
}

void panelBackground(QWidget* widget) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, SkinMgr::Panel());
    pal.setColor(QPalette::Base, SkinMgr::Panel());
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QString shownGroupName(const std::string& group) {
    if (FavoritesData::isGroupIsDefaultGroup(group)) return shownWallName(group);
    return QString::fromStdString(group);
}

QWidget* lineWidget(QWidget* parent, QColor color, int height) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(height);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, color);
    line->setPalette(pal);
    return line;
}

}  // namespace quillon
