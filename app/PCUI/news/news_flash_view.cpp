/*
 * Draws one news tab as a scrolling list and keeps it in step with the shared news store. Pages
 * and live changes arrive as topic messages; the view's handlers then have the list copy its rows
 * from the store again, correct the scroll position and call rebuild, which picks between spinner,
 * list and retry page. Scrolling reports back to the view, which asks for an older page near the
 * end. Painting asks a picture store for pixmaps: it answers at once, often with nothing, and
 * calls back for a repaint once the cache file or the network has delivered.
 */
#include "app/PCUI/news/news_flash_view.h"

#include <QClipboard>
#include <QDir>
#include <QEasingCurve>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/pictures/my_photo_browser.h"
#include "app/UI/common/routes/route_animation.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr int kSlideMs = 500;
constexpr int kToTopMs = 200;

QString barButtonStyle() {
    return QStringLiteral("QPushButton{border:none;color:%1;padding:0 2px;}")
        .arg(SkinMgr::LightFont().name());
}

QPushButton* barButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void openAddress(const QString& url) {
    if (url.isEmpty()) return;
    // The launcher opens only http and https addresses.
    engine::leaveUnawaited(GlobalProcesses::launchURL(url.toStdString()), "news link");
}

}  // namespace

// ---- List ----

namespace {

// Decoded and brought down to cover `pixels`; runs on a worker, so an image, never a pixmap.
QImage decodeScaled(const QByteArray& bytes, QSize pixels) {
    // Scales only when the image exceeds the box both ways, and keeps the proportions. For a
    // 200x200 box, 800x600 becomes about 267x200, while 800x150 stays as it is, since shrinking it
    // would leave even less height to cover the box. Bytes that do not decode give a null image,
    // which callers treat as a failure.
    QImage image;
    if (!image.loadFromData(bytes)) return {};
    if (image.width() > pixels.width() && image.height() > pixels.height())
        image = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image;
}

}  // namespace

// The context object is the parent of every decode watcher, and its life also guards the network
// callback in fetch. Deleting it therefore cuts off the pending callbacks that hold `this`; a
// worker still running touches only its own copies.
NewsPictureStore::NewsPictureStore() : context_(new QObject(&engine::Engine::requireCurrent())) {}

NewsPictureStore::~NewsPictureStore() {
    delete context_.data();
}

// Returns at once with what is held, which is a null pixmap until arrived has run. The first
// request for a key starts the read; later ones only join the waiting list. A failed picture keeps
// its entry with a null pixmap, so repaints do not ask for it again until trim has dropped it.
QPixmap NewsPictureStore::picture(const QString& address, QSize pixels, QObject* asker,
                                  std::function<void()> ready) {
    // The size is part of the key, so one address drawn at 200x100 and at 400x200 makes two
    // entries, each decoded for its own box.
    const QString key =
        QStringLiteral("%1x%2 %3").arg(pixels.width()).arg(pixels.height()).arg(address);
    auto [it, added] = entries_.try_emplace(key);
    Entry& entry = it->second;
    entry.used = ++clock_;
    if (entry.loading) {
        // A list repaints many times while a picture is on its way. One entry per asker is enough,
        // otherwise each repaint would queue one more callback.
        const bool waits = std::any_of(entry.waiting.begin(), entry.waiting.end(),
                                       [&](const auto& w) { return w.first == asker; });
        if (!waits) entry.waiting.emplace_back(asker, std::move(ready));
    }
    // Copied out before trim runs, because trim erases entries and the result must not hang on one
    // of them.
    const QPixmap shown = entry.picture;
    if (added) {
        read(key, address.toStdString(), pixels);
        trim();
    }
    return shown;
}

