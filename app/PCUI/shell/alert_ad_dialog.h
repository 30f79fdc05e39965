#pragma once

#include <QWidget>
#include <string>

#include "app/DataBase/news/ad_data.h"

namespace quillon {

class MyImage;

// The pop-up advert: the advert's picture, 0.6 of the window wide and at most 800, with a close
// icon over its top-right corner. A click on the picture opens its link (only http and https
// addresses reach the browser) and reports the click; either click closes the dialog.
class AlertAdDialog : public QWidget {
  public:
    static constexpr const char* kDialogId = "ad";
    static constexpr double kMaxWidth = 800;
    static constexpr char32_t kCloseGlyph = 58681;

    explicit AlertAdDialog(AdItem item, QWidget* parent = nullptr);

    // Queues the dialog for an advert of the pop-up place; a request while one waits or shows is
    // dropped by the queue.
    static void onGetAd(const AdItem& item);
    // 0.6 of the window's width, at most 800.
    static double pictureWidth(double windowWidth);

    const AdItem& item() const { return item_; }
    void onPictureTap();
    void onCloseTap();
    QWidget* closeButton() const { return close_; }
    QWidget* picture() const { return picture_; }

  private:
    AdItem item_;
    QWidget* picture_ = nullptr;
    QWidget* close_ = nullptr;
};

}  // namespace quillon
