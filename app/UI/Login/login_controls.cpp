#include "app/UI/Login/login_controls.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {
namespace {

QFont fontOfSize(double size) {
    QFont font(Font::DEFAULT_FONT_NAME());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return font;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// The icon font's code point of each glyph; the clear mark has none and is drawn.
constexpr std::pair<LoginGlyph, char32_t> kGlyphCodes[] = {
    {LoginGlyph::DropDown, 0xE52D}, {LoginGlyph::EyeOpen, 0xE536}, {LoginGlyph::EyeClosed, 0xE538},
    {LoginGlyph::Search, 0xE5B1},   {LoginGlyph::Close, 0xE539},   {LoginGlyph::Edit, 0xE5AE},
    {LoginGlyph::Settings, 0xE551},
};

}  // namespace

void paintLoginGlyph(QPainter& painter, const QRectF& box, LoginGlyph glyph, const QColor& color) {
    for (const auto& [kind, code] : kGlyphCodes)
        if (kind == glyph) return IconGlyphs::paint(painter, code, box, color);
    // A cross in a filled circle.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(c, s * 0.4, s * 0.4);
    QPen cross(SkinMgr::Panel(), std::max(1.0, s / 12));
    cross.setCapStyle(Qt::RoundCap);
    painter.setPen(cross);
    const double d = s * 0.15;
    painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
    painter.restore();
}

LoginGlyphButton::LoginGlyphButton(LoginGlyph glyph, double baseSize, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), _glyph(glyph), _color(SkinMgr::iconDefault()), _onTap(std::move(onTap)) {
    setFixedSize(UiScale::size(baseSize, baseSize));
    if (_onTap) setCursor(Qt::PointingHandCursor);
}

void LoginGlyphButton::setGlyph(LoginGlyph glyph) {
    _glyph = glyph;
    update();
}

void LoginGlyphButton::setColor(const QColor& color) {
    _color = color;
    update();
}

void LoginGlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintLoginGlyph(painter, QRectF(rect()), _glyph, _color);
}

void LoginGlyphButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _onTap();
}

LoginLink::LoginLink(const QString& text, double fontSize, std::function<void()> onTap,
                     QWidget* parent)
    : QLabel(text, parent), _onTap(std::move(onTap)) {
    setFont(fontOfSize(fontSize));
    restyle();
}

void LoginLink::setActive(bool active) {
    _active = active;
    restyle();
}

void LoginLink::restyle() {
    setTextColor(this, _active ? SkinMgr::Orange() : SkinMgr::LightFont());
    setCursor(_active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LoginLink::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _onTap();
}

LoginInput::LoginInput(const QString& hint, QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(hint);
    setFrame(false);
    setFixedHeight(UiScale::px(32));
    setFont(fontOfSize(Font::DEFAULT_FONT_SIZE()));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = BaseControl::inputPalette(this->palette());
    palette.setColor(QPalette::Highlight, SkinMgr::Orange());
    setPalette(palette);
    // U+2022 for every hidden character, whatever the style would pick.
    setStyleSheet(QStringLiteral(
        "QLineEdit { lineedit-password-character: 8226; background: transparent; border: none; }"));
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (_onEnter) _onEnter();
    });
}

void LoginInput::addTrailing(QWidget* widget) {
    widget->setParent(this);
    _trailing.push_back(widget);
    placeTrailing();
    widget->show();
}

void LoginInput::setSecret(bool hidden) {
    setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}

void LoginInput::placeTrailing() {
    int right = width();
    for (auto it = _trailing.rbegin(); it != _trailing.rend(); ++it) {
        QWidget* w = *it;
        right -= w->width();
        w->move(right, (height() - w->height()) / 2);
        right -= UiScale::px(4);
    }
    setTextMargins(0, 0, width() - right, 0);
}

void LoginInput::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeTrailing();
}

void LoginInput::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1),
                     hasFocus() ? SkinMgr::Orange() : SkinMgr::OutLine());
}

void LoginInput::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    update();
}

void LoginInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    update();
}

void LoginInput::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = nullptr;
    if (isSecret()) {
        menu = new QMenu(this);
        menu->addAction(tr("Paste"), this, &QLineEdit::paste)->setEnabled(!isReadOnly());
        menu->addAction(tr("Select All"), this, &QLineEdit::selectAll)
            ->setEnabled(!text().isEmpty());
    } else {
        menu = createStandardContextMenu();
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup(), not exec(): the window's events go on while the menu is open.
    menu->popup(event->globalPos());
    event->accept();
}

