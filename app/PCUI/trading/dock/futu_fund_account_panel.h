#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "engine/async/stream.h"

class QLabel;
class QGridLayout;

namespace quillon {

// The fund-account tab of the futures dock: the seventeen amounts of the account in three
// striped columns and the button to the margin monitoring centre. It asks for the funds when
// it opens and repaints on every new total; the texts are the book's.
class FutuFundAccountPanel final : public QWidget {
  public:
    static constexpr int kItems = 17;
    static constexpr double kBaseWidth = 354;
    static const std::array<const char*, kItems>& titleShow();
    // The width of each column for an available width (unscaled).
    static double columnWidth(double available);

    explicit FutuFundAccountPanel(QWidget* parent = nullptr);
    void updateShow();
    QLabel* value(int index) const { return values_[static_cast<std::size_t>(index)]; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::array<QLabel*, kItems> values_{};
    std::array<QWidget*, kItems> items_{};
    double lastAvailable_ = -1;
    bool pending_ = false;
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