// First step for a new key: the cache file is read and decoded on a worker. An empty path, an
// unopenable file and undecodable content all end as a null image, and that sends the key on to
// fetch.
void NewsPictureStore::read(const QString& key, const std::string& url, QSize pixels) {
    const QString path = MyCachedNetworkImage::cacheFile(QStringLiteral("imageCache"), url);
    auto* watcher = new QFutureWatcher<QImage>(context_.data());
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher,
                     [this, watcher, key, url, pixels, path] {
                         watcher->deleteLater();
                         const QImage image = watcher->result();
                         if (image.isNull())
                             fetch(key, url, pixels, path);
                         else
                             arrived(key, image);
                     });
    watcher->setFuture(QtConcurrent::run([path, pixels] {
        if (path.isEmpty()) return QImage();
        QFile cached(path);
        if (!cached.open(QIODevice::ReadOnly)) return QImage();
        return decodeScaled(cached.readAll(), pixels);
    }));
}

void NewsPictureStore::fetch(const QString& key, const std::string& url, QSize pixels,
                             const QString& path) {
    // The network reply may come after the store's context has gone. The guard is tested before
    // anything else in the callback, as `this` may not be used by then.
    QPointer<QObject> guard(context_.data());
    const bool asked = MyImage::fetch(url, [this, guard, key, url, pixels, path](
                                               int status, std::vector<std::uint8_t> body) {
        if (!guard) return;
        if (status != 200) {
            LogUtils::e(fmt::format("news: picture {} failed ({})", url, status));
            arrived(key, {});
            return;
        }
        auto* watcher = new QFutureWatcher<QImage>(context_.data());
        QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [this, watcher, key] {
            watcher->deleteLater();
            arrived(key, watcher->result());
        });
        // The worker owns the moved body and makes its own byte array from it, so nothing is
        // shared with the calling thread. A cache write that fails is only logged: the decoded
        // image is still returned and shown.
        watcher->setFuture(QtConcurrent::run([body = std::move(body), pixels, path] {
            const QByteArray bytes(reinterpret_cast<const char*>(body.data()),
                                   static_cast<qsizetype>(body.size()));
            QImage image = decodeScaled(bytes, pixels);
            // Only a picture goes to the cache, written whole or not at all.
            if (!image.isNull() && !path.isEmpty()) {
                QDir().mkpath(QFileInfo(path).absolutePath());
                QSaveFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
                    !file.commit())
                    LogUtils::e("news: cannot cache a picture");
            }
            return image;
        }));
    });
    // When the request was not taken up, the key is finished here with a null image; otherwise it
    // would stay marked as loading, and trim never removes such an entry.
    if (!asked) arrived(key, {});
}

// The end of every path, good or failed. Clearing `loading` makes the entry open to trim, and the
// pixmap is made here, in the watcher's thread, not on the worker. The key is looked up afresh
// since the entry is not held across the asynchronous steps.
void NewsPictureStore::arrived(const QString& key, const QImage& image) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    Entry& entry = it->second;
    entry.loading = false;
    entry.picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    // The waiting list is moved out first, so the callbacks run over a local copy and the entry is
    // already settled if one of them asks for a picture again. After a failure nobody is called,
    // as there is nothing new to draw.
    const auto waiting = std::move(entry.waiting);
    entry.waiting.clear();
    if (!entry.picture.isNull())
        for (const auto& [asker, ready] : waiting)
            if (asker && ready) ready();
    // Those asked for while every kept one was on its way go now.
    trim();
}

