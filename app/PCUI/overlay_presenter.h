#pragma once

#include <QPointer>
#include <deque>

#include "app/PCData/global_dialogs.h"
#include "app/PCUI/overlay_dialog.h"
#include "app/PCUI/overlay_loading.h"

namespace quillon {

// The overlays of one engine window behind GlobalDialogs' helpers: toasts, the one loading
// overlay and the dialog queue (one dialog open at a time; the next opens when it closes).
class OverlayPresenter final : public DialogPresenter {
  public:
    explicit OverlayPresenter(QWidget* host);

    void showToast(const QString& text) override;
    void showToastWidget(const QString& text, const std::optional<std::string>& icon) override;
    void showLoading(const QString& message, bool dismissOnTap) override;
    void dismissLoading() override;
    void showSuccess(const QString& text) override;
    void showDialog(DialogRequest request, std::function<void(std::optional<bool>)> done) override;

    OverlayLoading* loading();
    OverlayAlertDialog* openDialog() const { return open_; }
    std::size_t queuedDialogs() const { return queue_.size(); }

  private:
    struct Pending {
        DialogRequest request;
        std::function<void(std::optional<bool>)> done;
    };
    void openNext();

    QPointer<QWidget> host_;
    QPointer<OverlayLoading> loading_;
    QPointer<OverlayAlertDialog> open_;
    std::deque<Pending> queue_;
};

// Puts the overlays of the current engine's window behind GlobalDialogs' helpers.
OverlayPresenter& installOverlayPresenter();

}  // namespace quillon
