/*
 * Lays out, paints and hit-tests one news item of a list. layout() turns the model, width and fold
 * states into rectangles local to the cell plus a total height, and paint() and hitTest() then
 * work from those stored rectangles. The constructor, showExceed() and toggleNote() each end in
 * layout(), so whoever places the cell has to take its height again after a toggle. Text is
 * measured and drawn with the same wrap mode and fonts; a change to one side alone makes the drawn
 * lines miss the room reserved for them.
 */
#include "app/PCUI/news/news_cell.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/DataBase/economic_calendar/calendar_more_less.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// Design units before scaling; layout() passes them through s() before it mixes them with widths
// that are already in pixels.
constexpr double kPad = 8;
constexpr double kDotColumn = 12;
constexpr double kNoteRow = 24;
constexpr double kGap = 6;

QFont fontOf(double size, int weight = QFont::Normal) {
    QFont font(Font::DEFAULT_FONT_NAME());
    // The fraction is dropped, and the floor of 1 is there because QFont refuses a pixel size of
    // zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(size)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Lays the text out in lines of `width`; the height of its first `maxLines` lines and whether
// more lines followed.
std::pair<double, bool> measure(const QString& text, const QFont& font, double width,
                                int maxLines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    bool more = false;
    // A line is created before the limit is tested, so `more` means that text really remains. With
    // maxLines 3, a text of exactly three lines gets an invalid fourth line and gives false; a
    // longer one gets a valid fourth line, which is left out of the height, and gives true.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (lines == maxLines) {
            more = true;
            break;
        }
        line.setLineWidth(width);
        y += line.height();
        ++lines;
    }
    layout.endLayout();
    return {y, more};
}

// Draws wrapped text; the characters from `accentFrom` on in the accent colour.
void drawWrapped(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                 QColor color, int accentFrom = -1, QColor accent = {}) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // The range's own foreground wins over the painter's pen set below, which colours the rest.
    // The default of -1 leaves the whole text in `color`.
    if (accentFrom >= 0) {
        QTextLayout::FormatRange range;
        range.start = accentFrom;
        range.length = static_cast<int>(text.size()) - accentFrom;
        range.format.setForeground(accent);
        layout.setFormats({range});
    }
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y > box.height() + 1) break;
    }
    layout.endLayout();
    p.setPen(color);
    layout.draw(&p, box.topLeft());
}

double s(double base) {
    return UiScale::pxF(base);
}

// A picture of the image pack, or one from the network that `pictures` holds, cropped to fill
// the box; a grey box while it has not come.
void drawPicture(QPainter& p, const QRectF& box, const QString& address,
                 const NewsPictures& pictures) {
    // Anything that does not begin with "http" is looked up as a name in the image pack. An empty
    // `pictures` callback gives a null pixmap, which ends in the grey box like a picture still on
    // its way.
    const bool network = address.startsWith(QStringLiteral("http"));
    const QPixmap picture = network ? (pictures ? pictures(address, box.size()) : QPixmap())
                                    : ImageMgr::pixmap(address.toStdString());
    // This branch leaves the painter's pen and font changed, so callers set their own after
    // drawPicture(), not before it.
    if (picture.isNull()) {
        p.fillRect(box, SkinMgr::MinorBg());
        p.setPen(SkinMgr::TipFont());
        p.setFont(fontOf(Font::SMALL_FONT_SIZE()));
        p.drawText(box, Qt::AlignCenter, Own().newsPicturePending());
        return;
    }
    const QRectF fitted = fittedImageRect(picture.size(), box, BoxFit::cover, Qt::AlignCenter);
    // The part of the picture that falls inside the box.
    const double scale = fitted.width() / picture.width();
    // Maps the box back into picture pixels. A 400 × 200 picture in a 100 × 100 box at the origin
    // is scaled by 0.5 to 200 × 100 and starts at -50, so the source begins at (0 + 50) / 0.5 =
    // 100 and is 200 × 200: the middle of the picture.
    const QRectF source((box.left() - fitted.left()) / scale, (box.top() - fitted.top()) / scale,
                        box.width() / scale, box.height() / scale);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawPixmap(box, picture, source);
    p.restore();
}

