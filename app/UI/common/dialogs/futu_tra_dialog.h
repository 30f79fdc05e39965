#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "engine/async/future.h"

class QLabel;
class QScrollArea;

namespace quillon {

class MyTextButton;
class RoundCheckBox;

// The order confirmation of the trading panels: the caller's rows under a title, a check box
// that switches further confirmations off (the setting "tradeConfirmation"), Cancel and OK.
class FutuTraDialog : public QWidget {
    Q_OBJECT

  public:
    // The frame's base width when every row fits.
    static constexpr double kMinWidth = 388;

    // Takes the rows over. No title gives the localised "orderConfirmation". Given the size of
    // the window it shows in, the dialog stays inside it: narrower than its rows, they scroll.
    explicit FutuTraDialog(std::vector<QWidget*> rows, std::optional<QString> title = {},
                           QWidget* parent = nullptr, QSize room = {});

    // With "tradeConfirmation" on: the dialog over the window of `context`, completing with
    // true (OK), false (Cancel) or none (closed by a click outside it). With it off: nothing
    // shown, true on a later turn of the event loop.
    static engine::Future<std::optional<bool>> showCDialog(std::vector<QWidget*> rows,
                                                           QWidget* context,
                                                           std::optional<QString> title = {});

    const QString& titleShow() const { return titleShow_; }
    QLabel* titleLabel() const { return title_; }
    RoundCheckBox* checkBox() const { return check_; }
    MyTextButton* okButton() const { return ok_; }
    MyTextButton* cancelButton() const { return cancel_; }
    // The gap after each row, in order (0 after a hidden row).
    const std::vector<int>& rowGaps() const { return rowGaps_; }
    // The rows' area; it scrolls when the window is too small for the rows.
    QScrollArea* rowsArea() const { return rowsArea_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Sizes the frame and the rows' area for a window of `room` (none: as the rows want).
    void fit(QSize room);

    QString titleShow_;
    QLabel* title_ = nullptr;
    RoundCheckBox* check_ = nullptr;
    MyTextButton* ok_ = nullptr;
    MyTextButton* cancel_ = nullptr;
    std::vector<int> rowGaps_;
    QScrollArea* rowsArea_ = nullptr;
    QWidget* frame_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    // The height of everything but the rows.
    int others_ = 0;
    QPointer<QWidget> watched_;
};

}  // namespace quillon
