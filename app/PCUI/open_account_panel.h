#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;

namespace quillon {

// The download QR code of the configuration value "HomeQrcode", `side` pixels square, fetched
// through the window's HTTP port; the skin's minor background while it loads and when it fails.
// `loaded` runs once the picture shows.
QLabel* homeQrcode(int side, QWidget* parent, std::function<void()> loaded = {});

// The account-opening pop-up's content: a close button, the download QR code of the
// configuration value "HomeQrcode" (through the window's HTTP port) and the line asking to
// scan it.
class OpenAccountPanel : public QWidget {
  public:
    // `close` runs when the close button is pressed (the pop-up's route pops there).
    explicit OpenAccountPanel(std::function<void()> close, QWidget* parent = nullptr);

    QLabel* image() const { return image_; }
    bool imageLoaded() const { return loaded_; }

  private:
    QLabel* image_ = nullptr;
    bool loaded_ = false;
};

}  // namespace quillon