// An image-pack icon in one colour.
QPixmap tinted(const std::string& name, QColor colour) {
    // QPixmap is implicitly shared and detaches when painted on, so the tint stays in this copy
    // and does not reach other holders of the picture.
    QPixmap icon = ImageMgr::pixmap(name);
    if (icon.isNull()) return icon;
    QPainter tint(&icon);
    // SourceIn keeps the icon's alpha and replaces its colour, so the fill takes the icon's shape
    // instead of covering the square.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(icon.rect(), colour);
    return icon;
}

// The importance stars of a release, the pack's pictures: the lit ones in their own colours,
// red from level 3 up, the others in the disabled colour.
void drawStars(QPainter& p, const NewsCell& cell, int level) {
    const QPixmap lit = level >= 3 ? tinted(NewsCell::kLitStar, SkinMgr::Red())
                                   : ImageMgr::pixmap(NewsCell::kLitStar);
    const QPixmap unlit = tinted(NewsCell::kUnlitStar, SkinMgr::DisableFont());
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int i = 0; i < NewsCell::kStars; ++i) {
        // A level of zero or less lights no star and one above kStars lights them all, so the
        // level needs no clamping. A star whose picture is missing leaves its place empty, since
        // starRect() works from the index.
        const QPixmap& star = i < level ? lit : unlit;
        if (!star.isNull()) p.drawPixmap(cell.starRect(i, star.size()), star, QRectF(star.rect()));
    }
    p.restore();
}

// Full height of the picture in an opened note, before scaling; its width may reach 1.5 times
// this.
constexpr double kNotePicture = 160;

// The orange control at the end of a long flash, in the window's language.
QString moreControl() {
    // Both controls begin with exactly one separator character. paint() skips that one character
    // when it works out where the accent colour starts, so a control with none or two would be
    // coloured from the wrong place.
    return ' ' + S().unfold();
}
QString lessControl() {
    return '\n' + Own().newsFold();
}

}  // namespace

// Only a bullish or bearish result gets the extra suffix and the red or green colour; every other
// tag keeps its plain text in orange. The text case has to return first, because tagOf() would
// otherwise compare m.actual for a release whose actual value is no number.
NewsReleaseTag NewsReleaseTag::of(const NewsModel& m) {
    // Published, but as a text that is not a number: neither "未公布" nor a direction.
    if (m.actualIsText) return {QString(), SkinMgr::Orange()};
    const CalendarTag tag = CalendarMoreLess::tagOf(m.actual, m.consensus, m.previous, m.affect);
    const QString text = CalendarMoreLess::tagText(tag);
    if (tag == CalendarTag::Bullish)
        return {text + CalendarMoreLess::getLastMoreLess(), SkinMgr::Red()};
    if (tag == CalendarTag::Bearish)
        return {text + CalendarMoreLess::getLastMoreLess(), SkinMgr::Green()};
    return {text, SkinMgr::Orange()};
}

// The model must not be null, though its remark list may be. remarkOpen_ gets one closed flag for
// each remark and has to be filled before layout(), which indexes it by remark; the list must
// therefore not grow during the cell's life.
NewsCell::NewsCell(NewsModelPtr model, double width, double fontSize, double maxNoteHeight)
    : model_(std::move(model)), width_(width), fontSize_(fontSize), maxNoteHeight_(maxNoteHeight) {
    remarkOpen_.assign(model_->remarks ? model_->remarks->size() : 0, false);
    layout();
}

// Used by both layout() and paint(), so the body is drawn in the weight it was measured in.
QFont NewsCell::textFont() const {
    return fontOf(fontSize_, model_->bold ? 700 : 400);
}

// The height stops growing at ten times kUnfoldedLines lines, which also bounds the work for a
// very long text.
double NewsCell::textHeight(const QString& text, const QFont& font, double width) const {
    return measure(text, font, width, kUnfoldedLines * 10).first;
}

