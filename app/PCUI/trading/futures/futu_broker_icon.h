#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <string_view>

namespace quillon {

// A broker's picture, `size` square (scaled): a picture of the image pack when the broker
// configuration names one, else the address through the window's picture cache, with an empty
// box of that size while it loads and when it fails.
QWidget* brokerIcon(const std::string& brokerId, double size, QWidget* parent);

// An icon text with the http or https scheme is fetched; anything else is an image-pack name.
bool isRemoteIcon(std::string_view icon);

// The icon of the logged-in account's broker in a box `size` square, made again when the
// account's broker changes. With `simulatedPicture` a simulated-broker account shows the fixed
// simulated-account picture instead.
class BrokerIconSlot final : public QWidget {
  public:
    static constexpr const char* kSimulatedPicture = "img/ic_futu_sim2.png";

    BrokerIconSlot(double size, bool simulatedPicture, QWidget* parent = nullptr);
    void refresh();
    QWidget* icon() const { return icon_; }
    // The broker id and its icon's text, or the simulated picture's name.
    const std::string& shown() const { return shown_; }

  private:
    double size_;
    bool simulatedPicture_;
    std::string shown_;
    QPointer<QWidget> icon_;
};

}  // namespace quillon
