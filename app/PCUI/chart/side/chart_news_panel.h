#pragma once

#include <QAbstractScrollArea>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "engine/async/stream.h"

class QLabel;
class QPushButton;

namespace quillon {

class KLineParse;
struct ChartNewsAnswer;

// The rows of the chart news: kind and title at the left, the time at the right. Reaching the
// end of the list asks for the next older page.
class ChartNewsList : public QAbstractScrollArea {
  public:
    static constexpr double kRowHeight = 28;

    explicit ChartNewsList(QWidget* parent = nullptr);
    void refresh();
    int rowAt(QPoint viewportPoint) const;
    int rowHeight() const;

    std::function<void(int row)> onClick;
    std::function<void()> onEnd;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    int hover_ = -1;
};

// The news strip under a single chart: the news of the chart's instrument, newest first, paged
// as the list is scrolled to its end; a click opens an entry in the embedded browser. Folding
// is the shared setting "openChartNews".
class ChartNewsPanel : public QWidget {
  public:
    static constexpr double kHeight = 28;
    static constexpr double kExpandHeight = 183;

    ChartNewsPanel(KLineParse& chart, QWidget* parent = nullptr);
    ~ChartNewsPanel() override;

    static double fHeight();
    static double fExpandHeight();

    // Asks again when the chart's instrument is not the one last asked for, then redraws.
    void rebuild();
    void tapRefresh();
    void tapFold();
    void open(int row);
    ChartNewsList* list() const { return list_; }
    const std::string& servedInstrument() const { return served_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void onChartNews(const ChartNewsAnswer& answer);
    void placeChildren();

    KLineParse& chart_;
    std::string served_;
    QLabel* title_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* fold_ = nullptr;
    ChartNewsList* list_ = nullptr;
    QWidget* empty_ = nullptr;
    std::vector<engine::Subscription> subs_;
};

}  // namespace quillon