// Finds how many leading characters fit in maxLines together with "..." and `more`. The step
// doubles after each success and halves after each failure, and the search ends when a step of 1
// fails, so one more character would not fit. With a limit of 5 it tries 1, 3, 7 (fails), 5, 9, 7
// and 6 (all fail) and returns 5. The result is 0 when not even one character fits.
int NewsCell::fontNum(const QString& text, const QString& more, const QFont& font, double width,
                      int maxLines) {
    const auto fits = [&](int n) {
        // Counting lengths past the end as failures is what stops the doubling when the whole text
        // fits.
        if (n > text.size()) return false;
        return !measure(text.left(n) + "..." + more, font, width, maxLines).second;
    };
    int fit = 0;
    int step = 1;
    for (;;) {
        const int c = fit + step;
        if (fits(c)) {
            fit = c;
            step *= 2;
        } else if (step == 1) {
            return fit;
        } else {
            step /= 2;
        }
    }
}

// An index outside the remarks, negative ones included, counts as closed.
bool NewsCell::noteOpen(int note) const {
    return note >= 0 && note < static_cast<int>(remarkOpen_.size()) &&
           remarkOpen_[static_cast<std::size_t>(note)];
}

// Swaps between the two line limits. The full layout is needed because the shown text, its control
// and everything below it change.
void NewsCell::showExceed() {
    maxLine_ = maxLine_ == kMaxLine ? kUnfoldedLines : kMaxLine;
    layout();
}

// Each note has its own flag, so several can be open at once; an index out of range is ignored and
// skips the layout.
void NewsCell::toggleNote(int note) {
    if (note < 0 || note >= static_cast<int>(remarkOpen_.size())) return;
    remarkOpen_[static_cast<std::size_t>(note)] = !remarkOpen_[static_cast<std::size_t>(note)];
    layout();
}

