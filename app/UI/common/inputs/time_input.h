#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>

namespace quillon {

class MyIconButton;

// One two-digit part of the time input. Digits typed while it is selected replace the digit at
// its cursor; a digit that would take the value to `max` or above is tried at the other
// position, and ignored when it fits neither.
class NumNode : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        QString numStr;
        // Values stay below it: 24 for hours, 60 for minutes and seconds.
        int max = 60;
        // Starts selected and takes the keyboard focus once it has been drawn.
        bool initSel = false;
        // The text after every accepted digit.
        std::function<void(const QString&)> call;
        // The text once both digits have been typed.
        std::function<void(const QString&)> nextCall;
        // True when the user clicks the node.
        std::function<void(bool)> selCall;
        QColor selColor;
    };
    // Digits of a node.
    static constexpr int number = 2;

    explicit NumNode(Options options, QWidget* parent = nullptr);
    // A fresh node in this one's place: it reads its text and its flag again.
    void recreate(Options options);

    void changeShow2Num(int digit);
    QColor singleSelColor() const { return options_.selColor; }
    QColor normalColor() const { return Qt::transparent; }
    const QString& strShow() const { return strShow_; }
    bool selected() const { return selected_; }
    int cursor() const { return cursor_; }

    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void setUp();

    Options options_;
    QString strShow_;
    bool selected_ = false;
    int cursor_ = 0;
    // Counts re-creations, so a focus request of an earlier node does not land.
    int generation_ = 0;
};

enum class TimeInput_SelType { hours, minutes, seconds };

// A compact time-of-day editor: hours, minutes and seconds nodes separated by ":", with an up
// and a down arrow for the selected part (the seconds until a part is clicked). The time stays
// between 00:00:00 and 23:59:59; the arrows stop at both ends. The owner is told every changed
// part as text with its index (0 hours, 1 minutes, 2 seconds).
class TimeInput : public QWidget {
    Q_OBJECT

  public:
    using Call = std::function<void(const QString& text, int index)>;

    TimeInput(QString hoursStr, QString minutesStr, QString secondsStr, Call call,
              double height = 32, QWidget* parent = nullptr);

    void onPressAdd();
    void onPressSub();
    // The next value of a part and whether it carried over to the part before it.
    static std::pair<QString, bool> addNums(const QString& text, int limit);
    static std::pair<QString, bool> subNums(const QString& text);
    // Re-creates the nodes; the one flagged comes up selected and takes the focus.
    void refresh();
    // Selects the seconds again, takes the focus away and clears every flag.
    void resetSel();

    const QString& hours() const { return parts_[0]; }
    const QString& minutes() const { return parts_[1]; }
    const QString& seconds() const { return parts_[2]; }
    TimeInput_SelType selType() const { return sel_; }
    NumNode* node(TimeInput_SelType part) const { return nodes_[index(part)]; }
    MyIconButton* upButton() const { return up_; }
    MyIconButton* downButton() const { return down_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static int index(TimeInput_SelType part) { return static_cast<int>(part); }
    NumNode::Options nodeOptions(int i);
    void setPart(int i, const QString& text);
    void selectOnly(TimeInput_SelType part);
    QWidget* singleRightWidget();

    Call call_;
    std::array<QString, 3> parts_;
    TimeInput_SelType sel_ = TimeInput_SelType::seconds;
    std::array<bool, 3> createSelected_{false, false, false};
    std::array<NumNode*, 3> nodes_{};
    MyIconButton* up_ = nullptr;
    MyIconButton* down_ = nullptr;
};

}  // namespace quillon