// Drops entries by lowest `used` stamp until kMaxPictures remain. Entries still loading are passed
// over, so the map can stand above the limit for a while; with nothing else to drop the loop has
// to return or it would never end.
void NewsPictureStore::trim() {
    while (entries_.size() > kMaxPictures) {
        // The least recently drawn of those not on their way.
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (!it->second.loading &&
                (oldest == entries_.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest == entries_.end()) return;
        entries_.erase(oldest);
    }
}

NewsListArea::NewsListArea(int tabId, QWidget* parent)
    : QAbstractScrollArea(parent), tabId_(tabId) {
    setObjectName("newsList");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(UiScale::px(40));
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    // `tops_` holds one more value than there are rows, so it starts with a single 0. The footer
    // code reads tops_.back() and needs this to be true before the first sync as well.
    tops_.push_back(0);
    footerSpinner_ = LoadBottom::renderBottom(true, {});
    footerSpinner_->setParent(viewport());
    footerSpinner_->hide();
    slide_ = std::make_unique<AnimationController>(kSlideMs);
    slide_->addListener([this] { viewport()->update(); });
    // At the end of the slide the pointer is cleared and slideOffset gives 0 again. Until then it
    // is only compared with row models, never followed, so the item may leave the list in
    // mid-slide.
    slide_->addStatusListener([this](AnimationStatus status) {
        if (status == AnimationStatus::completed) sliding_ = nullptr;
    });
    toTop_ = std::make_unique<AnimationController>(kToTopMs);
    toTop_->addListener([this] {
        static const QEasingCurve ease = [] {
            QEasingCurve curve(QEasingCurve::BezierSpline);
            curve.addCubicBezierSegment({0.25, 0.1}, {0.25, 1.0}, {1.0, 1.0});
            return curve;
        }();
        // The position is worked out from the starting offset, not from the current one. Starting
        // at 600, an eased progress of 0.5 gives 300 and 1 gives 0. Each step goes through the
        // scroll bar, so onScroll fires as for a scroll by hand.
        verticalScrollBar()->setValue(static_cast<int>(
            std::lround(toTopFrom_ * (1 - ease.valueForProgress(toTop_->value())))));
    });
}

NewsListArea::~NewsListArea() = default;

void NewsListArea::slideIn(const NewsModel* model) {
    sliding_ = model;
    slide_->setValue(0);
    slide_->forward();
}

// Horizontal shift of the sliding row, from a full cell width down to 0. The OutBack curve passes
// 1 before it settles, so the shift turns negative for a moment, by about a tenth of the width.
// Only painting uses it; presses are matched against the resting place.
double NewsListArea::slideOffset(int row) const {
    if (!sliding_ || row < 0 || row >= count() ||
        rows_[static_cast<std::size_t>(row)].model.get() != sliding_)
        return 0;
    static const QEasingCurve backOut(QEasingCurve::OutBack);
    return cellWidth() * (1 - backOut.valueForProgress(slide_->value()));
}

void NewsListArea::animateToTop() {
    toTopFrom_ = verticalScrollBar()->value();
    if (toTopFrom_ == 0) return;
    toTop_->setValue(0);
    toTop_->forward();
}

bool NewsListArea::scrollingToTop() const {
    return toTop_->isAnimating();
}

// The spinner can be taller than the text footer, so the scroll range changes with the state. The
// range is set before the spinner is placed, because a shorter range can move the scroll value
// that placeFooter reads.
void NewsListArea::setFooterLoading(bool loading) {
    if (footerLoading_ == loading) return;
    footerLoading_ = loading;
    updateRange();
    placeFooter();
    viewport()->update();
}

int NewsListArea::footerHeight() const {
    return footerLoading_
               ? std::max(UiScale::px(kFooterHeight), footerSpinner_->sizeHint().height())
               : UiScale::px(kFooterHeight);
}

// The spinner is a real child widget of the viewport, not something painted, so it does not move
// with the content. It must be placed again after each scroll, resize or change of row heights.
void NewsListArea::placeFooter() {
    footerSpinner_->setVisible(footerLoading_);
    if (!footerLoading_) return;
    footerSpinner_->setGeometry(0, tops_.back() - verticalScrollBar()->value(), viewport()->width(),
                                footerHeight());
}

double NewsListArea::cellWidth() const {
    return std::max(80, viewport()->width());
}

// Rebuilds the rows from the store's tab while carrying over laid-out cells by model address, so
// an item that stays keeps its fold state and open notes. A tab the store does not know leaves the
// list empty. If a model is listed twice, the first row takes the cell and the second gets null,
// which cellAt fills.
void NewsListArea::sync() {
    NewsNavBarModel* tab = NewsDataManager::GetInstance().tabById(tabId_);
    std::unordered_map<const NewsModel*, std::unique_ptr<NewsCell>> kept;
    kept.reserve(rows_.size());
    for (Row& row : rows_)
        if (row.cell) kept.emplace(row.model.get(), std::move(row.cell));
    rows_.clear();
    if (tab) {
        rows_.reserve(tab->newsList.size());
        for (const NewsModelPtr& model : tab->newsList) {
            const auto it = kept.find(model.get());
            rows_.push_back({model, it == kept.end() ? nullptr : std::move(it->second)});
        }
    }
    relayoutTops();
}

// Throws away the cells of releases only, so that they are built anew from their models; their
// fold state and open notes go with them. Other items keep their cells.
void NewsListArea::relayoutReleases() {
    for (Row& row : rows_)
        if (row.model->newsType == NewsType::eDataContenType) row.cell.reset();
    relayoutTops();
}

// Builds the cell on first use. Width, font size and the limit for note panels are read at that
// moment, so a change in them reaches an existing cell only after it has been reset, as
// resizeEvent does for the width.
NewsCell& NewsListArea::cellAt(int row) {
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (!r.cell)
        r.cell = std::make_unique<NewsCell>(r.model, cellWidth(),
                                            NewsDataManager::GetInstance().fontSize,
                                            0.6 * window()->height());
    return *r.cell;
}

const NewsCell& NewsListArea::cell(int row) const {
    return const_cast<NewsListArea*>(this)->cellAt(row);
}

// Running sum of row heights, each cut to whole pixels: heights 80, 120.7 and 50 give tops 0, 80,
// 200 and 250, the last being where the footer starts. It must run after anything that changes the
// rows or a cell's height, since hit testing, painting and the scroll range all rest on these
// values.
void NewsListArea::relayoutTops() {
    tops_.assign(rows_.size() + 1, 0);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        tops_[i + 1] = tops_[i] + static_cast<int>(cellAt(static_cast<int>(i)).height());
    updateRange();
    placeFooter();
    viewport()->update();
}

int NewsListArea::contentHeight() const {
    return tops_.back() + footerHeight();
}

void NewsListArea::updateRange() {
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // With 1000 pixels of rows, a footer of 40 and a viewport of 600 the maximum is 440. Content
    // shorter than the viewport gives 0, never a negative maximum.
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void NewsListArea::setFooter(QString text) {
    footer_ = std::move(text);
    viewport()->update();
}

// Finds the last top at or above the point. With tops 0, 80, 200, 250 and y = 100, upper_bound
// lands on 200 (index 2), so the row is 1; y = 80 already belongs to row 1. From 250 on the index
// equals the row count, and the footer gives -1.
int NewsListArea::rowAt(QPoint p) const {
    const int y = p.y() + verticalScrollBar()->value();
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    const int row = static_cast<int>(it - tops_.begin()) - 1;
    return row >= 0 && row < count() ? row : -1;
}

void NewsListArea::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

void NewsListArea::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), SkinMgr::Panel());
    const int offset = verticalScrollBar()->value();
    const int h = viewport()->height();
    // The time line: short dashes down the left edge.
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::DisableFont());
    const double dash = UiScale::pxF(7.5);
    const double x = UiScale::pxF(10);
    // Starting at minus the remainder ties the dashes to the content, so they scroll with it. At
    // offset 20 and a step of 7.5 the first dash starts at -5, which is content position 15, a
    // multiple of the step.
    for (double y = -std::fmod(offset, dash); y < h; y += dash)
        p.drawRect(QRectF(x, y, 0.5, UiScale::pxF(5)));
    const int first = std::max(0, rowAt(QPoint(0, 0)));
    // Only rows that begin above the lower edge are drawn. The picture callback may hand a cell a
    // null pixmap; the store then asks for another paint of the viewport when the picture is
    // there.
    for (int row = first; row < count() && tops_[static_cast<std::size_t>(row)] < offset + h; ++row)
        cellAt(row).paint(
            p, QPointF(slideOffset(row), tops_[static_cast<std::size_t>(row)] - offset),
            [this](const QString& address, QSizeF box) { return picture(address, box); });
    const int footerTop = tops_.back() - offset;
    // While loading, the spinner widget occupies this place, so the text is left out.
    if (footerTop < h && !footerLoading_) {
        p.setPen(SkinMgr::TipFont());
        QFont font(Font::DEFAULT_FONT_NAME());
        font.setPixelSize(static_cast<int>(Font::DEFAULT_FONT_SIZE()));
        p.setFont(font);
        p.drawText(QRect(0, footerTop, viewport()->width(), UiScale::px(kFooterHeight)),
                   Qt::AlignCenter, footer_);
    }
}

void NewsListArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A change of height alone keeps the cells and only renews the tops and the scroll range.
    if (event->size().width() != event->oldSize().width()) {
        // A new width lays every cell out again.
        for (Row& row : rows_)
            row.cell.reset();
    }
    relayoutTops();
}

void NewsListArea::scrollContentsBy(int, int) {
    placeFooter();
    viewport()->update();
    if (onScroll) onScroll(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

QPixmap NewsListArea::picture(const QString& address, QSizeF box) {
    const double ratio = viewport()->devicePixelRatioF();
    // The box is in logical pixels and the store wants device pixels. At a ratio of 1.5 a 101x60
    // box asks for 152x90; rounding up avoids a picture a pixel too small, and the floor of 1
    // keeps the size from being empty.
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(box.width() * ratio))),
                       std::max(1, static_cast<int>(std::ceil(box.height() * ratio))));
    return NewsPictureStore::GetInstance().picture(address, pixels, this,
                                                   [this] { viewport()->update(); });
}

std::pair<int, NewsCellHit> NewsListArea::hitAt(QPointF at) {
    const int row = rowAt(at.toPoint());
    if (row < 0) return {-1, {}};
    // Turns a viewport point into cell coordinates: y = 30 with a scroll of 500 and a row top of
    // 480 gives 50 inside the cell.
    const QPointF inCell(at.x(), at.y() + verticalScrollBar()->value() - rowTop(row));
    return {row, cellAt(row).hitTest(inCell)};
}

