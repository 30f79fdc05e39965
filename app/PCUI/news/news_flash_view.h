#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/DataBase/news/news_records.h"
#include "app/NetModule/events/news_topics.h"
#include "app/PCUI/news/news_cell.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

class QLabel;
class QStackedLayout;

namespace quillon {

class AnimationController;
class NoNetworkUI;
class UiTimer;

// The news lists' network pictures of a window, shared by every tab: each is read from the disk
// cache or fetched, decoded and scaled to its box on a worker, and kept at that size. Past
// kMaxPictures the least recently drawn goes.
class NewsPictureStore : public engine::Singleton<NewsPictureStore> {
  public:
    static constexpr std::size_t kMaxPictures = 64;

    NewsPictureStore();
    ~NewsPictureStore();
    // The picture of `address` for a box of `pixels` device pixels; null until it is ready, when
    // `ready` runs unless `asker` has gone.
    QPixmap picture(const QString& address, QSize pixels, QObject* asker,
                    std::function<void()> ready);
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        QPixmap picture;
        bool loading = true;
        std::uint64_t used = 0;
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
    };
    void read(const QString& key, const std::string& url, QSize pixels);
    void fetch(const QString& key, const std::string& url, QSize pixels, const QString& path);
    void arrived(const QString& key, const QImage& image);
    void trim();

    std::unordered_map<QString, Entry> entries_;
    std::uint64_t clock_ = 0;
    // The parent of the workers' watchers, owned by the window's engine so their results reach
    // it; with the store gone, they are dropped.
    QPointer<QObject> context_;
};

// The scrolling list of one tab's items: cells are laid out once and only those on screen are
// drawn, so a tab of many thousand items scrolls as lightly as a short one.
class NewsListArea : public QAbstractScrollArea {
  public:
    static constexpr double kFooterHeight = 40;

    explicit NewsListArea(int tabId, QWidget* parent = nullptr);
    ~NewsListArea() override;

    // Takes the tab's list as it now is; cells already laid out are kept.
    void sync();
    // Lays the release cells out again: their tag box follows the calendar's chosen classes.
    void relayoutReleases();
    int count() const { return static_cast<int>(rows_.size()); }
    // The cell at a row, laid out for the current width.
    const NewsCell& cell(int row) const;
    // The row's top in content pixels.
    int rowTop(int row) const { return tops_[static_cast<std::size_t>(row)]; }
    int contentHeight() const;
    void setFooter(QString text);
    const QString& footer() const { return footer_; }
    // The footer shows the shared loading spinner instead of its text.
    void setFooterLoading(bool loading);
    bool footerLoading() const { return footerLoading_; }
    // The newest row slides in from the right over 500 ms.
    void slideIn(const NewsModel* model);
    // How far right a row is drawn now (0 once in place).
    double slideOffset(int row) const;
    // Scrolls to the top over 200 ms.
    void animateToTop();
    bool scrollingToTop() const;
    // The row at a viewport point, or -1.
    int rowAt(QPoint viewportPoint) const;
    void scrollToTop();

    // A network picture the cells draw in a box of `box` logical pixels, from the window's
    // picture store; null until it has come (and for good when it cannot be had).
    QPixmap picture(const QString& address, QSizeF box);

    // Every scroll, with the offset and its maximum.
    std::function<void(int offset, int maximum)> onScroll;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Row {
        NewsModelPtr model;
        std::unique_ptr<NewsCell> cell;
    };
    NewsCell& cellAt(int row);
    // The hit of a viewport point, with the row it falls in (-1 when none).
    std::pair<int, NewsCellHit> hitAt(QPointF viewportPoint);
    void relayoutTops();
    void updateRange();
    double cellWidth() const;

    int tabId_;
    std::vector<Row> rows_;
    std::vector<int> tops_;
    int footerHeight() const;
    void placeFooter();

    QString footer_;
    bool footerLoading_ = false;
    QWidget* footerSpinner_ = nullptr;
    // Where a picture was pressed, and its address.
    std::optional<std::pair<QPoint, QString>> photoPress_;
    std::unique_ptr<AnimationController> slide_;
    const NewsModel* sliding_ = nullptr;
    std::unique_ptr<AnimationController> toTop_;
    int toTopFrom_ = 0;
};

// One channel tab's news flash: the date with back-to-top and refresh, and its list, which asks
// for older pages near its end and follows the live items of the tab.
class NewsFlashView : public QWidget {
  public:
    static constexpr int kMaxWaitCount = 3;
    // An older page that has not come after this long is given up, so that scrolling asks again.
    static constexpr int kPageTimeoutMs = 8000;

    NewsFlashView(int index, NewsNavBarModel navBar, QWidget* parent = nullptr);
    ~NewsFlashView() override;

    int tabId() const { return navBar_.id; }
    NewsListArea* list() const { return list_; }
    bool loadingMore() const { return loadingMore_; }
    bool loadMorePending() const { return loadMorePending_; }
    bool showsBackTop() const;
    bool showsEmptyState() const;

    // The list's older page (`downLoadMoreData`) and the refresh (`_upLoadMoreData`).
    void downLoadMoreData();
    void upLoadMoreData();
    void setScrollCTop();
    void rebuild();
    // The tab's page was asked for: an empty list waits for it, then offers the retry.
    void waitForPage();
    // The top bar and the list in the colours of the current skin.
    void restyle();

  private:
    void onScrolled(int offset, int maximum);
    void updateListItem(const NewsTypeModel& page);
    void addListItem(const NewsTypeModel& change);
    void resetLoading();
    void startRefreshTicks();

    int index_;
    NewsNavBarModel navBar_;
    KeyedTopic<NewsTypeModel> historyTopic_;
    KeyedTopic<NewsTypeModel> liveTopic_;
    QWidget* divider_ = nullptr;
    QLabel* date_ = nullptr;
    QWidget* backTop_ = nullptr;
    QWidget* refresh_ = nullptr;
    QStackedLayout* body_ = nullptr;
    QWidget* spinner_ = nullptr;
    NewsListArea* list_ = nullptr;
    NoNetworkUI* noNetwork_ = nullptr;
    bool loadMorePending_ = false;
    bool loadingMore_ = false;
    // The footer has not been built since the view was made or the last older page came.
    bool footerFresh_ = true;
    int refreshTicks_ = 0;
    std::unique_ptr<UiTimer> refreshTimer_;
    std::unique_ptr<UiTimer> pageTimeout_;
    std::vector<engine::Subscription> subs_;
};

}  // namespace quillon
