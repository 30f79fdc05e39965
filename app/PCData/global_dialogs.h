#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/future.h"

namespace quillon {

// What the question dialog shows. A button appears only when its text is given.
struct DialogRequest {
    QString message;
    bool barrierDismissible = true;
    std::optional<QString> strOK;
    std::optional<QString> strCancel;
    // An image-pack name shown before the message.
    std::optional<std::string> icon;
    bool showConfirmation = false;
    bool confirmationVal = false;
    std::function<void(bool)> confirmationCall;
};

// The window's overlays: toasts, the loading overlay and the dialog queue. The screens
// library installs its implementation once per window.
class DialogPresenter {
  public:
    virtual ~DialogPresenter() = default;
    // The plain toast at the bottom centre.
    virtual void showToast(const QString& text) = 0;
    // The centred toast, with an image-pack icon when given.
    virtual void showToastWidget(const QString& text, const std::optional<std::string>& icon) = 0;
    // Shows or replaces the loading overlay.
    virtual void showLoading(const QString& message, bool dismissOnTap) = 0;
    virtual void dismissLoading() = 0;
    virtual void showSuccess(const QString& text) = 0;
    // Queued behind the dialogs already open; `done` gets true (OK), false (Cancel) or
    // nothing (closed by a tap outside).
    virtual void showDialog(DialogRequest request,
                            std::function<void(std::optional<bool>)> done) = 0;
};

// The window's image pack as the dialogs and the screens read it: a picture by name, null when
// the pack has none of that name.
class ImageLoader {
  public:
    static constexpr const char* kPortName = "ImageLoader";
    virtual ~ImageLoader() = default;
    virtual QPixmap pixmap(const std::string& name) = 0;
};

// The catalogue's futures risk tip of a code (1 or 2); none when the code has none, or the
// window's catalogue does not exist yet.
class FutuTipLookup {
  public:
    static constexpr const char* kPortName = "FutuTipLookup";
    virtual ~FutuTipLookup() = default;
    virtual std::optional<int> futuTip(const std::string& code) = 0;
};

// Reminders, toasts, the loading overlay, the question dialogs and the small tip icons.
struct GlobalDialogs {
    static void setDialogPresenter(std::shared_ptr<DialogPresenter> presenter);
    static DialogPresenter* dialogPresenter();
    // The image pack's picture by name (the window's ImageLoader); null without one.
    static QPixmap loadImage(const std::string& name);

    static void ShowInfo(const std::string& text, bool bRemind = true);
    static void ShowWarning(const std::string& text, bool bRemind = true);
    static void ShowError(const std::string& text, QWidget* action = nullptr, bool bRemind = true,
                          int showTime = 3);
    static void ShowNotify(const std::string& text);
    // A live-broadcast message from the gateway: JSON {"is_live", "title"}.
    static void ShowLive(const std::string& text);

    static void showInfoWidget(const std::string& text);
    static void showWarnWidget(const std::string& text);
    static void _showToastWidget(const std::string& text,
                                 const std::optional<std::string>& path = std::nullopt);

    static void ShowLoading(const std::string& msg = {}, bool dismissOnTap = false);
    // An empty text shows the localised "Loading...".
    static void ShowLoadingTime(const std::string& msg = {}, int timeOut = 5);
    static void HideLoading();
    static void ShowSuccess(const std::string& text);
    // True while a loading time-out is pending.
    static bool hasLoadingTimeout();

    static engine::Future<std::optional<bool>> ShowDialog(QWidget* context, DialogRequest request);
    static engine::Future<bool> ShowExitFullDialog(QWidget* context);

    // Tip controls to place in a row; the caller owns them.
    static QWidget* getCommonTooltip(QWidget* child, const QString& message,
                                     std::optional<std::chrono::milliseconds> waitDuration = {});
    static QWidget* getCommonTooltipTheme(QWidget* child);
    static QWidget* getFutuMainTip(bool isBig = false);
    static QWidget* getCloseStateTip(bool isBig = false);
    // The picture and hover text of a code's futures risk tip, for rows that paint it; none
    // when the code has no tip.
    struct FutuTipLook {
        std::string image;
        QString text;
    };
    static std::optional<FutuTipLook> futuTipLook(const std::string& code,
                                                  bool isShowDetail = false);
    // Null when the code has no tip.
    static QWidget* getFutuTip(const std::string& code, double height, bool isShowDetail = false,
                               std::optional<double> width = std::nullopt);
};

}  // namespace quillon