void NewsListArea::mouseMoveEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseMoveEvent(event);
    // Pictures and links show a hand.
    const NewsCellHit hit = hitAt(event->position()).second;
    // An openLink hit that carries a note index keeps the arrow; only links with the default index
    // of -1 get the hand.
    const bool hand = hit.kind == NewsCellHit::Kind::photo ||
                      (hit.kind == NewsCellHit::Kind::openLink && hit.note < 0);
    viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool NewsListArea::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    // A release's tag box has a fixed width that a long tag overruns: the tooltip has it whole.
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row = rowAt(help->pos());
    if (row >= 0) {
        const NewsCell& c = cell(row);
        const QPointF inCell(help->pos().x(),
                             help->pos().y() + verticalScrollBar()->value() - rowTop(row));
        if (c.model()->newsType == NewsType::eDataContenType && c.tagRect().contains(inCell)) {
            QToolTip::showText(help->globalPos(), NewsReleaseTag::of(*c.model()).label, viewport());
            return true;
        }
    }
    // Away from a tag box, a tooltip left from before is taken down. The event still counts as
    // handled, so the base class does not see it.
    QToolTip::hideText();
    event->ignore();
    return true;
}

void NewsListArea::mouseReleaseEvent(QMouseEvent* event) {
    // The stored press is taken and cleared in one step, whatever button was released, so it can
    // open at most one picture.
    const auto press = std::exchange(photoPress_, std::nullopt);
    if (!press || event->button() != Qt::LeftButton) return;
    // The distance is the sum of both axes: at a scale of 1, a move of 5 across and 4 down makes
    // 9, which is over 8 and counts as a drag.
    if ((event->position().toPoint() - press->first).manhattanLength() > UiScale::px(8)) return;
    LogUtils::i("news: a picture opens in the photo browser");
    engine::leaveUnawaited(showPhotoBrowser(this, {press->second}), "news picture");
}