void NewsCell::layout() {
    const NewsModel& m = *model_;
    const double x0 = s(kPad) + s(kDotColumn);
    // Room for text between the dot column and the right padding. At scale 1 a width of 300 gives
    // x0 = 20 and cw = 300 - 20 - 8 = 272. The floor of 40 keeps the width positive in a very
    // narrow list, where the note buttons and line breaking still divide it.
    const double cw = std::max(40.0, width_ - x0 - s(kPad));
    double y = s(kPad);
    const QFont timeFont = fontOf(Font::DEFAULT_FONT_SIZE());
    const double timeHeight = QFontMetricsF(timeFont).height();
    timeRect_ = QRectF(x0, y, cw, timeHeight);
    y += timeHeight + s(4);
    // A null rectangle means the cell has no such part. paint() and pictureRect() test for that
    // and hitTest() finds no point in one, so each case below sets only its own parts.
    textRect_ = pictureRect_ = summaryRect_ = releaseRect_ = tagRect_ = QRectF();
    const QFont font = textFont();
    switch (m.newsType) {
        case NewsType::eNomalContenType:
        case NewsType::eImageAndContenType: {
            const QString text = m.text.trimmed();
            const auto [height, more] = measure(text, font, cw, kMaxLine);
            // Measured on the whole text against kMaxLine whatever the current state, so an
            // unfolded text stays foldable and keeps its control for folding back.
            foldable_ = more;
            if (!more) {
                shown_ = text;
            } else if (folded()) {
                toggle_ = moreControl();
                // The dots and the control are part of what fontNum() measures, so the folded text
                // still ends within kMaxLine lines.
                shown_ = text.left(fontNum(text, toggle_, font, cw, kMaxLine)) + "..." + toggle_;
            } else {
                toggle_ = lessControl();
                shown_ = text + toggle_;
            }
            // The first measurement covers the whole text only when nothing was left over;
            // otherwise shown_ differs from it and is measured again.
            const double h = more ? textHeight(shown_, font, cw) : height;
            textRect_ = QRectF(x0, y, cw, h);
            y += h;
            if (m.newsType == NewsType::eImageAndContenType) {
                y += s(kGap);
                pictureRect_ = QRectF(x0, y, s(120), s(82));
                y += pictureRect_.height();
            }
            break;
        }
        case NewsType::eImageType:
            // Half as high as it is wide; cw is already in pixels and must not pass through s()
            // again.
            pictureRect_ = QRectF(x0, y, cw, cw * 0.5);
            y += pictureRect_.height();
            break;
        case NewsType::eDataContenType: {
            // The tag box has a fixed width and the release gets the rest: at scale 1 with cw =
            // 272 that is 272 - 96 - 6 = 170, or 198 beside the narrow tag.
            const double tagWidth =
                s(CalendarFilterManager::GetInstance().ltTypeAB.size() == 2 ? 96 : 68);
            releaseRect_ = QRectF(x0, y, cw - tagWidth - s(kGap), s(80));
            tagRect_ = QRectF(x0 + cw - tagWidth, y, tagWidth, s(80));
            y += s(80);
            break;
        }
        case NewsType::eArticlType: {
            shown_ = m.text.trimmed();
            const double h = textHeight(shown_, font, cw);
            textRect_ = QRectF(x0, y, cw, h);
            y += h + s(kGap);
            // The strip's 84 holds 72 for summary and picture plus 6 above and below, the figures
            // paint() uses.
            summaryRect_ = QRectF(x0, y, cw, s(84));
            y += summaryRect_.height();
            break;
        }
    }
    noteRects_.clear();
    notePanels_.clear();
    notePictures_.clear();
    // The limit applies to buttons only; the panel loop below walks all remarks. In both, k is the
    // index into the remarks, which paint() and hitTest() rely on.
    const int notes =
        m.remarks ? std::min<int>(static_cast<int>(m.remarks->size()), kMaxNoteButtons) : 0;
    if (notes > 0) {
        y += s(kGap);
        // Up to three buttons share the first row and the rest share a second, each row filling
        // the width. Four notes over 270 give three buttons of 90 and one of 270.
        const int firstRow = std::min(notes, 3);
        for (int k = 0; k < notes; ++k) {
            const bool second = k >= 3;
            const int inRow = second ? notes - 3 : firstRow;
            const double w = cw / inRow;
            const int col = second ? k - 3 : k;
            noteRects_.emplace_back(x0 + col * w, y + (second ? s(kNoteRow) : 0), w, s(kNoteRow));
        }
        y += s(kNoteRow) * (notes > 3 ? 2 : 1);
        const QFont panelFont = fontOf(Font::DEFAULT_FONT_SIZE());
        for (std::size_t k = 0; k < m.remarks->size(); ++k) {
            const Remark& r = (*m.remarks)[k];
            // A link note never opens a panel, even with its flag set: hitTest() answers a press
            // on it with the link.
            if (r.kind == CorvelZhuType::eLinkType || !remarkOpen_[k]) continue;
            // paint() builds this same string again for drawing; the two must stay alike or the
            // panel's height no longer suits its text.
            const QString body =
                r.title.value_or(QString()) + "\n" + r.content + "\n" + S().corvelNotes();
            const double picture = r.pic.isEmpty() ? 0 : s(kNotePicture) + s(kGap);
            // The cap covers text, margins and picture together. At scale 1, a text 40 high with a
            // picture needs 40 + 16 + 166 = 222, and a limit of 200 cuts the panel to 200. The
            // picture's box is held to the panel's height less 16, here still 160.
            const double h =
                std::min(textHeight(body, panelFont, cw - s(16)) + s(16) + picture, maxNoteHeight_);
            notePanels_.emplace_back(static_cast<int>(k), QRectF(x0, y + s(4), cw, h));
            if (picture > 0)
                notePictures_.emplace_back(
                    static_cast<int>(k),
                    QRectF(x0 + s(8), y + s(4) + s(8), std::min(cw - s(16), s(kNotePicture) * 1.5),
                           std::min(s(kNotePicture), h - s(16))));
            y += h + s(4);
        }
    }
    // Rounded up to whole pixels so that the last fraction is not cut off.
    height_ = std::ceil(y + s(kPad));
}

