#pragma once

#include <QColor>
#include <QFont>
#include <QLayout>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// A painted text that runs a callback on a primary click.
class ClickText : public QWidget {
  public:
    ClickText(QString text, QFont font, QColor color, std::function<void()> onClick,
              QWidget* parent = nullptr, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

    const QString& text() const { return text_; }
    void setText(QString text);
    void setColor(QColor color);
    void setBackground(QColor color, double radius = 0);
    void click();
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString text_;
    QFont font_;
    QColor color_;
    QColor background_;
    double radius_ = 0;
    std::function<void()> onClick_;
    Qt::Alignment align_;
};

// A row of tab labels: the selected one in the accent colour, with an optional short underline.
// Tabs wider than the strip scroll sideways: arrows at both ends show that more tabs lie there
// and move to them, the wheel scrolls, and the selected tab is always brought into view.
class TabStrip : public QWidget {
  public:
    struct Style {
        QFont selected;
        QFont normal;
        double underlineWidth = 0;
        double underlineHeight = 2;
        double spacing = 16;
    };
    static constexpr double kArrowWidth = 16;

    TabStrip(Style style, std::function<void(int)> onSelect, QWidget* parent = nullptr);

    void setTabs(std::vector<QString> tabs, int selected);
    const std::vector<QString>& tabs() const { return tabs_; }
    int selected() const { return selected_; }
    // Where the tab lies, in the strip's coordinates.
    QRect tabRect(int index) const;
    void press(int index);
    // Where tabs are seen: the strip less its arrows while the tabs overflow it.
    QRect tabArea() const;
    bool overflows() const;
    QRect leftArrow() const;
    QRect rightArrow() const;
    // The arrows' step: the next tab hidden on that side comes into view.
    void scrollBy(bool forward);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int naturalWidth() const;
    int room() const;
    void setOffset(int offset);
    void showTab(int index);

    Style style_;
    int offset_ = 0;
    std::function<void(int)> onSelect_;
    std::vector<QString> tabs_;
    int selected_ = 0;
};

// A floating panel of the window: the content on the common panel background, shown over a
// transparent layer that closes it on a click outside. `onGone` runs when it goes, however.
class FloatingPanel : public BasePopupPanel {
  public:
    FloatingPanel(QWidget* content, double width, double height, QWidget* parent = nullptr);
    ~FloatingPanel() override;

    void setOnGone(std::function<void()> onGone) { onGone_ = std::move(onGone); }
    QWidget* content() const { return content_; }
    // Centred in the window of `context`.
    void showCentred(QWidget* context);
    void showAt(QWidget* context, QPointF windowPos);

  private:
    QWidget* content_;
    double width_;
    double height_;
    std::function<void()> onGone_;
};

// A text laid out once and drawn again as it is until its source changes: drawing plain text
// shapes it anew every time, which a list of ticking rows would repeat for every row.
struct PreparedText {
    std::string source;
    QString shown;
    QStaticText text;
    QFont font;

    void set(const std::string& from, const QString& shownText, const QFont& f);
    // Lays the text out again when it or the font changed.
    void update(const std::string& from, const QFont& f);
    void update(const QString& from, const QFont& f);
    // In the box: left, right or centred as asked, centred upright unless `align` says top.
    void draw(QPainter& p, const QRect& box, Qt::Alignment align, const QFontMetrics& m) const;
};

// The default font at a size (logical pixels, not scaled again) and weight.
QFont sizedFont(double size, int weight = 400);
// A floating panel's ground: the panel colour in a rounded box with a thin line round it.
void paintPanelGround(QPainter& p, const QRect& box);
// Runs `call` once the current frame is done, unless `owner` has gone by then.
void afterFrame(QObject* owner, std::function<void()> call);
// Moves `dragged` to the place of `over`; false when either is not in the list.
template <class T>
bool moveOver(std::vector<T*>& list, const T* dragged, const T* over) {
    const auto from = std::find(list.begin(), list.end(), dragged);
    const auto to = std::find(list.begin(), list.end(), over);
    if (from == list.end() || to == list.end()) return false;
    T* moving = *from;
    const auto index = to - list.begin();
    list.erase(from);
    list.insert(list.begin() + index, moving);
    return true;
}

// Fills the widget, and the children that fill themselves, with the skin's panel colour.
void panelBackground(QWidget* widget);

// A watch-list group's name as the window's language writes it: the built-in groups are
// translated, a user's own group shows as named. The stored name stays Simplified.
QString shownGroupName(const std::string& group);

// A horizontal line of the skin's line colour, `height` pixels thick.
QWidget* lineWidget(QWidget* parent, QColor color, int height = 1);

}  // namespace quillon