void NewsListArea::mousePressEvent(QMouseEvent* event) {
    const auto [row, hit] = hitAt(event->position());
    if (row < 0) return;
    NewsCell& c = cellAt(row);
    // A press reaches the widget through its window's engine, so the copy and its reminder run
    // in that window.
    if (event->button() == Qt::RightButton) {
        // Copies the item's full text, also when the cell shows it cut to ten lines.
        QGuiApplication::clipboard()->setText(c.model()->text);
        GlobalDialogs::ShowInfo(S().messageByName("copiedSccessFully").toStdString());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    switch (hit.kind) {
        case NewsCellHit::Kind::fold:
            // The cell lays itself out again and its height changes, but the rows below know
            // nothing of it until relayoutTops has summed the heights anew. The same holds for a
            // note panel.
            c.showExceed();
            relayoutTops();
            break;
        case NewsCellHit::Kind::note:
            c.toggleNote(hit.note);
            relayoutTops();
            break;
        case NewsCellHit::Kind::openLink:
            openAddress(hit.url);
            break;
        case NewsCellHit::Kind::photo:
            // Opened on the release, so that a sideways drag over a picture only turns the page.
            photoPress_ = {event->position().toPoint(), hit.url};
            break;
        case NewsCellHit::Kind::none:
            break;
    }
}

// ---- View ----

NewsFlashView::NewsFlashView(int index, NewsNavBarModel navBar, QWidget* parent)
    : QWidget(parent),
      index_(index),
      navBar_(std::move(navBar)),
      historyTopic_(topics::historyNews(navBar_.id)),
      liveTopic_(topics::addNews(navBar_.id)),
      refreshTimer_(UiTimers::create(this)),
      pageTimeout_(UiTimers::create(this)) {
    setObjectName(QStringLiteral("newsFlashView%1").arg(navBar_.id));
    // The view holds its own copy of the tab for its id and name. The items are always read from
    // the store through sync, so the copied list is emptied.
    navBar_.newsList.clear();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);
    divider_->setAutoFillBackground(true);
    column->addWidget(divider_);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(UiScale::px(30));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(UiScale::px(10), 0, UiScale::px(16), 0);
    row->setSpacing(UiScale::px(8));
    date_ = new QLabel(bar);
    date_->setObjectName("newsDate");
    row->addWidget(date_);
    row->addStretch(1);
    auto* back = barButton(Own().newsBackToTop() + QStringLiteral(" ↑"), "newsBackTop", bar);
    connect(back, &QPushButton::clicked, this, [this] { setScrollCTop(); });
    backTop_ = back;
    backTop_->hide();
    row->addWidget(backTop_);
    auto* refresh = barButton(QString::fromUtf8("↻"), "newsRefresh", bar);
    connect(refresh, &QPushButton::clicked, this, [this] { upLoadMoreData(); });
    refresh_ = refresh;
    row->addWidget(refresh);
    column->addWidget(bar);
    auto* body = new QWidget(this);
    body_ = new QStackedLayout(body);
    auto* spinnerBox = new QWidget(body);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    spinnerLayout->setContentsMargins(0, UiScale::px(15), 0, 0);
    spinnerLayout->addWidget(new LoadingIndicator(spinnerBox));
    spinner_ = spinnerBox;
    list_ = new NewsListArea(navBar_.id, body);
    list_->onScroll = [this](int offset, int maximum) { onScrolled(offset, maximum); };
    noNetwork_ = new NoNetworkUI([this] { upLoadMoreData(); }, body);
    body_->addWidget(spinner_);
    body_->addWidget(list_);
    body_->addWidget(noNetwork_);
    column->addWidget(body, 1);

    subs_.push_back(observe(historyTopic_.topic(), this,
                            [this](const NewsTypeModel& page) { updateListItem(page); }));
    subs_.push_back(observe(liveTopic_.topic(), this,
                            [this](const NewsTypeModel& change) { addListItem(change); }));
    subs_.push_back(observe(topics::kThemeMode, this, [this] { restyle(); }));
    subs_.push_back(observe(topics::kNwsResetShow, this, [this] {
        list_->sync();
        list_->scrollToTop();
        rebuild();
    }));
    subs_.push_back(observe(topics::kChangeTimeZone, this, [this] {
        // The store is changed first, because sync reads the tab's list from it.
        NewsDataManager::GetInstance().reChangeTiemZone();
        list_->sync();
        rebuild();
    }));
    // Releases are laid out again; a page wait that runs goes on, so a failed page still ends in
    // the retry.
    subs_.push_back(observe(topics::kUpateCalendarDate, this, [this] {
        list_->sync();
        list_->relayoutReleases();
        rebuild();
    }));
    restyle();
    list_->sync();
    // The store asks for the first tab's page with the channel list; the others wait from when
    // their page is asked for.
    if (index_ == 0) waitForPage();
    rebuild();
}

