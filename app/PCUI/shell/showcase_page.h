#pragma once

#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// The first-run guided tour: three steps that darken the window and lay the guide's pictures
// over the controls they explain. Closing it on any step turns the setting "showcase" off, so
// it is seen once.
class ShowcasePage : public BasePopupPanel, public BasePageState {
  public:
    static constexpr const char* kDialogId = "showCase";
    static constexpr int kSteps = 3;

    explicit ShowcasePage(QWidget* parent = nullptr);

    // Queues the tour while "showcase" is on.
    static void initShowcase();

    int step() const { return step_; }
    // The guide items of a step.
    static std::vector<std::size_t> itemsOf(int step);
    void next();
    void close();
    // Where the step's buttons lie in the page; an empty next button on the last step.
    QRect nextRect() const;
    QRect closeRect() const;
    // Where the step's picture lies ("新手引导", or "引导完成" on the last step).
    QRect stepRect() const;
    // Where guide item i is drawn in the page.
    QRect itemRect(std::size_t i) const;
    void rebuild() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // A box of a scaled size whose right and bottom lie the given unscaled distances from the
    // page's bottom-right corner.
    QRect fromBottomRight(double right, double bottom, double width, double height) const;

    int step_ = 0;
};

}  // namespace quillon
