#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "app/DataBase/news/news_records.h"

class QPainter;

namespace quillon {

// What a press on a cell asks for; `photo` opens `url` in the photo browser.
struct NewsCellHit {
    enum class Kind { none, fold, openLink, note, photo };
    Kind kind = Kind::none;
    QString url;
    int note = -1;
};

// The network pictures a cell draws, by address and the box (logical pixels) they fill: a null
// pixmap while one has not come.
using NewsPictures = std::function<QPixmap(const QString& address, QSizeF box)>;

// One news item as the list draws it: its time, its content by kind and its note buttons with
// their open panels. A cell is laid out once per width and fold state; the list keeps it
// beside the item and draws only the cells on screen.
class NewsCell {
  public:
    static constexpr int kMaxLine = 10;
    static constexpr int kUnfoldedLines = 99;
    static constexpr int kMaxNoteButtons = 5;
    static constexpr int kStars = 5;
    static constexpr const char* kLitStar = "img/star02.png";
    static constexpr const char* kUnlitStar = "img/star01.png";

    // A note's open panel is held to `maxNoteHeight` (0.6 of the window's height in the list).
    NewsCell(NewsModelPtr model, double width, double fontSize,
             double maxNoteHeight = std::numeric_limits<double>::infinity());

    const NewsModelPtr& model() const { return model_; }
    double height() const { return height_; }
    bool folded() const { return maxLine_ == kMaxLine; }
    bool foldable() const { return foldable_; }
    // The text as shown: cut to ten lines with "... 展开" while folded.
    const QString& shownText() const { return shown_; }
    bool noteOpen(int note) const;
    int noteButtons() const { return static_cast<int>(noteRects_.size()); }
    // A release's bullish or bearish tag box, as laid out.
    QRectF tagRect() const { return tagRect_; }
    // A release's star `i` (0 to 4) for a picture of `picture` size: 12 wide, as high as its
    // proportions give, after the flag and centred on the flag's line.
    QRectF starRect(int i, QSizeF picture) const;

    // Fold and unfold (`showExceed`), open and close a note's panel; both lay out again.
    void showExceed();
    void toggleNote(int note);

    void paint(QPainter& p, QPointF origin, const NewsPictures& pictures = {}) const;
    // The item's picture box (picture items, a text's picture, an article's), or empty.
    QRectF pictureRect() const;
    // The address shown in the picture box.
    QString pictureAddress() const;
    // The primary press at a point inside the cell.
    NewsCellHit hitTest(QPointF at) const;

    // The largest n for which the first n characters, "..." and `more` fit in `maxLines` lines.
    static int fontNum(const QString& text, const QString& more, const QFont& font, double width,
                       int maxLines);

  private:
    void layout();
    QFont textFont() const;
    double textHeight(const QString& text, const QFont& font, double width) const;

    NewsModelPtr model_;
    double width_;
    double fontSize_;
    double maxNoteHeight_;
    int maxLine_ = kMaxLine;
    std::vector<bool> remarkOpen_;
    bool foldable_ = false;
    QString shown_;
    // The fold control that ends `shown_` when foldable, as it was laid out.
    QString toggle_;
    double height_ = 0;
    QRectF timeRect_, textRect_, pictureRect_, summaryRect_, releaseRect_, tagRect_;
    std::vector<QRectF> noteRects_;
    std::vector<std::pair<int, QRectF>> notePanels_;
    // The picture of an open note's panel, by note.
    std::vector<std::pair<int, QRectF>> notePictures_;
};

// The bullish or bearish label of a release with its colour, for the chosen classes.
struct NewsReleaseTag {
    QString label;
    QColor color;
    static NewsReleaseTag of(const NewsModel& model);
};

}  // namespace quillon