// Starts the wait for a tab's first page from zero, or does nothing if rows are there. Arriving
// rows do not stop the ticks; rebuild looks at the row count first, so a wait that runs out later
// still shows the list.
void NewsFlashView::waitForPage() {
    if (list_->count() != 0) return;
    refreshTimer_->stop();
    refreshTicks_ = 0;
    startRefreshTicks();
    rebuild();
}

NewsFlashView::~NewsFlashView() = default;

// Style sheets hold the colour as text, so they have to be set again when the theme changes. The
// list reads its background and time line colours while painting, and a repaint is enough for
// those.
void NewsFlashView::restyle() {
    QPalette line = divider_->palette();
    line.setColor(QPalette::Window, SkinMgr::Line());
    divider_->setPalette(line);
    date_->setStyleSheet(QStringLiteral("color:%1;").arg(SkinMgr::LightFont().name()));
    for (QWidget* button : {backTop_, refresh_})
        button->setStyleSheet(barButtonStyle());
    list_->viewport()->update();
}

bool NewsFlashView::showsBackTop() const {
    return !backTop_->isHidden();
}

bool NewsFlashView::showsEmptyState() const {
    return body_->currentWidget() == noNetwork_;
}

void NewsFlashView::rebuild() {
    const std::int64_t server = UserData::GetInstance().getServerTime();
    const QDateTime day =
        calendarDisplayTime(server > 0 ? server : QDateTime::currentSecsSinceEpoch());
    // The day as the window's language writes it ("12月30日", "Dec 30").
    date_->setText(day.toString(Own().newsDayFormat()));
    const int items = list_->count();
    // An empty list shows the spinner until the tick count has passed kMaxWaitCount, then the
    // retry page; reaching the limit exactly still counts as waiting.
    if (items == 0)
        body_->setCurrentWidget(refreshTicks_ > kMaxWaitCount ? static_cast<QWidget*>(noNetwork_)
                                                              : spinner_);
    else
        body_->setCurrentWidget(list_);
    // The spinner the first time the footer is built after the view was made or an older page
    // came, and while an older page is out; the end's text otherwise.
    const bool fresh = !loadingMore_ && footerFresh_;
    if (fresh) footerFresh_ = false;
    list_->setFooter(Own().newsListEnd());
    list_->setFooterLoading(fresh || loadMorePending_);
}

// At a scale of 1 and a maximum of 1000, the older page is asked for from offset 900 on.
// `loadingMore_` bars further requests and can stay set after the end is reached, whereas
// `loadMorePending_` is true only while a page is out.
void NewsFlashView::onScrolled(int offset, int maximum) {
    backTop_->setVisible(offset > UiScale::px(40));
    if (loadingMore_) return;
    if (offset >= maximum - UiScale::px(100)) {
        // Set before the call, since changing the footer can shorten the range, move the scroll
        // value and so enter this method again.
        loadingMore_ = true;
        downLoadMoreData();
    }
}

