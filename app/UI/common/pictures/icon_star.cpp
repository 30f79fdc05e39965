/*
 * Builds a row of stars for a rating, and draws a glyph followed by wrapping text. The star row is
 * put together once in its constructor and left to a layout, so it paints nothing itself. The text
 * widget stores no laid-out lines: measuring and painting both call _layout with a width, which
 * makes the height promised to a parent and the lines drawn agree for the same width. Any change
 * to line breaking therefore belongs in _layout alone.
 */
#include "app/UI/common/pictures/icon_star.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_image.h"

namespace quillon {
namespace {

constexpr const char* kLitStar = "img/star02.png";
constexpr const char* kUnlitStar = "img/star01.png";
// From this level on the lit stars are red.
constexpr int kRedLevel = 3;

}  // namespace

// The clamp bounds only the number of lit stars: a level of 7 lights 5 and -1 lights none, while
// the colour test below uses level as given. Adding the stars and the trailing control to the
// layout makes this widget their parent.
IconStar::IconStar(int level, QWidget* leading, QMarginsF leadingPadding, QWidget* trailing,
                   QWidget* parent)
    : QWidget(parent), _lit(std::clamp(level, 0, kStars)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (leading) row->addWidget(new MyPadding(leadingPadding, leading), 0, Qt::AlignVCenter);
    for (int i = 0; i < kStars; ++i) {
        const bool lit = i < _lit;
        ImageOptions options{.width = kStarWidth};
        // A colour set here replaces the picture's own, as MyImage fills it in through the
        // picture's alpha. Lit stars at levels 1 and 2 get none and show the picture as it is.
        if (!lit) {
            options.color = SkinMgr::DisableFont();
        } else if (level >= kRedLevel) {
            options.color = SkinMgr::Red();
        }
        MyImage* star = MyImage::memory(ImageMgr::getFile(lit ? kLitStar : kUnlitStar), options);
        _stars.push_back(star);
        row->addWidget(star, 0, Qt::AlignVCenter);
    }
    row->addWidget(new MySizedBox({.width = 12, .height = 20}));
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

IconText::IconText(const QString& text, char32_t glyph, Options options, QWidget* parent)
    : QWidget(parent),
      _text(text),
      _glyph(glyph),
      _options(std::move(options)),
      _padding(scaledInsets(_options.padding)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TextStyle IconText::effectiveStyle() const {
    return _options.style.resolve();
}

double IconText::glyphSize() const {
    // An empty text ignores the style. Otherwise a font size of 14 gives 15, and a style without a
    // positive size gives 16.
    if (_text.isEmpty()) return MyIcon::kThemeSize;
    const TextStyle style = effectiveStyle();
    return style.fontSize > 0 ? style.fontSize + 1 : 16;
}

QColor IconText::glyphColor() const {
    return _text.isEmpty() ? SkinMgr::iconDefault() : effectiveStyle().color;
}

double IconText::_glyphBoxWidth() const {
    return _padding.left() + glyphSize() + _padding.right();
}

double IconText::_lineHeight() const {
    const TextStyle style = effectiveStyle();
    // The style's height is a factor on the font size: 14 with a factor of 1.5 asks for 21 and
    // wins over a font 17 high. The font's own height is the lower bound, so a small factor cannot
    // push lines into each other.
    return std::max(QFontMetricsF(style.font()).height(), style.fontSize * style.height);
}

// Breaks the text and pairs each line with its left offset. With a glyph box of 20 and a width of
// 100 the first line has 80 to fill, the later ones 100.
std::vector<IconText::Line> IconText::_layout(int width) const {
    std::vector<Line> lines;
    if (_text.isEmpty()) return lines;
    const QFont font = effectiveStyle().font();
    const double glyph = _glyphBoxWidth();
    QTextLayout layout(_text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // A maxLines of 0 or less counts as 1.
    const int maxLines = std::max(1, _options.maxLines);
    while (static_cast<int>(lines.size()) < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The first line runs on after the glyph.
        const double x = lines.empty() ? glyph : 0;
        // In a width smaller than the glyph box, width - x is negative; the floor of 1 still gives
        // the line a usable width.
        line.setLineWidth(std::max(1.0, width - x));
        const bool last = static_cast<int>(lines.size()) == maxLines - 1;
        const int end = line.textStart() + line.textLength();
        // The elision gets all the text from the start of this line, not just the part that
        // fitted, because only an overflowing string receives an ellipsis.
        if (last && end < _text.size()) {
            // The rest does not fit: the last line ends with an ellipsis.
            const QString rest = _text.mid(line.textStart()).simplified();
            lines.push_back({QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width - x), x});
            break;
        }
        lines.push_back({_text.mid(line.textStart(), line.textLength()).trimmed(), x});
    }
    layout.endLayout();
    return lines;
}

QStringList IconText::linesFor(int width) const {
    QStringList out;
    for (const Line& line : _layout(width))
        out.push_back(line.text);
    return out;
}

QSize IconText::sizeHint() const {
    const double glyph = _glyphBoxWidth();
    const double glyphHeight = _padding.top() + glyphSize() + _padding.bottom();
    if (_text.isEmpty())
        return {static_cast<int>(std::ceil(glyph)), static_cast<int>(std::ceil(glyphHeight))};
    const QFontMetricsF metrics(effectiveStyle().font());
    // Wide enough for the glyph and the whole text on one line; rounding up keeps a lost fraction
    // of a pixel from forcing a wrap.
    const int w = static_cast<int>(std::ceil(glyph + metrics.horizontalAdvance(_text)));
    return {w, heightForWidth(w)};
}

int IconText::heightForWidth(int width) const {
    const double glyphHeight = _padding.top() + glyphSize() + _padding.bottom();
    const auto lines = _layout(width);
    const double text = static_cast<double>(lines.size()) * _lineHeight();
    // Two lines of 21 make 42 and win over a glyph of 15 with 2 above and below, 19. The glyph
    // decides when its padding is taller than the text.
    return static_cast<int>(std::ceil(std::max(glyphHeight, text)));
}

void IconText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double lineHeight = _lineHeight();
    const double size = glyphSize();
    // The glyph sits on the first line, centred on it.
    const double firstLine =
        _text.isEmpty() ? size + _padding.top() + _padding.bottom() : std::max(lineHeight, size);
    // Centres the glyph together with its padding: a first line of 30, a size of 15 and padding of
    // 2 above and 4 below give (30 - 15 - 2 - 4) / 2 + 2 = 6.5. With an empty text the fraction is
    // 0 and only the top padding is left.
    const QRectF glyph(_padding.left(),
                       (firstLine - size - _padding.top() - _padding.bottom()) / 2 + _padding.top(),
                       size, size);
    IconGlyphs::paint(painter, _glyph, glyph, glyphColor());
    if (_text.isEmpty()) return;
    const TextStyle style = effectiveStyle();
    painter.setFont(style.font());
    painter.setPen(style.color);
    double y = 0;
    for (const Line& line : _layout(width())) {
        painter.drawText(QRectF(line.x, y, width() - line.x, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.text);
        y += lineHeight;
    }
}

}  // namespace quillon
