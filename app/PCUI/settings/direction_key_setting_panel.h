#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/UI/common/popups/popup_panel.h"

class QLineEdit;

namespace quillon {

// Asks how many bars one press of the left-slide and of the right-slide key moves the chart.
// OK stores both counts (1 to 50; text that is no number counts as 10) and "scrollKLine", so
// the question is not asked again; Cancel or a click outside stores nothing.
class DirectionKeySettingPanel : public PopupPanel {
  public:
    // Left count first, right count second; none when cancelled.
    using Result = std::optional<std::array<int, 2>>;

    explicit DirectionKeySettingPanel(std::function<void(Result)> done);
    ~DirectionKeySettingPanel() override;

    static void open(QWidget* context, std::function<void(Result)> done);
    // A typed count as OK stores it.
    static int countOf(const std::string& text);

    QWidget* singleContainer(QWidget* context) override;
    void confirm();
    void cancel();
    QLineEdit* leftController() const { return left_; }
    QLineEdit* rightController() const { return right_; }

  private:
    void finish(Result result);

    std::function<void(Result)> done_;
    QLineEdit* left_ = nullptr;
    QLineEdit* right_ = nullptr;
};

}  // namespace quillon