namespace {

// Characters of the scripts that separate their words by blanks.
bool spacedScript(QChar c) {
    return c.unicode() < 0x2E80;
}

// A piece's size on a line of its own: a wrapping label at the width of its one line (rounded
// up, so that it does not wrap there) and the height of that line.
QSize naturalSize(const QLayoutItem* item) {
    const auto* label = qobject_cast<const QLabel*>(item->widget());
    if (!label || !label->wordWrap()) return item->sizeHint();
    const QMargins margins = label->contentsMargins();
    const int width =
        static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text()))) +
        1 + margins.left() + margins.right();
    return QSize(width, label->heightForWidth(width));
}

QString textOf(const QLayoutItem* item) {
    const auto* label = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

}  // namespace

LoginFlow::LoginFlow(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

LoginFlow::~LoginFlow() {
    for (QLayoutItem* item : _items)
        delete item;
}

void LoginFlow::addItem(QLayoutItem* item) {
    _items.push_back(item);
    invalidate();
}

QLayoutItem* LoginFlow::itemAt(int index) const {
    return index >= 0 && index < count() ? _items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* LoginFlow::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = _items[static_cast<std::size_t>(index)];
    _items.erase(_items.begin() + index);
    invalidate();
    return item;
}

int LoginFlow::gapBefore(int index) const {
    if (index <= 0) return 0;
    const QString before = textOf(itemAt(index - 1));
    const QString after = textOf(itemAt(index));
    // After a word or its closing mark ("account?"), before a word.
    if (before.isEmpty() || after.isEmpty() || !spacedScript(before.back()) ||
        before.back().isSpace() || before.back() == u'(' || !spacedScript(after.front()) ||
        !after.front().isLetterOrNumber())
        return 0;
    return itemAt(index)->widget()->fontMetrics().horizontalAdvance(u' ');
}

int LoginFlow::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize LoginFlow::sizeHint() const {
    int width = 0;
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        if (_items[static_cast<std::size_t>(i)]->isEmpty()) continue;
        const QSize hint = naturalSize(_items[static_cast<std::size_t>(i)]);
        width += gapBefore(i) + hint.width();
        height = std::max(height, hint.height());
    }
    return QSize(width, height);
}

QSize LoginFlow::minimumSize() const {
    // Any width will do: the pieces wrap, and the height follows the width.
    int height = 0;
    for (const QLayoutItem* item : _items)
        if (!item->isEmpty()) height = std::max(height, item->minimumSize().height());
    return QSize(0, height);
}

void LoginFlow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int LoginFlow::arrange(const QRect& rect, bool place) const {
    struct Placed {
        QLayoutItem* item;
        QRect box;
    };
    std::vector<Placed> line;
    const int width = std::max(1, rect.width());
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    // A line's pieces are centred on it, as in a row.
    const auto endLine = [&] {
        if (place)
            for (const Placed& p : line)
                p.item->setGeometry(p.box.translated(
                    rect.left(), rect.top() + y + (lineHeight - p.box.height()) / 2));
        line.clear();
        y += lineHeight;
        x = 0;
        lineHeight = 0;
    };
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = _items[static_cast<std::size_t>(i)];
        if (item->isEmpty()) continue;
        QSize size = naturalSize(item);
        const int gap = line.empty() ? 0 : gapBefore(i);
        if (!line.empty() && x + gap + size.width() > width) endLine();
        if (line.empty() && size.width() > width) {
            size.setWidth(width);
            if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(width));
        }
        x += line.empty() ? 0 : gap;
        line.push_back({item, QRect(x, 0, size.width(), size.height())});
        x += size.width();
        lineHeight = std::max(lineHeight, size.height());
    }
    if (!line.empty()) endLine();
    return y;
}

void LoginTexts::apply() const {
    for (const Bound& b : _bound)
        show(b);
}

void LoginTexts::show(const Bound& b) {
    if (!b.widget) return;
    const QString text = b.text();
    switch (b.slot) {
        case Slot::Text:
            if (auto* label = qobject_cast<QLabel*>(b.widget.data())) label->setText(text);
            break;
        case Slot::Hint:
            if (auto* input = qobject_cast<QLineEdit*>(b.widget.data()))
                input->setPlaceholderText(text);
            break;
        case Slot::ToolTip:
            b.widget->setToolTip(text);
            break;
    }
}

QLabel* loginText(const QString& text, double fontSize, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(fontOfSize(fontSize));
    setTextColor(label, color);
    return label;
}

MyMaterialButton* loginButton(const QString& text, double fontSize, const QColor& fill,
                              const QColor& textColor, double width, double height,
                              std::function<void()> onPressed, const char* name) {
    QLabel* label = loginText(text, fontSize, textColor);
    label->setAlignment(Qt::AlignCenter);
    MaterialButtonOptions options{.color = fill, .textColor = textColor, .height = height};
    if (width > 0) options.minWidth = width;
    auto* button = new MyMaterialButton(label, std::move(onPressed), options);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedHeight(UiScale::px(height));
    if (width > 0) button->setFixedWidth(UiScale::px(width));
    return button;
}

}  // namespace quillon
