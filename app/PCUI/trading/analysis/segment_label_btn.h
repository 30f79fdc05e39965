#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace quillon {

// A row of adjoining segments, one per label, the chosen one marked. A tap chooses its segment
// and reports its index (also when it was chosen already). Only the row's outer corners are
// round.
class SegmentLabelButtons : public QWidget {
  public:
    enum class Look {
        // The indicator pages and the chart's order panel: 32 high, radius 4, skin backgrounds.
        Panel,
        // The analysis charts: 26 high, radius 3, orange when chosen.
        Analysis,
    };

    SegmentLabelButtons(Look look, std::vector<QString> labels, QString chosen,
                        std::function<void(int)> onChoose, QWidget* parent = nullptr);

    const QString& chosen() const { return chosen_; }
    const std::vector<QString>& labels() const { return labels_; }
    // The segment under an x of the widget, -1 outside.
    int segmentAt(double x) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Look look_;
    std::vector<QString> labels_;
    QString chosen_;
    std::function<void(int)> onChoose_;
};

class SegmentLabelBtn : public SegmentLabelButtons {
  public:
    SegmentLabelBtn(std::vector<QString> labels, QString chosen, std::function<void(int)> onChoose,
                    QWidget* parent = nullptr)
        : SegmentLabelButtons(Look::Panel, std::move(labels), std::move(chosen),
                              std::move(onChoose), parent) {}
};

class SegmentLabelbtn : public SegmentLabelButtons {
  public:
    SegmentLabelbtn(std::vector<QString> labels, QString chosen, std::function<void(int)> onChoose,
                    QWidget* parent = nullptr)
        : SegmentLabelButtons(Look::Analysis, std::move(labels), std::move(chosen),
                              std::move(onChoose), parent) {}
};

}  // namespace quillon