QRectF NewsCell::starRect(int i, QSizeF picture) const {
    // Stars stand in columns 12 wide and keep their picture's proportions: a 24 × 24 picture
    // becomes 12 × 12, set (20 - 12) / 2 = 4 down. A picture without width counts as square, which
    // avoids a division by zero.
    const double w = s(12);
    const double h = picture.width() > 0 ? w * picture.height() / picture.width() : w;
    // The flag is 20 wide with 4 after it; its line is 20 high.
    return {releaseRect_.left() + s(24) + i * w, releaseRect_.top() + (s(20) - h) / 2, w, h};
}

QRectF NewsCell::pictureRect() const {
    // An article's picture is worked out here and not stored in pictureRect_, because paint()
    // draws whatever pictureRect_ holds and the article's own case already draws this one. The
    // numbers must match those in that case.
    if (model_->newsType == NewsType::eArticlType && !summaryRect_.isNull())
        return QRectF(summaryRect_.right() - s(100), summaryRect_.top() + s(6), s(96), s(72));
    return pictureRect_;
}

QString NewsCell::pictureAddress() const {
    const NewsModel& m = *model_;
    // For a pure image, `link` is the picture itself; the page a press opens is imageLink, as
    // hitTest() shows.
    if (m.newsType == NewsType::eImageType) return m.link;
    return m.pic.value_or(QString());
}

