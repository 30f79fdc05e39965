#pragma once

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/images/photo_view.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/UI/common/routes/popup_route.h"
#include "engine/async/future.h"

namespace quillon {

class MyIconButton;

// The full-window black photo browser: the pictures (addresses beginning "http", else names of
// the application's bundle) one per page, zoomable, with a page counter, page dots and a close
// button. It always opens on the first picture. A tap on the picture, the close button, or the
// user opening an instrument from the keyboard closes it (pops its route).
class MyPhotoBrowser : public BasePopupPanel, public BasePageState {
  public:
    explicit MyPhotoBrowser(QStringList pictures, int index = 0, QWidget* parent = nullptr);

    const QStringList& pictures() const { return _pictures; }
    int index() const { return _index; }
    int currentPage() const { return _currentPage; }
    // "2/5" on the second of five; hidden for a single picture.
    QString counterText() const;
    bool counterVisible() const { return _pictures.size() > 1; }
    // The row of dots at the bottom; no room at all for a single picture.
    QRectF dotsRect() const;
    QRectF dotRect(int index) const;
    QColor dotColor(int index) const;
    QRectF counterRect() const;
    PhotoViewGallery* gallery() const { return _gallery; }
    MyIconButton* closeButton() const { return _close; }
    // Pops the browser's route when it is the one on top.
    void close();
    // The route that shows the browser; null when it is placed inline.
    Route* ownRoute() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Decor;
    QStringList _pictures;
    int _index;
    int _currentPage = 0;
    PhotoViewGallery* _gallery = nullptr;
    Decor* _decor = nullptr;
    MyIconButton* _close = nullptr;
    bool _closing = false;
};

// The modal dialog the picture preview opens: the browser over the whole window.
class PhotoBrowserDialogRoute : public PopupRoute {
  public:
    static constexpr int kTransitionMs = 150;

    explicit PhotoBrowserDialogRoute(QStringList pictures);

    int transitionDuration() const override { return kTransitionMs; }
    bool barrierDismissible() const override { return true; }
    QColor barrierColor() const override { return QColor(0, 0, 0, 0x8A); }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                       std::shared_ptr<Animation> secondaryAnimation) override;
    QRect pageGeometry(QSize area, QWidget* page) const override;

    MyPhotoBrowser* browser() const { return _browser; }

  private:
    QStringList _pictures;
    QPointer<MyPhotoBrowser> _browser;
};

// Opens the browser over `pictures` as a dialog of the window that holds `context`; completes
// when it closes.
engine::Future<QVariant> showPhotoBrowser(QWidget* context, QStringList pictures);
// Pushes the browser over `pictures` as a full-window page that fades in; completes when it
// closes.
engine::Future<QVariant> pushPhotoBrowser(QWidget* context, QStringList pictures);

}  // namespace quillon
