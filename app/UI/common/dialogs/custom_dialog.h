#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/UI/common/routes/popup_route.h"
#include "engine/async/future.h"

namespace quillon {

// A full-window transparent layer holding one dialog centred on it; a click on the layer
// around the dialog runs `onOutsideTap` (the dialog routes close with no result there). The
// dialog's contents margins count as outside: they are the room for its shadow.
class CustomDialog : public QWidget {
    Q_OBJECT

  public:
    explicit CustomDialog(QWidget* child, std::function<void()> onOutsideTap = {},
                          QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    void setOnOutsideTap(std::function<void()> onOutsideTap) {
        _onOutsideTap = std::move(onOutsideTap);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool isOutside(QPoint point) const;
    QPointer<QWidget> _child;
    std::function<void()> _onOutsideTap;
    bool _pressedOutside = false;
};

struct DialogRouteOptions {
    bool barrierDismissible = true;
    QColor barrierColor = Qt::transparent;
    QString barrierLabel;
    // The route's name (route settings), so screens can ask for the current route.
    std::optional<std::string> routeName;
};

// The toolkit's dialog route: the dialog fades in over 150 ms, centred over the window above
// the route's barrier. The route's page is a CustomDialog around the built dialog.
class DialogRoute : public PopupRoute {
  public:
    using Builder = std::function<QWidget*()>;
    static constexpr int kTransitionMs = 150;

    explicit DialogRoute(Builder builder, DialogRouteOptions options = {});

    int transitionDuration() const override { return kTransitionMs; }
    bool barrierDismissible() const override { return _options.barrierDismissible; }
    QColor barrierColor() const override { return _options.barrierColor; }
    QString barrierLabel() const override { return _options.barrierLabel; }
    const std::optional<std::string>& routeName() const { return _options.routeName; }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                       std::shared_ptr<Animation> secondaryAnimation) override;
    QRect pageGeometry(QSize area, QWidget* page) const override;

    // The built dialog, once the page exists.
    QWidget* dialog() const { return _dialog; }

    // Pushes a dialog over the window that holds `context`; completes with the pop result.
    static engine::Future<QVariant> show(QWidget* context, Builder builder,
                                         DialogRouteOptions options = {});
    // Closes the dialog route that holds `inside` with a result, when that route is the top
    // one; nothing otherwise.
    static void close(QWidget* inside, const QVariant& result = {});
    // The dialog route that holds `widget`, or null.
    static DialogRoute* of(const QWidget* widget);

  private:
    Builder _builder;
    DialogRouteOptions _options;
    QPointer<QWidget> _dialog;
};

}  // namespace quillon