void NewsCell::paint(QPainter& p, QPointF o, const NewsPictures& pictures) const {
    const NewsModel& m = *model_;
    const bool important = m.important > 0;
    const QColor tColor = important ? SkinMgr::Red() : SkinMgr::Font();
    const QColor timeColor = important ? SkinMgr::Red() : SkinMgr::TipFont();
    const QColor dotColor = important ? SkinMgr::Red() : SkinMgr::DisableFont();
    p.save();
    // From here on the stored local rectangles can be used as they are; points given to hitTest()
    // must have the same offset taken off.
    p.translate(o);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dotColor);
    p.drawEllipse(QRectF(s(kPad) + s(1), timeRect_.top() + s(6), s(5), s(5)));
    p.setBrush(Qt::NoBrush);
    p.setFont(fontOf(Font::DEFAULT_FONT_SIZE()));
    p.setPen(timeColor);
    p.drawText(timeRect_, Qt::AlignLeft | Qt::AlignVCenter, m.showTime);
    const QFont font = textFont();
    switch (m.newsType) {
        case NewsType::eNomalContenType:
        case NewsType::eImageAndContenType:
            // The accent starts one past the control's separator. With 60 characters shown and a
            // control of 5, the control fills 55 to 59 and the colour starts at 60 - 5 + 1 = 56.
            // toggle_ is read only for a foldable text, since layout() does not reset it
            // otherwise.
            if (!foldable_)
                drawWrapped(p, textRect_, shown_, font, tColor);
            else
                drawWrapped(p, textRect_, shown_, font, tColor,
                            static_cast<int>(shown_.size() - toggle_.size() + 1),
                            SkinMgr::Orange());
            break;
        case NewsType::eArticlType: {
            drawWrapped(p, textRect_, shown_, font, tColor);
            p.fillRect(summaryRect_, SkinMgr::PrimaryBg());
            const QRectF pic(summaryRect_.right() - s(100), summaryRect_.top() + s(6), s(96),
                             s(72));
            const QRectF summary(summaryRect_.left() + s(6), summaryRect_.top() + s(6),
                                 summaryRect_.width() - pic.width() - s(16), s(72));
            QString text = m.summary.value_or(QString());
            const QFontMetricsF metrics(fontOf(fontSize_));
            // fontNum() counts the dots itself, so the cut summary plus "..." stays within three
            // lines. The summary keeps normal weight even under a bold title, hence fontOf() and
            // not textFont().
            if (measure(text, fontOf(fontSize_), summary.width(), 3).second)
                text = text.left(fontNum(text, {}, fontOf(fontSize_), summary.width(), 3)) + "...";
            drawWrapped(p, summary, text, fontOf(fontSize_), tColor);
            drawPicture(p, pic, m.pic.value_or(QString()), pictures);
            break;
        }
        case NewsType::eImageType:
            // The picture is drawn after the switch, together with that of the image-and-text
            // kind.
            break;
        case NewsType::eDataContenType: {
            // Three stars and up turn the name bold and the texts red and fill the tag's head;
            // drawStars() uses the same threshold for its red stars.
            const bool strong = m.star >= 3;
            const QFont def = fontOf(Font::DEFAULT_FONT_SIZE());
            p.setFont(def);
            // The country's flag, 20 × 17, before the stars.
            const QRectF flag(releaseRect_.left(), releaseRect_.top() + s(1.5), s(20), s(17));
            const QPixmap flagPicture =
                pictures
                    ? pictures(QString::fromStdString(flagPictureAddress(m.flagUrl)), flag.size())
                    : QPixmap();
            // Fitted whole into its box, unlike the other pictures, which are cropped to fill
            // theirs.
            if (flagPicture.isNull())
                p.fillRect(flag, SkinMgr::MinorBg());
            else
                p.drawPixmap(
                    fittedImageRect(flagPicture.size(), flag, BoxFit::contain, Qt::AlignCenter),
                    flagPicture, QRectF(flagPicture.rect()));
            drawStars(p, *this, m.star);
            p.setFont(fontOf(Font::DEFAULT_FONT_SIZE(), strong ? Font::BOLD() : 400));
            p.setPen(strong ? SkinMgr::Red() : SkinMgr::Font());
            p.drawText(QRectF(releaseRect_.left(), releaseRect_.top() + s(22), releaseRect_.width(),
                              s(34)),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m.text);
            p.setFont(def);
            p.setPen(strong ? SkinMgr::Red() : SkinMgr::LightFont());
            const QRectF values(releaseRect_.left(), releaseRect_.top() + s(58),
                                releaseRect_.width(), s(20));
            // The expectation starts 94 in, or after a longer previous text.
            const QString previous = m.previousText();
            // At scale 1 a previous text 80 wide keeps the column at 94, since 80 + 8 is less,
            // while one 100 wide pushes the expectation to 108.
            const double previousWidth =
                std::max(s(94), QFontMetricsF(def).horizontalAdvance(previous) + s(8));
            p.drawText(QRectF(values.left(), values.top(), previousWidth, values.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, previous);
            p.drawText(QRectF(values.left() + previousWidth, values.top(),
                              values.width() - previousWidth, values.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, m.consensusText());
            p.fillRect(tagRect_, SkinMgr::PrimaryBg());
            const NewsReleaseTag tag = NewsReleaseTag::of(m);
            const QRectF head(tagRect_.left(), tagRect_.top(), tagRect_.width(), s(22));
            p.setFont(fontOf(Font::SMALL_FONT_SIZE()));
            // The fill has to come before the label, which is then white on the tag's colour; a
            // weaker release has the label itself in that colour above a thin line.
            if (strong) {
                p.fillRect(head, tag.color);
                p.setPen(Qt::white);
            } else {
                p.setPen(tag.color);
                p.fillRect(QRectF(head.left(), head.bottom() - 1, head.width(), 1),
                           SkinMgr::Line());
            }
            // The box's width is fixed: a longer tag is cut here and whole in the list's tooltip.
            p.drawText(head, Qt::AlignCenter,
                       QFontMetricsF(p.font()).elidedText(tag.label, Qt::ElideRight, head.width()));
            p.setFont(def);
            p.setPen(strong ? SkinMgr::Red() : SkinMgr::Font());
            // Below the head of 22, the caption takes 26 to 50 and the value 50 to 74, within the
            // box's 80.
            p.drawText(QRectF(tagRect_.left(), head.bottom() + s(4), tagRect_.width(), s(24)),
                       Qt::AlignCenter, Own().calendarPublishedValue());
            p.drawText(QRectF(tagRect_.left(), head.bottom() + s(28), tagRect_.width(), s(24)),
                       Qt::AlignCenter, m.actualText());
            break;
        }
    }
    if (!pictureRect_.isNull()) drawPicture(p, pictureRect_, pictureAddress(), pictures);
    if (m.remarks) {
        p.setFont(fontOf(fontSize_));
        for (std::size_t k = 0; k < noteRects_.size(); ++k) {
            const Remark& r = (*m.remarks)[k];
            p.setPen(SkinMgr::Orange());
            const QRectF box = noteRects_[k].adjusted(s(2), s(2), -s(2), -s(2));
            const QRectF iconBox(box.left(), box.center().y() - s(7.5), s(15), s(15));
            const QPixmap icon = tinted(r.icon.toStdString(), SkinMgr::Orange());
            // A missing icon is replaced by an outline of the same size, so the title keeps its
            // place.
            if (icon.isNull())
                p.drawRoundedRect(iconBox, 3, 3);
            else
                p.drawPixmap(iconBox, icon, QRectF(icon.rect()));
            const QRectF label(box.left() + s(20), box.top(), box.width() - s(20), box.height());
            p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(p.font()).elidedText(r.title.value_or(QString()),
                                                          Qt::ElideRight, label.width()));
        }
        const QFont panelFont = fontOf(Font::DEFAULT_FONT_SIZE());
        for (const auto& [k, rect] : notePanels_) {
            const Remark& r = (*m.remarks)[static_cast<std::size_t>(k)];
            p.fillRect(rect, SkinMgr::PrimaryBg());
            QRectF text = rect.adjusted(s(8), s(8), -s(8), -s(8));
            // Finds the panel's picture by remark index, since only notes with a picture have an
            // entry; the text then starts below it, otherwise at the panel's top.
            for (const auto& [note, picture] : notePictures_) {
                if (note != k) continue;
                drawPicture(p, picture, r.pic, pictures);
                text.setTop(picture.bottom() + s(kGap));
            }
            drawWrapped(p, text,
                        r.title.value_or(QString()) + "\n" + r.content + "\n" + S().corvelNotes(),
                        panelFont, SkinMgr::LightFont());
        }
    }
    p.restore();
}

