#pragma once

#include <QPointer>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "engine/async/stream.h"

class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace quillon {

class Showcase;
class UiTimer;

// A row of tab titles, the selected one in the accent colour and underlined.
class DockTabStrip final : public QWidget {
  public:
    DockTabStrip(std::vector<QString> titles, int selected, std::function<void(int)> onTap,
                 QWidget* parent = nullptr);
    int selected() const { return selected_; }
    void setSelected(int index);
    // Taps the title at `index` as a click would.
    void tap(int index);
    int count() const { return static_cast<int>(titles_.size()); }
    const QString& title(int index) const { return titles_.at(static_cast<std::size_t>(index)); }
    // A dot after each title whose table received new entries.
    void setMarks(std::vector<bool> marks);
    const std::vector<bool>& marks() const { return marks_; }
    // The titles again, in the language of the moment.
    void setTitles(std::vector<QString> titles);
    // Where the title at `index` stands in the strip now, after its scrolling.
    QRect titleRect(int index) const;
    // Where the titles show: the whole strip, less the two arrows at its right end while the
    // titles are wider than the strip.
    QRect titleArea() const;
    // How far the titles are scrolled to the left; 0 when they all fit.
    int scrolled() const;
    // Scrolls by whole titles: positive steps bring the later titles into sight.
    void scrollTitles(int steps);
    // Starts scrolled as a strip it replaces was, the selected title still brought into sight.
    void scrollLike(int offset);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // The titles laid out once per font and height: the strip repaints with every frame of
    // the dock.
    struct Layout {
        QFont normal;
        QFont bold;
        int height = -1;
        std::vector<QRect> boxes;
        std::vector<QStaticText> normalTexts;
        std::vector<QStaticText> boldTexts;
    };
    const Layout& layout() const;
    int titlesWidth() const;
    bool overflows() const { return titlesWidth() > width(); }
    int arrowWidth() const;
    QRect backArrow() const;
    QRect onArrow() const;
    int maxScroll() const;
    // Keeps the scrolling within the titles and, after a change of width or selection, the
    // selected title in sight.
    void settle() const;
    void paintArrow(QPainter& painter, const QRect& box, bool forward, bool enabled) const;
    std::vector<QString> titles_;
    int selected_;
    std::function<void(int)> onTap_;
    std::vector<bool> marks_;
    mutable Layout layout_;
    mutable int offset_ = 0;
    // The width the selected title was last brought into sight at.
    mutable int settledWidth_ = -1;
    int wheelRest_ = 0;
};

// The form tabs of the dock: order, stop-loss open, cloud condition order, bank transfer and
// account information (index = FuturesSelection::selectTabTag).
struct FutuFuncTag {
    static constexpr int Order = 0;
    static constexpr int Discrepancy = 3;
    static std::vector<QString> titles();
};

// The form half of the unfolded dock: the five form tabs over the selected form. It keeps the
// dock's instruments subscribed to full quotes while it shows.
class FuturesFuncPanel final : public QWidget, public BaseAdvQuoteSubscribe {
  public:
    explicit FuturesFuncPanel(QWidget* parent = nullptr);
    ~FuturesFuncPanel() override;
    void updateBarSelect(int index);
    void getAdvQuote(CodeSet& codes) override;
    DockTabStrip* tabs() const { return tabs_; }
    QStackedWidget* pages() const { return pages_; }

  private:
    void makePages();
    DockTabStrip* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

// The folded form half: the tab bar alone; any choice unfolds the dock on that form.
class FuturesFuncFoldPanel final : public QWidget, public BaseAdvQuoteSubscribe {
  public:
    explicit FuturesFuncFoldPanel(QWidget* parent = nullptr);
    ~FuturesFuncFoldPanel() override;
    void updateBarSelect(int index);
    void getAdvQuote(CodeSet& codes) override;
    DockTabStrip* tabs() const { return tabs_; }

  private:
    DockTabStrip* tabs_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

// The table half of the unfolded dock: the table tabs of the mode over the selected table, or
// the transfer-flow table alone while the transfer form is selected.
class FuturesContentPanel final : public QWidget {
  public:
    static constexpr int kTransferFlow = 19;
    // The table tags of the futures mode and of the options mode, in display order.
    static const std::vector<int>& arrTag(bool options);
    static const char* titleKey(int tag);

    explicit FuturesContentPanel(QWidget* parent = nullptr);
    void rebuild();
    QWidget* table() const { return table_; }
    DockTabStrip* tabs() const { return tabs_; }

  private:
    QWidget* makeTable(int tag);
    void refreshMarks();

    int rememberedContentTag = 0;
    QVBoxLayout* column_ = nullptr;
    QPointer<QWidget> strip_;
    QPointer<QWidget> table_;
    DockTabStrip* tabs_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

// The folded table half: the account strip and the unfold button.
class FuturesContentFoldPanel final : public QWidget {
  public:
    explicit FuturesContentFoldPanel(QWidget* parent = nullptr);

  private:
    QWidget* strip_ = nullptr;
    engine::Subscription language_;
};

// The futures dock: the futures/options switch, the form half, a gap and the table half.
class FuturePanel final : public QWidget {
  public:
    explicit FuturePanel(QWidget* parent = nullptr);
    ~FuturePanel() override;
    FuturesContentPanel* content() const { return content_; }
    FuturesFuncPanel* forms() const { return forms_; }
    // A tap on the futures (false) or options (true) tab of the switch.
    void tapMode(bool options);
    // The guided tour's step over the options tab.
    Showcase* optionsStep() const { return optionsStep_; }
    // Starts the options step when it is not completed, not already running and a tour host
    // encloses the dock; a second after each build.
    void checkTour();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void scheduleTourCheck();
    FuturesFuncPanel* forms_ = nullptr;
    FuturesContentPanel* content_ = nullptr;
    Showcase* optionsStep_ = nullptr;
    QString tourKey_;
    std::unique_ptr<UiTimer> tourCheck_;
    std::vector<engine::Subscription> observers_;
};

// The folded futures dock: the folded form half, a gap and the folded table half, 36 high.
class FutureFoldPanel final : public QWidget {
  public:
    explicit FutureFoldPanel(QWidget* parent = nullptr);
};

// The simulated dock's frame; its function bar and content belong to simulated trading.
class SimulatedPanel final : public QWidget {
  public:
    explicit SimulatedPanel(QWidget* parent = nullptr);
};

}  // namespace quillon