void NewsFlashView::downLoadMoreData() {
    NewsDataManager& news = NewsDataManager::GetInstance();
    NewsNavBarModel* tab = news.tabById(navBar_.id);
    if (!tab || !tab->lastTime || *tab->lastTime < news.limitOf(navBar_.id)) {
        // Nothing older to ask for: the footer says so, and scrolling asks no more.
        list_->setFooterLoading(false);
        return;
    }
    loadMorePending_ = true;
    loadingMore_ = true;
    // Ends the wait through resetLoading unless updateListItem stops the timer first, when an
    // older page has come.
    pageTimeout_->start(std::chrono::milliseconds(kPageTimeoutMs), false,
                        [this] { resetLoading(); });
    list_->setFooterLoading(true);
    news.requestNewData(*tab->lastTime, navBar_.id, false);
}

void NewsFlashView::resetLoading() {
    // The page never came: the next scroll to the end asks again.
    loadMorePending_ = false;
    loadingMore_ = false;
    list_->setFooterLoading(false);
}

// Counts on from the present value of `refreshTicks_`; a caller that wants a full wait sets it to
// 0 itself, as waitForPage does.
void NewsFlashView::startRefreshTicks() {
    refreshTimer_->start(std::chrono::seconds(1), true, [this] {
        if (++refreshTicks_ > kMaxWaitCount) {
            refreshTimer_->stop();
            rebuild();
        }
    });
}

// Serves both the refresh button and the retry page. It asks for the newest items of the tab; when
// the store has no such tab yet, it asks for the channel list instead.
void NewsFlashView::upLoadMoreData() {
    refreshTimer_->stop();
    startRefreshTicks();
    if (refreshTicks_ > kMaxWaitCount && list_->count() == 0) {
        // The retry shows the spinner again while it waits.
        refreshTicks_ = 0;
        rebuild();
    }
    NewsDataManager& news = NewsDataManager::GetInstance();
    if (news.tabById(navBar_.id))
        news.requestNewData(QDateTime::currentDateTime(), navBar_.id, true);
    else
        news.requestNewsNavBar();
}

void NewsFlashView::updateListItem(const NewsTypeModel& page) {
    if (page.name != navBar_.name) return;
    // A refresh answered while an older page is out leaves that page's wait alone.
    if (!page.atTop && loadMorePending_) {
        pageTimeout_->stop();
        // Cleared before rebuild runs below, which passes this flag on to the footer.
        loadMorePending_ = false;
        // An older page with items lets the end ask again; an empty one is the end for good.
        loadingMore_ = page.count == 0;
        footerFresh_ = page.count > 0;
    }
    // Offset and row count are read before sync, because sync sets a new scroll range and may move
    // the bar.
    const int offset = list_->verticalScrollBar()->value();
    const int before = list_->count();
    const int topBefore = before > 0 ? list_->rowTop(0) : 0;
    list_->sync();
    if (page.atTop && page.count > 0 && before > 0 && offset > 0) {
        // A refresh put items above: the rows on screen stay where they are.
        list_->verticalScrollBar()->setValue(offset + list_->rowTop(page.count) - topBefore);
    }
    rebuild();
}

// Handles one live change. Only action 1 with a row count that has grown is treated as a new item
// at the top; other changes just sync the rows.
void NewsFlashView::addListItem(const NewsTypeModel& change) {
    if (change.name != navBar_.name || !change.model) return;
    const int offset = list_->verticalScrollBar()->value();
    const int before = list_->count();
    list_->sync();
    if (change.model->action == 1 && list_->count() > before) {
        // A reader who has scrolled down keeps the same rows in view: with a new first row 90
        // high, offset 200 becomes 290. At offset 0 nothing is shifted, so the new item slides in
        // on screen.
        if (offset > 0) list_->verticalScrollBar()->setValue(offset + list_->rowTop(1));
        list_->slideIn(change.model.get());
    }
    rebuild();
}

void NewsFlashView::setScrollCTop() {
    list_->animateToTop();
}

}  // namespace quillon