// Takes a point in the cell's own coordinates. The order matters: note pictures and buttons are
// tested before the switch because an article answers with its link for any point that gets there,
// and would swallow presses on its notes.
NewsCellHit NewsCell::hitTest(QPointF at) const {
    const NewsModel& m = *model_;
    for (const auto& [note, picture] : notePictures_)
        if (picture.contains(at))
            return {NewsCellHit::Kind::photo, (*m.remarks)[static_cast<std::size_t>(note)].pic,
                    note};
    for (std::size_t k = 0; k < noteRects_.size(); ++k) {
        if (!noteRects_[k].contains(at)) continue;
        const Remark& r = (*m.remarks)[k];
        if (r.kind == CorvelZhuType::eLinkType)
            return {NewsCellHit::Kind::openLink, r.link.value_or(QString()), static_cast<int>(k)};
        // The index returned is the one toggleNote() takes.
        return {NewsCellHit::Kind::note, {}, static_cast<int>(k)};
    }
    switch (m.newsType) {
        case NewsType::eImageType:
            if (pictureRect_.contains(at)) return {NewsCellHit::Kind::openLink, m.imageLink};
            return {};
        case NewsType::eArticlType:
            return {NewsCellHit::Kind::openLink, m.link};
        case NewsType::eImageAndContenType:
            // Off its picture, this kind behaves like plain text and may fold.
            if (pictureRect_.contains(at)) return {NewsCellHit::Kind::photo, pictureAddress()};
            [[fallthrough]];
        default:
            // A press anywhere in a foldable cell toggles it, not just one on the coloured
            // control.
            return foldable_ ? NewsCellHit{NewsCellHit::Kind::fold} : NewsCellHit{};
    }
}

}  // namespace quillon
